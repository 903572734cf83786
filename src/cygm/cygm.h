// CYGM demosaic kernels shared by both function families. None of them checks its arguments: buffers
// non-null, width even and at least 2, height a multiple of 4 and at least 4 (the grey conversions:
// width and height at least 2, any width), width * height within the buffers. A width or height of 0
// writes nothing.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zlv {

enum class CygmStatus {
    Done,
    CodeNotServed,  // nothing written
    NoResources,    // the 3x3 line table could not be allocated; nothing written
};

// 2x2 window, output codes 0 to 6: rows 0 to height-2 computed, the last row a copy of the one above.
CygmStatus DemosaicCygm(uint8_t* destination, const uint8_t* source, uint32_t width, uint32_t height,
                        uint32_t code);

// 2x2 window to BGR8: rows 0 to height-5 computed and the last four rows copies of row height-5. A height
// of 4 leaves no such row: then rows 0 to 2 are computed and row 3 copies row 2, as DemosaicCygm does.
void DemosaicCygmToBgr8OneCall(uint8_t* destination, const uint8_t* source, uint32_t width, uint32_t height);

// 3x3 interpolation, output codes 0 to 5: rows 1 to height-2 and columns 1 to width-2 computed, the
// border columns and rows copies of their inner neighbours. A width of 2 has no interior column: the
// image comes out all zero, fourth bytes included.
CygmStatus Demosaic3x3Cygm(uint8_t* destination, const uint8_t* source, uint32_t width, uint32_t height,
                           uint32_t code);
CygmStatus Demosaic3x3CygmToBgr8OneCall(uint8_t* destination, const uint8_t* source, uint32_t width,
                                        uint32_t height);

// Binned rows of one field, output codes 0 to 6: rows 0 to height-3 computed, rows height-2 and
// height-1 copies of row height-3.
CygmStatus DemosaicBinCygm(uint8_t* destination, const uint8_t* source, uint32_t width, uint32_t height,
                           uint32_t code);
void DemosaicBinCygmToBgr8OneCall(uint8_t* destination, const uint8_t* source, uint32_t width, uint32_t height);

// Grey BGR8 (three equal bytes) from the floor of the mean of the 2x2 window; any width of at least 2.
// Every pattern (128 to 131) gives the same result.
void DemosaicCygmToGreyBgr8(uint8_t* destination, const uint8_t* source, uint32_t width, uint32_t height);

}  // namespace zlv
