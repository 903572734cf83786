// The 3x3 bilinear demosaic of 8-bit Bayer data, its one-call form, and the grey one-call of the 2x2
// window.
//
// Every interior site keeps the colour it holds and takes its two missing colours from its 3x3
// neighbourhood. A row's "own" colour is red in a red row and blue in a blue row; then
//   own-colour site: own C,              green (L + Rt + T + Bm) >> 2, other (TL + TR + BL + BR) >> 2
//   green site:      own (L + Rt) >> 1,  green (2C + BL + TR) >> 2,    other (T + Bm) >> 1
// (the green of a green site weighs the rising diagonal only). Pixels 1 to width-2 of rows 1 to
// height-2 are computed two at a time from an odd x, and the rows two at a time from an odd row, so the
// order of the two site kinds and the colour of each row are fixed once per call. Column 0 and width-1
// repeat columns 1 and width-2 inside each row, then rows 0 and height-1 repeat rows 1 and height-2 after
// the parallel region.
#include "bayer/raw8_3x3.h"

#include <cstring>
#include <type_traits>

#include "bayer/bayer_pattern.h"
#include "bayer/demosaic2x2.h"
#include "core/output_format.h"
#include "core/pack_row.h"
#include "core/row_cursor.h"
#include "core/row_driver.h"
#include "core/samples.h"
#include "bayer/demosaic_avx2.h"

namespace zlv {
namespace {

struct Neighbourhood {
    uint32_t tl, t, tr;
    uint32_t l, c, rt;
    uint32_t bl, bm, br;
};

template <class Samples>
Neighbourhood NeighbourhoodAt(typename Samples::Row up, typename Samples::Row mid, typename Samples::Row down,
                              size_t x)
{
    return {Samples::At(up, x - 1),   Samples::At(up, x),   Samples::At(up, x + 1),
            Samples::At(mid, x - 1),  Samples::At(mid, x),  Samples::At(mid, x + 1),
            Samples::At(down, x - 1), Samples::At(down, x), Samples::At(down, x + 1)};
}

// The channels of one site, named after the colour of its row rather than red and blue.
struct Site {
    uint32_t own, green, other;
};

inline Site AtOwnColourSite(const Neighbourhood& n)
{
    return {n.c, (n.l + n.rt + n.t + n.bm) >> 2, (n.tl + n.tr + n.bl + n.br) >> 2};
}

inline Site AtGreenSite(const Neighbourhood& n)
{
    return {(n.l + n.rt) >> 1, (2 * n.c + n.bl + n.tr) >> 2, (n.t + n.bm) >> 1};
}

template <bool RedRow>
Rgb RgbOf(Site s)
{
    return RedRow ? Rgb{s.own, s.green, s.other} : Rgb{s.other, s.green, s.own};
}

// The vector rows of a call, chosen once: fused rows for the outputs of 8-bit channels, else the
// interpolation into planes and the output stage's packer of the call's code. Empty where the processor
// lacks them.
struct VectorRows3x3 {
    VectorDemosaicRows3x3 fused = nullptr;
    VectorDecodeRow3x3 decode = nullptr;
    PackRun pack = nullptr;
};

template <class Samples, uint32_t Code>
VectorRows3x3 SelectVectorRows3x3()
{
    VectorRows3x3 rows;
    if constexpr (std::is_same_v<Samples, ByteSamples>) {
        rows.fused = DemosaicRows3x3ToBytes(Code);
        if (!rows.fused) rows.decode = DecodeRow3x3();
        if (rows.decode) rows.pack = SelectPackRun(Code);
    }
    return rows;
}

// Pixels x to width-2 of one interior row into `out` (from pixel 1 through the planes and the packer where
// the call has them), then its two border pixels. `OwnColourFirst`: the odd pixel of each pair is the
// own-colour site.
template <class Samples, class Writer, bool RedRow, bool OwnColourFirst>
void CompleteRow3x3(uint8_t* out, typename Samples::Row up, typename Samples::Row mid, typename Samples::Row down,
                    size_t width, size_t x, const VectorRows3x3& vector)
{
    constexpr size_t kBytes = Writer::kBytes;
    if (x == 1 && vector.pack && width - 2 >= kDecodeStep) {
        // Runs start at odd pixels and hold an even number of them, as the vector row needs.
        DecodeAndPack(out, kBytes, 1, width - 1, vector.pack, [&](DecodedRun& run, size_t at, size_t n) {
            vector.decode(run.r, run.g, run.b, up, mid, down, at, n, RedRow, OwnColourFirst);
        });
        x = width - 1;
    }
    for (; x + 2 < width; x += 2) {
        const Neighbourhood left = NeighbourhoodAt<Samples>(up, mid, down, x);
        const Neighbourhood right = NeighbourhoodAt<Samples>(up, mid, down, x + 1);
        const Rgb p0 = RgbOf<RedRow>(OwnColourFirst ? AtOwnColourSite(left) : AtGreenSite(left));
        const Rgb p1 = RgbOf<RedRow>(OwnColourFirst ? AtGreenSite(right) : AtOwnColourSite(right));
        Writer::Store(out + x * kBytes, p0.r, p0.g, p0.b);
        Writer::Store(out + (x + 1) * kBytes, p1.r, p1.g, p1.b);
    }
    // Whole pixels, so a fourth byte travels with its pixel.
    std::memcpy(out + (width - 1) * kBytes, out + (width - 2) * kBytes, kBytes);
    std::memcpy(out, out + kBytes, kBytes);
}

// The whole image for output `Code` (even width and height of at least 2, `pattern` exchanged).
template <class Samples, uint32_t Code>
void Demosaic3x3Image(uint8_t* destination, const void* source, size_t width, size_t height, uint32_t pattern)
{
    using Writer = PixelWriter<Code, Samples::kBits>;
    constexpr size_t kBytes = Writer::kBytes;
    const size_t rowBytes = width * kBytes;
    if (width < 3 || height < 3) {
        // No interior pixel: nothing to interpolate or to repeat.
        std::memset(destination, 0, rowBytes * height);
        return;
    }
    const VectorRows3x3 vector = SelectVectorRows3x3<Samples, Code>();
    // The interior rows 1 to height-2 come in pairs from an odd row, so that the colour of each row of a
    // pair and the column of its own-colour sites are fixed for the call. Pixel x of a pair of pixels is
    // odd: red sites have column parity colPhase, blue sites the other one.
    const uint32_t colPhase = pattern & 1;
    const bool redFirst = ((pattern >> 1) & 1) == 1;
    const bool ownColourFirst = redFirst == (colPhase == 1);
    auto rowPairs = [&](auto redRow, auto ownFirst) {
        constexpr bool kRed = decltype(redRow)::value, kOwnFirst = decltype(ownFirst)::value;
        RunInBands((height - 2) / 2, 2 * width * ((Samples::kBits + 7) / 8 + kBytes), [&](size_t first, size_t end) {
            for (size_t i = first; i < end; ++i) {
                const size_t y = 2 * i + 1;
                const auto up = Samples::RowOf(source, width, y - 1);
                const auto mid = Samples::RowOf(source, width, y);
                const auto down = Samples::RowOf(source, width, y + 1);
                const auto below = Samples::RowOf(source, width, y + 2);
                uint8_t* out = destination + y * rowBytes;
                size_t x = 1;
                if (vector.fused)
                    x = vector.fused(out, out + rowBytes, up, mid, down, below, width, kRed, kOwnFirst);
                CompleteRow3x3<Samples, Writer, kRed, kOwnFirst>(out, up, mid, down, width, x, vector);
                CompleteRow3x3<Samples, Writer, !kRed, !kOwnFirst>(out + rowBytes, mid, down, below, width, x,
                                                                    vector);
            }
        });
    };
    using Yes = std::true_type;
    using No = std::false_type;
    if (redFirst)
        ownColourFirst ? rowPairs(Yes{}, Yes{}) : rowPairs(Yes{}, No{});
    else
        ownColourFirst ? rowPairs(No{}, Yes{}) : rowPairs(No{}, No{});
    RepeatRowAbove<kBytes>(destination, width, height);
    RepeatRowBelow<kBytes>(destination, width, height);
}

// Grey BGR8 pixels from the 2x2 window's colours.
struct GreyBgr8RowSink {
    using Writer = PixelWriter<OutputBgr8, 8>;
    uint8_t* row;
    VectorDemosaicRow vector;

