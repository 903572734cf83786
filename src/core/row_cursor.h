// Output cursors shared by the demosaics: a row position for row copies and a YUV 4:2:2 group position.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace zlv {

struct RowCursor {
    uint8_t* current;  // first byte of the next row to be written
    uint8_t* begin;    // first byte of the destination image
    uint8_t* end;      // one past its last byte
};

inline RowCursor MakeRowCursor(void* destination, size_t width, size_t height, size_t bytesPerPixel)
{
    uint8_t* p = static_cast<uint8_t*>(destination);
    return {p, p, p + width * height * bytesPerPixel};
}

// Copies `count` pixels from the source cursor's position to the destination's in one block and
// returns the destination cursor moved past them. The ranges must not overlap.
template <size_t BytesPerPixel>
RowCursor CopyRow(const RowCursor& destination, const RowCursor& source, uint64_t count)
{
    const size_t bytes = static_cast<size_t>(count) * BytesPerPixel;
    if (bytes != 0) std::memcpy(destination.current, source.current, bytes);
    return {destination.current + bytes, destination.begin, destination.end};
}

inline constexpr auto CopyRowMono8 = CopyRow<1>;
inline constexpr auto CopyRowMono8Bt709 = CopyRow<1>;
inline constexpr auto CopyRowBgr8 = CopyRow<3>;
inline constexpr auto CopyRowRgb8 = CopyRow<3>;
inline constexpr auto CopyRowBgra8 = CopyRow<4>;  // the fourth byte travels with the pixel
inline constexpr auto CopyRowRgba8 = CopyRow<4>;

// Fills row height-1 with a copy of row height-2 through a cursor built on the destination.
template <size_t BytesPerPixel>
void RepeatRowAbove(void* destination, size_t width, size_t height)
{
    RowCursor cursor = MakeRowCursor(destination, width, height, BytesPerPixel);
    cursor.current += (height - 1) * width * BytesPerPixel;
    const RowCursor above{cursor.current - width * BytesPerPixel, cursor.begin, cursor.end};
    CopyRow<BytesPerPixel>(cursor, above, width);
}

// Fills row 0 with a copy of row 1.
template <size_t BytesPerPixel>
void RepeatRowBelow(uint8_t* destination, size_t width, size_t height)
{
    const RowCursor first = MakeRowCursor(destination, width, height, BytesPerPixel);
    const RowCursor second{first.current + width * BytesPerPixel, first.begin, first.end};
    CopyRow<BytesPerPixel>(first, second, width);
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
    uint8_t* current;     // U byte of the group that holds the current pixel
    uint8_t* begin;
    uint8_t* end;         // begin + 4 * (width * height / 2)
    uint64_t pixelIndex;  // even: the group's first pixel, odd: its second

    // Stores the two pixels of a group (pixelIndex even). Luma already carries its offset of 16, chroma
    // comes without its offset of 128. The first pixel would store its offset chroma, the second
    // replaces each by the floor of the mean of the two, so the group holds that mean.
    void StorePair(uint32_t y0, int32_t cb0, int32_t cr0, uint32_t y1, int32_t cb1, int32_t cr1)
    {
        current[0] = static_cast<uint8_t>((static_cast<uint8_t>(cb0 + 128) + cb1 + 128) >> 1);
        current[1] = static_cast<uint8_t>(y0);
        current[2] = static_cast<uint8_t>((static_cast<uint8_t>(cr0 + 128) + cr1 + 128) >> 1);
        current[3] = static_cast<uint8_t>(y1);
        current += 4;
        pixelIndex += 2;
    }
};

inline Yuv422Cursor MakeYuv422Cursor(void* destination, size_t width, size_t height)
{
    uint8_t* p = static_cast<uint8_t*>(destination);
    return {p, p, p + 4 * (width * height / 2), 0};
}

}  // namespace zlv
