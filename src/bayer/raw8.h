// 8-bit Bayer kernels shared by both function families.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zlv {

// YUV 4:2:2 (U Y0 V Y1) from 8-bit Bayer data by the 2x2 demosaic. Checks nothing: buffers non-null,
// width and height even and at least 2, `pattern` exchanged.
void DemosaicRaw8ToYuv422(uint8_t* destination, const uint8_t* source, uint32_t width, uint32_t height,
                          uint32_t pattern);

// Output codes 0 to 5, 7 and 8 by the 2x2 demosaic; returns false for any other code (nothing written).
bool DemosaicRaw8(uint8_t* destination, const uint8_t* source, size_t width, size_t height, uint32_t code,
                  uint32_t pattern);

}  // namespace zlv
