// Guarded runs for the Bayer transform tests: a direct call on guarded copies that also reports whether
// the source was written, and a ZlvImageTransform run from a Bayer source record with a pattern and
// transform options.
#pragma once

#include <zlv/zlv.h>

#include <cstdint>
#include <vector>

#include "support/guarded_buffer.h"
#include "support/kernel_harness.h"
#include "support/route_harness.h"

namespace zlvtest {

struct BayerRun {
    int32_t status;
    std::vector<uint8_t> dst;
    bool canaryIntact;
    bool sourceIntact;
};

// call(destination, source) on a copy of `src` sized exactly and a canary destination holding
// `prefill`, both placed as `placement` says.
template <class Call>
BayerRun RunGuardedCall(const std::vector<uint8_t>& src, const std::vector<uint8_t>& prefill,
                        const Placement& placement, Call&& call)
{
    GuardedBuffer source(src.size(), placement.guard, placement.offset);
    source.assign(src);
    CanaryBuffer destination(prefill.size(), placement.guard, placement.offset);
    destination.assign(prefill);
    const int32_t status = call(destination.data(), static_cast<const uint8_t*>(source.data()));
    return {status, destination.bytes(), destination.canaryIntact(), source.bytes() == src};
}

// ZlvImageTransform from a W x H Bayer source described by `source` with `pattern` into the destination
// layout that selects `code`.
inline BayerRun RunBayerRoute(const std::vector<uint8_t>& src, const std::vector<uint8_t>& prefill, uint32_t width,
                              uint32_t height, const PixelDesc& source, uint32_t pattern, uint32_t code,
                              const ZlvTransformOption* options, uint32_t optionCount)
{
    return RunGuardedCall(src, prefill, kPlacements[0], [&](uint8_t* d, const uint8_t* s) {
        ZlvImageRecord in = ImageRecord(const_cast<uint8_t*>(s), width, height, source);
        in.ImageInfo.PixelInfo.BayerPattern = pattern;
        ZlvImageRecord out = ImageRecord(d, width, height, DestinationFor(code));
        return ZlvImageTransform(&in, &out, options, optionCount);
    });
}

}  // namespace zlvtest
