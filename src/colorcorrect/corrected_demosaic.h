// A colour correction as one more per-pixel stage of the 2x2 demosaic: the window gives R, G and B,
// the correction changes them, the output code's writer stores them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "bayer/demosaic2x2.h"
#include "colorcorrect/color_matrix.h"
#include "core/output_format.h"
#include "core/row_cursor.h"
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

// Drops `shift` (0 to 16) low bits of each channel before `Inner`. On a window of whole words this
// gives R >> s, B >> s and G = (G1 + G2) >> (s + 1), the green sum taken before any shift.
template <class Inner>
struct AfterShift {
    uint32_t shift;
    Inner inner;
    Rgb operator()(Rgb p) const { return inner(Rgb{p.r >> shift, p.g >> shift, p.b >> shift}); }
};

// Stores corrected pixels of one output code into one destination row.
template <class Writer, class Correction>
struct CorrectedRowSink {
    uint8_t* row;
    Correction correct;
    VectorCorrectedDemosaicRow vector = nullptr;  // only with byte samples, 3-byte outputs and the 8-bit matrix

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
    template <class Samples, bool FirstIsRed>
    size_t VectorPixels(typename Samples::Row a, typename Samples::Row b, size_t width)
    {
        if constexpr (std::is_same_v<Samples, ByteSamples> && std::is_same_v<Correction, MatrixInt8Correction> &&
                      Writer::kFormat.channels == 3 && !Writer::kWords)
            if (vector) return vector(row, a, b, width, correct.m.c, FirstIsRed, Writer::kFormat.rgbOrder);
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
                       const Correction& correct, VectorCorrectedDemosaicRow vector = nullptr)
{
    using Writer = PixelWriter<Code, (Samples::kBits > 8 ? 16 : 8)>;
    auto* out = static_cast<uint8_t*>(destination);
    Demosaic2x2Rows<Samples, Tail>(source, width, height, pattern, [&](size_t y) {
        return CorrectedRowSink<Writer, Correction>{out + y * width * Writer::kBytes, correct, vector};
    });
    RepeatRowAbove<Writer::kBytes>(destination, width, height);
}

}  // namespace zlv::color
