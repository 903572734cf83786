// Plain per-pixel reference of the image transform's colour-matrix path, written from its rules: the
// 2x2 window of the Bayer sources, the Q10 matrix with the clamp of each source kind, the reductions
// of each output, the copied last column and row; RGB-family sources pixel by pixel.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zlvref {

// What the path reads of a source record.
struct MatrixSource {
    uint32_t layout;        // 2 Bayer, 3 Bayer 12Packed, 4 to 7 RGB8, BGR8, RGBA8, BGRA8
    uint32_t bitsPerPixel;  // 8 or 16 for layout 2
    uint32_t bitsUsed = 16;
    uint32_t alignment = 0;   // 1: the bits sit at the low end of a 16-bit word
    uint32_t endianness = 0;  // 1: big-endian words
    uint32_t pattern = 0;     // as the caller gives it
};

// m x 1024 in single precision, truncated toward zero; NaN 0, saturating at the 32-bit limits.
int32_t RefQ10(float m);

// Source bytes of a W x H image of `s`.
size_t MatrixSourceBytes(const MatrixSource& s, uint32_t width, uint32_t height);

// Overwrites in `dst` (which holds the destination's previous bytes) what an accepted call with
// output code `code` writes. The caller makes sure the path accepts the call.
void RefMatrixPath(std::vector<uint8_t>& dst, const std::vector<uint8_t>& src, uint32_t width, uint32_t height,
                   const MatrixSource& s, uint32_t code, const float* matrix);

}  // namespace zlvref
