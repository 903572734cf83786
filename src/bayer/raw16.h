// 16-bit Bayer kernels shared by both function families.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zlv {

// BGR8 from the first byte in memory of each 16-bit sample, by the 2x2 demosaic. Checks nothing:
// buffers non-null, width and height at least 2, `pattern` exchanged.
void DemosaicRaw16ToBgr8OneCall(uint8_t* destination, const void* source, uint32_t width, uint32_t height,
                                uint32_t pattern);

// Output codes 0 to 5, 7 to 10, 23 and 30 by the 2x2 demosaic of little-endian words with all 16 bits
// used; returns false for any other code (nothing written). Checks nothing: buffers non-null, width and
// height at least 2 (odd widths are fine), `pattern` exchanged.
bool DemosaicRaw16(uint8_t* destination, const void* source, size_t width, size_t height, uint32_t code,
                   uint32_t pattern);

}  // namespace zlv
