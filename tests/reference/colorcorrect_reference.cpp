/*
 * Converts raw Bayer samples to grey or BGR pixels with an optional 3x3 colour matrix. For each
 * pixel, a 2x2 window is read and shifted down, multiplied by the matrix in fixed point with 10
 * fraction bits, clamped to the output's range and stored. The conversion value selects the sample
 * layout, clamp, pixel size and number of computed columns, so a new conversion has to be handled
 * in each of those places.
 */
#include "reference/colorcorrect_reference.h"

#include <cmath>

namespace zlvref::colorcorrect {
namespace {

bool IsEightBit(Conversion c)
{
    return c == Conversion::Raw8ToY8 || c == Conversion::Raw8ToBgr8 || c == Conversion::Raw12ToBgr8;
}

bool IsRaw16(Conversion c) { return c == Conversion::Raw16ToBgr16 || c == Conversion::Raw16ToY16; }

size_t OutputPixelBytes(Conversion c)
{
    switch (c) {
    case Conversion::Raw8ToY8: return 1;
    case Conversion::Raw8ToBgr8:
    case Conversion::Raw12ToBgr8: return 3;
    case Conversion::Raw12ToBgr16:
    case Conversion::Raw16ToBgr16: return 6;
    case Conversion::Raw16ToY16: return 2;
    }
    return 0;
}

// Sample (x, y) of the source as the conversion reads it.
uint32_t Sample(Conversion c, const Bytes& src, uint32_t width, uint32_t x, uint32_t y)
{
    const size_t packedRow = size_t{y} * 3 * (width / 2);
    const size_t group = packedRow + 3 * size_t(x / 2);
    switch (c) {
    case Conversion::Raw8ToY8:
    case Conversion::Raw8ToBgr8: return src[size_t{y} * width + x];
    // Only the sample's top eight bits are used; the middle byte, which holds both low nibbles, is
    // skipped.
    case Conversion::Raw12ToBgr8: return x % 2 == 0 ? src[group] : src[group + 2];
    case Conversion::Raw12ToBgr16:
        // Bytes AB CD EF in hexadecimal give ABD for the even column and EFC for the odd one.
        return x % 2 == 0 ? src[group] * 16u + (src[group + 1] & 0x0Fu) : src[group + 2] * 16u + (src[group + 1] >> 4);
    case Conversion::Raw16ToBgr16:
    case Conversion::Raw16ToY16: {
        const size_t at = 2 * (size_t{y} * width + x);
        // The high byte comes first here, while Store writes the low byte first: source bytes 12
        // 34 in hexadecimal, stored unchanged, come out as 34 12.
        return src[at] * 256u + src[at + 1];
    }
    }
    return 0;
}

struct Colour {
    uint32_t r, g, b;
};

// Red lies in rows of parity rowPhase and columns of parity colPhase, blue diagonally opposite.
Colour Window(Conversion c, const Bytes& src, uint32_t width, uint32_t x, uint32_t y, uint32_t pattern,
              uint32_t shift)
{
    const uint32_t exchanged = pattern == 1 ? 2 : pattern == 2 ? 1 : pattern;
    const uint32_t colPhase = exchanged & 1, rowPhase = (exchanged >> 1) & 1;
    uint32_t red = 0, blue = 0, greens = 0;
    for (uint32_t j = y; j <= y + 1; ++j)
        for (uint32_t i = x; i <= x + 1; ++i) {
            const uint32_t v = Sample(c, src, width, i, j);
            const bool redRow = j % 2 == rowPhase, redColumn = i % 2 == colPhase;
            if (redRow && redColumn)
                red = v;
            else if (!redRow && !redColumn)
                blue = v;
            else
                greens += v;
        }
    // The extra green shift halves the sum of two samples, after adding so that only one rounding
    // occurs: greens 5 and 6 with shift 0 give 5. The shift must stay below 31 to keep shift + 1
    // within the word.
    return {red >> shift, greens >> (shift + 1), blue >> shift};
}

Colour Correct(Conversion c, Colour in, const float* matrix)
{
    // Without a matrix the clamp is skipped too, so the shift alone decides whether the values fit
    // the output.
    if (!matrix) return in;
    uint32_t out[3];
    for (int r = 0; r < 3; ++r) {
        // The matrix is row by row, with inputs in R, G, B order. Sums are kept exact in 64 bits;
        // the wrap to 32 bits happens inside the clamps.
        const int64_t sum = int64_t{Q10(matrix[3 * r])} * in.r + int64_t{Q10(matrix[3 * r + 1])} * in.g +
                            int64_t{Q10(matrix[3 * r + 2])} * in.b;
        out[r] = IsEightBit(c) ? ClampInt8(sum) : ClampInt16(sum);
    }
    return {out[0], out[1], out[2]};
}

void Store(Conversion c, uint8_t* p, Colour v)
{
    // The weights add up to 256, so equal channels keep their value, and 16-bit inputs cannot
    // overflow the 32-bit sum.
    const uint32_t luma = (77 * v.r + 150 * v.g + 29 * v.b) / 256;
    switch (c) {
    case Conversion::Raw8ToY8: p[0] = static_cast<uint8_t>(luma); break;
    case Conversion::Raw8ToBgr8:
    case Conversion::Raw12ToBgr8:
        p[0] = static_cast<uint8_t>(v.b), p[1] = static_cast<uint8_t>(v.g), p[2] = static_cast<uint8_t>(v.r);
        break;
    case Conversion::Raw12ToBgr16:
    case Conversion::Raw16ToBgr16: {
        const uint32_t words[3] = {v.b, v.g, v.r};
        for (int k = 0; k < 3; ++k) p[2 * k] = words[k] & 0xFF, p[2 * k + 1] = (words[k] >> 8) & 0xFF;
        break;
    }
    case Conversion::Raw16ToY16: p[0] = luma & 0xFF, p[1] = (luma >> 8) & 0xFF; break;
    }
}

}  // namespace

size_t SourceBytes(Conversion c, uint32_t width, uint32_t height)
{
    const size_t pixels = size_t{width} * height;
    if (c == Conversion::Raw12ToBgr8 || c == Conversion::Raw12ToBgr16) return size_t{height} * 3 * (width / 2);
    return IsRaw16(c) ? 2 * pixels : pixels;
}

size_t DestinationBytes(Conversion c, uint32_t width, uint32_t height)
{
    return size_t{width} * height * OutputPixelBytes(c);
}

// Truncates towards zero: 1.5 becomes 1536 and -0.0005 becomes 0. The range tests must precede the
// cast, because converting an out-of-range float to an integer is undefined.
int32_t Q10(float m)
{
    const float scaled = m * 1024.0f;
    // Only NaN compares unequal to itself.
    if (scaled != scaled) return 0;
    if (scaled >= 2147483648.0f) return 2147483647;
    if (scaled < -2147483648.0f) return -2147483647 - 1;
    return static_cast<int32_t>(std::trunc(scaled));
}

// Bits 10 to 25 are read as a signed 16-bit value, and higher bits are lost. A sum of 522240 gives
// 510 and clamps to 255, -1024 gives 0, and a positive sum of 33554432 also gives 0 because its
// bit 25 acts as the sign.
uint32_t ClampInt8(int64_t sum)
{
    const uint32_t bits = static_cast<uint32_t>(sum);  // modulo 2^32
    const uint32_t w = (bits >> 10) & 0xFFFF;
    if (w < 256) return w;
    return w >= 0x8000 ? 0 : 255;
}

uint32_t ClampInt16(int64_t sum)
{
    uint32_t bits = static_cast<uint32_t>(sum);
    // Reinterprets the low 32 bits as signed, so a sum of 2147483648 wraps negative and yields 0
    // instead of 65535.
    const int64_t wrapped = bits >= 0x80000000u ? int64_t{bits} - 4294967296LL : int64_t{bits};
    if (wrapped < 0) return 0;
    const int64_t q = wrapped / 1024;
    return q > 65535 ? 65535 : static_cast<uint32_t>(q);
}

Bytes Convert(Conversion c, const Bytes& src, uint32_t width, uint32_t height, uint32_t pattern, uint32_t shift,
              const float* matrix)
{
    const size_t pixelBytes = OutputPixelBytes(c);
    const size_t rowBytes = pixelBytes * width;
    Bytes dst(DestinationBytes(c, width, height));
    // The Raw16 conversions compute columns 0 to width-3 (column 0 alone at width 2), the others 0 to
    // width-2; the remaining columns repeat the last computed one, and the last row the one above.
    const uint32_t computed = IsRaw16(c) ? (width > 2 ? width - 2 : 1) : width - 1;
    for (uint32_t y = 0; y + 1 < height; ++y) {
        uint8_t* row = dst.data() + y * rowBytes;
        for (uint32_t x = 0; x < width; ++x) {
            // A Raw16 conversion at width 8 computes columns 0 to 5, and columns 6 and 7 use the
            // window at 5; the other conversions repeat only the last column.
            const uint32_t from = x < computed ? x : computed - 1;
            Store(c, row + x * pixelBytes, Correct(c, Window(c, src, width, from, y, pattern, shift), matrix));
        }
    }
    // The last row has no row below it to complete a window, so it is copied; the height must be
    // at least 2.
    for (size_t i = 0; i < rowBytes; ++i) dst[(height - 1) * rowBytes + i] = dst[(height - 2) * rowBytes + i];
    return dst;
}

}  // namespace zlvref::colorcorrect
