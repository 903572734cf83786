// Packed mono kernels shared by the transforms and the one-call converters.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zlv {

// What becomes of the last pixel of an odd count, which has only the first two bytes of its pair.
enum class OddPixel { Skip, Convert };

// Count / 2 Mono12Packed pairs to output `code` (0 to 5 and the 12-bit codes), and with
// OddPixel::Convert the even last pixel of an odd count; false, writing nothing, for any other code.
bool ConvertMono12Packed(void* destination, const void* source, size_t count, uint32_t code,
                         OddPixel odd = OddPixel::Skip);

// Count Mono10p pixels to codes 0 to 5 and the 10-bit codes; false, writing nothing, for any other.
bool ConvertMono10p(void* destination, const void* source, size_t count, uint32_t code);
// Count Mono12p pixels (an even count) to codes 0 to 5 and the 12-bit codes; false, writing nothing,
// for any other.
bool ConvertMono12p(void* destination, const void* source, size_t count, uint32_t code);

}  // namespace zlv
