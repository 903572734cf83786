// Plain per-pixel reference of the one-call Bayer conversions with and without a fixed-point colour
// matrix, written from the conversion rules: the 2x2 window, the Q10 matrix and its clamps, the stores.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zlvref::colorcorrect {

using Bytes = std::vector<uint8_t>;

enum class Conversion { Raw8ToY8, Raw8ToBgr8, Raw12ToBgr8, Raw12ToBgr16, Raw16ToBgr16, Raw16ToY16 };

// Source and destination bytes of a width x height image.
size_t SourceBytes(Conversion conversion, uint32_t width, uint32_t height);
size_t DestinationBytes(Conversion conversion, uint32_t width, uint32_t height);

// trunc(m x 1024) in single precision; NaN gives 0, out-of-range values saturate.
int32_t Q10(float m);

// The 8-bit and 16-bit clamps of a Q10 sum taken modulo 2^32.
uint32_t ClampInt8(int64_t sum);
uint32_t ClampInt16(int64_t sum);

// The whole destination. `pattern` is the caller's code (0 to 3 or all ones); `matrix` null means no
// correction, otherwise nine floats applied with the clamp of the conversion's depth. `shift` is taken
// as given (callers bound it).
Bytes Convert(Conversion conversion, const Bytes& src, uint32_t width, uint32_t height, uint32_t pattern,
              uint32_t shift, const float* matrix);

}  // namespace zlvref::colorcorrect
