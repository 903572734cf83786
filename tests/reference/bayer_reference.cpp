#include "reference/bayer_reference.h"

#include <cstring>

#include "reference/output_codes.h"

namespace zlvref {

namespace {

// Division by 256 rounding towards minus infinity, spelled out so that it does not rest on how the
// compiler shifts negative numbers.
int FloorDiv256(int v) { return v >= 0 ? v / 256 : -((-v + 255) / 256); }

}  // namespace

Rgb Raw8Window2x2(const Bytes& src, uint32_t width, uint32_t x, uint32_t y, uint32_t pattern)
{
    // After the exchange, bit 0 is the column parity and bit 1 the row parity of the red samples.
    const uint32_t c = pattern == 1 ? 2 : pattern == 2 ? 1 : pattern;
    const uint32_t redColumnParity = c & 1;
    const uint32_t redRowParity = (c >> 1) & 1;

    const uint32_t wx = x < width - 2 ? x : width - 2;
    const uint32_t redCol = wx % 2 == redColumnParity ? wx : wx + 1;
    const uint32_t blueCol = redCol == wx ? wx + 1 : wx;
    const uint32_t redRow = y % 2 == redRowParity ? y : y + 1;
    const uint32_t blueRow = redRow == y ? y + 1 : y;

    auto at = [&](uint32_t col, uint32_t row) { return static_cast<int>(src[static_cast<size_t>(row) * width + col]); };
    Rgb out;
    out.r = at(redCol, redRow);
    out.b = at(blueCol, blueRow);
    out.g = (at(blueCol, redRow) + at(redCol, blueRow)) >> 1;
    return out;
}

Yuv RgbToYuv(const Rgb& c)
{
    Yuv out;
    out.y = FloorDiv256(66 * c.r + 129 * c.g + 25 * c.b + 128) + 16;
    out.cb = FloorDiv256(112 * c.b - 38 * c.r - 74 * c.g + 128);
    out.cr = FloorDiv256(112 * c.r - 94 * c.g - 18 * c.b + 128);
    return out;
}

bool RefRaw8Demosaic2x2(Bytes& dst, const Bytes& src, uint32_t width, uint32_t height, uint32_t code,
                        uint32_t pattern)
{
    if (code > 8) return false;
    const size_t bpp = OutputBytesPerPixel(code);

    for (uint32_t y = 0; y + 1 < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            const Rgb c = Raw8Window2x2(src, width, x, y, pattern);
            const size_t pixel = static_cast<size_t>(y) * width + x;
            const size_t at = pixel * bpp;
            if (code != 6) {
                StoreColour8(&dst[at], code, c.r, c.g, c.b);
                continue;
            }
            // The first pixel of a pair stores its chroma; the second stores the floor of the mean of
            // the stored and its own chroma.
            const Yuv v = RgbToYuv(c);
            const size_t group = 4 * (pixel / 2);
            if (pixel % 2 == 0) {
                dst[group] = static_cast<uint8_t>(v.cb + 128);
                dst[group + 1] = static_cast<uint8_t>(v.y);
                dst[group + 2] = static_cast<uint8_t>(v.cr + 128);
            } else {
                dst[group + 3] = static_cast<uint8_t>(v.y);
                dst[group] = static_cast<uint8_t>((dst[group] + v.cb + 128) >> 1);
                dst[group + 2] = static_cast<uint8_t>((dst[group + 2] + v.cr + 128) >> 1);
            }
        }
    }

    // The last row is the row above it, copied whole (fourth bytes included).
    const size_t rowBytes = static_cast<size_t>(width) * bpp;
    std::memcpy(&dst[(height - 1) * rowBytes], &dst[(height - 2) * rowBytes], rowBytes);
    return true;
}

}  // namespace zlvref
