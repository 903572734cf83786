// Plain per-pixel reference of the 2x2 demosaic of Bayer samples that fill whole 16-bit words, and of
// the one-call BGR8 conversion that reads the first byte in memory of each word.
#pragma once

#include <cstddef>
#include <cstdint>

#include "reference/convert_reference.h"

namespace zlvref {

// Bytes per output pixel of the codes that the 16-bit demosaic serves; 0 for any other code.
size_t Raw16OutputBytesPerPixel(uint32_t code);

// Demosaic of a width x height mosaic of little-endian words (`src` holds 2 x width x height bytes;
// width and height even, at least 2) into `dst`, which holds the destination's previous contents.
// `pattern` is the caller's value (0 to 3 or all ones). Codes 0-5, 7-10, 23 and 30; false for any
// other code, `dst` unchanged.
bool RefRaw16Demosaic2x2(Bytes& dst, const Bytes& src, uint32_t width, uint32_t height, uint32_t code,
                         uint32_t pattern);

// BGR8 from the first byte in memory of each word, same window and borders.
void RefRaw16FirstByteToBgr8(Bytes& dst, const Bytes& src, uint32_t width, uint32_t height, uint32_t pattern);

}  // namespace zlvref
