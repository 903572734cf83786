#include "reference/packed_reference.h"

#include "reference/output_codes.h"

namespace zlvref {

namespace {

// The layout of one output pixel: its bytes, the channels written, bytes or 16-bit words.
struct OutputShape {
    size_t pixelBytes;
    unsigned written;  // channels written: 1 or 3
    bool words;
};

bool ShapeOf(uint32_t code, OutputShape& shape)
{
    OutputCode c;
    if (!DescribeOutputCode(code, c) || c.kind == OutputCode::Yuv422) return false;
    shape = {c.PixelBytes(), c.channels == 1 ? 1u : 3u, c.Words()};
    return true;
}

// Writes the byte `v8` (8-bit codes) or the little-endian word `v16` (word codes) into the channels.
void PutGrey(Bytes& dst, size_t pixel, const OutputShape& shape, uint8_t v8, unsigned v16)
{
    uint8_t* p = dst.data() + pixel * shape.pixelBytes;
    for (unsigned c = 0; c < shape.written; ++c) {
        if (shape.words) {
            p[2 * c] = static_cast<uint8_t>(v16 & 0xFF);
            p[2 * c + 1] = static_cast<uint8_t>((v16 >> 8) & 0xFF);
        } else {
            p[c] = v8;
        }
    }
}

// The word codes of one depth: both mono weightings, BGR, RGB, BGRA and RGBA.
bool IsWordCodeOfDepth(uint32_t code, unsigned depth)
{
    OutputCode c;
    return (depth == 10 || depth == 12) && DescribeOutputCode(code, c) && c.Words() && c.bits == depth;
}

}  // namespace

unsigned PackedDepth(PackedMono packing) { return packing == PackedMono::Mono10p ? 10 : 12; }

size_t PackedSourceBytes(PackedMono packing, size_t count) { return (count * PackedDepth(packing) + 7) / 8; }

unsigned PackedPixel(PackedMono packing, const Bytes& src, size_t i)
{
    if (packing == PackedMono::Mono12Packed) {
        const uint8_t* pair = src.data() + 3 * (i / 2);
        return i % 2 == 0 ? (pair[0] << 4) | (pair[1] & 0x0F) : (pair[2] << 4) | (pair[1] >> 4);
    }
    // Least significant bit first: bit b of the stream is bit b mod 8 of byte b / 8.
    const unsigned depth = PackedDepth(packing);
    unsigned value = 0;
    for (unsigned j = 0; j < depth; ++j) {
        const size_t bit = depth * i + j;
        value |= static_cast<unsigned>((src[bit / 8] >> (bit % 8)) & 1) << j;
    }
    return value;
}

bool RefPackedMonoTransform(Bytes& dst, const Bytes& src, size_t count, uint32_t code, PackedMono packing)
{
    const unsigned depth = PackedDepth(packing);
    OutputShape shape;
    if (!(code <= 5 || IsWordCodeOfDepth(code, depth)) || !ShapeOf(code, shape)) return false;
    const size_t pixels = packing == PackedMono::Mono12Packed ? count / 2 * 2 : count;
    for (size_t i = 0; i < pixels; ++i) {
        const unsigned v = PackedPixel(packing, src, i);
        PutGrey(dst, i, shape, static_cast<uint8_t>(v >> (depth - 8)), v);
    }
    return true;
}

bool RefContainerMonoTransform(Bytes& dst, const Bytes& src, size_t count, uint32_t code, unsigned shift,
                               bool bigEndian)
{
    OutputShape shape;
    if (!(code <= 5 || code == 7 || code == 8 || code == 9) || !ShapeOf(code, shape)) return false;
    for (size_t i = 0; i < count; ++i) {
        const unsigned first = src[2 * i], second = src[2 * i + 1];
        const unsigned w = bigEndian ? (first << 8 | second) : (second << 8 | first);
        PutGrey(dst, i, shape, static_cast<uint8_t>((w >> (8 - shift)) & 0xFF), (w << shift) & 0xFFFF);
    }
    return true;
}

}  // namespace zlvref
