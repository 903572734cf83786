// A colour correction as one more per-pixel stage of the 2x2 demosaic: the window gives R, G and B,
// the correction changes them, the output code's writer stores them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "bayer/demosaic2x2.h"
#include "colorcorrect/color_matrix.h"
#include "core/cpu.h"
#include "core/output_format.h"
#include "core/row_cursor.h"
#include "core/row_driver.h"
#include "core/samples.h"
#include "colorcorrect/matrix_rows_avx2.h"

namespace zlv::color {

struct NoCorrection {
    Rgb operator()(Rgb p) const { return p; }
};

// The Q10 matrix with the 8-bit clamp (its low-16-bit reduction included).
struct MatrixInt8Correction {
    Q10Matrix m;
    Rgb operator()(Rgb p) const
    {
        return {ClampMatrixInt8(Q10Sum(m, 0, p.r, p.g, p.b)), ClampMatrixInt8(Q10Sum(m, 1, p.r, p.g, p.b)),
                ClampMatrixInt8(Q10Sum(m, 2, p.r, p.g, p.b))};
    }
};

// The Q10 matrix with the 16-bit clamp.
struct MatrixInt16Correction {
    Q10Matrix m;
    Rgb operator()(Rgb p) const
    {
        return {ClampMatrixInt16(Q10Sum(m, 0, p.r, p.g, p.b)), ClampMatrixInt16(Q10Sum(m, 1, p.r, p.g, p.b)),
                ClampMatrixInt16(Q10Sum(m, 2, p.r, p.g, p.b))};
    }
};

// The Q10 matrix of the 16-bit kind on 8-bit samples, stored in bytes: floor(s / 1024) limited to 0..255.
struct MatrixInt16ByteCorrection {
    Q10Matrix m;
    Rgb operator()(Rgb p) const
    {
        return {ClampMatrixInt16ToByte(Q10Sum(m, 0, p.r, p.g, p.b)),
                ClampMatrixInt16ToByte(Q10Sum(m, 1, p.r, p.g, p.b)),
                ClampMatrixInt16ToByte(Q10Sum(m, 2, p.r, p.g, p.b))};
    }
};

// Drops `shift` (0 to 16) low bits of each channel before `Inner`. On a window of whole words this
// gives R >> s, B >> s and G = (G1 + G2) >> (s + 1), the green sum taken before any shift.
template <class Inner>
struct AfterShift {
    uint32_t shift;
    Inner inner;
    Rgb operator()(Rgb p) const { return inner(Rgb{p.r >> shift, p.g >> shift, p.b >> shift}); }
};

// The word readers the 16-bit matrix row serves: each sample a word, bytes exchanged when kSwapped,
// moved up by Shift(row) and cut to 16 bits.
template <class Samples>
struct WordMatrixRowsOf {
    static constexpr bool kServed = false;
};
template <bool Swapped>
struct WordMatrixRowsOf<WordSamples<16, 0, Swapped>> {
    static constexpr bool kServed = true, kSwapped = Swapped;
    static const uint8_t* Words(const uint8_t* row) { return row; }
    static unsigned Shift(const uint8_t*) { return 0; }
};
template <bool Swapped>
struct WordMatrixRowsOf<ContainerWordSamples<Swapped>> {
    static constexpr bool kServed = true, kSwapped = Swapped;
    using Row = typename ContainerWordSamples<Swapped>::Row;
    static const uint8_t* Words(const Row& row) { return row.words; }
    static unsigned Shift(const Row& row) { return row.shift; }
};

// A run of window colours through a correction, channel by channel. The AVX2 instance vectorises the
// loop; the arithmetic is integer, so both give the same values. Chosen once per image.
template <class Correction>
using CorrectRun = void (*)(const Correction& correct, const uint32_t* r, const uint32_t* g, const uint32_t* b,
                            uint32_t* cr, uint32_t* cg, uint32_t* cb, size_t count);

// The loop of both instances, inlined into each so that each is compiled for its own instructions.
template <class Correction>
__attribute__((always_inline)) inline void CorrectChannels(const Correction& correct, const uint32_t* __restrict r,
                                                           const uint32_t* __restrict g,
                                                           const uint32_t* __restrict b, uint32_t* __restrict cr,
                                                           uint32_t* __restrict cg, uint32_t* __restrict cb,
                                                           size_t count)
{
    const Correction c = correct;
    for (size_t i = 0; i < count; ++i) {
        const Rgb p = c(Rgb{r[i], g[i], b[i]});
        cr[i] = p.r, cg[i] = p.g, cb[i] = p.b;
    }
}

template <class Correction>
void CorrectRunPlain(const Correction& correct, const uint32_t* r, const uint32_t* g, const uint32_t* b,
                     uint32_t* cr, uint32_t* cg, uint32_t* cb, size_t count)
{
    CorrectChannels(correct, r, g, b, cr, cg, cb, count);
}

template <class Correction>
__attribute__((target("avx2"))) void CorrectRunAvx2(const Correction& correct, const uint32_t* r, const uint32_t* g,
                                                    const uint32_t* b, uint32_t* cr, uint32_t* cg, uint32_t* cb,
                                                    size_t count)
{
    CorrectChannels(correct, r, g, b, cr, cg, cb, count);
}

template <class Correction>
CorrectRun<Correction> SelectCorrectRun()
{
    return CpuHasAvx2() ? CorrectRunAvx2<Correction> : CorrectRunPlain<Correction>;
}

// Stores corrected pixels of one output code into one destination row. The window's colours of a run
// of pixels are gathered and corrected in one loop; a copy of a pixel first stores the run, so that
// it reads finished pixels, and every row ends on a copy (the tails that repeat a column). Two
// corrections also have vector rows: the 8-bit matrix from byte samples into 3-byte pixels, and the
// 16-bit matrix after a shift from words into BGR16.
template <class Samples, class Writer, class Correction>
struct CorrectedRowSink {
    static constexpr bool kMatrixRows = std::is_same_v<Samples, ByteSamples> &&
                                        std::is_same_v<Correction, MatrixInt8Correction> &&
                                        Writer::kFormat.channels == 3 && !Writer::kWords;
    static constexpr bool kWordMatrixRows = WordMatrixRowsOf<Samples>::kServed &&
                                            std::is_same_v<Correction, AfterShift<MatrixInt16Correction>> &&
                                            Writer::kBytes == 6 && !Writer::kFormat.rgbOrder &&
                                            Writer::kFormat.bits == 16;
    static constexpr size_t kRun = 64;  // pixels; a multiple of 2

