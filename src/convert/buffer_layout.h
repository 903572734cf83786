// Buffers described by a camera colour code: bits per pixel, in-place flips, the information block, and
// the length of a resampled scan line.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zlv {

// Bits per pixel of a camera colour code; 0 for a code that the query refuses.
uint32_t BitsPerPixelOf(uint32_t code);

// Whether the mirroring modes (1 and 3) know the element layout of a code; mode 2 takes any code.
bool FlipServesCode(uint32_t code);
// YUV 4:1:1 rows hold whole 6-byte groups of four pixels only.
bool FlipWidthFits(uint32_t code, uint32_t width);
// Flips in place: mode 1 mirrors every row, 2 turns the image upside down, 3 does both. Codes of YUV
// move in groups whose lumas are mirrored; codes that the mirroring modes refuse are rows of width bytes
// in mode 2. The arguments have passed the checks above; width and height are at least 1.
void FlipImage(void* buffer, uint32_t width, uint32_t height, uint32_t mode, uint32_t code);

// Where an information block lies in an image of width x height pixels of `bits` bits: kind 1 is 12
// bytes, kind 2 is 52; a negative line counts pixels back from the end of the image. The block must end
// at least one byte before the end of the image.
enum class PvxOutcome { Found, Unaligned, BadKind, Outside };
struct PvxBlock {
    PvxOutcome outcome;
    size_t offset;
    size_t bytes;
};
PvxBlock LocatePvxBlock(uint32_t width, uint32_t height, uint32_t bits, int32_t line, uint32_t kind);

// count x destinationFactor (single precision) / sourceFactor (double), truncated and stepped up to a
// multiple of 4; false when that leaves 32 bits or is no number.
bool ComputeResampledLength(int32_t count, float sourceFactor, float destinationFactor, int32_t* length);

// Exchanges row i and row rows - 1 - i for every i < rows / 2; the middle row of an odd count stays.
void FlipRowsInPlace(void* buffer, size_t rowBytes, size_t rows);

}  // namespace zlv
