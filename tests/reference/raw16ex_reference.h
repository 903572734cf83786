// Plain per-pixel reference of the 2x2 demosaic of Bayer samples held one to a 16-bit word, with the
// significant bits moved to the top by a shift and the words in either byte order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zlvref {

// Bytes per destination pixel of the codes that the container demosaic serves (all but 6, 15, 16 and
// codes above 30); 0 for the others.
size_t Raw16ExBytesPerPixel(uint32_t code);

// Demosaic of a width x height mosaic. `src` holds 2 x width x height bytes: each word little-endian in
// memory, or big-endian when `bigEndian`; each sample is (word << shift) & 0xFFFF. `pattern` is the
// caller's ZlvBayerPattern value as given (1 and 2 not yet exchanged, any size). `dst` holds the
// destination's previous contents and keeps every byte the rule does not write (fourth channels).
// width and height at least 2. False, `dst` unchanged, for a code the demosaic does not serve.
bool RefRaw16ExDemosaic(std::vector<uint8_t>& dst, const std::vector<uint8_t>& src, uint32_t width,
                        uint32_t height, uint32_t code, uint32_t pattern, unsigned shift, bool bigEndian);

}  // namespace zlvref
