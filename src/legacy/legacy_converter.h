// The YUV converter that every kernel called by the legacy family receives.
#pragma once

#include "convert/yuv_tables.h"

namespace zlv::legacy {

// The legacy family's converter instance. Until that instance stands on its own, the library's
// converter serves: both keep the constructed hue and saturation, so their conversions are the same.
inline const YuvConverter& LegacyConverter() { return ZlvYuvConverter; }

}  // namespace zlv::legacy
