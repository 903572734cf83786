// YUV kernels that other conversions share; each takes the converter of its function family.
#pragma once

#include <cstdint>

#include "convert/yuv_tables.h"

namespace zlv {

// Count / 2 pairs U Y0 V Y1 to the output of each name (an odd count leaves the last pixel alone).
bool ConvertYuv422ToMono8(const YuvConverter& converter, void* destination, const void* source, uint32_t count);
bool ConvertYuv422ToMono8Bt709(const YuvConverter& converter, void* destination, const void* source, uint32_t count);
bool ConvertYuv422ToBgr8(const YuvConverter& converter, void* destination, const void* source, uint32_t count);
bool ConvertYuv422ToBgra8(const YuvConverter& converter, void* destination, const void* source, uint32_t count);
bool ConvertYuv422ToRgb8(const YuvConverter& converter, void* destination, const void* source, uint32_t count);
bool ConvertYuv422ToRgba8(const YuvConverter& converter, void* destination, const void* source, uint32_t count);

// Count U Y V pixels to BGR8; the destination may be the source.
bool ConvertYuv444ToBgr8OneCall(const YuvConverter& converter, void* destination, const void* source, uint32_t count);
// Count / 2 pairs and count / 4 quads to BGR8; a remainder is not converted.
bool ConvertYuv422ToBgr8OneCall(const YuvConverter& converter, void* destination, const void* source, uint32_t count);
bool ConvertYuv411ToBgr8OneCall(const YuvConverter& converter, void* destination, const void* source, uint32_t count);

}  // namespace zlv
