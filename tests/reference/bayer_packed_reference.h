// Plain per-pixel reference of the 2x2 demosaic of packed Bayer data (12Packed pairs, 12p and 10p bit
// streams), written from the demosaic rules. The destination's previous contents come in `dst`; only the
// bytes that the rule writes are overwritten.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "reference/convert_reference.h"

namespace zlvref {

enum class BayerPacking { Packed12, P12, P10 };

// Bits per sample: 12 or 10.
unsigned BayerPackingDepth(BayerPacking packing);

// Bytes that a width x height mosaic occupies (width and height even).
size_t BayerPackedBytes(BayerPacking packing, uint32_t width, uint32_t height);

// The sample value of pixel k (0 to 4095 or 0 to 1023): 12p and 10p gathered bit by bit from the
// stream, 12Packed from the three bytes of its pair.
unsigned BayerPackedSample(BayerPacking packing, const Bytes& src, size_t k);

// The inverse: sample values (one per pixel, a whole number of pairs, or of quadruples for 10p) laid
// out in the packing.
Bytes PackBayerSamples(BayerPacking packing, const std::vector<unsigned>& values);

// True for the output codes that the packing's transform serves.
bool BayerPackedCodeServed(BayerPacking packing, uint32_t code);

// 2x2 demosaic of a width x height mosaic (at least 2; 12Packed even) under a caller's pattern value (0 to 3 or
// all ones; 1 and 2 are exchanged here). False, with `dst` untouched, for a code that is not served;
// the bits-used test is the caller's business.
bool RefPackedBayerDemosaic(Bytes& dst, const Bytes& src, BayerPacking packing, uint32_t width, uint32_t height,
                            uint32_t code, uint32_t pattern);

// The Mono16 outputs of the 12p and 10p streams: (77 R + 150 G + 29 B) >> 8, or the BT.709 weights with
// 128 added, of the samples moved to the top of 16 bits, one little-endian word a pixel. Any width and
// height of at least 2; `src` holds every bit of the width x height samples.
void RefBitStreamBayerToMono16(Bytes& dst, const Bytes& src, BayerPacking packing, uint32_t width, uint32_t height,
                               bool bt709, uint32_t pattern);

}  // namespace zlvref
