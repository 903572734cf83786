// 16-bit Bayer kernels shared by both function families.
#pragma once

#include <cstdint>

namespace zlv {

// BGR8 from the first byte in memory of each 16-bit sample, by the 2x2 demosaic. Checks nothing:
// buffers non-null, width and height even and at least 2, `pattern` exchanged.
void DemosaicRaw16ToBgr8OneCall(uint8_t* destination, const void* source, uint32_t width, uint32_t height,
                                uint32_t pattern);

}  // namespace zlv
