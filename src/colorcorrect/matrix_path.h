// The colour-matrix path of the image transform: a whole image through a 3x3 Q10 matrix.
#pragma once

#include <cstdint>

#include <zlv/zlv_types.h>

namespace zlv::color {

// Converts `source` into `destination`, whose output code is `code`, with `matrix` (nine floats, row r
// gives output channel r) applied to every pixel. The records have passed the dispatcher's checks
// (non-null data, equal sizes, fewer than 2^32 pixels, a destination with an output code). Returns 0,
// -7 or -17; nothing is written unless it returns 0.
int32_t TransformImageWithColorMatrix(const ZlvImageRecord& source, const ZlvImageRecord& destination,
                                      uint32_t code, const float* matrix);

}  // namespace zlv::color
