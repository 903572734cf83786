// 8-bit Bayer to the 8-bit and Mono16 outputs through YUV 4:4:4 and YUV 4:2:2, in integer arithmetic.
//
// The whole transforms run the three passes fused, a strip of one output row at a time: the YUV 4:4:4
// pixels that the strip's chroma means read are demosaiced into buffers of the strip, subsampled into
// pairs and converted, so that neither intermediate goes through memory. The lower half's pairs, which
// the source buffer holds on return, are kept aside while the source is still being read, and copied
// into it once every row is done.
#include "bayer/raw8_integer.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

#include "bayer/demosaic2x2.h"
#include "convert/yuv.h"
#include "core/output_format.h"
#include "core/row_driver.h"

namespace zlv {
namespace {

// The chroma of one YUV 4:4:4 pixel. The arithmetic shifts keep U and V within 0..255 without a clamp.
int32_t ChromaUOf(Rgb c)
{
    const int32_t r = static_cast<int32_t>(c.r), g = static_cast<int32_t>(c.g), b = static_cast<int32_t>(c.b);
    return ((128 * b - kYuv444URed * r - kYuv444UGreen * g) >> 8) + 128;
}
int32_t ChromaVOf(Rgb c)
{
    const int32_t r = static_cast<int32_t>(c.r), g = static_cast<int32_t>(c.g), b = static_cast<int32_t>(c.b);
    return ((128 * r - kYuv444VGreen * g - kYuv444VBlue * b) >> 8) + 128;
}

// Stores the window's colour of each demosaiced pixel as Y, U, V bytes in three planes.
struct YuvPlanesRowSink {
    YuvPlanes row;
    VectorDemosaicPlanesRow vector;

    void Store(size_t x, Rgb c)
    {
        row.y[x] = static_cast<uint8_t>(LumaOf<Luma::Bt601, 8>(c.r, c.g, c.b));
        row.u[x] = static_cast<uint8_t>(ChromaUOf(c));
        row.v[x] = static_cast<uint8_t>(ChromaVOf(c));
    }
    void PutPair(size_t x, Rgb p0, Rgb p1)
    {
        Store(x, p0);
        Store(x + 1, p1);
    }
    template <class Samples, bool FirstIsRed>
    size_t VectorPixels(typename Samples::Row a, typename Samples::Row b, size_t width)
    {
        return vector ? vector(row, a, b, width, FirstIsRed) : 0;
    }
};

// Byte offsets of the chroma in a U Y0 V Y1 pair.
constexpr size_t kPairU = YuvGroup<2>::kU, kPairV = YuvGroup<2>::kV;

// Pixel i of a plane counted from p; i may lie before p.
inline uint32_t At(const uint8_t* p, ptrdiff_t i) { return p[i]; }

// Four pixels from the one before p.
inline uint32_t FourFrom(const uint8_t* p)
{
    return At(p, -1) + At(p, 0) + At(p, 1) + At(p, 2);
}

// What a pair's chroma is made of, with `own` at the pair's first pixel and `other` at the same pixel
// of the other row of the eight-pixel window.
enum class PairRule {
    PairMean,        // its own two pixels
    FourMean,        // the pair and the pair before it
    EightMean,       // four pixels from one before the pair, in its row and in the other
    FirstEightMean,  // the same with no pixel before the pair: its first pixel counts twice
    FirstPixel,      // its first pixel's chroma, unfiltered
};

// One chroma channel of a pair: `own` at the pair's first pixel, `other` at the same pixel of the other row.
template <PairRule Rule>
uint32_t PairChroma(const uint8_t* own, const uint8_t* other)
{
    if constexpr (Rule == PairRule::PairMean)
        return (At(own, 0) + At(own, 1)) >> 1;
    else if constexpr (Rule == PairRule::FourMean)
        return (At(own, -2) + At(own, -1) + At(own, 0) + At(own, 1)) >> 2;
    else if constexpr (Rule == PairRule::EightMean)
        return (FourFrom(own) + FourFrom(other) + kEightMeanRound) >> 3;
    else if constexpr (Rule == PairRule::FirstEightMean)
        return (2 * At(own, 0) + At(own, 1) + At(own, 2) + FourFrom(other) +
                kEightMeanRound) >> 3;
    else
        return At(own, 0);
}

constexpr bool ReadsOtherRow(PairRule rule) { return rule == PairRule::EightMean || rule == PairRule::FirstEightMean; }

// The vector form of each mean over planes, chosen once per call.
struct ChromaRows {
    VectorChromaPairs pair = nullptr, four = nullptr, eight = nullptr;
    static ChromaRows ForPlanes()
    {
        return {SubsampleYuvPlanesRow(ChromaMean::Pair), SubsampleYuvPlanesRow(ChromaMean::Four),
                SubsampleYuvPlanesRow(ChromaMean::Eight)};
    }
};

// Pairs [0, pairs) of one rule: a vector run where the rule has one, the plain rule for the rest.
template <PairRule Rule>
void RulePairs(VectorChromaPairs vector, uint8_t* uyvy, ConstYuvPlanes own, ConstYuvPlanes other, size_t pairs)
{
    size_t k = vector ? vector(uyvy, own, other, pairs) : 0;
    for (; k < pairs; ++k) {
        const size_t i = 2 * k;
        const bool withOther = ReadsOtherRow(Rule);
        uint8_t* out = uyvy + 4 * k;
        out[kPairU] = static_cast<uint8_t>(PairChroma<Rule>(own.u + i, withOther ? other.u + i : nullptr));
        out[YuvGroup<2>::kY[0]] = own.y[i];
        out[kPairV] = static_cast<uint8_t>(PairChroma<Rule>(own.v + i, withOther ? other.v + i : nullptr));
        out[YuvGroup<2>::kY[1]] = own.y[i + 1];
    }
}

void RunPairs(const ChromaRows& vector, PairRule rule, uint8_t* uyvy, ConstYuvPlanes own, ConstYuvPlanes other,
              size_t pairs)
{
    switch (rule) {
    case PairRule::PairMean: return RulePairs<PairRule::PairMean>(vector.pair, uyvy, own, other, pairs);
    case PairRule::FourMean: return RulePairs<PairRule::FourMean>(vector.four, uyvy, own, other, pairs);
    case PairRule::EightMean: return RulePairs<PairRule::EightMean>(vector.eight, uyvy, own, other, pairs);
    case PairRule::FirstEightMean:
        return RulePairs<PairRule::FirstEightMean>(nullptr, uyvy, own, other, pairs);
    case PairRule::FirstPixel: return RulePairs<PairRule::FirstPixel>(nullptr, uyvy, own, other, pairs);
    }
}

// The pairs of a half image in runs of one rule, in flat order; `otherRow` is +1 where the eight-pixel
// window takes the row below, -1 where it takes the row above.
struct PairRun {
    PairRule rule;
    int otherRow;
    size_t begin, end;
};

struct HalfPlan {
    PairRun runs[4];
    size_t count;

