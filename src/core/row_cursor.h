// Row copies shared by the demosaics, and the YUV 4:2:2 group cursor.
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

// The 8-bit BT.601 studio-range form of an R, G, B byte triple, shifts flooring: luma with its offset of
// 16 (16 to 235), chroma without its offset of 128, as Yuv422Cursor::StorePair takes them.
struct StudioYCbCr {
    uint32_t y;
    int32_t cb, cr;
};

// The weights of each component, each sum rounded by 128 before the shift by 8.
struct StudioWeights {
    int32_t red, green, blue;
};
inline constexpr StudioWeights kStudioY{66, 129, 25}, kStudioCb{-38, -74, 112}, kStudioCr{112, -94, -18};

inline StudioYCbCr StudioYCbCrOf(uint32_t red, uint32_t green, uint32_t blue)
{
    const int32_t r = static_cast<int32_t>(red), g = static_cast<int32_t>(green), b = static_cast<int32_t>(blue);
    auto weigh = [&](const StudioWeights& k) { return (k.red * r + k.green * g + k.blue * b + 128) >> 8; };
    return {static_cast<uint32_t>(weigh(kStudioY) + 16), weigh(kStudioCb), weigh(kStudioCr)};
}

// YUV 4:2:2 destination: groups U Y0 V Y1 for pixels 2k and 2k+1 in raster order.
struct Yuv422Cursor {
    uint8_t* current;  // U byte of the group of the next pixel pair

    // Stores the two pixels of a group. Luma already carries its offset of 16, chroma
    // comes without its offset of 128. The first pixel would store its offset chroma, the second
    // replaces each by the floor of the mean of the two, so the group holds that mean.
    void StorePair(uint32_t y0, int32_t cb0, int32_t cr0, uint32_t y1, int32_t cb1, int32_t cr1)
    {
        current[0] = static_cast<uint8_t>((static_cast<uint8_t>(cb0 + 128) + cb1 + 128) >> 1);
        current[1] = static_cast<uint8_t>(y0);
        current[2] = static_cast<uint8_t>((static_cast<uint8_t>(cr0 + 128) + cr1 + 128) >> 1);
        current[3] = static_cast<uint8_t>(y1);
        current += 4;
    }
};

}  // namespace zlv
