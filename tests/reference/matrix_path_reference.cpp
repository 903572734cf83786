/*
 * Applies a 3x3 colour matrix in Q10 integers to Bayer or RGB-family pixels. RefMatrixPath
 * converts the nine floats once, then picks the loop by source layout. Each pixel passes through
 * Wrapped, which gives a 32-bit sum per channel, then a clamp chosen by source kind, then Store,
 * which reduces the value to the output's depth or to luma. Bayer pixels are first built from a
 * 2x2 window, and the edges are copied last.
 */
#include "reference/matrix_path_reference.h"

#include <cmath>
#include <cstring>

#include "reference/output_codes.h"

namespace zlvref {
namespace {

int32_t Wrapped(const int32_t* c, int64_t r, int64_t g, int64_t b)
{
    // The sum is formed in 64 bits, where it cannot overflow, and then cut to its low 32 bits as a
    // signed number. A sum of 2^31 therefore becomes -2^31, and the clamps see it as negative.
    const int64_t s = c[0] * r + c[1] * g + c[2] * b;
    const uint32_t low = static_cast<uint32_t>(s & 0xFFFFFFFF);
    int32_t out;
    std::memcpy(&out, &low, 4);
    return out;
}

int64_t FloorDiv1024(int32_t s) { return static_cast<int64_t>(std::floor(s / 1024.0)); }

// The 8-bit kind: the unsigned quotient's low 16 bits, then a clamp by bit 15.
int64_t ClampKind8(int32_t s)
{
    // Large positive sums do not all saturate: a quotient of 300 gives 255, but 40000 has bit 15
    // set and gives 0, and 65536 wraps to 0. For s = -1 the low bits are 65535, which gives 0.
    const uint32_t w = (static_cast<uint32_t>(s) / 1024u) % 65536u;
    if (w <= 255) return w;
    return w >= 32768 ? 0 : 255;
}

int64_t ClampKind16(int32_t s)
{
    const int64_t q = FloorDiv1024(s);
    if (q >= 0 && q <= 65535) return q;
    return s < 0 ? 0 : 65535;
}

int64_t ClampToByte(int32_t s)
{
    // Saturates by the true signed quotient, so 40000 gives 255 here where ClampKind8 gives 0. The
    // two are not interchangeable.
    const int64_t q = FloorDiv1024(s);
    return q < 0 ? 0 : q > 255 ? 255 : q;
}

// Stores corrected channels of `valueBits` bits into pixel `pixel` of output `code`.
void Store(std::vector<uint8_t>& dst, size_t pixel, uint32_t code, int valueBits, int64_t r, int64_t g, int64_t b)
{
    OutputCode c;
    DescribeOutputCode(code, c);
    uint8_t* at = &dst[pixel * c.PixelBytes()];
    // The number of low bits to discard: 8 when a 16-bit value goes to an 8-bit output.
    const int drop = valueBits - int(c.bits);
    if (c.channels == 1) {
        // Both weight sets add up to 256, so the shift by 8 keeps a grey's level: 16-bit 0x1234 in
        // all channels becomes 0x12 at 8 bits. The BT.709 form alone adds a rounding term.
        const int64_t luma = c.bt709 ? 54 * r + 184 * g + 18 * b + 128 : 77 * r + 150 * g + 29 * b;
        StoreElement(at, c, uint32_t(luma >> (8 + drop)));
        return;
    }
    StoreChannels(at, c, uint32_t(r >> drop), uint32_t(g >> drop), uint32_t(b >> drop));
}

int64_t Sample(const std::vector<uint8_t>& src, const MatrixSource& s, uint32_t width, uint32_t x, uint32_t y,
               uint32_t code)
{
    if (s.layout == 3) {
        const size_t group = size_t(y) * (width / 2) * 3 + (x / 2) * 3;
        const int64_t b0 = src[group], b1 = src[group + 1], b2 = src[group + 2];
        if (code == 1) return x % 2 == 0 ? b0 : b2;  // the upper eight bits only
        // The middle byte carries both low nibbles, the even pixel's in its lower half: bytes 0xAB
        // 0x21 0xCD hold 0xAB1 and 0xCD2.
        return x % 2 == 0 ? b0 * 16 + b1 % 16 : b2 * 16 + b1 / 16;
    }
    const size_t i = size_t(y) * width + x;
    if (s.bitsPerPixel == 8) return src[i];
    const int64_t lo = src[2 * i], hi = src[2 * i + 1];
    const int64_t word = s.endianness == 1 ? lo * 256 + hi : hi * 256 + lo;
    // Low-aligned words are moved to the top of the 16 bits: with 12 bits used, 0x0ABC becomes
    // 0xABC0. The modulo drops whatever is pushed out above.
    const int shift = s.alignment == 1 ? int(16 - s.bitsUsed) : 0;
    return (word << shift) % 65536;
}

void Bayer(std::vector<uint8_t>& dst, const std::vector<uint8_t>& src, uint32_t width, uint32_t height,
           const MatrixSource& s, uint32_t code, const int32_t* c)
{
    // Codes 1 and 2 trade places so that bit 1 of p is red's row and bit 0 its column: pattern 1
    // puts red at row 1, column 0. An all-ones pattern acts like 3.
    const uint32_t p = s.pattern == 1 ? 2 : s.pattern == 2 ? 1 : s.pattern;
    const uint32_t redRow = (p / 2) % 2, redColumn = p % 2;
    const bool words16 = s.layout == 2 && s.bitsPerPixel == 16;
    const bool bgr16Words = words16 && code == 9;
    const size_t pixelBytes = OutputBytesPerPixel(code);
    // The last computed column: W - 2, or W - 3 for BGR16 from 16-bit words (0 at width 2).
    const uint32_t lastComputed = bgr16Words ? (width >= 3 ? width - 3 : 0) : width - 2;
    const int channelShift = bgr16Words ? int(16 - s.bitsUsed) : 0;
    for (uint32_t y = 0; y + 1 < height; ++y) {
        for (uint32_t x = 0; x <= lastComputed; ++x) {
            int64_t r = 0, b = 0, greens = 0;
            for (uint32_t dy = 0; dy < 2; ++dy)
                for (uint32_t dx = 0; dx < 2; ++dx) {
                    const int64_t v = Sample(src, s, width, x + dx, y + dy, code);
                    const bool rowRed = (y + dy) % 2 == redRow, columnRed = (x + dx) % 2 == redColumn;
                    if (rowRed && columnRed) r = v;
                    else if (!rowRed && !columnRed) b = v;
                    else greens += v;
                }
            int64_t g = greens / 2;
            // The shift follows the averaging of the greens, so the average is taken at full word
            // scale and only then brought down.
            if (bgr16Words) r >>= channelShift, g >>= channelShift, b >>= channelShift;
            const int32_t sr = Wrapped(c, r, g, b), sg = Wrapped(c + 3, r, g, b), sb = Wrapped(c + 6, r, g, b);
            const size_t pixel = size_t(y) * width + x;
            // The clamp depends on the source kind, not only on the output. For 8-bit Bayer
            // sources code 5 is stored as code 0.
            if (s.layout == 2 && s.bitsPerPixel == 8)
                Store(dst, pixel, code == 5 ? 0 : code, 8, ClampKind8(sr), ClampKind8(sg), ClampKind8(sb));
            else if (s.layout == 3 && code == 1)
                Store(dst, pixel, code, 8, ClampToByte(sr), ClampToByte(sg), ClampToByte(sb));
            else
                Store(dst, pixel, code, 16, ClampKind16(sr), ClampKind16(sg), ClampKind16(sb));
        }
        for (uint32_t x = lastComputed + 1; x < width; ++x) {
            const size_t row = size_t(y) * width;
            std::memcpy(&dst[(row + x) * pixelBytes], &dst[(row + lastComputed) * pixelBytes], pixelBytes);
        }
    }
    // Runs after all rows are complete, so the copied row includes its filled right-hand columns.
    // The height must be at least 2.
    const size_t rowBytes = size_t(width) * pixelBytes;
    std::memcpy(&dst[(height - 1) * rowBytes], &dst[(height - 2) * rowBytes], rowBytes);
}

void RgbFamily(std::vector<uint8_t>& dst, const std::vector<uint8_t>& src, size_t count, const MatrixSource& s,
               uint32_t code, const int32_t* c)
{
    const size_t in = s.layout <= 5 ? 3 : 4;
    // Layouts 4 and 6 have red at byte 0, the others at byte 2. A fourth source byte is skipped,
    // not passed on.
    const bool redFirst = s.layout == 4 || s.layout == 6;
    for (size_t i = 0; i < count; ++i) {
        const int64_t r = src[i * in + (redFirst ? 0 : 2)], g = src[i * in + 1], b = src[i * in + (redFirst ? 2 : 0)];
        Store(dst, i, code, 8, ClampKind8(Wrapped(c, r, g, b)), ClampKind8(Wrapped(c + 3, r, g, b)),
              ClampKind8(Wrapped(c + 6, r, g, b)));
    }
}

}  // namespace

int32_t RefQ10(float m)
{
    const float product = m * 1024.0f;
    // NaN and out-of-range values are settled before the cast, which would be undefined for them.
    // In range, 1.5 gives 1536 and -0.0005 gives 0.
    if (std::isnan(product)) return 0;
    const double p = product;
    if (p >= 2147483647.0) return 2147483647;
    if (p <= -2147483648.0) return -2147483647 - 1;
    return static_cast<int32_t>(std::trunc(p));
}

size_t MatrixSourceBytes(const MatrixSource& s, uint32_t width, uint32_t height)
{
    const size_t pixels = size_t(width) * height;
    // Each pair of pixels takes three bytes, and rows follow one another without padding.
    if (s.layout == 3) return size_t(height) * (width / 2) * 3;
    if (s.layout == 2) return pixels * (s.bitsPerPixel / 8);
    return pixels * (s.layout <= 5 ? 3 : 4);
}

void RefMatrixPath(std::vector<uint8_t>& dst, const std::vector<uint8_t>& src, uint32_t width, uint32_t height,
                   const MatrixSource& s, uint32_t code, const float* matrix)
{
    int32_t c[9];
    for (int k = 0; k < 9; ++k) c[k] = RefQ10(matrix[k]);
    if (s.layout >= 4)
        RgbFamily(dst, src, size_t(width) * height, s, code, c);
    else
        Bayer(dst, src, width, height, s, code, c);
}

}  // namespace zlvref
