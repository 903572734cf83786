#include "reference/raw16ex_reference.h"

#include <cstring>

#include "reference/output_codes.h"

namespace zlvref {

namespace {

// What one destination pixel is made of.
enum class Rule {
    Mono8Bt601,   // each sample >> 8 first, green mean, 77/150/29 without rounding
    Mono8Bt709,   // each sample >> 8 first, green mean, 54/184/18 + 128
    Colour8,      // each sample >> 8 first, green mean of the 8-bit values
    Mono16Bt601,  // on the 16-bit samples
    Mono16Bt709,
    Mono10,       // BT.709 16-bit luma >> 6, for both Mono10 codes
    Mono12,       // BT.709 16-bit luma >> 4, for both Mono12 codes
    Colour10,     // R, B >> 6, green sum >> 7
    Colour12,     // >> 4, >> 5
    Colour14,     // >> 2, >> 3
    Colour16,     // R, B, green sum >> 1
};

struct Output {
    bool served;
    Rule rule;
    unsigned channels;      // 1, 3 or 4 (the fourth is never computed)
    bool redFirst;          // R, G, B rather than B, G, R
    unsigned elementBytes;  // 1, or 2 for a little-endian word
};

Output OutputOf(uint32_t code)
{
    switch (code) {
    case 0: return {true, Rule::Mono8Bt601, 1, false, 1};
    case 1: return {true, Rule::Colour8, 3, false, 1};
    case 2: return {true, Rule::Colour8, 4, false, 1};
    case 3: return {true, Rule::Colour8, 3, true, 1};
    case 4: return {true, Rule::Colour8, 4, true, 1};
    case 5: return {true, Rule::Mono8Bt709, 1, false, 1};
    case 7: return {true, Rule::Mono16Bt601, 1, false, 2};
    case 8: return {true, Rule::Mono16Bt709, 1, false, 2};
    case 9: return {true, Rule::Colour16, 3, false, 2};
    case 10: return {true, Rule::Colour16, 3, true, 2};
    case 11:
    case 12: return {true, Rule::Mono10, 1, false, 2};
    case 13:
    case 14: return {true, Rule::Mono12, 1, false, 2};
    case 17: return {true, Rule::Colour10, 3, false, 2};
    case 18: return {true, Rule::Colour12, 3, false, 2};
    case 19: return {true, Rule::Colour14, 3, false, 2};
    case 20: return {true, Rule::Colour10, 4, false, 2};
    case 21: return {true, Rule::Colour12, 4, false, 2};
    case 22: return {true, Rule::Colour14, 4, false, 2};
    case 23: return {true, Rule::Colour16, 4, false, 2};
    case 24: return {true, Rule::Colour10, 3, true, 2};
    case 25: return {true, Rule::Colour12, 3, true, 2};
    case 26: return {true, Rule::Colour14, 3, true, 2};
    case 27: return {true, Rule::Colour10, 4, true, 2};
    case 28: return {true, Rule::Colour12, 4, true, 2};
    case 29: return {true, Rule::Colour14, 4, true, 2};
    case 30: return {true, Rule::Colour16, 4, true, 2};
    default: return {false, Rule::Colour8, 0, false, 0};
    }
}

uint32_t Sample(const std::vector<uint8_t>& src, size_t index, unsigned shift, bool bigEndian)
{
    const uint32_t first = src[2 * index], second = src[2 * index + 1];
    const uint32_t word = bigEndian ? (first << 8) | second : (second << 8) | first;
    return (word << shift) & 0xFFFFu;
}

uint32_t Bt709Luma16(uint32_t r, uint32_t g1, uint32_t g2, uint32_t b)
{
    const uint32_t g = (g1 + g2) >> 1;
    return (54 * r + 184 * g + 18 * b + 128) >> 8;
}

// Values of one pixel: {Y} or {R, G, B}.
void Compute(Rule rule, uint32_t r, uint32_t g1, uint32_t g2, uint32_t b, uint32_t values[3])
{
    switch (rule) {
    case Rule::Mono8Bt601: {
        const uint32_t g = ((g1 >> 8) + (g2 >> 8)) >> 1;
        values[0] = (77 * (r >> 8) + 150 * g + 29 * (b >> 8)) >> 8;
        return;
    }
    case Rule::Mono8Bt709: {
        const uint32_t g = ((g1 >> 8) + (g2 >> 8)) >> 1;
        values[0] = (54 * (r >> 8) + 184 * g + 18 * (b >> 8) + 128) >> 8;
        return;
    }
    case Rule::Colour8:
        values[0] = r >> 8;
        values[1] = ((g1 >> 8) + (g2 >> 8)) >> 1;
        values[2] = b >> 8;
        return;
    case Rule::Mono16Bt601: {
        const uint32_t g = (g1 + g2) >> 1;
        values[0] = (77 * r + 150 * g + 29 * b) >> 8;
        return;
    }
    case Rule::Mono16Bt709: values[0] = Bt709Luma16(r, g1, g2, b); return;
    case Rule::Mono10: values[0] = Bt709Luma16(r, g1, g2, b) >> 6; return;
    case Rule::Mono12: values[0] = Bt709Luma16(r, g1, g2, b) >> 4; return;
    case Rule::Colour10:
        values[0] = r >> 6;
        values[1] = (g1 + g2) >> 7;
        values[2] = b >> 6;
        return;
    case Rule::Colour12:
        values[0] = r >> 4;
        values[1] = (g1 + g2) >> 5;
        values[2] = b >> 4;
        return;
    case Rule::Colour14:
        values[0] = r >> 2;
        values[1] = (g1 + g2) >> 3;
        values[2] = b >> 2;
        return;
    case Rule::Colour16:
        values[0] = r;
        values[1] = (g1 + g2) >> 1;
        values[2] = b;
        return;
    }
}

void StoreElement(uint8_t* at, uint32_t value, unsigned elementBytes)
{
    at[0] = static_cast<uint8_t>(value);
    if (elementBytes == 2) at[1] = static_cast<uint8_t>(value >> 8);
}

}  // namespace

size_t Raw16ExBytesPerPixel(uint32_t code)
{
    const Output out = OutputOf(code);
    return out.served ? size_t(out.channels) * out.elementBytes : 0;
}

bool RefRaw16ExDemosaic(std::vector<uint8_t>& dst, const std::vector<uint8_t>& src, uint32_t width,
                        uint32_t height, uint32_t code, uint32_t pattern, unsigned shift, bool bigEndian)
{
    const Output out = OutputOf(code);
    if (!out.served) return false;
    const size_t w = width, h = height;
    const size_t pixelBytes = size_t(out.channels) * out.elementBytes;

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
            Compute(out.rule, red, greens[0], greens[1], blue, values);
            uint8_t* pixel = &dst[(y * w + x) * pixelBytes];
            if (out.channels == 1) {
                StoreElement(pixel, values[0], out.elementBytes);
            } else {
                const uint32_t first = out.redFirst ? values[0] : values[2];
                const uint32_t last = out.redFirst ? values[2] : values[0];
                StoreElement(pixel, first, out.elementBytes);
                StoreElement(pixel + out.elementBytes, values[1], out.elementBytes);
                StoreElement(pixel + 2 * out.elementBytes, last, out.elementBytes);
            }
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
