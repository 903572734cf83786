// Packed Bayer kernels (12Packed pairs, 12p and 10p bit streams) shared by both function families.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zlv {

// Each demosaics by the 2x2 window into output `code` and returns false, writing nothing, for a code it
// does not serve. They check nothing: buffers non-null, width and height at least 2 (the 12Packed width
// even; the bit streams take odd widths), `pattern` exchanged. Nor do they look at the source's bits used; that is the front end's test.

// Codes 0 to 5 (from the samples' high bytes), 13, 14, 18, 21, 25 and 28.
bool DemosaicRaw12Packed(uint8_t* destination, const uint8_t* source, size_t width, size_t height, uint32_t code,
                         uint32_t pattern);

// Codes 0 to 5, 13, 14, 18, 21, 25 and 28.
bool DemosaicRaw12p(uint8_t* destination, const uint8_t* source, size_t width, size_t height, uint32_t code,
                    uint32_t pattern);

// Codes 0 to 5, 11, 12, 17, 20, 24 and 27.
bool DemosaicRaw10p(uint8_t* destination, const uint8_t* source, size_t width, size_t height, uint32_t code,
                    uint32_t pattern);

// Mono16 (codes 7 and 8) from the samples at the top of 16 bits: the BT.601 or BT.709 luma of those
// 16-bit values, as the legacy transforms serve it. False for any other code, nothing written.
bool DemosaicRaw12pToMono16(uint8_t* destination, const uint8_t* source, size_t width, size_t height,
                            uint32_t code, uint32_t pattern);
bool DemosaicRaw10pToMono16(uint8_t* destination, const uint8_t* source, size_t width, size_t height,
                            uint32_t code, uint32_t pattern);

}  // namespace zlv