    void PutPair(size_t x, Rgb p0, Rgb p1)
    {
        Writer::StoreGrey(row + x * Writer::kBytes, LumaOf<Luma::Bt601, 8>(p0.r, p0.g, p0.b));
        Writer::StoreGrey(row + (x + 1) * Writer::kBytes, LumaOf<Luma::Bt601, 8>(p1.r, p1.g, p1.b));
    }
    template <class Samples, bool FirstIsRed>
    size_t VectorPixels(typename Samples::Row a, typename Samples::Row b, size_t width)
    {
        return vector ? vector(row, a, b, width, !FirstIsRed) : 0;
    }
};

}  // namespace

bool Demosaic3x3Raw8(uint8_t* destination, const uint8_t* source, size_t width, size_t height, uint32_t code,
                     uint32_t pattern)
{
    return WithOutputCode<IsByteOrMono16Output>(code, [&](auto outputCode) {
        Demosaic3x3Image<ByteSamples, decltype(outputCode)::value>(destination, source, width, height, pattern);
    });
}

void Demosaic3x3Raw8ToBgr8OneCall(uint8_t* destination, const uint8_t* source, uint32_t width, uint32_t height,
                                  uint32_t pattern)
{
    Demosaic3x3Image<ByteSamples, OutputBgr8>(destination, source, width, height, pattern);
}

void DemosaicRaw8ToGreyBgr8(uint8_t* destination, const uint8_t* source, uint32_t width, uint32_t height,
                            uint32_t pattern)
{
    // The last column comes from the window at width-2 again: all three bytes equal those of width-2.
    const VectorDemosaicRow vector = DemosaicRow2x2ToGreyBgr8();
    Demosaic2x2Rows<ByteSamples, LastColumn::Recompute>(source, width, height, pattern,
                                                        GreyBgr8RowSink::Writer::kBytes, [&](size_t y) {
        return GreyBgr8RowSink{destination + y * size_t{width} * GreyBgr8RowSink::Writer::kBytes, vector};
    });
    RepeatRowAbove<GreyBgr8RowSink::Writer::kBytes>(destination, width, height);
}

}  // namespace zlv
