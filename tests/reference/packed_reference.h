// Plain per-pixel references for the packed mono sources (10p, 12p, 12Packed) and for mono samples in
// 16-bit words of any byte order and alignment. Same contract as the other references: only the bytes
// that the rule writes are overwritten, and false (with `dst` untouched) means the code is refused.
#pragma once

#include <cstddef>
#include <cstdint>

#include "reference/convert_reference.h"

namespace zlvref {

enum class PackedMono { Mono10p, Mono12p, Mono12Packed };

// Significant bits per pixel: 10 or 12.
unsigned PackedDepth(PackedMono packing);

// Bytes that `count` pixels occupy (whole bytes, rounded up).
size_t PackedSourceBytes(PackedMono packing, size_t count);

// Pixel i, assembled bit by bit from the bytes (10p, 12p) or from its 12Packed pair.
unsigned PackedPixel(PackedMono packing, const Bytes& src, size_t i);

// Codes 0 to 5 (top 8 bits) and the word codes of the source's own depth (value unscaled). 12Packed
// converts whole pairs only.
bool RefPackedMonoTransform(Bytes& dst, const Bytes& src, size_t count, uint32_t code, PackedMono packing);

// One sample per 16-bit word, in little-endian (bigEndian false) or big-endian words; `shift` moves
// the significant bits to the top of the word (0 to 6). Codes 0 to 5, 7, 8 and 9; the word outputs are
// little-endian.
bool RefContainerMonoTransform(Bytes& dst, const Bytes& src, size_t count, uint32_t code, unsigned shift,
                               bool bigEndian);

}  // namespace zlvref