    // visit(run, begin, end) for the part of each run inside pairs [begin, end).
    template <class Visit>
    void ForEachRun(size_t begin, size_t end, const Visit& visit) const
    {
        for (size_t i = 0; i < count; ++i) {
            const size_t b = std::max(begin, runs[i].begin), e = std::min(end, runs[i].end);
            if (b < e) visit(runs[i], b, e);
        }
    }
};

// Pair 0 has no pair before it. The eight-pixel window takes the row below up to the next-to-last pair
// of the next-to-last row, then the row above; the last two pairs have no pixels after them. Fewer than
// three rows have no room for that window and take the four-pixel mean.
HalfPlan PlanHalf(ChromaMean mean, size_t width, size_t rows)
{
    const size_t pairs = width * rows / 2;
    if (mean == ChromaMean::Pair) return {{{PairRule::PairMean, 0, 0, pairs}}, 1};
    if (mean == ChromaMean::Four || rows < 3)
        return {{{PairRule::PairMean, 0, 0, 1}, {PairRule::FourMean, 0, 1, pairs}}, 2};
    const size_t belowEnd = (rows - 1) * width / 2 - 1;
    return {{{PairRule::FirstEightMean, 1, 0, 1},
             {PairRule::EightMean, 1, 1, belowEnd},
             {PairRule::EightMean, -1, belowEnd, pairs - 2},
             {PairRule::FirstPixel, 0, pairs - 2, pairs}},
            4};
}

// Row y of the YUV 4:4:4 image: the 2x2 window of source rows y and y + 1, the last row repeating the
// one above.
struct Yuv444Rows {
    const uint8_t* raw;
    size_t width, height;
    uint32_t pattern;
    VectorDemosaicPlanesRow vector;

    // The window's rows A and B of row y, and whether its first colour is red.
    struct Window {
        const uint8_t *a, *b;
        bool firstIsRed;
    };
    Window WindowOf(size_t y) const
    {
        const size_t window = std::min(y, height - 2);
        const uint8_t* top = raw + window * width;
        const bool redOnTop = ((window + ((pattern >> 1) & 1)) & 1) == 0;
        const uint8_t* red = redOnTop ? top : top + width;
        const uint8_t* blue = redOnTop ? top + width : top;
        const bool firstIsRed = (pattern & 1) == 0;
        return firstIsRed ? Window{red, blue, true} : Window{blue, red, false};
    }

