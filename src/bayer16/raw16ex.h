// The 16-bit-container Bayer demosaic, shared by both function families.
#pragma once

#include <cstdint>

namespace zlv {

// One kernel per output code and byte order (`Swapped`: big-endian words). The samples are the words
// moved up by `shift` (0, 1, 2, 3, 4 or 6) and cut to 16 bits. Returns false, writing nothing, for any
// other shift or for a width or height below 2. `pattern` is exchanged; width and height are even.
template <uint32_t Code, bool Swapped>
bool DemosaicRaw16Ex(void* destination, const void* source, uint32_t width, uint32_t height, uint32_t pattern,
                     uint32_t shift);

}  // namespace zlv
