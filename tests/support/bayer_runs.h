// Guarded runs for the Bayer transform tests: a ZlvImageTransform run from a Bayer source record with a
// pattern and transform options.
#pragma once

#include <zlv/zlv.h>

#include <cstdint>
#include <vector>

#include "support/guarded_buffer.h"
#include "support/kernel_harness.h"
#include "support/route_harness.h"

namespace zlvtest {

// ZlvImageTransform from a W x H Bayer source described by `source` with `pattern` into the destination
// layout that selects `code`.
inline GuardedRun RunBayerRoute(const std::vector<uint8_t>& src, const std::vector<uint8_t>& prefill, uint32_t width,
                                uint32_t height, const PixelDesc& source, uint32_t pattern, uint32_t code,
                                const ZlvTransformOption* options, uint32_t optionCount)
{
    return RunGuarded(src, prefill, kPlacements[0], [&](uint8_t* d, uint8_t* s) {
        ZlvImageRecord in = ImageRecord(s, width, height, source);
        in.ImageInfo.PixelInfo.BayerPattern = pattern;
        ZlvImageRecord out = ImageRecord(d, width, height, DestinationFor(code));
        return ZlvImageTransform(&in, &out, options, optionCount);
    });
}

}  // namespace zlvtest
