#include "reference/convert_reference.h"

namespace zlvref {

uint8_t Luma601(int r, int g, int b) { return static_cast<uint8_t>((77 * r + 150 * g + 29 * b) >> 8); }

uint8_t Luma709(int r, int g, int b) { return static_cast<uint8_t>((54 * r + 184 * g + 18 * b + 128) >> 8); }

size_t OutputBytesPerPixel(uint32_t code)
{
    switch (code) {
    case 0: case 5: return 1;
    case 1: case 3: return 3;
    case 2: case 4: return 4;
    case 6: return 2;
    case 7: case 8: case 11: case 12: case 13: case 14: case 15: case 16: return 2;
    case 9: case 10: case 17: case 18: case 19: case 24: case 25: case 26: return 6;
    case 20: case 21: case 22: case 23: case 27: case 28: case 29: case 30: return 8;
    default: return 0;
    }
}

size_t DestinationBytes(uint32_t code, size_t count)
{
    if (code == 6) return 4 * ((count + 1) / 2);
    const size_t bpp = OutputBytesPerPixel(code);
    return count * (bpp == 0 ? 8 : bpp);
}

size_t SourceBytesPerPixel(RgbLayout layout)
{
    return layout == RgbLayout::Rgb8 || layout == RgbLayout::Bgr8 ? 3 : 4;
}

namespace {

void PutWordLE(Bytes& dst, size_t at, unsigned word)
{
    dst[at] = static_cast<uint8_t>(word & 0xFF);
    dst[at + 1] = static_cast<uint8_t>(word >> 8);
}

// Writes one pixel of 8-bit colour under codes 0 to 5; the fourth byte of codes 2 and 4 is left alone.
void PutColour8(Bytes& dst, size_t pixel, uint32_t code, int r, int g, int b)
{
    const size_t at = pixel * OutputBytesPerPixel(code);
    switch (code) {
    case 0: dst[at] = Luma601(r, g, b); break;
    case 5: dst[at] = Luma709(r, g, b); break;
    case 1: case 2:
        dst[at] = static_cast<uint8_t>(b);
        dst[at + 1] = static_cast<uint8_t>(g);
        dst[at + 2] = static_cast<uint8_t>(r);
        break;
    case 3: case 4:
        dst[at] = static_cast<uint8_t>(r);
        dst[at + 1] = static_cast<uint8_t>(g);
        dst[at + 2] = static_cast<uint8_t>(b);
        break;
    }
}

}  // namespace

bool RefY8Transform(Bytes& dst, const Bytes& src, size_t count, uint32_t code)
{
    if (code > 6) return false;
    for (size_t k = 0; k < count; ++k) {
        const uint8_t y = src[k];
        if (code == 6) {
            const size_t group = 4 * (k / 2);
            dst[group] = 128;
            dst[group + 2] = 128;
            dst[group + (k % 2 == 0 ? 1 : 3)] = y;
        } else if (code == 0 || code == 5) {
            dst[k] = y;
        } else {
            PutColour8(dst, k, code, y, y, y);
        }
    }
    return true;
}

bool RefRgbFamilyTransform(Bytes& dst, const Bytes& src, size_t count, uint32_t code, RgbLayout layout)
{
    if (code > 5) return false;
    const size_t sbpp = SourceBytesPerPixel(layout);
    const bool sourceIsBgr = layout == RgbLayout::Bgr8 || layout == RgbLayout::Bgra8;
    const bool sourceHasAlpha = sbpp == 4;
    for (size_t k = 0; k < count; ++k) {
        const uint8_t* p = &src[k * sbpp];
        const int r = sourceIsBgr ? p[2] : p[0];
        const int g = p[1];
        const int b = sourceIsBgr ? p[0] : p[2];
        PutColour8(dst, k, code, r, g, b);
        // Four-channel outputs take the alpha byte only from a four-channel source.
        if (sourceHasAlpha && (code == 2 || code == 4)) dst[k * 4 + 3] = p[3];
    }
    return true;
}

bool RefWordTransformLE(Bytes& dst, const Bytes& src, size_t count, uint32_t code, unsigned bits)
{
    // Output codes of this source depth: word copy, three channels, three of four channels.
    uint32_t copyCodes[2], threeCodes[2], fourCodes[2];
    switch (bits) {
    case 10: copyCodes[0] = 11; copyCodes[1] = 12; threeCodes[0] = 17; threeCodes[1] = 24; fourCodes[0] = 20; fourCodes[1] = 27; break;
    case 12: copyCodes[0] = 13; copyCodes[1] = 14; threeCodes[0] = 18; threeCodes[1] = 25; fourCodes[0] = 21; fourCodes[1] = 28; break;
    case 14: copyCodes[0] = 15; copyCodes[1] = 16; threeCodes[0] = 19; threeCodes[1] = 26; fourCodes[0] = 22; fourCodes[1] = 29; break;
    case 16: copyCodes[0] = 7; copyCodes[1] = 8; threeCodes[0] = 9; threeCodes[1] = 10; fourCodes[0] = 23; fourCodes[1] = 30; break;
    default: return false;
    }
    const bool isCopy = code == copyCodes[0] || code == copyCodes[1];
    const bool isThree = code == threeCodes[0] || code == threeCodes[1];
    const bool isFour = code == fourCodes[0] || code == fourCodes[1];
    if (code > 5 && !isCopy && !isThree && !isFour) return false;

    for (size_t k = 0; k < count; ++k) {
        const unsigned w = src[2 * k] | (src[2 * k + 1] << 8);
        if (code <= 5) {
            const int v = (w >> (bits - 8)) & 0xFF;
            PutColour8(dst, k, code, v, v, v);
        } else if (isCopy) {
            PutWordLE(dst, 2 * k, w);
        } else {
            const size_t at = k * (isThree ? 6 : 8);
            for (size_t c = 0; c < 3; ++c) PutWordLE(dst, at + 2 * c, w);
        }
    }
    return true;
}

bool RefY16BigEndian(Bytes& dst, const Bytes& src, size_t count, uint32_t code)
{
    if (code > 8 || code == 6) return false;
    for (size_t k = 0; k < count; ++k) {
        const int h = src[2 * k];
        const int l = src[2 * k + 1];
        if (code == 7 || code == 8) {
            // The words are copied as they are, high byte first.
            dst[2 * k] = static_cast<uint8_t>(h);
            dst[2 * k + 1] = static_cast<uint8_t>(l);
            continue;
        }
        const int g = h;
        const int r = h == 255 ? 255 : h + ((l >> 7) & 1);
        const int b = h == 255 ? 255 : h + ((l >> 6) & 1);
        PutColour8(dst, k, code, r, g, b);
    }
    return true;
}

}  // namespace zlvref
