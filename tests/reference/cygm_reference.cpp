/*
 * Rebuilds colour or grey pixels from a mosaic whose two interlaced fields are stored one after
 * the other. SampleAt maps a frame line to its field row and KindAt names the sample's kind; the
 * conversions gather a window through them, form a luma and two colour differences, and turn these
 * into clamped RGB with Q10 weights. Rows and columns without a full window are filled afterwards
 * by copying finished neighbours, so the copies must follow the computed pixels.
 */
#include "reference/cygm_reference.h"

#include <cstring>
#include <functional>

#include "reference/output_codes.h"

namespace zlvref {
namespace {

// Frame line L: odd lines are rows of the field stored first, even lines rows of the one behind it.
int SampleAt(const Bytes& src, uint32_t width, uint32_t height, uint32_t line, uint32_t column)
{
    const size_t fieldRow = line / 2;
    const size_t field = line % 2 == 1 ? 0 : size_t(width) * (height / 2);
    return src[field + fieldRow * width + column];
}

// The kind of the sample at frame line L, column c.
int KindAt(uint32_t line, uint32_t column)
{
    const bool even = column % 2 == 0;
    switch (line % 4) {
    case 1: return even ? 3 : 2;
    case 3: return even ? 2 : 3;
    default: return even ? 0 : 1;
    }
}

int TruncDiv(int n, int d) { return n / d; }  // C++ division truncates toward zero

int ClampQ10(long v)
{
    // Negative sums leave here first, so the division below sees only non-negative values and its
    // truncation equals a floor.
    if (v < 0) return 0;
    if (v >= 255L * 1024) return 255;
    return int(v / 1024);
}

CygmRgb ColourOf(int y, int c1, int c2)
{
    // With y = 100, c1 = 10 and c2 = 0 the sums are 124050, 93230 and 92810, which give the colour
    // 121, 91, 90.
    const long luma = 1024L * y;
    return {ClampQ10(luma + 2165L * c1 + 344L * c2), ClampQ10(luma - 917L * c1 - 1078L * c2),
            ClampQ10(luma + 4645L * c2 - 959L * c1)};
}

void Put(Bytes& dst, size_t at, uint32_t code, const CygmRgb& c) { StoreColour8(&dst[at], code, c.r, c.g, c.b); }

// Floor division by 256, unlike the plain division, which truncates toward zero: -1 gives -1 and
// -257 gives -2. The chroma sums in PutYuvPair can be negative and need this.
int FloorShift8(int v) { return v >= 0 ? v / 256 : -((-v + 255) / 256); }

void PutYuvPair(Bytes& dst, size_t at, const CygmRgb& a, const CygmRgb& b)
{
    // Each pixel is converted on its own and the two finished chroma values are then averaged,
    // rounding down. Pure red (255, 0, 0) gives luma 82 and u = floor(-9562 / 256) + 128 = 90.
    auto y = [](const CygmRgb& c) { return FloorShift8(66 * c.r + 129 * c.g + 25 * c.b + 128) + 16; };
    auto u = [](const CygmRgb& c) { return FloorShift8(-38 * c.r - 74 * c.g + 112 * c.b + 128) + 128; };
    auto v = [](const CygmRgb& c) { return FloorShift8(112 * c.r - 94 * c.g - 18 * c.b + 128) + 128; };
    dst[at] = uint8_t((u(a) + u(b)) / 2);
    dst[at + 1] = uint8_t(y(a));
    dst[at + 2] = uint8_t((v(a) + v(b)) / 2);
    dst[at + 3] = uint8_t(y(b));
}

// Row `row` of a colour image whose pixel x (0 to W-2) is colourAt(x) and whose last pixel is
// stored again from pixel W-2.
void StoreWindowRow(Bytes& dst, uint32_t width, uint32_t row, uint32_t code,
                    const std::function<CygmRgb(uint32_t)>& colourAt)
{
    std::vector<CygmRgb> pixels(width);
    // Stops at W-2 because the callbacks read column x + 1. The width must be at least 2, or the
    // copy below would index outside the row.
    for (uint32_t x = 0; x + 1 < width; ++x) pixels[x] = colourAt(x);
    pixels[width - 1] = pixels[width - 2];
    const size_t bpp = OutputBytesPerPixel(code);
    const size_t rowStart = size_t(row) * width * bpp;
    if (code == 6) {
        // Takes pixels in pairs, so the width must be even for pixels[x + 1] to exist.
        for (uint32_t x = 0; x < width; x += 2) PutYuvPair(dst, rowStart + 2 * size_t(x), pixels[x], pixels[x + 1]);
        return;
    }
    for (uint32_t x = 0; x < width; ++x) Put(dst, rowStart + x * bpp, code, pixels[x]);
}

void CopyRowBytes(Bytes& dst, size_t rowBytes, uint32_t from, uint32_t to)
{
    std::memmove(dst.data() + to * rowBytes, dst.data() + from * rowBytes, rowBytes);
}

CygmRgb Window2x2(const Bytes& src, uint32_t width, uint32_t height, uint32_t row, uint32_t x)
{
    int s[4] = {0, 0, 0, 0};
    for (uint32_t line = row; line <= row + 1; ++line)
        for (uint32_t c = x; c <= x + 1; ++c) s[KindAt(line, c)] = SampleAt(src, width, height, line, c);
    return RefCygmCellColour(s[0], s[1], s[2], s[3]);
}

}  // namespace

CygmRgb RefCygmCellColour(int s0, int s1, int s2, int s3)
{
    // Samples 10, 20, 30, 40 give luma 25 and differences 0 and -5, hence the colour 23, 30, 2.
    // Each quotient is truncated before it is weighted, so merging the divisions would change
    // results.
    return ColourOf((s0 + s1 + s2 + s3) / 4, TruncDiv(s1 + s2 - s0 - s3, 4), TruncDiv(s0 + s2 - s1 - s3, 4));
}

void RefCygm2x2(Bytes& dst, const Bytes& src, uint32_t width, uint32_t height, uint32_t code)
{
    for (uint32_t row = 0; row + 1 < height; ++row)
        StoreWindowRow(dst, width, row, code, [&](uint32_t x) { return Window2x2(src, width, height, row, x); });
    CopyRowBytes(dst, width * OutputBytesPerPixel(code), height - 2, height - 1);
}

void RefCygm2x2OneCall(Bytes& dst, const Bytes& src, uint32_t width, uint32_t height)
{
    // At height 4 the row number height - 5 used below would wrap around, so small images take the
    // plain transform. At height 8, rows 0 to 3 are computed and rows 4 to 7 repeat row 3.
    if (height < 8) {
        RefCygm2x2(dst, src, width, height, 1);
        return;
    }
    for (uint32_t row = 0; row + 4 < height; ++row)
        StoreWindowRow(dst, width, row, 1, [&](uint32_t x) { return Window2x2(src, width, height, row, x); });
    for (uint32_t row = height - 4; row < height; ++row) CopyRowBytes(dst, width * 3, height - 5, row);
}

void RefCygm3x3(Bytes& dst, const Bytes& src, uint32_t width, uint32_t height, uint32_t code)
{
    const size_t bpp = OutputBytesPerPixel(code);
    const size_t rowBytes = width * bpp;
    // Width 2 has no interior column to interpolate or to copy from.
    if (width == 2) {
        std::fill(dst.begin(), dst.begin() + rowBytes * height, 0);
        return;
    }
    static const int kWeights[3][3] = {{1, 2, 1}, {2, 4, 2}, {1, 2, 1}};
    for (uint32_t row = 1; row + 1 < height; ++row) {
        for (uint32_t x = 1; x + 1 < width; ++x) {
            int k[4] = {0, 0, 0, 0};
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const uint32_t line = row + dy, c = x + dx;
                    // Wherever the centre lies, each kind collects a total weight of 4 out of 16.
                    // Dividing by 16 thus gives the same scale as the 2x2 cell's division by 4.
                    k[KindAt(line, c)] += kWeights[dy + 1][dx + 1] * SampleAt(src, width, height, line, c);
                }
            const CygmRgb colour =
                ColourOf((k[0] + k[1] + k[2] + k[3]) / 16, TruncDiv(k[1] + k[2] - k[0] - k[3], 16),
                         TruncDiv(k[0] + k[2] - k[1] - k[3], 16));
            Put(dst, row * rowBytes + x * bpp, code, colour);
        }
        uint8_t* r = dst.data() + row * rowBytes;
        // The side columns are filled before the top and bottom rows are copied, so those row
        // copies carry finished corners too.
        std::memcpy(r, r + bpp, bpp);
        std::memcpy(r + (width - 1) * bpp, r + (width - 2) * bpp, bpp);
    }
    CopyRowBytes(dst, rowBytes, 1, 0);
    CopyRowBytes(dst, rowBytes, height - 2, height - 1);
}

