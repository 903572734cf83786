#include "reference/raw16ex_reference.h"

#include <cstring>

#include "reference/output_codes.h"

namespace zlvref {

namespace {

// Every code but YUV 4:2:2 and the two Mono14 codes.
bool Served(uint32_t code, OutputCode& out)
{
    return DescribeOutputCode(code, out) && out.kind != OutputCode::Yuv422 &&
           !(out.kind == OutputCode::Mono && out.bits == 14);
}

uint32_t Sample(const std::vector<uint8_t>& src, size_t index, unsigned shift, bool bigEndian)
{
    const uint32_t first = src[2 * index], second = src[2 * index + 1];
    const uint32_t word = bigEndian ? (first << 8) | second : (second << 8) | first;
    return (word << shift) & 0xFFFFu;
}

uint32_t Bt601Luma(uint32_t r, uint32_t g, uint32_t b) { return (77 * r + 150 * g + 29 * b) >> 8; }
uint32_t Bt709Luma(uint32_t r, uint32_t g, uint32_t b) { return (54 * r + 184 * g + 18 * b + 128) >> 8; }

// Values of one pixel, already reduced to the code's bits: {Y} or {R, G, B}.
void Compute(const OutputCode& c, uint32_t r, uint32_t g1, uint32_t g2, uint32_t b, uint32_t values[3])
{
    if (c.elementBytes == 1) {
        // Each sample >> 8 first, then the green mean of the 8-bit values.
        const uint32_t r8 = r >> 8, g8 = ((g1 >> 8) + (g2 >> 8)) >> 1, b8 = b >> 8;
        if (c.kind == OutputCode::Mono) {
            values[0] = c.bt709 ? Bt709Luma(r8, g8, b8) : Bt601Luma(r8, g8, b8);
        } else {
            values[0] = r8, values[1] = g8, values[2] = b8;
        }
        return;
    }
    const unsigned drop = 16 - c.bits;
    if (c.kind == OutputCode::Mono) {
        // On the 16-bit samples; the Mono10 and Mono12 codes both take the BT.709 luma.
        const uint32_t g = (g1 + g2) >> 1;
        values[0] = c.bits == 16 && !c.bt709 ? Bt601Luma(r, g, b) : Bt709Luma(r, g, b) >> drop;
        return;
    }
    // R and B lose the dropped bits, the green sum one more.
    values[0] = r >> drop;
    values[1] = (g1 + g2) >> (drop + 1);
    values[2] = b >> drop;
}

}  // namespace

size_t Raw16ExBytesPerPixel(uint32_t code)
{
    OutputCode c;
    return Served(code, c) ? c.PixelBytes() : 0;
}

bool RefRaw16ExDemosaic(std::vector<uint8_t>& dst, const std::vector<uint8_t>& src, uint32_t width,
                        uint32_t height, uint32_t code, uint32_t pattern, unsigned shift, bool bigEndian)
{
    OutputCode out;
    if (!Served(code, out)) return false;
    const size_t w = width, h = height;
    const size_t pixelBytes = out.PixelBytes();

    // Codes 1 and 2 are exchanged; bit 0 is then the column parity of red, bit 1 its row parity.
    const uint32_t exchanged = pattern == 1 ? 2 : pattern == 2 ? 1 : pattern;
    const size_t redColumnParity = exchanged & 1, redRowParity = (exchanged >> 1) & 1;

    for (size_t y = 0; y + 1 < h; ++y) {
        for (size_t x = 0; x + 1 < w; ++x) {
            uint32_t red = 0, blue = 0, greens[2] = {0, 0};
            unsigned greenCount = 0;
            for (size_t dy = 0; dy < 2; ++dy) {
                for (size_t dx = 0; dx < 2; ++dx) {
                    const size_t cx = x + dx, cy = y + dy;
                    const uint32_t s = Sample(src, cy * w + cx, shift, bigEndian);
                    const bool redRow = (cy & 1) == redRowParity, redColumn = (cx & 1) == redColumnParity;
                    if (redRow && redColumn)
                        red = s;
                    else if (!redRow && !redColumn)
                        blue = s;
                    else
                        greens[greenCount++] = s;
                }
            }
            uint32_t values[3] = {0, 0, 0};
            Compute(out, red, greens[0], greens[1], blue, values);
            uint8_t* pixel = &dst[(y * w + x) * pixelBytes];
            if (out.channels == 1)
                StoreElement(pixel, out, values[0]);
            else
                StoreChannels(pixel, out, values[0], values[1], values[2]);
        }
        // The last column repeats pixel W-2 whole, its untouched fourth channel included.
        uint8_t* row = &dst[y * w * pixelBytes];
        std::memcpy(row + (w - 1) * pixelBytes, row + (w - 2) * pixelBytes, pixelBytes);
    }
    // The last row repeats row H-2 as it stands when the rows above are done.
    std::memcpy(&dst[(h - 1) * w * pixelBytes], &dst[(h - 2) * w * pixelBytes], w * pixelBytes);
    return true;
}

}  // namespace zlvref
