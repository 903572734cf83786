// A colour correction as one more per-pixel stage of the 2x2 demosaic: the window gives R, G and B,
// the correction changes them, the output code's writer stores them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "bayer/demosaic2x2.h"
#include "colorcorrect/color_matrix.h"
#include "core/output_format.h"
#include "core/row_cursor.h"
#include "core/samples.h"
#include "core/vector_rows.h"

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

// Stores corrected pixels of one output code into one destination row. Two corrections have vector
// rows: the 8-bit matrix from byte samples into 3-byte pixels, and the 16-bit matrix after a shift
// from words into BGR16.
template <class Samples, class Writer, class Correction>
struct CorrectedRowSink {
    static constexpr bool kMatrixRows = std::is_same_v<Samples, ByteSamples> &&
                                        std::is_same_v<Correction, MatrixInt8Correction> &&
                                        Writer::kFormat.channels == 3 && !Writer::kWords;
    static constexpr bool kWordMatrixRows = WordMatrixRowsOf<Samples>::kServed &&
                                            std::is_same_v<Correction, AfterShift<MatrixInt16Correction>> &&
                                            Writer::kBytes == 6 && !Writer::kFormat.rgbOrder &&
                                            Writer::kFormat.bits == 16;

    uint8_t* row;
    Correction correct;
    VectorMatrixRow matrixRow = nullptr;
    VectorWordMatrixRow wordRow = nullptr;

    void Put(size_t x, Rgb p)
    {
        const Rgb c = correct(p);
        Writer::Store(row + x * Writer::kBytes, c.r, c.g, c.b);
    }
    void PutPair(size_t x, Rgb p0, Rgb p1)
    {
        Put(x, p0);
        Put(x + 1, p1);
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
        std::memcpy(row + x * Writer::kBytes, row + (x - 1) * Writer::kBytes, Writer::kBytes);
    }
};

// The whole image for output `Code`: rows 0 to height-2 by the window and the correction, then the last
// row as a copy of the row above. Width and height at least 2; an odd width only with a tail that
// repeats the pixel before it, the vector row seeing the even part of the row.
template <class Samples, uint32_t Code, LastColumn Tail, class Correction>
void DemosaicCorrected(void* destination, const void* source, size_t width, size_t height, uint32_t pattern,
                       const Correction& correct)
{
    using Writer = PixelWriter<Code, (Samples::kBits > 8 ? 16 : 8)>;
    using Sink = CorrectedRowSink<Samples, Writer, Correction>;
    VectorMatrixRow matrixRow = nullptr;
    VectorWordMatrixRow wordRow = nullptr;
    if constexpr (Sink::kMatrixRows) matrixRow = DemosaicRow2x2To3BytesMatrixInt8(correct.m.c);
    if constexpr (Sink::kWordMatrixRows) wordRow = DemosaicWordRow2x2ToBgr16MatrixInt16();
    auto* out = static_cast<uint8_t*>(destination);
    Demosaic2x2Rows<Samples, Tail>(source, width, height, pattern, [&](size_t y) {
        return Sink{out + y * width * Writer::kBytes, correct, matrixRow, wordRow};
    });
    RepeatRowAbove<Writer::kBytes>(destination, width, height);
}

}  // namespace zlv::color
