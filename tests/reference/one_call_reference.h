// Plain per-pixel references for the one-call converters: 16-bit words to Mono8 and grey BGR8, the
// RGB8 and Mono8 reorders, YUV to BGR8 and to colour planes, 12-bit unpacking and field interleaving.
// Written from the conversion rules alone, with their own YUV tables. Each overwrites only the bytes
// that the rule writes and leaves every other byte of the destinations as it found it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zlvref {
namespace onecall {

using Bytes = std::vector<uint8_t>;

struct Rgb {
    int r, g, b;
};

// The two halves of a packed chroma entry, each read back as a signed 16-bit number.
struct ChromaTerms {
    int high, low;
};
ChromaTerms PackedU(uint8_t u);
ChromaTerms PackedV(uint8_t v);

// The four byte tables of the lookup-table conversion.
uint8_t RedLookup(uint8_t y, uint8_t v);
int8_t GreenOffsetLookup(uint8_t u, uint8_t v);
uint8_t GreenLookup(uint8_t y, uint8_t offsetByte);
uint8_t BlueLookup(uint8_t y, uint8_t u);

// One luma byte with its chroma bytes: through the packed tables, or through the byte tables (which
// truncate after adding Y and clamp the green offset).
Rgb PackedYuvToRgb(uint8_t y, uint8_t u, uint8_t v);
Rgb LookupYuvToRgb(uint8_t y, uint8_t u, uint8_t v);

// 16-bit words (big-endian when byteSwapped is 1) to one byte, or to three grey bytes B G R.
void Y16ToY8(Bytes& dst, const Bytes& src, size_t count, uint32_t byteSwapped, uint32_t useBits, uint32_t bits);
void Y16ToBgr8(Bytes& dst, const Bytes& src, size_t count, uint32_t byteSwapped, uint32_t useBits, uint32_t bits);

void Y8ToBgr8(Bytes& dst, const Bytes& src, size_t count);
void Rgb8ToBgr8(Bytes& dst, const Bytes& src, size_t count);
void Rgb8ToY8(Bytes& dst, const Bytes& src, size_t count);

// YUV 4:4:4 (U Y V), 4:2:2 (U Y0 V Y1), 4:1:1 (U Y0 Y1 V Y2 Y3) to BGR8 by the packed tables; whole
// groups only.
void Yuv444ToBgr8(Bytes& dst, const Bytes& src, size_t count);
void Yuv422ToBgr8(Bytes& dst, const Bytes& src, size_t count);
void Yuv411ToBgr8(Bytes& dst, const Bytes& src, size_t count);

// Destination planes; `y` may be null, and then no Y plane is written.
struct Planes {
    Bytes* r;
    Bytes* g;
    Bytes* b;
    Bytes* y;
};
void Rgb8ToPlanes(const Planes& planes, const Bytes& src, size_t pixels);
void Yuv444ToPlanes(const Planes& planes, const Bytes& src, size_t pixels);  // byte tables
void Yuv422ToPlanes(const Planes& planes, const Bytes& src, size_t pixels);  // packed tables
void Yuv411ToPlanes(const Planes& planes, const Bytes& src, size_t pixels);  // byte tables

// 12-bit pairs b0 b1 b2 to the high bytes, or to big-endian words holding each sample << 4.
void Unpack12To8(Bytes& dst, const Bytes& src, size_t pixels);
void Unpack12To16(Bytes& dst, const Bytes& src, size_t pixels);

// Two fields (first field, then second) to progressive rows: even rows from the second field.
void InterleaveFields(Bytes& dst, const Bytes& src, size_t rowBytes, size_t rows);

}  // namespace onecall
}  // namespace zlvref
