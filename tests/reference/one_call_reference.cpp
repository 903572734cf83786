/*
 * Converts mono, RGB, YUV and packed 12-bit images to BGR8, separate planes or wider words in
 * simple loops. YUV goes two ways: PackedYuvToRgb adds chroma terms that were truncated one by
 * one, while LookupYuvToRgb reads tables whose entries were truncated after summing. Their results
 * can differ, so the routine a conversion calls is part of its rule. Both draw on one table set,
 * built on first use. Word sources share a shift with a carry that differs per channel.
 */
#include "reference/one_call_reference.h"

#include <array>

namespace zlvref {
namespace onecall {

namespace {

int ClampByte(int x) { return x < 0 ? 0 : (x > 255 ? 255 : x); }

// Packed entry of a chroma byte: truncated products of the centred value, high half then low half,
// assembled with unsigned shifts.
uint32_t PackEntry(uint8_t byte, double highWeight, double lowWeight)
{
    const double c = static_cast<double>(static_cast<int>(byte) - 128);
    const int32_t high = static_cast<int32_t>(c * highWeight);
    const int32_t low = static_cast<int32_t>(c * lowWeight);
    // The mask stops a negative low half from setting the bits of the high half through sign
    // extension. For a U byte of 0 the products truncate to -226 and 44, packed as 0xFF1E002C.
    return (static_cast<uint32_t>(high) << 16) | (static_cast<uint32_t>(low) & 0xFFFFu);
}

ChromaTerms ReadEntry(uint32_t entry)
{
    // Going through uint16_t to int16_t restores the sign of each half, so 0xFF1E reads back as
    // -226.
    return {static_cast<int16_t>(static_cast<uint16_t>(entry >> 16)),
            static_cast<int16_t>(static_cast<uint16_t>(entry & 0xFFFFu))};
}

// Below the low end first, then above the high end, else truncated.
uint8_t ClampTruncate(double x)
{
    // Testing the range before converting keeps the cast within a byte.
    if (x < 0.0) return 0;
    if (x > 255.0) return 255;
    return static_cast<uint8_t>(static_cast<int>(x));
}

struct Tables {
    std::array<uint32_t, 256> packedU{}, packedV{};
    std::vector<uint8_t> red, green, blue;
    std::vector<int8_t> greenOffset;

