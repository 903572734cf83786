// The 16-bit-container Bayer demosaic, shared by both function families.
#pragma once

#include <cstdint>

#include "core/output_format.h"

namespace zlv {

// The shifts that move a container's significant bits to the top of its word.
constexpr bool IsAcceptedContainerShift(uint32_t shift) { return shift <= 4 || shift == 6; }

// Every pixel output but the Mono14 words, which no container demosaic serves.
constexpr bool IsContainerBayerOutput(uint32_t code) { return IsPixelOutput(code) && !IsMonoWordOutputOf<14>(code); }

// Every output code that IsContainerBayerOutput names, from words of either byte order (`swapped`:
// big-endian) moved up by `shift` (an accepted one) and cut to 16 bits. Returns false, writing
// nothing, for any other code or shift or for a width or height below 2. `pattern` is exchanged; odd
// widths are fine. The bits used are the front end's test.
bool DemosaicContainerWords(void* destination, const void* source, uint32_t width, uint32_t height,
                            uint32_t code, uint32_t pattern, uint32_t shift, bool swapped);

}  // namespace zlv
