// The 8-bit mono and RGB pixel loops that the one-call converters share with the image transforms.
#pragma once

#include <cstddef>

namespace zlv {

// Count RGB8 pixels to BGR8 (bytes 0 and 2 exchanged); the destination may be the source.
void ExchangeRgb8ToBgr8(void* destination, const void* source, size_t count);
// Count Mono8 bytes to BGR8, each byte written to all three bytes of its pixel.
void ReplicateMono8ToBgr8(void* destination, const void* source, size_t count);

}  // namespace zlv
