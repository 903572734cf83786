// Plain per-pixel references for the 8-bit mono, RGB-family and mono-word transforms, written from the
// conversion rules alone. Each takes the destination's previous contents in `dst` and overwrites only
// the bytes that the rule writes. Each returns false, leaving `dst` as it was, for an output code that
// its transform does not serve.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zlvref {

using Bytes = std::vector<uint8_t>;

// BT.601 luma has no rounding term; BT.709 adds half a step.
uint8_t Luma601(int r, int g, int b);
uint8_t Luma709(int r, int g, int b);

// Bytes that one destination pixel takes under an output code (2 for YUV 4:2:2); 0 for codes above 30.
size_t OutputBytesPerPixel(uint32_t code);

// Destination bytes that `count` pixels need under `code`. YUV 4:2:2 rounds up to whole pairs;
// unknown codes get room for the widest layout.
size_t DestinationBytes(uint32_t code, size_t count);

enum class RgbLayout { Rgb8, Bgr8, Rgba8, Bgra8 };
size_t SourceBytesPerPixel(RgbLayout layout);

// Mono8 source: codes 0 to 6.
bool RefY8Transform(Bytes& dst, const Bytes& src, size_t count, uint32_t code);

// RGB8, BGR8, RGBA8 or BGRA8 source: codes 0 to 5.
bool RefRgbFamilyTransform(Bytes& dst, const Bytes& src, size_t count, uint32_t code, RgbLayout layout);

// Little-endian 16-bit words with `bits` (10, 12, 14 or 16) significant bits at the low end.
bool RefWordTransformLE(Bytes& dst, const Bytes& src, size_t count, uint32_t code, unsigned bits);

// Big-endian 16-bit words, 16 bits used: codes 0 to 5, 7 and 8.
bool RefY16BigEndian(Bytes& dst, const Bytes& src, size_t count, uint32_t code);

}  // namespace zlvref
