// Plain reference of the in-place image flips by camera colour code: the unit a mirror reverses (a
// pixel, or a chroma group whose luma bytes are reordered), the row length of the upside-down flip,
// and the three modes built from a row mirror and a row exchange.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zlvref {

// The unit that a mirror moves: `bytes` bytes covering `pixels` pixels, whose bytes are reordered so
// that byte k of the moved unit is byte order[k] of the original. Empty order: the code has no mirror.
struct FlipUnit {
    size_t bytes;
    size_t pixels;
    std::vector<size_t> order;
};
FlipUnit MirrorUnit(uint32_t code, size_t width);

// Bytes of one row as the upside-down flip takes it.
size_t FlipRowBytes(uint32_t code, size_t width);

std::vector<uint8_t> RefFlipRows(const std::vector<uint8_t>& image, size_t rowBytes, size_t rows);
// Mode 1 mirrors every row, 2 turns the image upside down, 3 does both. Returns false for a call that
// the flip refuses (leaving `image` as it was); width and height must be at least 1 and 2.
bool RefFlip(std::vector<uint8_t>& image, size_t width, size_t height, uint32_t mode, uint32_t code);

}  // namespace zlvref
