// The vector rows of the 16-bit container's 8-bit outputs.
#pragma once

#include "bayer/demosaic_avx2.h"

namespace zlv {

// Bayer rows of 16-bit words whose samples are reduced to their top byte first (each word, bytes
// exchanged when `swapped`, moved up by `shift` and cut to 16 bits), to the byte outputs of the 2x2
// window; the rows are byte addresses. nullptr for a shift the container does not accept, or where the
// processor lacks the instructions.
VectorDemosaicRow DemosaicWordRow2x2ToBytes(unsigned shift, bool swapped, DemosaicBytes output);

}  // namespace zlv