    // Pixels [begin, end) of row y (both even) into the planes at `out`, which hold pixel `begin` first;
    // short of the row's end, two pixels more are written.
    void Demosaic(YuvPlanes out, size_t y, size_t begin, size_t end) const
    {
        const Window w = WindowOf(y);
        const size_t span = end - begin + (end < width ? 2 : 0);
        const YuvPlanesRowSink sink{out, vector};
        if (w.firstIsRed)
            DemosaicRow2x2<ByteSamples, true, LastColumn::Recompute>(sink, w.a + begin, w.b + begin, span);
        else
            DemosaicRow2x2<ByteSamples, false, LastColumn::Recompute>(sink, w.a + begin, w.b + begin, span);
    }

    // The U and V sums, less 256, of row y's last pair, both of whose pixels take the window at width-2.
    void LastPairSums(size_t y, int16_t (&sums)[2]) const
    {
        const Window w = WindowOf(y);
        const size_t x = width - 2;
        const Rgb c = w.firstIsRed ? Window2x2<ByteSamples, true>(w.a, w.b, x, x + 1)
                                   : Window2x2<ByteSamples, false>(w.a, w.b, x, x + 1);
        sums[0] = static_cast<int16_t>(2 * (ChromaUOf(c) - 128));
        sums[1] = static_cast<int16_t>(2 * (ChromaVOf(c) - 128));
    }
};

// A strip of at most kStripPixels pixels of one row, in buffers on the stack. A line holds the Y, U and V
// planes of the strip with kLineMargin pixels on either side, for the windows that reach past it.
constexpr size_t kStripPixels = 1024, kStripStep = 32;
constexpr size_t kLineMargin = 8;
constexpr size_t kLinePixels = kStripPixels + 2 * kLineMargin;

struct Line {
    alignas(32) uint8_t y[kLinePixels];
    alignas(32) uint8_t u[kLinePixels];
    alignas(32) uint8_t v[kLinePixels];

