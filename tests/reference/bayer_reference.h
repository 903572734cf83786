// Plain per-pixel reference of the 2x2 demosaic of 8-bit Bayer data, written from the demosaic rules.
#pragma once

#include <cstdint>

#include "reference/convert_reference.h"

namespace zlvref {

// The three colours of one output pixel before they are stored.
struct Rgb {
    int r, g, b;
};

// Colours of output pixel (x, y) from its 2x2 window, for a caller's pattern value (0 to 3 or all
// ones; 1 and 2 are exchanged here). Columns past width - 2 use the window at width - 2.
Rgb Raw8Window2x2(const Bytes& src, uint32_t width, uint32_t x, uint32_t y, uint32_t pattern);

// BT.601 studio-range YUV of one pixel: luma with its offset, chroma without theirs.
struct Yuv {
    int y, cb, cr;
};
Yuv RgbToYuv(const Rgb& c);

// 2x2 demosaic of a width x height mosaic (both even, at least 2) into `dst`, which holds the
// destination's previous contents. Codes 0 to 8; false for any other code, `dst` unchanged.
bool RefRaw8Demosaic2x2(Bytes& dst, const Bytes& src, uint32_t width, uint32_t height, uint32_t code,
                        uint32_t pattern);

}  // namespace zlvref
