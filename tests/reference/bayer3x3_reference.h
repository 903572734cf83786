// Plain per-pixel references of the 3x3 bilinear demosaic of 8-bit Bayer data and of the one-call 8-bit
// Bayer kernels, written from the interpolation rules. The destination's previous contents come in
// `dst`; only the bytes that the rule writes are overwritten.
#pragma once

#include <cstdint>

#include "reference/convert_reference.h"

namespace zlvref {

// Colours of interior pixel (x, y) (1 <= x <= width - 2, 1 <= y <= height - 2) under a caller's pattern
// value (0 to 3 or all ones; 1 and 2 are exchanged here).
void Raw8Interpolate3x3(const Bytes& src, uint32_t width, uint32_t x, uint32_t y, uint32_t pattern, int& r, int& g,
                        int& b);

// 3x3 demosaic of a width x height mosaic (even, at least 2); codes 0 to 5, 7 and 8, false (dst
// untouched) for any other. With width or height 2 no interior pixel exists and the image is all zero.
bool RefRaw8Demosaic3x3(Bytes& dst, const Bytes& src, uint32_t width, uint32_t height, uint32_t code,
                        uint32_t pattern);

// The 2x2 window's BT.601 grey written into the three bytes of every BGR8 pixel.
void RefRaw8ToGreyBgr8(Bytes& dst, const Bytes& src, uint32_t width, uint32_t height, uint32_t pattern);

}  // namespace zlvref
