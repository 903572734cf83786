// Kernels of the one-call converters, shared by both function families. They check nothing: the entry
// points test the arguments first. Sizes are 64-bit, so large images convert whole.
#pragma once

#include <cstddef>
#include <cstdint>

#include "convert/yuv_tables.h"

namespace zlv {

// 16-bit mono words to Mono8 and to grey BGR8. The words are little-endian, or big-endian when
// `byteSwapped` is not 0. With `useBits` 1 the top byte of `bits` significant bits is taken, otherwise
// the word's high byte; either is raised by one (never past 255) when the bit below it is set.
void ConvertY16ToY8(void* destination, const void* source, size_t count, uint32_t byteSwapped, uint32_t useBits,
                    uint32_t bits);
// Big-endian words, high byte rounded by bit 7.
void ConvertY16ToY8Swapped(void* destination, const void* source, size_t count);
// As ConvertY16ToY8, except that green is never raised and blue is raised by the bit below red's.
void ConvertY16ToBgr8(void* destination, const void* source, size_t count, uint32_t byteSwapped, uint32_t useBits,
                      uint32_t bits);

// The weights of the one-call lumas, each truncated from r wr + g wg + b wb in double precision, summed
// left to right.
struct RgbWeights {
    double r, g, b;
};
inline constexpr RgbWeights kY8Weights{0.21, 0.72, 0.07};
inline constexpr RgbWeights kPlaneLumaWeights{0.299, 0.587, 0.114};

// RGB8 to BGR8 (the destination may be the source), RGB8 to Mono8 by kY8Weights, and Mono8 to three
// equal bytes.
void ConvertRgb8ToBgr8(void* destination, const void* source, size_t count);
void ConvertRgb8ToY8(void* destination, const void* source, size_t count);
void ConvertY8ToBgr8(void* destination, const void* source, size_t count);

// Width x height pixels to one byte per pixel in each of the red, green and blue planes and, when
// `luma` is not null, the Y plane. YUV 4:4:4 (U Y V) and 4:1:1 (U Y0 Y1 V Y2 Y3) convert by the lookup
// tables, YUV 4:2:2 (U Y0 V Y1) by the packed tables; their Y plane gets the source's Y bytes. A
// remainder of pixels short of a whole group is not converted. RGB8's Y is the truncated
// 0.299 R + 0.587 G + 0.114 B.
void ConvertRgb8ToRgbyPlanes(uint8_t* red, uint8_t* green, uint8_t* blue,
                             uint8_t* luma, const void* source, uint32_t width, uint32_t height);
void ConvertYuv444ToRgbyPlanes(uint8_t* red, uint8_t* green, uint8_t* blue,
                               uint8_t* luma, const void* source, uint32_t width, uint32_t height);
void ConvertYuv422ToRgbyPlanes(uint8_t* red, uint8_t* green, uint8_t* blue,
                               uint8_t* luma, const void* source, uint32_t width, uint32_t height);
void ConvertYuv411ToRgbyPlanes(uint8_t* red, uint8_t* green, uint8_t* blue,
                               uint8_t* luma, const void* source, uint32_t width, uint32_t height);
void ConvertYuv444ToRgbPlanes(uint8_t* red, uint8_t* green, uint8_t* blue,
                              const void* source, uint32_t width, uint32_t height);
void ConvertYuv422ToRgbPlanes(uint8_t* red, uint8_t* green, uint8_t* blue,
                              const void* source, uint32_t width, uint32_t height);
void ConvertYuv411ToRgbPlanes(uint8_t* red, uint8_t* green, uint8_t* blue,
                              const void* source, uint32_t width, uint32_t height);

// 12Packed pairs (b0 b1 b2) to the top 8 bits of each pixel, or to big-endian words holding each
// 12-bit pixel at the top; count / 2 pairs, an odd last pixel is not converted.
void UnpackPacked12BitTo8Bit(void* destination, const void* source, size_t count);
void UnpackPacked12BitTo16Bit(void* destination, const void* source, size_t count);

// An image of `rows` rows stored as two fields, the second starting at byte rowBytes * rows / 2, to a
// progressive one: row 2t from the second field's row t, row 2t + 1 from the first field's row t. With
// an odd row count the last row is not written. The buffers must not overlap.
void InterleaveFields(void* destination, const void* source, uint32_t rowBytes,
                      uint32_t rows);
// The same in one buffer. It works from a copy of the image, allocated before anything is written;
// false, with the image untouched, when that copy cannot be had.
bool InterleaveFieldsInPlace(void* image, uint32_t rowBytes, uint32_t rows);

}  // namespace zlv
