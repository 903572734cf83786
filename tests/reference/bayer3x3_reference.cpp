/*
 * Turns an 8-bit Bayer mosaic into finished pixels in two ways. The 3x3 path interpolates the
 * interior pixels, stores each under the output code, then fills the border from finished
 * neighbours, columns first and rows last. The grey path reduces each pixel's 2x2 window to one
 * luma value and copies only the last row.
 */
#include "reference/bayer3x3_reference.h"

#include <algorithm>
#include <cstring>

#include "reference/bayer_reference.h"
#include "reference/output_codes.h"

namespace zlvref {

void Raw8Interpolate3x3(const Bytes& src, uint32_t width, uint32_t x, uint32_t y, uint32_t pattern, int& r, int& g,
                        int& b)
{
    // For example, pattern 1 becomes 2, which puts red on even columns and odd rows; all ones
    // keeps both low bits set, so it acts as 3.
    const uint32_t c = pattern == 1 ? 2 : pattern == 2 ? 1 : pattern;
    const uint32_t redColumnParity = c & 1, redRowParity = (c >> 1) & 1;
    auto at = [&](int dx, int dy) {
        return static_cast<int>(src[static_cast<size_t>(int(y) + dy) * width + static_cast<size_t>(int(x) + dx)]);
    };
    const int centre = at(0, 0);
    const int cross = (at(-1, 0) + at(1, 0) + at(0, -1) + at(0, 1)) >> 2;
    const int corners = (at(-1, -1) + at(1, -1) + at(-1, 1) + at(1, 1)) >> 2;
    const int horizontal = (at(-1, 0) + at(1, 0)) >> 1;
    const int vertical = (at(0, -1) + at(0, 1)) >> 1;
    // Only the rising diagonal (bottom-left, top-right) joins a green site's own sample.
    const int diagonalGreen = (2 * centre + at(-1, 1) + at(1, -1)) >> 2;

    const bool redRow = y % 2 == redRowParity;
    const bool redColumn = x % 2 == redColumnParity;
    if (redRow && redColumn) {
        r = centre, g = cross, b = corners;
    } else if (!redRow && !redColumn) {
        r = corners, g = cross, b = centre;
    } else if (redRow) {
        // A green site in a red row has its red neighbours left and right and its blue ones above
        // and below; in a blue row the two swap.
        r = horizontal, g = diagonalGreen, b = vertical;
    } else {
        r = vertical, g = diagonalGreen, b = horizontal;
    }
}

bool RefRaw8Demosaic3x3(Bytes& dst, const Bytes& src, uint32_t width, uint32_t height, uint32_t code,
                        uint32_t pattern)
{
    if (code > 8 || code == 6) return false;
    const size_t bpp = OutputBytesPerPixel(code);
    const size_t rowBytes = width * bpp;
    // The border copies below need at least one computed pixel; without this exit they would
    // spread the destination's previous bytes.
    if (width == 2 || height == 2) {
        std::fill(dst.begin(), dst.begin() + rowBytes * height, 0);
        return true;
    }
    for (uint32_t y = 1; y + 1 < height; ++y) {
        uint8_t* row = &dst[y * rowBytes];
        for (uint32_t x = 1; x + 1 < width; ++x) {
            int r, g, b;
            Raw8Interpolate3x3(src, width, x, y, pattern, r, g, b);
            uint8_t* p = row + x * bpp;
            StoreColour8(p, code, r, g, b);
        }
        // Whole pixels, so the border columns carry their neighbours' fourth bytes.
        std::memcpy(row + (width - 1) * bpp, row + (width - 2) * bpp, bpp);
        std::memcpy(row, row + bpp, bpp);
    }
    // Runs after the loop because the copied rows must already have their border columns: corner
    // (0, 0) ends up with pixel (1, 1).
    std::memcpy(&dst[(height - 1) * rowBytes], &dst[(height - 2) * rowBytes], rowBytes);
    std::memcpy(&dst[0], &dst[rowBytes], rowBytes);
    return true;
}

void RefRaw8ToGreyBgr8(Bytes& dst, const Bytes& src, uint32_t width, uint32_t height, uint32_t pattern)
{
    const size_t rowBytes = static_cast<size_t>(width) * 3;
    for (uint32_t y = 0; y + 1 < height; ++y)
        for (uint32_t x = 0; x < width; ++x) {
            // The window helper holds columns at width - 2, so the last column equals its left
            // neighbour and needs no copy.
            const Rgb c = Raw8Window2x2(src, width, x, y, pattern);
            const uint8_t grey = Luma601(c.r, c.g, c.b);
            std::fill_n(&dst[y * rowBytes + x * 3], 3, grey);
        }
    std::memcpy(&dst[(height - 1) * rowBytes], &dst[(height - 2) * rowBytes], rowBytes);
}

}  // namespace zlvref
