// 8-bit Bayer kernels shared by both function families.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/output_format.h"

namespace zlv {

// What the 2x2 demosaic of 8-bit samples serves: every 8-bit output, YUV 4:2:2 and the Mono16 words.
constexpr bool IsRaw8DemosaicOutput(uint32_t code) { return IsByteOrMono16Output(code) || code == OutputYuv422; }

// The 2x2 demosaic of 8-bit Bayer data, for the codes it serves; returns false for any other code
// (nothing written). Checks nothing else: buffers non-null, width and height at least 2 (the width even
// for YUV 4:2:2), `pattern` exchanged.
bool DemosaicRaw8(uint8_t* destination, const uint8_t* source, size_t width, size_t height, uint32_t code,
                  uint32_t pattern);

}  // namespace zlv
