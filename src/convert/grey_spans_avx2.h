// The vector decoders of grey sources for the output stage: each fills a grey run (one plane for all
// three channels) exactly as the plain grey store reads its samples, so that a mono source gets every
// output code from the stage's packers. nullptr where the processor lacks the instructions.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/pack_row.h"

namespace zlv {

// 16-bit words, their bytes exchanged when `swapped`, moved up by `shift` (0 to 4, or 6) and cut to 16
// bits: the whole samples, or for the 8-bit outputs bits `drop` to drop + 7 of each (drop 2, 4, 6 or 8).
DecodeInto<GreyRun<uint16_t>> DecodeGreyWordsSpan(unsigned shift, bool swapped);
DecodeInto<GreyRun<uint8_t>> DecodeGreyWordBytesSpan(unsigned drop, unsigned shift, bool swapped);

}  // namespace zlv
