// 8-bit Bayer kernels by the 3x3 interpolation, and the grey one-call kernel, shared by both function
// families. None of them checks anything: buffers non-null, width and height even and at least 2,
// `pattern` exchanged.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zlv {

// Output codes 0 to 5, 7 and 8 by the 3x3 interpolation; returns false for any other code (nothing
// written). The border columns and rows repeat their inner neighbours; an image of width or height 2
// has no interior pixel and comes out all zero.
bool Demosaic3x3Raw8(uint8_t* destination, const uint8_t* source, size_t width, size_t height, uint32_t code,
                     uint32_t pattern);

// BGR8 by the 3x3 interpolation, the same bytes as Demosaic3x3Raw8 with code 1.
void Demosaic3x3Raw8ToBgr8OneCall(uint8_t* destination, const uint8_t* source, uint32_t width, uint32_t height,
                                  uint32_t pattern);

// BGR8 whose three bytes are the BT.601 luma of the 2x2 window (the Mono8 value of the 2x2 demosaic).
void DemosaicRaw8ToGreyBgr8(uint8_t* destination, const uint8_t* source, uint32_t width, uint32_t height,
                            uint32_t pattern);

}  // namespace zlv
