// 8-bit Bayer to the 8-bit and Mono16 outputs through YUV 4:4:4 and YUV 4:2:2, in integer arithmetic.
#include "bayer/raw8_integer.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <new>

#include "bayer/bayer_pattern.h"
#include "bayer/demosaic2x2.h"
#include "convert/pixel_map.h"
#include "convert/yuv.h"
#include "core/output_format.h"
#include "core/row_cursor.h"
#include "core/row_driver.h"

namespace zlv {
namespace {

// Stores the window's colour of each demosaiced pixel as Y, U, V bytes. The arithmetic shifts keep U
// and V within 0..255 without a clamp.
struct Yuv444RowSink {
    uint8_t* row;
    VectorDemosaicRow vector;

    static void Store(uint8_t* p, Rgb c)
    {
        const int32_t r = static_cast<int32_t>(c.r), g = static_cast<int32_t>(c.g), b = static_cast<int32_t>(c.b);
        p[0] = static_cast<uint8_t>(LumaOf<Luma::Bt601, 8>(c.r, c.g, c.b));
        p[1] = static_cast<uint8_t>(((128 * b - kYuv444URed * r - kYuv444UGreen * g) >> 8) + 128);
        p[2] = static_cast<uint8_t>(((128 * r - kYuv444VGreen * g - kYuv444VBlue * b) >> 8) + 128);
    }
    void PutPair(size_t x, Rgb p0, Rgb p1)
    {
        Store(row + 3 * x, p0);
        Store(row + 3 * (x + 1), p1);
    }
    template <class Samples, bool FirstIsRed>
    size_t VectorPixels(typename Samples::Row a, typename Samples::Row b, size_t width)
    {
        return vector ? vector(row, a, b, width, FirstIsRed) : 0;
    }
};

// Byte offsets of the chroma channels in a Y U V pixel and in a U Y0 V Y1 pair.
constexpr size_t kYuv444U = 1, kYuv444V = 2;
constexpr size_t kPairU = YuvGroup<2>::kU, kPairV = YuvGroup<2>::kV;

// A half image of YUV 4:4:4 as one flat pixel sequence.
struct FlatYuv444 {
    const uint8_t* data;
    uint32_t At(size_t i, size_t channel) const { return data[3 * i + channel]; }
};

// Pair k of the output from its chroma filter: chroma(channel) gives the pair's U or V.
template <class Chroma>
void StorePair(uint8_t* uyvy, FlatYuv444 in, size_t k, const Chroma& chroma)
{
    uint8_t* out = uyvy + 4 * k;
    out[kPairU] = static_cast<uint8_t>(chroma(kYuv444U));
    out[YuvGroup<2>::kY[0]] = static_cast<uint8_t>(in.At(2 * k, 0));
    out[kPairV] = static_cast<uint8_t>(chroma(kYuv444V));
    out[YuvGroup<2>::kY[1]] = static_cast<uint8_t>(in.At(2 * k + 1, 0));
}

// Pairs [first, last) in one parallel region; filter(in, k, channel) is the chroma of pair k.
template <class Filter>
void SubsamplePairs(uint8_t* uyvy, FlatYuv444 in, size_t first, size_t last, const Filter& filter)
{
    if (last <= first) return;
    RunInBands(last - first, 3 * 2 + 4, [&](size_t begin, size_t end) {
        for (size_t k = first + begin; k < first + end; ++k)
            StorePair(uyvy, in, k, [&](size_t channel) { return filter(in, k, channel); });
    });
}

// Function objects rather than functions, so that the pair loops inline them.
constexpr auto PairMean = [](FlatYuv444 in, size_t k, size_t c) -> uint32_t {
    return (in.At(2 * k, c) + in.At(2 * k + 1, c)) >> 1;
};

// The pair and the pair before it; k at least 1.
constexpr auto FourPixelMean = [](FlatYuv444 in, size_t k, size_t c) -> uint32_t {
    return (in.At(2 * k - 2, c) + in.At(2 * k - 1, c) + in.At(2 * k, c) + in.At(2 * k + 1, c)) >> 2;
};

// Four pixels from the one before pixel i; i at least 1.
uint32_t FourFrom(FlatYuv444 in, size_t i, size_t c)
{
    return in.At(i - 1, c) + in.At(i, c) + in.At(i + 1, c) + in.At(i + 2, c);
}

void SubsampleFourPixelMean(uint8_t* uyvy, FlatYuv444 in, size_t pairs)
{
    StorePair(uyvy, in, 0, [&](size_t c) { return PairMean(in, 0, c); });
    SubsamplePairs(uyvy, in, 1, pairs, FourPixelMean);
}

void ConvertYuv422Half(uint32_t code, uint8_t* destination, const uint8_t* uyvy, size_t pixels)
{
    ConvertYuv422Pairs(destination, uyvy, pixels / 2, code);
}

// The one-call kernels: each half's YUV 4:4:4 data lie where its BGR8 result goes, and are consumed
// into the source buffer before that result is written.
void DemosaicToBgr8InPlace(Yuv444Subsampling subsample, uint8_t* destination,
                           uint8_t* source, uint32_t width, uint32_t height, uint32_t pattern)
{
    DemosaicRaw8ToYuv444(destination, source, width, height, pattern);
    const uint32_t rows = height / 2;
    const size_t halfPixels = size_t{width} * rows;
    for (size_t half = 0; half < 2; ++half) {
        uint8_t* at = destination + half * 3 * halfPixels;
        subsample(source, at, width, rows);
        ConvertYuv422Pairs(at, source, halfPixels / 2, OutputBgr8);
    }
}

}  // namespace

bool IsIntegerDemosaicCode(uint32_t code)
{
    return IsByteOrMono16Output(code);
}

// Nothing is written before the scratch buffer exists.
ThroughYuvResult DemosaicRaw8ThroughYuv(Yuv444Subsampling subsample,
                                        uint8_t* destination, uint8_t* source, uint32_t width, uint32_t height,
                                        uint32_t code, uint32_t pattern)
{
    if (!IsIntegerDemosaicCode(code)) return ThroughYuvResult::CodeNotServed;
    const uint64_t pixels = uint64_t{width} * height;
    if (pixels > SIZE_MAX / 3) return ThroughYuvResult::NoScratch;
    const std::unique_ptr<uint8_t[]> scratch(new (std::nothrow) uint8_t[3 * static_cast<size_t>(pixels)]);
    if (!scratch) return ThroughYuvResult::NoScratch;

    DemosaicRaw8ToYuv444(scratch.get(), source, width, height, pattern);
    const uint32_t rows = height / 2;
    const size_t halfPixels = size_t{width} * rows;
    for (size_t half = 0; half < 2; ++half) {
        subsample(source, scratch.get() + half * 3 * halfPixels, width, rows);
        ConvertYuv422Half(code, destination + half * halfPixels * BytesPerOutputPixel(code), source, halfPixels);
    }
    return ThroughYuvResult::Done;
}

void DemosaicRaw8ToYuv444(uint8_t* yuv444, const uint8_t* raw8, uint32_t width, uint32_t height,
                          uint32_t pattern)
{
    const VectorDemosaicRow vector = DemosaicRow2x2ToYuv444();
    Demosaic2x2Rows<ByteSamples, LastColumn::Recompute>(raw8, width, height, pattern, 3, [&](size_t y) {
        return Yuv444RowSink{yuv444 + 3 * y * width, vector};
    });
    RepeatRowAbove<3>(yuv444, width, height);
}

void SubsampleYuv444ToYuv422(uint8_t* uyvy, const uint8_t* yuv444, uint32_t width, uint32_t rows)
{
    const FlatYuv444 in{yuv444};
    SubsamplePairs(uyvy, in, 0, size_t{width} * rows / 2, PairMean);
}

void SubsampleYuv444ToYuv422Jqrt(uint8_t* uyvy, const uint8_t* yuv444, uint32_t width,
                                 uint32_t rows)
{
    SubsampleFourPixelMean(uyvy, FlatYuv444{yuv444}, size_t{width} * rows / 2);
}

void SubsampleYuv444ToYuv422Jqrtv(uint8_t* uyvy, const uint8_t* yuv444, uint32_t width,
                                  uint32_t rows)
{
    const FlatYuv444 in{yuv444};
    const size_t w = width;
    const size_t pairs = w * rows / 2;
    // The eight-pixel window needs a row below (or above) that stays inside the half image.
    if (rows < 3) return SubsampleFourPixelMean(uyvy, in, pairs);

    // Pairs before the last pair of the next-to-last row mix in the row below; the first pair has no
    // pixel before it and counts its own first pixel twice.
    const size_t belowEnd = (rows - 1) * w / 2 - 1;
    StorePair(uyvy, in, 0, [&](size_t c) {
        return (in.At(0, c) + in.At(0, c) + in.At(1, c) + in.At(2, c) + FourFrom(in, w, c) + 4) >> 3;
    });
    SubsamplePairs(uyvy, in, 1, belowEnd, [w](FlatYuv444 in, size_t k, size_t c) {
        return (FourFrom(in, 2 * k, c) + FourFrom(in, 2 * k + w, c) + 4) >> 3;
    });
    // From there the row above, up to the last two pairs, which have no pixels after them.
    SubsamplePairs(uyvy, in, belowEnd, pairs - 2, [w](FlatYuv444 in, size_t k, size_t c) {
        return (FourFrom(in, 2 * k, c) + FourFrom(in, 2 * k - w, c) + 4) >> 3;
    });
    for (size_t k = pairs - 2; k < pairs; ++k) StorePair(uyvy, in, k, [&](size_t c) { return in.At(2 * k, c); });
}

void DemosaicRaw8ToBgr8IntJqrtv(uint8_t* destination, uint8_t* source,
                                uint32_t width, uint32_t height, uint32_t pattern)
{
    DemosaicToBgr8InPlace(SubsampleYuv444ToYuv422Jqrtv, destination, source, width, height, pattern);
}

void DemosaicRaw8ToBgr8IntJqrt(uint8_t* destination, uint8_t* source,
                               uint32_t width, uint32_t height, uint32_t pattern)
{
    DemosaicToBgr8InPlace(SubsampleYuv444ToYuv422Jqrt, destination, source, width, height, pattern);
}

void DemosaicRaw8ToBgr8IntYuv422(uint8_t* destination, uint8_t* source,
                                 uint32_t width, uint32_t height, uint32_t pattern)
{
    DemosaicToBgr8InPlace(SubsampleYuv444ToYuv422, destination, source, width, height, pattern);
}

}  // namespace zlv
