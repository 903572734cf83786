// Plain per-pixel references of the CYGM demosaics, written from the mosaic, window and colour rules.
// The destination's previous contents come in `dst`; only the bytes that a rule writes or copies
// change. Sizes as the exports accept them: even width of at least 2 (any width of at least 2 for the
// grey conversion), height a multiple of 4 and at least 4.
#pragma once

#include <cstdint>

#include "reference/convert_reference.h"

namespace zlvref {

struct CygmRgb {
    int r, g, b;
};

// The colour of a 2x2 cell from its four samples of kinds 0 to 3.
CygmRgb RefCygmCellColour(int s0, int s1, int s2, int s3);

// The 2x2 transform, codes 0 to 6: rows 0 to H-2 from their windows, row H-1 a copy of row H-2.
void RefCygm2x2(Bytes& dst, const Bytes& src, uint32_t width, uint32_t height, uint32_t code);

// The 2x2 one-call to BGR8: rows 0 to H-5 from their windows and rows H-4 to H-1 copies of row H-5; at
// H = 4 the same bytes as the transform to BGR8.
void RefCygm2x2OneCall(Bytes& dst, const Bytes& src, uint32_t width, uint32_t height);

// The 3x3 interpolation, codes 0 to 5; width 2 gives an all-zero image.
void RefCygm3x3(Bytes& dst, const Bytes& src, uint32_t width, uint32_t height, uint32_t code);

// The binned conversion, codes 0 to 6.
void RefCygmBin(Bytes& dst, const Bytes& src, uint32_t width, uint32_t height, uint32_t code);

// Grey BGR8 from the mean of the 2x2 window.
void RefCygmGrey(Bytes& dst, const Bytes& src, uint32_t width, uint32_t height);

}  // namespace zlvref
