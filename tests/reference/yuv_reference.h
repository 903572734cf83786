// Plain per-pixel references for the YUV 4:2:2, 4:1:1 and 4:4:4 transforms, written from the conversion
// rule alone. Like the other references, each overwrites only the bytes that the rule writes and
// returns false, leaving `dst` as it was, for an output code that the transform does not serve.
#pragma once

#include <cstddef>
#include <cstdint>

#include "reference/convert_reference.h"

namespace zlvref {

struct Rgb {
    int r, g, b;
};

// The two contributions of a chroma byte, as signed numbers read back from its packed 32-bit entry.
struct ChromaTerms {
    int high, low;
};
ChromaTerms PackedUTerms(uint8_t u);
ChromaTerms PackedVTerms(uint8_t v);

// One luma byte with its group's chroma bytes, each channel clamped to 0..255.
Rgb YuvToRgb(uint8_t y, uint8_t u, uint8_t v);

// Source groups U Y0 V Y1 (4:2:2), U Y0 Y1 V Y2 Y3 (4:1:1), U Y V (4:4:4); codes 0 to 5. Whole groups
// only: a count that ends inside a group leaves that group's pixels unwritten.
bool RefYuv422Transform(Bytes& dst, const Bytes& src, size_t count, uint32_t code);
bool RefYuv411Transform(Bytes& dst, const Bytes& src, size_t count, uint32_t code);
bool RefYuv444Transform(Bytes& dst, const Bytes& src, size_t count, uint32_t code);

}  // namespace zlvref