    uint8_t* row;
    Correction correct;
    CorrectRun<Correction> run;
    VectorMatrixRow matrixRow;    // or nullptr
    VectorWordMatrixRow wordRow;  // or nullptr
    size_t first = 0;  // column of the run's first pixel
    size_t count = 0;
    uint32_t red[kRun], green[kRun], blue[kRun];

    CorrectedRowSink(uint8_t* destinationRow, const Correction& c, CorrectRun<Correction> correctRun,
                     VectorMatrixRow vector, VectorWordMatrixRow wordVector)
        : row(destinationRow), correct(c), run(correctRun), matrixRow(vector), wordRow(wordVector)
    {
    }

    void PutPair(size_t x, Rgb p0, Rgb p1)
    {
        if (count == kRun || (count != 0 && x != first + count)) Flush();
        if (count == 0) first = x;
        red[count] = p0.r, green[count] = p0.g, blue[count] = p0.b;
        red[count + 1] = p1.r, green[count + 1] = p1.g, blue[count + 1] = p1.b;
        count += 2;
    }
    template <class, bool FirstIsRed>
    size_t VectorPixels(typename Samples::Row a, typename Samples::Row b, size_t width)
    {
        if constexpr (kMatrixRows) {
            if (matrixRow) return matrixRow(row, a, b, width, FirstIsRed, Writer::kFormat.rgbOrder, correct.m.c);
        } else if constexpr (kWordMatrixRows) {
            using Words = WordMatrixRowsOf<Samples>;
            if (wordRow)
                return wordRow(row, Words::Words(a), Words::Words(b), width, FirstIsRed, Words::Shift(a),
                               Words::kSwapped, correct.shift, correct.inner.m.c);
        }
        return 0;
    }
    void RepeatPrevious(size_t x)
    {
        Flush();
        std::memcpy(row + x * Writer::kBytes, row + (x - 1) * Writer::kBytes, Writer::kBytes);
    }
    void Flush()
    {
        uint32_t cr[kRun], cg[kRun], cb[kRun];
        const size_t n = count;  // a local, which the byte stores below cannot change
        run(correct, red, green, blue, cr, cg, cb, n);
        uint8_t* const out = row + first * Writer::kBytes;
        for (size_t i = 0; i < n; ++i) Writer::Store(out + i * Writer::kBytes, cr[i], cg[i], cb[i]);
        count = 0;
    }
};

// The rows of the 8-bit matrix where its vector rows cover all but the last pair: that pair and the
// copied tail pixel go through the correction one at a time, straight into the row. The sink is a few
// words, so that the row loop copies no run buffers. Without a vector row it takes the `covered` pixels
// as done already (by a row pair).
template <class Samples, class Writer, class Correction>
struct MatrixRowSink {
    uint8_t* row;
    const Correction* correct;
    VectorMatrixRow matrixRow;
    size_t covered;

