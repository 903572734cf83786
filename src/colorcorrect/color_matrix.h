// The Q10 colour matrix: float coefficients to fixed point, the three-term sums and the clamps of
// the two fixed-point kinds. Every corrected kernel and the matrix path of the image transform use
// these; nothing else converts or clamps a matrix.
#pragma once

#include <cmath>
#include <cstdint>

namespace zlv::color {

// The first word of every correction record.
enum CorrectionKind : uint32_t {
    CorrectionNone = 0,
    CorrectionMatrixFloat = 1,
    CorrectionMatrixInt8 = 2,
    CorrectionMatrixInt16 = 3,
    CorrectionGamma = 4,
    CorrectionGammaMatrixFloat = 5,
    CorrectionGammaMatrixLut8 = 6,
    CorrectionGammaMatrixLut16 = 7,
    CorrectionGammaLut8 = 8,
    CorrectionGammaLut16 = 9,
};

// m x 1024 in single precision, truncated toward zero. NaN gives 0 and values outside the 32-bit
// range saturate, so that no float input is undefined.
inline int32_t ToQ10(float m)
{
    const float scaled = m * 1024.0f;
    if (std::isnan(scaled)) return 0;
    if (scaled >= 2147483648.0f) return INT32_MAX;
    if (scaled <= -2147483648.0f) return INT32_MIN;
    return static_cast<int32_t>(scaled);
}

// Nine Q10 coefficients, row-major: row r gives output channel r (red, green, blue), column k
// multiplies input channel k.
struct Q10Matrix {
    int32_t c[9];
};

inline Q10Matrix MakeQ10Matrix(const float* matrix)
{
    Q10Matrix q{};
    for (int k = 0; k < 9; ++k) q.c[k] = ToQ10(matrix[k]);
    return q;
}

// c0 R + c1 G + c2 B of output channel `row`, as if formed in 64 bits and wrapped to 32 (two's
// complement), so that large coefficients cannot overflow. The low 32 bits of a sum of products depend
// only on the low 32 bits of its terms, so unsigned 32-bit arithmetic gives them exactly, and vectorises.
inline int32_t Q10Sum(const Q10Matrix& m, int row, uint32_t r, uint32_t g, uint32_t b)
{
    const int32_t* c = m.c + 3 * row;
    const uint32_t sum =
        static_cast<uint32_t>(c[0]) * r + static_cast<uint32_t>(c[1]) * g + static_cast<uint32_t>(c[2]) * b;
    return static_cast<int32_t>(sum);
}

// The 8-bit clamp: floor(s / 1024) reduced to its low 16 bits; values of 256 and more give 0 when
// bit 15 is set, 255 when it is clear.
inline uint32_t ClampMatrixInt8(int32_t s)
{
    const uint32_t w = (static_cast<uint32_t>(s) >> 10) & 0xFFFFu;
    if (w < 256) return w;
    return (w & 0x8000u) ? 0u : 255u;
}

// The 16-bit clamp: floor(s / 1024) within 0..65535, else 0 for a negative sum and 65535 otherwise.
inline uint32_t ClampMatrixInt16(int32_t s)
{
    const int32_t q = s >> 10;
    if (q >= 0 && q <= 65535) return static_cast<uint32_t>(q);
    return s < 0 ? 0u : 65535u;
}

// A 16-bit-kind sum stored in a byte: floor(s / 1024) within 0..255, else 0 for a negative sum and
// 255 otherwise.
inline uint32_t ClampMatrixInt16ToByte(int32_t s)
{
    const int32_t q = s >> 10;
    if (q < 0) return 0u;
    return q > 255 ? 255u : static_cast<uint32_t>(q);
}

}  // namespace zlv::color
