// Packed mono kernels shared by the transforms and the one-call converters.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zlv {

// Count / 2 Mono12Packed pairs to output `code` (0 to 5 and the 12-bit codes); false, writing nothing,
// for any other code.
bool ConvertMono12Packed(void* destination, const void* source, size_t count, uint32_t code);

}  // namespace zlv