void RefCygmBin(Bytes& dst, const Bytes& src, uint32_t width, uint32_t height, uint32_t code)
{
    for (uint32_t row = 0; row + 2 < height; ++row) {
        const bool outer = row % 4 == 0 || row % 4 == 3;
        StoreWindowRow(dst, width, row, code, [&](uint32_t x) {
            // The window's even column is e and its odd column o, whichever comes first: x = 3
            // gives e = 4 and o = 3. This keeps the sign of the differences independent of x.
            const uint32_t e = x % 2 == 0 ? x : x + 1, o = x % 2 == 0 ? x + 1 : x;
            auto U = [&](uint32_t c) { return SampleAt(src, width, height, row, c); };
            auto L = [&](uint32_t c) { return SampleAt(src, width, height, row + 2, c); };
            const int y = (U(x) + U(x + 1) + L(x) + L(x + 1)) / 4;
            // Rows row and row + 2 belong to the same field. The switch on outer makes t1 come
            // from a line whose index modulo 4 is 0 or 3, and t2 from one where it is 1 or 2.
            const int t1 = outer ? TruncDiv(U(e) - U(o), 2) : TruncDiv(L(e) - L(o), 2);
            const int t2 = outer ? TruncDiv(L(o) - L(e), 2) : TruncDiv(U(o) - U(e), 2);
            const long luma = 1024L * y;
            return CygmRgb{ClampQ10(luma + 2113L * t1 + 4811L * t2), ClampQ10(luma - 2161L * t1 - 2206L * t2),
                           ClampQ10(luma + 5586L * t1 - 1261L * t2)};
        });
    }
    const size_t rowBytes = width * OutputBytesPerPixel(code);
    CopyRowBytes(dst, rowBytes, height - 3, height - 2);
    CopyRowBytes(dst, rowBytes, height - 3, height - 1);
}

void RefCygmGrey(Bytes& dst, const Bytes& src, uint32_t width, uint32_t height)
{
    for (uint32_t row = 0; row + 1 < height; ++row)
        for (uint32_t x = 0; x < width; ++x) {
            // The last column reuses the window of column W-2, which repeats that pixel's grey. No
            // pairing is involved, so odd widths work.
            const uint32_t c = x + 1 < width ? x : width - 2;
            int sum = 0;
            for (uint32_t line = row; line <= row + 1; ++line)
                sum += SampleAt(src, width, height, line, c) + SampleAt(src, width, height, line, c + 1);
            std::memset(dst.data() + (size_t(row) * width + x) * 3, sum / 4, 3);
        }
    CopyRowBytes(dst, size_t(width) * 3, height - 2, height - 1);
}

}  // namespace zlvref
