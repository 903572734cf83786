/*
 * Turns mono, RGB-family and 16-bit word pixels into the coded output formats with one plain loop
 * per source kind. A transform rejects unsuitable codes before its loop, so a refused call has
 * written nothing. Accepted pixels are decoded to r, g, b and go through PutColour8, which finds
 * the pixel by the output's size; plain copies, shared-chroma groups and word outputs bypass it.
 */
#include "reference/convert_reference.h"

namespace zlvref {

size_t SourceBytesPerPixel(RgbLayout layout)
{
    return layout == RgbLayout::Rgb8 || layout == RgbLayout::Bgr8 ? 3 : 4;
}

namespace {

void PutColour8(Bytes& dst, size_t pixel, uint32_t code, int r, int g, int b)
{
    StoreColour8(&dst[pixel * OutputBytesPerPixel(code)], code, r, g, b);
}

}  // namespace

bool RefY8Transform(Bytes& dst, const Bytes& src, size_t count, uint32_t code)
{
    if (code > 6) return false;
    for (size_t k = 0; k < count; ++k) {
        const uint8_t y = src[k];
        if (code == 6) {
            // Two pixels share a four-byte group with neutral chroma 128: pixel 5 belongs to the
            // group at byte 8 and lands in byte 11. An odd count leaves the last byte of the final
            // group as it was.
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
        if (sourceHasAlpha && OutputBytesPerPixel(code) == 4) dst[k * 4 + 3] = p[3];
    }
    return true;
}

bool RefWordTransformLE(Bytes& dst, const Bytes& src, size_t count, uint32_t code, unsigned bits)
{
    if (bits != 10 && bits != 12 && bits != 14 && bits != 16) return false;
    // Beside the 8-bit codes, the word codes of this source depth: word copy, three channels, three of four.
    OutputCode c;
    // DescribeOutputCode has to come first, because the other two tests read the record it fills.
    if (!DescribeOutputCode(code, c) || c.kind == OutputCode::Yuv422 || (c.Words() && c.bits != bits)) return false;

    for (size_t k = 0; k < count; ++k) {
        const unsigned w = src[2 * k] | (src[2 * k + 1] << 8);
        if (!c.Words()) {
            // Keeps the top eight significant bits: with 12 bits, 0x0ABC shifts by 4 to 0xAB. The
            // mask drops stray bits above the depth.
            const int v = (w >> (bits - 8)) & 0xFF;
            PutColour8(dst, k, code, v, v, v);
        } else if (c.channels == 1) {
            StoreElement(&dst[2 * k], c, w);
        } else {
            StoreChannels(&dst[k * c.PixelBytes()], c, w, w, w);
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
        // Bit 7 of the low byte raises red and bit 6 raises blue, while green stays: 0x1280 gives
        // 0x13, 0x12, 0x12. At 255 there is no raise, since 256 would not fit a byte.
        const int r = h == 255 ? 255 : h + ((l >> 7) & 1);
        const int b = h == 255 ? 255 : h + ((l >> 6) & 1);
        PutColour8(dst, k, code, r, g, b);
    }
    return true;
}

}  // namespace zlvref