    Tables() : red(65536), green(65536), blue(65536), greenOffset(65536)
    {
        for (int i = 0; i < 256; ++i) {
            packedU[i] = PackEntry(static_cast<uint8_t>(i), 1.771, -0.3457);
            packedV[i] = PackEntry(static_cast<uint8_t>(i), 1.4022, -0.7144);
        }
        // The first index is j and the second i, and their meaning depends on the table: luma and
        // V for red, luma and U for blue, U and V for greenOffset, luma and offset byte for green.
        // The lookup functions must index in this same order.
        for (int j = 0; j < 256; ++j) {
            for (int i = 0; i < 256; ++i) {
                const size_t at = static_cast<size_t>(j) * 256 + static_cast<size_t>(i);
                red[at] = ClampTruncate((i - 128) * 1.4022 + j);
                blue[at] = ClampTruncate((i - 128) * 1.771 + j);
                const double g = (i - 128) * -0.7144 + (j - 128) * -0.3457;
                // The sum can leave the int8_t range: U = V = 0 gives about 135.7, stored as 127.
                if (g < -128.0)
                    greenOffset[at] = -128;
                else if (g > 127.0)
                    greenOffset[at] = 127;
                else
                    greenOffset[at] = static_cast<int8_t>(static_cast<int>(g));
                // The index i is a signed offset in byte form: i = 200 means -56, so luma 50 gives
                // 0 after the clamp.
                green[at] = static_cast<uint8_t>(ClampByte(j + static_cast<int8_t>(static_cast<uint8_t>(i))));
            }
        }
    }
};

const Tables& YuvTables()
{
    // Constructed on the first call and shared by all later ones, so the tables are computed once.
    static const Tables tables;
    return tables;
}

void PutBgr(Bytes& dst, size_t pixel, const Rgb& c)
{
    dst[3 * pixel] = static_cast<uint8_t>(c.b);
    dst[3 * pixel + 1] = static_cast<uint8_t>(c.g);
    dst[3 * pixel + 2] = static_cast<uint8_t>(c.r);
}

void PutPlanes(const Planes& p, size_t pixel, const Rgb& c, uint8_t y)
{
    (*p.r)[pixel] = static_cast<uint8_t>(c.r);
    (*p.g)[pixel] = static_cast<uint8_t>(c.g);
    (*p.b)[pixel] = static_cast<uint8_t>(c.b);
    if (p.y != nullptr) (*p.y)[pixel] = y;
}

uint16_t ReadWord(const Bytes& src, size_t i, uint32_t byteSwapped)
{
    const uint16_t first = src[2 * i], second = src[2 * i + 1];
    // A non-zero flag takes the first byte as the high one; otherwise the word is little-endian.
    return byteSwapped != 0 ? static_cast<uint16_t>(first << 8 | second) : static_cast<uint16_t>(second << 8 | first);
}

// Shift and the carry bits of the red and blue channels (Mono8 uses the red one).
struct Reduction {
    int shift;
    uint16_t redMask, blueMask;
};

Reduction ReductionFor(uint32_t useBits, uint32_t bits)
{
    // Any useBits other than 1 ignores bits and treats the word as 16 bits deep, with the carries
    // in bits 7 and 6.
    if (useBits != 1) return {8, 0x80, 0x40};
    const int b = static_cast<int>(bits);
    // The masks pick the two bits just below the kept eight: 12 bits give shift 4 and masks 8 and
    // 4. At 9 bits only red has such a bit, and at 8 neither has.
    return {b - 8, static_cast<uint16_t>(b >= 9 ? 1u << (b - 9) : 0u), static_cast<uint16_t>(b >= 10 ? 1u << (b - 10) : 0u)};
}

// Depths below 8 give a negative shift, which must not reach the operator; the result is 0
// instead.
int Reduce(uint16_t w, int shift) { return shift < 0 ? 0 : (w >> shift) & 0xFF; }

// A full 255 is left alone, as the increment would wrap to 0 when stored in a byte.
int Raised(int v, uint16_t w, uint16_t mask) { return (v != 255 && (w & mask) != 0) ? v + 1 : v; }

}  // namespace

ChromaTerms PackedU(uint8_t u) { return ReadEntry(YuvTables().packedU[u]); }
ChromaTerms PackedV(uint8_t v) { return ReadEntry(YuvTables().packedV[v]); }

uint8_t RedLookup(uint8_t y, uint8_t v) { return YuvTables().red[y * 256u + v]; }
int8_t GreenOffsetLookup(uint8_t u, uint8_t v) { return YuvTables().greenOffset[u * 256u + v]; }
uint8_t GreenLookup(uint8_t y, uint8_t offsetByte) { return YuvTables().green[y * 256u + offsetByte]; }
uint8_t BlueLookup(uint8_t y, uint8_t u) { return YuvTables().blue[y * 256u + u]; }

Rgb PackedYuvToRgb(uint8_t y, uint8_t u, uint8_t v)
{
    const ChromaTerms cu = PackedU(u), cv = PackedV(v);
    // Both green terms were truncated separately: U = V = 0 adds 44 + 91 = 135 to the luma, where
    // the lookup path adds 127.
    return {ClampByte(y + cv.high), ClampByte(y + cu.low + cv.low), ClampByte(y + cu.high)};
}

Rgb LookupYuvToRgb(uint8_t y, uint8_t u, uint8_t v)
{
    // The signed offset becomes a byte again because GreenLookup indexes its table by the bit
    // pattern. For red, y = 100 and v = 127 give 98 here but 99 in PackedYuvToRgb.
    const uint8_t offsetByte = static_cast<uint8_t>(GreenOffsetLookup(u, v));
    return {RedLookup(y, v), GreenLookup(y, offsetByte), BlueLookup(y, u)};
}

void Y16ToY8(Bytes& dst, const Bytes& src, size_t count, uint32_t byteSwapped, uint32_t useBits, uint32_t bits)
{
    const Reduction r = ReductionFor(useBits, bits);
    for (size_t i = 0; i < count; ++i) {
        const uint16_t w = ReadWord(src, i, byteSwapped);
        dst[i] = static_cast<uint8_t>(Raised(Reduce(w, r.shift), w, r.redMask));
    }
}

void Y16ToBgr8(Bytes& dst, const Bytes& src, size_t count, uint32_t byteSwapped, uint32_t useBits, uint32_t bits)
{
    const Reduction r = ReductionFor(useBits, bits);
    for (size_t i = 0; i < count; ++i) {
        const uint16_t w = ReadWord(src, i, byteSwapped);
        const int v = Reduce(w, r.shift);
        // Green is the plain reduced value and only red and blue may be raised. With the default
        // reduction, 0x12C0 gives red and blue 0x13 and green 0x12.
        PutBgr(dst, i, {Raised(v, w, r.redMask), v, Raised(v, w, r.blueMask)});
    }
}

void Y8ToBgr8(Bytes& dst, const Bytes& src, size_t count)
{
    for (size_t i = 0; i < count; ++i) PutBgr(dst, i, {src[i], src[i], src[i]});
}

void Rgb8ToBgr8(Bytes& dst, const Bytes& src, size_t count)
{
    for (size_t i = 0; i < count; ++i) PutBgr(dst, i, {src[3 * i], src[3 * i + 1], src[3 * i + 2]});
}

void Rgb8ToY8(Bytes& dst, const Bytes& src, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        // These luma weights differ from those in Rgb8ToPlanes: pure red 255 gives 53 here and 76
        // there. Both truncate.
        const double y = src[3 * i] * 0.21 + src[3 * i + 1] * 0.72 + src[3 * i + 2] * 0.07;
        dst[i] = static_cast<uint8_t>(static_cast<int>(y));
    }
}

void Yuv444ToBgr8(Bytes& dst, const Bytes& src, size_t count)
{
    // The source order is U Y V, so the luma is the middle byte.
    for (size_t i = 0; i < count; ++i) PutBgr(dst, i, PackedYuvToRgb(src[3 * i + 1], src[3 * i], src[3 * i + 2]));
}

void Yuv422ToBgr8(Bytes& dst, const Bytes& src, size_t count)
{
    // A group is U Y0 V Y1 and both pixels use its chroma. An odd last pixel is not converted.
    for (size_t k = 0; k < count / 2; ++k) {
        const uint8_t* g = &src[4 * k];
        PutBgr(dst, 2 * k, PackedYuvToRgb(g[1], g[0], g[2]));
        PutBgr(dst, 2 * k + 1, PackedYuvToRgb(g[3], g[0], g[2]));
    }
}

void Yuv411ToBgr8(Bytes& dst, const Bytes& src, size_t count)
{
    for (size_t k = 0; k < count / 4; ++k) {
        const uint8_t* g = &src[6 * k];
        // Chroma sits at bytes 0 and 3, between the lumas, and serves four pixels. Up to three
        // pixels beyond the last full group stay unwritten.
        const uint8_t luma[4] = {g[1], g[2], g[4], g[5]};
        for (size_t j = 0; j < 4; ++j) PutBgr(dst, 4 * k + j, PackedYuvToRgb(luma[j], g[0], g[3]));
    }
}

void Rgb8ToPlanes(const Planes& planes, const Bytes& src, size_t pixels)
{
    for (size_t i = 0; i < pixels; ++i) {
        const uint8_t r = src[3 * i], g = src[3 * i + 1], b = src[3 * i + 2];
        const double y = r * 0.299 + g * 0.587 + b * 0.114;
        PutPlanes(planes, i, {r, g, b}, static_cast<uint8_t>(static_cast<int>(y)));
    }
}

void Yuv444ToPlanes(const Planes& planes, const Bytes& src, size_t pixels)
{
    for (size_t i = 0; i < pixels; ++i) {
        const uint8_t u = src[3 * i], y = src[3 * i + 1], v = src[3 * i + 2];
        // Uses the lookup path, whereas Yuv444ToBgr8 uses the packed one, so the same source can
        // give slightly different colours. The luma plane receives the source's own y.
        PutPlanes(planes, i, LookupYuvToRgb(y, u, v), y);
    }
}

void Yuv422ToPlanes(const Planes& planes, const Bytes& src, size_t pixels)
{
    for (size_t k = 0; k < pixels / 2; ++k) {
        const uint8_t* g = &src[4 * k];
        // The packed path, unlike the 4:4:4 and 4:1:1 plane conversions on either side.
        PutPlanes(planes, 2 * k, PackedYuvToRgb(g[1], g[0], g[2]), g[1]);
        PutPlanes(planes, 2 * k + 1, PackedYuvToRgb(g[3], g[0], g[2]), g[3]);
    }
}

void Yuv411ToPlanes(const Planes& planes, const Bytes& src, size_t pixels)
{
    for (size_t k = 0; k < pixels / 4; ++k) {
        const uint8_t* g = &src[6 * k];
        const uint8_t luma[4] = {g[1], g[2], g[4], g[5]};
        for (size_t j = 0; j < 4; ++j) PutPlanes(planes, 4 * k + j, LookupYuvToRgb(luma[j], g[0], g[3]), luma[j]);
    }
}

void Unpack12To8(Bytes& dst, const Bytes& src, size_t pixels)
{
    for (size_t k = 0; k < pixels / 2; ++k) {
        // Bytes 0 and 2 of a group are the upper eight bits of its two pixels; the middle byte
        // holds only low nibbles and is skipped.
        dst[2 * k] = src[3 * k];
        dst[2 * k + 1] = src[3 * k + 2];
    }
}

void Unpack12To16(Bytes& dst, const Bytes& src, size_t pixels)
{
    for (size_t k = 0; k < pixels / 2; ++k) {
        const unsigned b0 = src[3 * k], b1 = src[3 * k + 1], b2 = src[3 * k + 2];
        // Bytes 0xAB 0x21 0xCD give 0xAB1 and 0xCD2. The next shift aligns them to the top of the
        // word, and the stores put the high byte first: AB 10 CD 20.
        const unsigned p0 = b0 << 4 | (b1 & 0xF), p1 = b2 << 4 | b1 >> 4;
        const unsigned w0 = p0 << 4, w1 = p1 << 4;
        dst[4 * k] = static_cast<uint8_t>(w0 >> 8);
        dst[4 * k + 1] = static_cast<uint8_t>(w0 & 0xFF);
        dst[4 * k + 2] = static_cast<uint8_t>(w1 >> 8);
        dst[4 * k + 3] = static_cast<uint8_t>(w1 & 0xFF);
    }
}

void InterleaveFields(Bytes& dst, const Bytes& src, size_t rowBytes, size_t rows)
{
    const size_t secondField = rowBytes * rows / 2;
    for (size_t t = 0; t < rows / 2; ++t) {
        for (size_t x = 0; x < rowBytes; ++x) {
            // The second stored field supplies the even rows and the first the odd ones: with four
            // rows, source rows 0 to 3 go to rows 1, 3, 0, 2. The destination must be a separate
            // buffer, or rows would be overwritten before they are read.
            dst[2 * t * rowBytes + x] = src[secondField + t * rowBytes + x];
            dst[(2 * t + 1) * rowBytes + x] = src[t * rowBytes + x];
        }
    }
}

}  // namespace onecall
}  // namespace zlvref
