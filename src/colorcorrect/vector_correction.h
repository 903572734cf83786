// Vector rows of the corrected demosaic, exact against the plain rule and picked once per call by
// processor feature.
#pragma once

#include "colorcorrect/corrected_demosaic.h"

namespace zlv::color {

// 8-bit Bayer rows to 3-byte pixels through the 8-bit Q10 matrix; null where the processor has no
// vector row.
VectorCorrectedRow CorrectedRowTo3Bytes();

}  // namespace zlv::color
