// The per-source transforms behind the newer family's exports and the image-transform dispatcher. Each
// takes non-null buffers (the exports test them first, the dispatcher has tested its records), tests the
// rest of its arguments in the documented order and runs the family's kernel.
#pragma once

#include <cstdint>

#include <zlv/zlv_types.h>

#include "convert/mono_rgb.h"
#include "core/frame.h"

namespace zlv {

// Runs of pixels: the frame's pixel count is the run's length.
int32_t TransformMono8(const Frame& frame, uint32_t code);
// Little-endian words with `Bits` (10, 12, 14 or 16) significant bits at the low end.
template <unsigned Bits>
int32_t TransformWordsLE(const Frame& frame, uint32_t code);
int32_t TransformContainerWords(const Frame& frame, uint32_t code, const Container16Params* parameters);
int32_t TransformMono12Packed(const Frame& frame, uint32_t code);
int32_t TransformMono10p(const Frame& frame, uint32_t code);
int32_t TransformMono12p(const Frame& frame, uint32_t code);
int32_t TransformColor8(ColorSource layout, const Frame& frame, uint32_t code);
int32_t TransformYuv411(const Frame& frame, uint32_t code);
int32_t TransformYuv422(const Frame& frame, uint32_t code);
int32_t TransformYuv444(const Frame& frame, uint32_t code);

// Bayer images; `bayerPattern` as the caller gives it.
int32_t TransformRaw8(const Frame& frame, uint32_t code, uint32_t bayerPattern);
int32_t TransformRaw8By3x3(const Frame& frame, uint32_t code, uint32_t bayerPattern);
enum class IntegerDemosaic { Jqrt, Jqrtv, Yuv422 };
// The integer demosaics overwrite the source, which the caller hands over writable.
int32_t TransformRaw8ByInteger(IntegerDemosaic kind, const Frame& frame, uint32_t code, uint32_t bayerPattern);
int32_t TransformRaw16(const Frame& frame, uint32_t code, uint32_t bayerPattern);
int32_t TransformRaw16Container(const Frame& frame, uint32_t code, const Container16Params* parameters);
enum class PackedBayer { Raw12Packed, Raw12p, Raw10p };
int32_t TransformPackedBayer(PackedBayer packing, const Frame& frame, uint32_t code, uint32_t bayerPattern,
                             uint32_t bitsUsed);

}  // namespace zlv
