/*
 * Offers no vector row on any processor: the selector always returns null.
 */
#include "colorcorrect/vector_correction.h"

namespace zlv::color {

VectorCorrectedRow CorrectedRowTo3Bytes() { return nullptr; }

}  // namespace zlv::color
