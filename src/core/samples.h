// Sample readers: how one source sample is fetched. Each names its sample width (kBits), a row handle
// and At(row, x); the demosaics and the mono transforms are written once over them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace zlv {

struct ByteSamples {
    static constexpr unsigned kBits = 8;
    using Row = const uint8_t*;
    static Row RowOf(const void* image, size_t width, size_t y)
    {
        return static_cast<const uint8_t*>(image) + y * width;
    }
    static uint32_t At(Row row, size_t x) { return row[x]; }
};

// One sample per 16-bit word: `Swapped` exchanges the word's bytes (big-endian words on this host),
// `Shift` moves the significant bits up, and bits moved above bit 15 are lost. `Bits` is the width the
// transform treats the samples as having; nothing masks the bits above it.
template <unsigned Bits, unsigned Shift = 0, bool Swapped = false>
struct WordSamples {
    static constexpr unsigned kBits = Bits;
    using Row = const uint8_t*;
    static Row RowOf(const void* image, size_t width, size_t y)
    {
        return static_cast<const uint8_t*>(image) + 2 * y * width;
    }
    static uint32_t At(Row row, size_t x)
    {
        uint16_t w;
        std::memcpy(&w, row + 2 * x, 2);
        if constexpr (Swapped) w = static_cast<uint16_t>((w << 8) | (w >> 8));
        if constexpr (Shift != 0) return static_cast<uint16_t>(w << Shift);
        return w;
    }
};

}  // namespace zlv
