// The 16-bit-container Bayer demosaic, shared by both function families.
#pragma once

#include <cstdint>

namespace zlv {

// The shifts that move a container's significant bits to the top of its word.
constexpr bool IsAcceptedContainerShift(uint32_t shift) { return shift <= 4 || shift == 6; }

// One kernel per output code and byte order (`Swapped`: big-endian words). The samples are the words
// moved up by `shift` (an accepted one) and cut to 16 bits. Returns false, writing nothing, for any
// other shift or for a width or height below 2. `pattern` is exchanged; odd widths are fine.
template <uint32_t Code, bool Swapped>
bool DemosaicRaw16Ex(void* destination, const void* source, uint32_t width, uint32_t height, uint32_t pattern,
                     uint32_t shift);

// Instantiated for the codes that both families serve (0 to 5, 7, 8 and 9) in both byte orders; the
// newer family's transform instantiates its other codes itself.

}  // namespace zlv
