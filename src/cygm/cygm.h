// CYGM demosaic kernels shared by both function families. None of them checks its arguments: buffers
// non-null, width even and at least 2, height a multiple of 4 and at least 4 (the grey conversions:
// width and height at least 2, any width), width * height within the buffers. A width or height of 0
// writes nothing.
#pragma once

#include <cstddef>
#include <cstdint>

#include "convert/yuv_tables.h"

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
// The converter and the pattern (128 to 131) do not change the result.
void DemosaicCygmToGreyBgr8(const YuvConverter& converter, uint8_t* destination, const uint8_t* source,
                            uint32_t width, uint32_t height, uint32_t pattern);

// Grey BGR8 from one field line each: row 2m from field-2 row m, row 2m+1 from field-1 row m, the mean
// of two neighbouring samples. Runs in the calling thread.
void DemosaicCygmLinesToGreyBgr8(const YuvConverter& converter, uint8_t* destination, const uint8_t* source,
                                 uint32_t width, uint32_t height, uint32_t pattern);

// Selects the gain path of the binned conversion; false from load on, and nothing sets it.
extern bool CygmUseWeights;

struct CygmChannelGains {
    int32_t luma, red, blue;  // Q10
    bool clamp;               // true: clamp to a byte; false: the low byte of the truncated value
};

// The binned conversion to BGR8 with a gain on its luma and each difference, in the calling thread.
void DemosaicBinCygmToBgr8ChannelGains(uint8_t* destination, const uint8_t* source, uint32_t width,
                                       uint32_t height, const CygmChannelGains& gains);

// The binned conversion to BGR8, with the converter's gains when it or CygmUseWeights asks for them.
void DemosaicBinCygmToBgr8WithGains(const YuvConverter& converter, uint8_t* destination, const uint8_t* source,
                                    uint32_t width, uint32_t height);

// Converts only for selector 8: mode 1 runs the gain-binned (method 0) or line-grey (method 1)
// conversion, any other mode the 3x3 to BGR8 (method 0) or the grey conversion (method 1). Returns 1
// after a conversion, 0 otherwise.
int32_t DispatchCygmConversion(const YuvConverter& converter, uint8_t* destination, const uint8_t* source,
                               uint32_t width, uint32_t height, uint32_t selector, uint32_t method, uint32_t mode,
                               uint32_t pattern);

}  // namespace zlv
