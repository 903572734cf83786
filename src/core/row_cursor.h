// Row copies shared by the demosaics: the border rows and columns that a window does not reach.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace zlv {

// Copies `count` pixels from `source` to `destination` in one block; the ranges must not overlap.
template <size_t BytesPerPixel>
void CopyRow(uint8_t* destination, const uint8_t* source, uint64_t count)
{
    const size_t bytes = static_cast<size_t>(count) * BytesPerPixel;
    if (bytes != 0) std::memcpy(destination, source, bytes);
}

// Fills row height-1 with a copy of row height-2.
template <size_t BytesPerPixel>
void RepeatRowAbove(void* destination, size_t width, size_t height)
{
    uint8_t* const last = static_cast<uint8_t*>(destination) + (height - 1) * width * BytesPerPixel;
    CopyRow<BytesPerPixel>(last, last - width * BytesPerPixel, width);
}

// Fills row 0 with a copy of row 1.
template <size_t BytesPerPixel>
void RepeatRowBelow(uint8_t* destination, size_t width, size_t)
{
    CopyRow<BytesPerPixel>(destination, destination + width * BytesPerPixel, width);
}

}  // namespace zlv
