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

}  // namespace zlv
