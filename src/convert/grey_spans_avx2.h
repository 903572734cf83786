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

// 10p or 12p streams from a group's first byte: the whole samples, or their top 8 bits. Each reads up
// to 16 - bits bytes past its last pixel, which this many spare groups of either packing hold.
inline constexpr size_t kPackedSpareGroups = 2;
DecodeInto<GreyRun<uint16_t>> DecodeGreyPackedSpan(unsigned bits);
DecodeInto<GreyRun<uint8_t>> DecodeGreyPackedBytesSpan(unsigned bits);
// 12Packed pairs (an even count of pixels): the 12-bit samples, or their high bytes.
DecodeInto<GreyRun<uint16_t>> DecodeGrey12PackedSpan();
DecodeInto<GreyRun<uint8_t>> DecodeGrey12PackedBytesSpan();

}  // namespace zlv