    void PutPair(size_t x, Rgb p0, Rgb p1)
    {
        const Rgb c0 = (*correct)(p0), c1 = (*correct)(p1);
        Writer::StorePair(row + x * Writer::kBytes, c0.r, c0.g, c0.b, c1.r, c1.g, c1.b);
    }
    template <class, bool FirstIsRed>
    size_t VectorPixels(typename Samples::Row a, typename Samples::Row b, size_t width)
    {
        if (!matrixRow) return covered;
        return matrixRow(row, a, b, width, FirstIsRed, Writer::kFormat.rgbOrder, correct->m.c);
    }
    void RepeatPrevious(size_t x)
    {
        std::memcpy(row + x * Writer::kBytes, row + (x - 1) * Writer::kBytes, Writer::kBytes);
    }
};

// The width from which every vector matrix row covers all of a row but its last pair.
inline constexpr size_t kMatrixRowWidth = 34;

// Rows 0 to height-2 of 8-bit Bayer bytes through the 8-bit matrix by its vector rows, as
// Demosaic2x2Rows gives them their A and B rows; two rows of a band that share their B row go through
// the row pair where there is one. Width at least kMatrixRowWidth.
template <class Writer, LastColumn Tail, class Correction>
void DemosaicMatrixRows(uint8_t* out, const uint8_t* source, size_t width, size_t height, uint32_t pattern,
                        const Correction& correct, VectorMatrixRow row, VectorMatrixRowPair pair)
{
    using Sink = MatrixRowSink<ByteSamples, Writer, Correction>;
    const uint32_t colPhase = pattern & 1;
    const uint32_t rowPhase = (pattern >> 1) & 1;
    const bool firstIsRed = colPhase == 0;
    const size_t rowBytes = width * Writer::kBytes;
    struct Rows {
        const uint8_t *a, *b;
    };
    auto rowsOf = [&](size_t y) {
        const uint8_t* top = source + y * width;
        const uint8_t* bottom = top + width;
        const bool redOnTop = ((y + rowPhase) & 1) == 0;
        const uint8_t* red = redOnTop ? top : bottom;
        const uint8_t* blue = redOnTop ? bottom : top;
        return firstIsRed ? Rows{red, blue} : Rows{blue, red};
    };
    // The row's pixels past `covered` (none: all) by the window, the correction and the tail rule.
    auto finish = [&](size_t y, Rows r, size_t covered) {
        Sink sink{out + y * rowBytes, &correct, covered != 0 ? nullptr : row, covered};
        if (firstIsRed)
            DemosaicRow2x2<ByteSamples, true, Tail>(sink, r.a, r.b, width);
        else
            DemosaicRow2x2<ByteSamples, false, Tail>(sink, r.a, r.b, width);
    };
    RunInBands(height - 1, width * (1 + Writer::kBytes), [&](size_t y0, size_t y1) {
        for (size_t y = y0; y < y1;) {
            const Rows first = rowsOf(y);
            if (pair && y + 1 < y1) {
                const Rows second = rowsOf(y + 1);
                if (second.b == first.b) {
                    // The vector rows see the even part of the row, as a single row's do.
                    const size_t covered = pair(out + y * rowBytes, out + (y + 1) * rowBytes, first.a, second.a,
                                                first.b, width & ~size_t{1}, firstIsRed, Writer::kFormat.rgbOrder,
                                                correct.m.c);
                    finish(y, first, covered);
                    finish(y + 1, second, covered);
                    y += 2;
                    continue;
                }
            }
            finish(y, first, 0);
            ++y;
        }
    });
}

// The whole image for output `Code`: rows 0 to height-2 by the window and the correction, then the last
// row as a copy of the row above. Width and height at least 2; an odd width only with a tail that
// repeats the pixel before it, the vector row seeing the even part of the row.
template <class Samples, uint32_t Code, LastColumn Tail, class Correction>
void DemosaicCorrected(void* destination, const void* source, size_t width, size_t height, uint32_t pattern,
                       const Correction& correct)
{
    static_assert(Tail != LastColumn::Recompute, "the sink stores its last run when a column is repeated");
    using Writer = PixelWriter<Code, (Samples::kBits > 8 ? 16 : 8)>;
    using Sink = CorrectedRowSink<Samples, Writer, Correction>;
    const CorrectRun<Correction> run = SelectCorrectRun<Correction>();
    VectorMatrixRow matrixRow = nullptr;
    VectorWordMatrixRow wordRow = nullptr;
    if constexpr (Sink::kMatrixRows) matrixRow = DemosaicRow2x2To3BytesMatrixInt8(correct.m.c);
    if constexpr (Sink::kWordMatrixRows) wordRow = DemosaicWordRow2x2ToBgr16MatrixInt16();
    auto* out = static_cast<uint8_t*>(destination);
    if constexpr (Sink::kMatrixRows) {
        if (matrixRow && width >= kMatrixRowWidth) {
            DemosaicMatrixRows<Writer, Tail>(out, static_cast<const uint8_t*>(source), width, height, pattern, correct,
                                             matrixRow, DemosaicRowPair2x2To3BytesMatrixInt8(correct.m.c));
            RepeatRowAbove<Writer::kBytes>(destination, width, height);
            return;
        }
    }
    Demosaic2x2Rows<Samples, Tail>(source, width, height, pattern, Writer::kBytes, [&](size_t y) {
        return Sink(out + y * width * Writer::kBytes, correct, run, matrixRow, wordRow);
    });
    RepeatRowAbove<Writer::kBytes>(destination, width, height);
}

}  // namespace zlv::color
