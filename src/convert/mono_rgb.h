// The 8-bit mono and RGB pixel loops that the one-call converters share with the image transforms.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zlv {

// Count RGB8 pixels to BGR8 (bytes 0 and 2 exchanged); the destination may be the source.
void ExchangeRgb8ToBgr8(void* destination, const void* source, size_t count);
// Count Mono8 bytes to BGR8, each byte written to all three bytes of its pixel.
void ReplicateMono8ToBgr8(void* destination, const void* source, size_t count);

// Count Mono8 bytes to output code 0 to 6 (YUV 4:2:2 with neutral chroma, an odd count leaving the
// last group's Y1 alone); false, writing nothing, for any other code.
bool ConvertGreyPixels(void* destination, const void* source, size_t count, uint32_t code);

enum class ColorSource { Rgb8, Bgr8, Rgba8, Bgra8 };
// Count pixels of an 8-bit colour source to output code 0 to 5; the code of the source's own layout is
// a block move (none when the buffers are the same). False, writing nothing, for any other code.
bool ConvertColorPixels(ColorSource layout, void* destination, const void* source, size_t count, uint32_t code);

}  // namespace zlv
