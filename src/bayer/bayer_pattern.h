// Bayer pattern codes as the kernels see them.
#pragma once

#include <cstdint>

namespace zlv {

// The front ends exchange GBRG (1) and GRBG (2), so that bit 0 of the result is the column parity and
// bit 1 the row parity of the red samples; all ones then acts as BGGR.
constexpr uint32_t ExchangeBayerPattern(uint32_t pattern)
{
    return pattern == 1 ? 2 : pattern == 2 ? 1 : pattern;
}

constexpr bool IsAcceptedBayerPattern(uint32_t pattern) { return pattern <= 3 || pattern == 0xFFFFFFFFu; }

// Non-null buffers and an even width and height of at least 2, which every Bayer front end demands
// (each refusal of these is ZlvErrorBadParameter, so their order cannot be told apart).
inline bool IsAcceptedBayerFrame(const void* destination, const void* source, uint32_t width, uint32_t height)
{
    return destination && source && width != 0 && height != 0 && width % 2 == 0 && height % 2 == 0;
}

}  // namespace zlv
