// The vector rows of the 16-bit container's 8-bit outputs.
#pragma once

#include "bayer/demosaic_avx2.h"

namespace zlv {

// Bayer rows of 16-bit words whose samples are reduced to their top byte first (each word, bytes
// exchanged when `swapped`, moved up by `shift` and cut to 16 bits), to any 8-bit code of whole pixels
// by the 2x2 window; the rows are byte addresses. nullptr for another code, a shift the container does
// not accept (8 too, which takes each little-endian word's low byte), or where the processor lacks the
// instructions.
VectorDemosaicRow DemosaicReducedRow2x2ToCode(unsigned shift, bool swapped, uint32_t code);

}  // namespace zlv
