// Plain per-pixel references for the 8-bit mono, RGB-family and mono-word transforms, written from the
// conversion rules alone. Each takes the destination's previous contents in `dst` and overwrites only
// the bytes that the rule writes. Each returns false, leaving `dst` as it was, for an output code that
// its transform does not serve.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "reference/output_codes.h"

namespace zlvref {

using Bytes = std::vector<uint8_t>;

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
