// Mono transforms of samples held one per 16-bit word, shared by the dispatcher and both families.
#pragma once

#include <cstdint>

namespace zlv {

// Little-endian words with 14 (or 16) significant bits at the low end.
int32_t TransformY14ImageLE(void* destination, const void* source, uint32_t count, uint32_t code);
int32_t TransformY16ImageLE(void* destination, const void* source, uint32_t count, uint32_t code);

}  // namespace zlv
