// The 2x2 demosaic, written once over a sample reader and a pixel sink.
//
// Output pixel (x, y) takes red and blue from the window of source columns x, x+1 and rows y, y+1 and
// green as the halved sum of the window's two greens. Per row the roles are fixed once: row A is the
// one whose sample in an even column is the window's "first" colour (red or blue), row B holds the
// other colour in odd columns, so that for even x
//   pixel x:   first A[x],   green (A[x+1] + B[x]) >> 1,   second B[x+1]
//   pixel x+1: first A[x+2], green (A[x+1] + B[x+2]) >> 1, second B[x+1].
// The last column comes from the window at width-2 again, and the caller repeats the last row. An odd
// width ends on a single pixel, which repeats the pixel before it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "core/output_format.h"
#include "core/pack_row.h"
#include "core/row_cursor.h"
#include "core/row_driver.h"
#include "core/samples.h"
#include "bayer/demosaic_avx2.h"

namespace zlv {

enum class LastColumn {
    Recompute,  // pixel width-1 is computed again from the window at width-2
    CopyPixel,  // pixel width-1 is a copy of pixel width-2, fourth channel included
    CopyThirdLast,  // columns 0 to max(width-3, 0) are computed, the rest copy the last of them
};

struct Rgb {
    uint32_t r, g, b;
};

// The sample readers that the vector rows serve: bytes, whole 16-bit words, words reduced to their top
// or first byte, 12Packed pairs (whole, or their high bytes) and the 12p and 10p streams.
template <class Samples>
inline constexpr bool kHasVectorRows = false;
template <>
inline constexpr bool kHasVectorRows<ByteSamples> = true;
template <unsigned Shift, bool Swapped>
inline constexpr bool kHasVectorRows<WordSamples<16, Shift, Swapped>> = true;
template <unsigned Shift, bool Swapped>
inline constexpr bool kHasVectorRows<HighBytesOf<WordSamples<16, Shift, Swapped>>> = true;
template <>
inline constexpr bool kHasVectorRows<Packed12HighBytes> = true;
template <>
inline constexpr bool kHasVectorRows<Packed12Samples> = true;
template <>
inline constexpr bool kHasVectorRows<FirstBytesOfWords> = true;
template <unsigned Bits>
inline constexpr bool kHasVectorRows<PackedStreamSamples<Bits>> = true;

inline size_t RunVectorRow(VectorDemosaicRow vector, uint8_t* out, const uint8_t* a, const uint8_t* b, size_t width,
                           bool firstLeads)
{
    return vector(out, a, b, width, firstLeads);
}
inline size_t RunVectorRow(const VectorDemosaicWordRow& vector, uint8_t* out, const uint8_t* a, const uint8_t* b,
                           size_t width, bool firstLeads)
{
    return vector.run(out, a, b, width, firstLeads, vector.shift, vector.drop);
}
template <unsigned Bits>
size_t RunVectorRow(VectorDemosaicStreamRow vector, uint8_t* out, const PackedStreamRow<Bits>& a,
                    const PackedStreamRow<Bits>& b, size_t width, bool firstLeads)
{
    return vector(out, a.stream.data, a.first, b.first, width, firstLeads);
}

// A vector row through the output stage: the row's windows decoded in runs of 8-bit planes, each packed
// into the output.
struct VectorPackedRow {
    using Run = DecodedRun;
    VectorDemosaicRunRow decode = nullptr;
    PackRun pack = nullptr;
    explicit operator bool() const { return decode != nullptr && pack != nullptr; }
    void Decode(Run& run, const uint8_t* a, const uint8_t* b, size_t x, size_t n, bool firstIsRed) const
    {
        decode(run, a, b, x, n, firstIsRed);
    }
};

// The packed row of output `code`, empty where the processor has no vector rows.
inline VectorPackedRow PackedRowOf(uint32_t code) { return {DemosaicRow2x2ToRun(), SelectPackRun(code)}; }

// The same for rows of 16-bit words, decoded into 16-bit planes.
struct VectorPackedRow16 {
    using Run = DecodedRun16;
    VectorDemosaicRunRow16 decode = nullptr;
    PackRun16 pack = nullptr;
    unsigned shift = 0;
    explicit operator bool() const { return decode != nullptr && pack != nullptr; }
    void Decode(Run& run, const uint8_t* a, const uint8_t* b, size_t x, size_t n, bool firstIsRed) const
    {
        decode(run, a, b, x, n, firstIsRed, shift);
    }
};

template <class Row>
inline constexpr bool kIsPackedRow = std::is_same_v<Row, VectorPackedRow> || std::is_same_v<Row, VectorPackedRow16>;

// Pixels [0, width - 2) of a row through the output stage, pixelBytes a pixel of `out`.
template <class PackedRow>
size_t RunPackedRow(const PackedRow& vector, uint8_t* out, const uint8_t* a, const uint8_t* b, size_t width,
                    bool firstIsRed, size_t pixelBytes)
{
    if (width < kDecodeStep + 2) return 0;
    DecodeAndPack<typename PackedRow::Run>(out, pixelBytes, 0, width - 2, vector.pack,
                                           [&](typename PackedRow::Run& run, size_t x, size_t n) {
                                               vector.Decode(run, a, b, x, n, firstIsRed);
                                           });
    return width - 2;
}

// Writes pixels of one output code into one destination row; `vector`, where the caller has one for
// this output, converts a leading run of the row.
template <class Writer, class VectorRow = VectorDemosaicRow>
struct PixelRowSink {
    uint8_t* row;
    VectorRow vector{};

