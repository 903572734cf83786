// The vector spans of the pixel-count transforms. Each computes exactly what its plain rule computes,
// touches only the pixels it reports, and returns how many pixels (from the first) it has done; the
// plain rule finishes the rest. Callers pick one once per call; nullptr where the processor lacks the
// instructions.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/pack_row.h"

namespace zlv {

// Pixel span [0, count) of one source layout to another; returns the pixels done.
using VectorSpan = size_t (*)(uint8_t* out, const uint8_t* in, size_t count);

// BGR8 <-> RGB8 (the same exchange either way); `inPlace` when the output is the input.
VectorSpan SwapRedBlue3Span(bool inPlace);
// 3- or 4-byte pixels (`bytes`) with red at byte `red` (0 or 2) to any 8-bit code of whole pixels (a
// kept fourth byte as the plain writer keeps it); nullptr for others.
VectorSpan ColorPixelsSpan(unsigned bytes, unsigned red, uint32_t code);
// RGB8 to the one-call Mono8 (kY8Weights in double precision, truncated).
VectorSpan Rgb8ToY8Span();

// Planes of one byte per pixel; `luma` may be null (no Y plane).
struct ColorPlanes {
    uint8_t *red, *green, *blue, *luma;
};
// Pixels [0, count) of a source into planes [0, count); returns the pixels done.
using PlanesSpan = size_t (*)(const ColorPlanes& planes, const uint8_t* in, size_t count);
// RGB8 into planes, its Y by kPlaneLumaWeights; YUV 4:2:2 (an even count) by the packed-table
// conversion, its Y the source's Y bytes.
PlanesSpan Rgb8ToPlanesSpan();
PlanesSpan Yuv422ToPlanesSpan();
// 12Packed pairs (the span counts pairs) to big-endian words of each 12-bit value moved up by 4.
VectorSpan Packed12ToBigEndianWordsSpan();
// 16-bit words (little-endian, or `swapped`) to their high byte rounded by bit 7, 255 kept.
VectorSpan WordsToRoundedHighBytesSpan(bool swapped);
// The output stage's decoder of 16-bit words (little-endian, or `swapped`): green the high byte, red and
// blue the high byte rounded by bits 7 and 6 of the word (255 kept).
DecodeSpan DecodeRoundedWordsSpan(bool swapped);
// 12p pairs or 10p quads (the span counts these groups) to Mono8 bytes or to words of their own depth;
// nullptr for any other packing.
VectorSpan UnpackPackedSpan(unsigned bits, bool bytes);
// YUV groups of 1 (U Y V), 2 (U Y0 V Y1) or 4 (U Y0 Y1 V Y2 Y3) pixels (the span counts groups) by the
// packed-table conversion to any 8-bit code of whole pixels or Mono16 (a kept fourth byte as the plain
// writer keeps it); nullptr for others.
VectorSpan YuvGroupsSpan(unsigned groupPixels, uint32_t code);

// 3-byte pixels with red at byte `red` (0 or 2) to BGRA8, or to RGBA8 where `rgbOrder`; the fourth byte
// is kept.
VectorSpan Color3To4BytesSpan(unsigned red, bool rgbOrder);

}  // namespace zlv
