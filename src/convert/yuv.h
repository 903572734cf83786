// YUV kernels that other conversions share.
#pragma once

#include <cstddef>
#include <cstdint>

#include "convert/yuv_tables.h"

namespace zlv {

// Where the chroma and the luma bytes of one YUV group sit.
template <size_t Pixels>
struct YuvGroup;
template <> struct YuvGroup<1> {  // U Y V
    static constexpr size_t kBytes = 3, kU = 0, kV = 2;
    static constexpr size_t kY[1] = {1};
};
template <> struct YuvGroup<2> {  // U Y0 V Y1
    static constexpr size_t kBytes = 4, kU = 0, kV = 2;
    static constexpr size_t kY[2] = {1, 3};
};
template <> struct YuvGroup<4> {  // U Y0 Y1 V Y2 Y3
    static constexpr size_t kBytes = 6, kU = 0, kV = 3;
    static constexpr size_t kY[4] = {1, 2, 4, 5};
};

// `pairs` pairs U Y0 V Y1 to output code 0 to 5, 7 or 8 (the Mono16 words hold the 8-bit luma); false,
// writing nothing, for any other code.
bool ConvertYuv422Pairs(void* destination, const void* source, size_t pairs, uint32_t code);

// `groups` groups U Y0 Y1 V Y2 Y3, and `count` pixels U Y V, to output code 0 to 5; false, writing
// nothing, for any other code. A same-size output may be the source itself.
bool ConvertYuv411Groups(void* destination, const void* source, size_t groups, uint32_t code);
bool ConvertYuv444Pixels(void* destination, const void* source, size_t count, uint32_t code);

// Count U Y V pixels to BGR8; the destination may be the source.
void ConvertYuv444ToBgr8OneCall(void* destination, const void* source, uint32_t count);
// Count / 2 pairs and count / 4 quads to BGR8; a remainder is not converted.
void ConvertYuv422ToBgr8OneCall(void* destination, const void* source, uint32_t count);
void ConvertYuv411ToBgr8OneCall(void* destination, const void* source, uint32_t count);

}  // namespace zlv