    void PutPair(size_t x, Rgb p0, Rgb p1)
    {
        Writer::StorePair(row + x * Writer::kBytes, p0.r, p0.g, p0.b, p1.r, p1.g, p1.b);
    }

    template <class Samples, bool FirstIsRed>
    size_t VectorPixels(const typename Samples::Row& a, const typename Samples::Row& b, size_t width)
    {
        if constexpr (kIsPackedRow<VectorRow>) {
            // The caller gives a decoder that reads these samples' rows of bytes.
            if constexpr (std::is_same_v<typename Samples::Row, const uint8_t*>)
                if (vector) return RunPackedRow(vector, row, a, b, width, FirstIsRed, Writer::kBytes);
        } else if constexpr (kHasVectorRows<Samples>) {
            if (vector) return RunVectorRow(vector, row, a, b, width, FirstIsRed == Writer::kFormat.rgbOrder);
        }
        return 0;
    }
    void RepeatPrevious(size_t x)
    {
        std::memcpy(row + x * Writer::kBytes, row + (x - 1) * Writer::kBytes, Writer::kBytes);
    }
};

// The 2x2 rule: the colour of the window whose even column is `even` and odd column `odd` (its left or
// right neighbour): first A[even], green (A[odd] + B[even]) >> 1, second B[odd]. Pixel x takes the window
// with x as its even or odd column, as x is.
template <class Samples, bool FirstIsRed>
inline Rgb Window2x2(const typename Samples::Row& a, const typename Samples::Row& b, size_t even, size_t odd)
{
    const uint32_t first = Samples::At(a, even), second = Samples::At(b, odd);
    const uint32_t green = (Samples::At(a, odd) + Samples::At(b, even)) >> 1;
    return FirstIsRed ? Rgb{first, green, second} : Rgb{second, green, first};
}

// Folded into the row loop: a call would pass rows of wider readers (a bit stream's row is three words)
// through the stack on every row.
template <class Samples, bool FirstIsRed, LastColumn Tail, class Sink>
__attribute__((always_inline)) inline void DemosaicRow2x2(Sink sink, typename Samples::Row a, typename Samples::Row b,
                                                          size_t width)
{
    // The pair of even x: pixel x from the window at x, pixel x+1 from the one at x+1 (even column x+2).
    auto putPair = [&](size_t x) {
        sink.PutPair(x, Window2x2<Samples, FirstIsRed>(a, b, x, x + 1),
                     Window2x2<Samples, FirstIsRed>(a, b, x + 2, x + 1));
    };
    if constexpr (Tail == LastColumn::CopyThirdLast) {
        // Pairs up to column width-3 (width even), whose windows reach column width-2 at most; a vector
        // row, given the even part of width-2, stops a pair short of it.
        size_t x = 0;
        if (width >= 4) x = sink.template VectorPixels<Samples, FirstIsRed>(a, b, (width - 2) & ~size_t{1});
        for (; x + 3 < width; x += 2) putPair(x);
        if (x == 0) {  // width 2: column 0 alone, which column 1 repeats as any row's tail does
            const Rgb only = Window2x2<Samples, FirstIsRed>(a, b, 0, 1);
            sink.PutPair(0, only, only);
            x = 1;
        }
        for (; x < width; ++x) sink.RepeatPrevious(x);
        return;
    }
    // The vector rows step over whole pairs, so they see the even part of the row.
    size_t x = sink.template VectorPixels<Samples, FirstIsRed>(a, b, width & ~size_t{1});
    for (; x + 2 < width; x += 2) putPair(x);
    if (x + 1 == width) {
        // Odd width: the last pair ended at width-2 with the window at width-2, which pixel width-1 repeats.
        if constexpr (Tail == LastColumn::CopyPixel) {
            sink.RepeatPrevious(x);
        } else {
            const Rgb last = Window2x2<Samples, FirstIsRed>(a, b, x, x - 1);
            sink.PutPair(x - 1, last, last);
        }
        return;
    }
    const Rgb last = Window2x2<Samples, FirstIsRed>(a, b, x, x + 1);
    sink.PutPair(x, last, last);
    if constexpr (Tail == LastColumn::CopyPixel) sink.RepeatPrevious(x + 1);
}

// Demosaics output rows 0 to height-2 (width and height of at least 2) in one parallel region;
// makeSink(y) gives the sink of output row y, of `outPixelBytes` a pixel. `pattern` is the exchanged
// Bayer code. An odd width needs a sink that takes a pair at any column (the YUV 4:2:2 groups take even
// widths only).
template <class Samples, LastColumn Tail, class MakeSink>
void Demosaic2x2Rows(const void* source, size_t width, size_t height, uint32_t pattern, size_t outPixelBytes,
                     const MakeSink& makeSink)
{
    const uint32_t colPhase = pattern & 1;
    const uint32_t rowPhase = (pattern >> 1) & 1;
    RunInBands(height - 1, width * ((Samples::kBits + 7) / 8 + outPixelBytes), [&](size_t y0, size_t y1) {
        for (size_t y = y0; y < y1; ++y) {
            const auto top = Samples::RowOf(source, width, y);
            const auto bottom = Samples::RowOf(source, width, y + 1);
            const bool redOnTop = ((y + rowPhase) & 1) == 0;
            const auto redRow = redOnTop ? top : bottom;
            const auto blueRow = redOnTop ? bottom : top;
            auto sink = makeSink(y);
            if (colPhase == 0)
                DemosaicRow2x2<Samples, true, Tail>(sink, redRow, blueRow, width);
            else
                DemosaicRow2x2<Samples, false, Tail>(sink, blueRow, redRow, width);
        }
    });
}

// The whole image for output `Code`: rows 0 to height-2 by the window, then the last row as a copy of
// the row above. `vector`, where the samples and the output have one, converts a leading run of each row.
template <class Samples, uint32_t Code, LastColumn Tail, class VectorRow = VectorDemosaicRow>
void Demosaic2x2Image(uint8_t* destination, const void* source, size_t width, size_t height, uint32_t pattern,
                      VectorRow vector = {})
{
    using Writer = PixelWriter<Code, Samples::kBits>;
    Demosaic2x2Rows<Samples, Tail>(source, width, height, pattern, Writer::kBytes, [&](size_t y) {
        return PixelRowSink<Writer, VectorRow>{destination + y * width * Writer::kBytes, vector};
    });
    RepeatRowAbove<Writer::kBytes>(destination, width, height);
}

}  // namespace zlv
