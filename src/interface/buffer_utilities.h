// In-place flips of buffers described by a camera colour code.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zlv {

// The bytes that the flips move as one element: 1 for codes 0, 9, 128 to 130 and for the codes above 10
// that only the vertical flip takes, 2 for 2, 5, 7 and 10, 3 for 3 and 4, 6 for 6 and 8; YUV 4:1:1
// (code 1) moves 6-byte groups of four pixels.
uint32_t GetFlipBytesPerPixel(uint32_t code);

// Exchanges row i and row rows - 1 - i for every i < rows / 2; the middle row of an odd count stays.
void FlipRowsInPlace(void* buffer, size_t rowBytes, size_t rows);

}  // namespace zlv