    // The planes from index i, pixel x0 of the strip being at kLineMargin.
    YuvPlanes At(size_t i) { return {y + i, u + i, v + i}; }
    ConstYuvPlanes At(size_t i) const { return {y + i, u + i, v + i}; }
};

// Pixels [x0 - 2, x1 + 2) of row r of a half image (first image row `first`, `rows` rows) as its flat
// sequence sees them: before the row, the last pixels of the row above; after it, the first of the row
// below; both only where the half image has that row.
void FillLine(Line& line, const Yuv444Rows& yuv, size_t first, size_t rows, size_t r, size_t x0, size_t x1)
{
    const size_t width = yuv.width, y = first + r;
    const size_t begin = x0 >= 2 ? x0 - 2 : 0, end = std::min(x1 + 2, width);
    if (x0 == 0 && r > 0) yuv.Demosaic(line.At(kLineMargin - 2), y - 1, width - 2, width);
    yuv.Demosaic(line.At(kLineMargin - (x0 - begin)), y, begin, end);
    if (x1 == width && r + 1 < rows) yuv.Demosaic(line.At(kLineMargin + width - x0), y + 1, 0, std::min<size_t>(2, width));
}

// Where the lower half's pairs wait for the source buffer: row r at data + r * rowBytes. `convertLater`:
// they lie in the destination, which takes their output only after they are copied out.
struct PairsAside {
    uint8_t* data;
    size_t rowBytes;
    bool convertLater;
};

// The Pair and Four means through the fused vector rows. Lower row r's pairs belong in source rows 2r and
// 2r + 1, which image rows 2r - 1 to 2r + 2 read. Once the upper half is done, the rows of the first half
// of the lower half may write theirs straight there (their own rows lie further on); the second half's
// go aside until every row has read the source, and are copied (and, waiting in the destination,
// converted) at the end. A range that holds every row runs alone, in row order: then every lower row up
// to the half's last two writes its pairs straight into rows that no later row reads.
template <class CopyAside>
void DemosaicRowsThroughYuv(ChromaMean mean, uint8_t* destination, uint8_t* source, size_t width, size_t height,
                            uint32_t code, const Yuv444Rows& yuv, PairsAside aside, const CopyAside& copyAside,
                            VectorYuvMeanRow upperRow)
{
    const size_t rows = height / 2, pixelBytes = BytesPerOutputPixel(code);
    const VectorYuvMeanRow asideRow =
        DemosaicRowThroughYuv(mean, code, aside.convertLater ? RowWrites::Pairs : RowWrites::Both);
    const VectorYuvMeanRow directRow = DemosaicRowThroughYuv(mean, code, RowWrites::Both);
    const size_t firstAside = rows / 2, firstAsideAlone = rows >= 2 ? rows - 2 : 0;
    bool alone = false;

    // Image row y: the upper half's output, or lower row r's output and pairs (straight into the source, or
    // aside).
    auto run = [&](size_t y, bool direct) {
        const bool lower = y >= rows;
        const size_t r = lower ? y - rows : y;
        int16_t sums[2];
        const int16_t* before = nullptr;
        if (mean == ChromaMean::Four && r > 0) {
            yuv.LastPairSums(y - 1, sums);
            before = sums;
        }
        const Yuv444Rows::Window w = yuv.WindowOf(y);
        uint8_t* out = destination + y * width * pixelBytes;
        if (!lower)
            upperRow(out, nullptr, w.a, w.b, width, w.firstIsRed, before);
        else if (direct)
            directRow(out, source + 2 * width * r, w.a, w.b, width, w.firstIsRed, before);
        else
            asideRow(out, aside.data + r * aside.rowBytes, w.a, w.b, width, w.firstIsRed, before);
    };
    // Items: the upper rows and the second half of the lower rows, the latter spread evenly among the
    // former, so that a thread's share of the rows set aside is about the share it copies at the end and
    // finds them in its own caches.
    const size_t asideRows = rows - firstAside, items = rows + asideRows;
    auto asideBefore = [&](size_t i) { return i * asideRows / items; };
    auto upperAndAside = [&](size_t begin, size_t end) {
        if (begin == 0 && end == items) {
            alone = true;
            for (size_t y = 0; y < 2 * rows; ++y) run(y, y >= rows && y - rows < firstAsideAlone);
            return;
        }
        for (size_t i = begin; i < end; ++i) {
            const size_t before = asideBefore(i);
            run(asideBefore(i + 1) > before ? rows + firstAside + before : i - before, false);
        }
    };
    auto directRows = [&](size_t begin, size_t end) {
        if (alone) return;
        for (size_t r = begin; r < end; ++r) run(rows + r, true);
    };
    RunInTwoPhases(items, width * (2 + pixelBytes), upperAndAside, firstAside, width * (2 + pixelBytes), directRows);
    const size_t lowest = std::min(firstAside, firstAsideAlone);
    RunInBands(rows - lowest, width * (4 + (aside.convertLater ? 2 + pixelBytes : 0)), [&](size_t begin, size_t end) {
        const size_t from = alone ? firstAsideAlone : firstAside;
        copyAside(std::max(lowest + begin, from), lowest + end);
    });
}

// The whole transform into output `code` (served, and the destination sized for it).
void DemosaicThroughHalves(ChromaMean mean, uint8_t* destination, uint8_t* source, size_t width, size_t height,
                           uint32_t code, uint32_t pattern, PairsAside aside)
{
    const size_t rows = height / 2, pixelBytes = BytesPerOutputPixel(code);
    const HalfPlan plan = PlanHalf(mean, width, rows);
    const ChromaRows vector = ChromaRows::ForPlanes();
    const Yuv444Rows yuv{source, width, height, pattern, DemosaicRow2x2ToYuvPlanes()};
    // Strips of about one length, a multiple of kStripStep, so that only a row's last strip leaves a
    // remainder to the plain rules.
    const size_t strips = (width + kStripPixels - 1) / kStripPixels;
    const size_t strip = ((width + strips - 1) / strips + kStripStep - 1) / kStripStep * kStripStep;
    auto convert = [&](size_t y, size_t x0, size_t x1, const uint8_t* pairs) {
        ConvertYuv422Pairs(destination + (y * width + x0) * pixelBytes, pairs, (x1 - x0) / 2, code);
    };

    auto copyLowerPairs = [&](size_t begin, size_t end) {
        for (size_t r = begin; r < end; ++r) {
            uint8_t* pairs = source + 2 * width * r;
            std::memcpy(pairs, aside.data + r * aside.rowBytes, 2 * width);
            if (!aside.convertLater) continue;
            for (size_t x0 = 0; x0 < width; x0 += strip)
                convert(rows + r, x0, std::min(x0 + strip, width), pairs + 2 * x0);
        }
    };
    const size_t lowerBytes = width * (4 + (aside.convertLater ? 2 + pixelBytes : 0));

    // The Pair and Four means read no other row: where a vector row runs all three stages, a row's YUV
    // stays in registers.
    const VectorYuvMeanRow upperRow = width >= 32 ? DemosaicRowThroughYuv(mean, code, RowWrites::Output) : nullptr;
    if (upperRow) {
        DemosaicRowsThroughYuv(mean, destination, source, width, height, code, yuv, aside, copyLowerPairs,
                               upperRow);
        return;
    }

    auto demosaicRows = [&](size_t begin, size_t end) {
        Line lines[3];
        alignas(32) uint8_t upperPairs[2 * kStripPixels];
        for (size_t y = begin; y < end; ++y) {
            const bool lower = y >= rows;
            const size_t first = lower ? rows : 0, r = y - first;
            for (size_t x0 = 0; x0 < width; x0 += strip) {
                const size_t x1 = std::min(x0 + strip, width);
                const size_t k0 = (r * width + x0) / 2, k1 = (r * width + x1) / 2;
                bool below = false, above = false;
                plan.ForEachRun(k0, k1, [&](const PairRun& run, size_t, size_t) {
                    below |= run.otherRow > 0;
                    above |= run.otherRow < 0;
                });
                FillLine(lines[0], yuv, first, rows, r, x0, x1);
                if (below) FillLine(lines[1], yuv, first, rows, r + 1, x0, x1);
                if (above) FillLine(lines[2], yuv, first, rows, r - 1, x0, x1);
                uint8_t* pairs = lower ? aside.data + r * aside.rowBytes + 2 * x0 : upperPairs;
                plan.ForEachRun(k0, k1, [&](const PairRun& run, size_t b, size_t e) {
                    const size_t at = kLineMargin + 2 * b - (r * width + x0);
                    const Line &own = lines[0], &other = lines[run.otherRow < 0 ? 2 : 1];
                    RunPairs(vector, run.rule, pairs + 4 * (b - k0), own.At(at), other.At(at), e - b);
                });
                if (!lower || !aside.convertLater) convert(y, x0, x1, pairs);
            }
        }
    };
    RunInTwoPhases(2 * rows, width * (2 + pixelBytes), demosaicRows, rows, lowerBytes, copyLowerPairs);
}

// The one-call kernels: the lower half's pairs wait in the first two thirds of their destination rows.
void DemosaicToBgr8InPlace(ChromaMean mean, uint8_t* destination, uint8_t* source, uint32_t width, uint32_t height,
                           uint32_t pattern)
{
    const size_t rowBytes = 3 * size_t{width};
    DemosaicThroughHalves(mean, destination, source, width, height, OutputBgr8, pattern,
                          PairsAside{destination + height / 2 * rowBytes, rowBytes, true});
}

}  // namespace

bool IsIntegerDemosaicCode(uint32_t code)
{
    return IsByteOrMono16Output(code);
}

// Nothing is written before the scratch buffer exists. Its first width x height bytes hold the lower
// half's pairs.
ThroughYuvResult DemosaicRaw8ThroughYuv(ChromaMean mean,
                                        uint8_t* destination, uint8_t* source, uint32_t width, uint32_t height,
                                        uint32_t code, uint32_t pattern)
{
    if (!IsIntegerDemosaicCode(code)) return ThroughYuvResult::CodeNotServed;
    const uint64_t pixels = uint64_t{width} * height;
    if (pixels > SIZE_MAX / 3) return ThroughYuvResult::NoScratch;
    const std::unique_ptr<uint8_t[]> scratch(new (std::nothrow) uint8_t[3 * static_cast<size_t>(pixels)]);
    if (!scratch) return ThroughYuvResult::NoScratch;
    DemosaicThroughHalves(mean, destination, source, width, height, code, pattern,
                          PairsAside{scratch.get(), 2 * size_t{width}, false});
    return ThroughYuvResult::Done;
}

void DemosaicRaw8ToBgr8IntJqrtv(uint8_t* destination, uint8_t* source, uint32_t width, uint32_t height,
                                uint32_t pattern)
{
    DemosaicToBgr8InPlace(ChromaMean::Eight, destination, source, width, height, pattern);
}

void DemosaicRaw8ToBgr8IntJqrt(uint8_t* destination, uint8_t* source, uint32_t width, uint32_t height,
                               uint32_t pattern)
{
    DemosaicToBgr8InPlace(ChromaMean::Four, destination, source, width, height, pattern);
}

void DemosaicRaw8ToBgr8IntYuv422(uint8_t* destination, uint8_t* source, uint32_t width, uint32_t height,
                                 uint32_t pattern)
{
    DemosaicToBgr8InPlace(ChromaMean::Pair, destination, source, width, height, pattern);
}

}  // namespace zlv
