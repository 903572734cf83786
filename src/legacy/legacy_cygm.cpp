// The legacy CYGM entry points: the pointers, then the output code, then the sizes, in front of the
// conversions that the newer family runs.
#include <zlv/kez.h>

#include <optional>

#include "convert/yuv_tables.h"
#include "core/output_format.h"
#include "cygm/cygm.h"
#include "legacy/legacy_status.h"

namespace zlv::legacy {
namespace {

uint8_t* Bytes(void* p) { return static_cast<uint8_t*>(p); }
const uint8_t* Bytes(const void* p) { return static_cast<const uint8_t*>(p); }

// The sizes the conversions take: an empty image is done at once, a width below 2 or odd and a height
// that is not a multiple of 4 are refused. Nothing when the conversion may run.
std::optional<KEZ_ResultCode> RefuseCygmSizes(uint32_t width, uint32_t height)
{
    if (width == 0 || height == 0) return kKezDone;
    if (width < 2 || width % 2 != 0) return KezBadParameter(3);
    if (height % 4 != 0) return KezBadParameter(4);
    return std::nullopt;
}

KEZ_ResultCode ResultOf(CygmStatus status)
{
    switch (status) {
    case CygmStatus::Done: return kKezDone;
    case CygmStatus::CodeNotServed: return kKezNotImplemented;
    case CygmStatus::NoResources: return kKezOutOfMemory;
    }
    return kKezUnclassified;
}

// The checks of every CYGM entry point; `served` says which output codes the conversion serves (none
// given for the BGR8 functions), `minimumHeight` the height below which the call is done with nothing
// written.
template <class Convert>
KEZ_ResultCode CheckAndConvert(void* destination, const void* source, uint32_t width, uint32_t height,
                               std::optional<uint32_t> code, bool (*served)(uint32_t), uint32_t minimumHeight,
                               const Convert& convert)
{
    return GuardLegacy([&]() -> KEZ_ResultCode {
        if (!destination) return KezBadParameter(1);
        if (!source) return KezBadParameter(2);
        if (code && !served(*code)) return kKezNotImplemented;
        if (height < minimumHeight) return kKezDone;
        if (const auto refusal = RefuseCygmSizes(width, height)) return *refusal;
        return ResultOf(convert(Bytes(destination), Bytes(source)));
    });
}

}  // namespace
}  // namespace zlv::legacy

using namespace zlv;
using namespace zlv::legacy;

KEZ_ResultCode KEZ_IRaw8CYGMToBGR(void* destination, const void* source, uint32_t width, uint32_t height)
{
    // Below 4 rows there is no row group to convert.
    return CheckAndConvert(destination, source, width, height, std::nullopt, nullptr, 4, [&](uint8_t* d, const uint8_t* s) {
        DemosaicCygmToBgr8OneCall(d, s, width, height);
        return CygmStatus::Done;
    });
}

KEZ_ResultCode KEZ_IRaw8CYGMImageTransform(void* destination, const void* source, uint32_t width, uint32_t height,
                                           uint32_t code, uint32_t)
{
    return CheckAndConvert(destination, source, width, height, code, IsByteOrYuv422Output, 2,
                           [&](uint8_t* d, const uint8_t* s) { return DemosaicCygm(d, s, width, height, code); });
}

KEZ_ResultCode KEZ_IRaw8CYGMToBGR_3x3(void* destination, const void* source, uint32_t width, uint32_t height)
{
    return CheckAndConvert(destination, source, width, height, std::nullopt, nullptr, 0,
                           [&](uint8_t* d, const uint8_t* s) { return Demosaic3x3CygmToBgr8OneCall(d, s, width, height); });
}

KEZ_ResultCode KEZ_IRaw8CYGMImageTransform_3x3(void* destination, const void* source, uint32_t width,
                                               uint32_t height, uint32_t code, uint32_t)
{
    return CheckAndConvert(destination, source, width, height, code, IsByteOutput, 0,
                           [&](uint8_t* d, const uint8_t* s) { return Demosaic3x3Cygm(d, s, width, height, code); });
}

KEZ_ResultCode KEZ_IRaw8CYGMToBGR_Bin(void* destination, const void* source, uint32_t width, uint32_t height)
{
    return CheckAndConvert(destination, source, width, height, std::nullopt, nullptr, 0, [&](uint8_t* d, const uint8_t* s) {
        DemosaicBinCygmToBgr8OneCall(d, s, width, height);
        return CygmStatus::Done;
    });
}

KEZ_ResultCode KEZ_IRaw8CYGMImageTransform_Bin(void* destination, const void* source, uint32_t width,
                                               uint32_t height, uint32_t code)
{
    return CheckAndConvert(destination, source, width, height, code, IsByteOrYuv422Output, 0,
                           [&](uint8_t* d, const uint8_t* s) { return DemosaicBinCygm(d, s, width, height, code); });
}

KEZ_ResultCode KEZ_IRaw8CYGMToMono(void* destination, const void* source, uint32_t width, uint32_t height,
                                   uint32_t cygmPattern)
{
    return GuardLegacy([&]() -> KEZ_ResultCode {
        if (!destination) return KezBadParameter(1);
        if (!source) return KezBadParameter(2);
        if (cygmPattern < 128 || cygmPattern > 131) return KezBadParameter(5);
        if (width == 0 || height == 0) return kKezDone;
        if (width < 2) return KezBadParameter(3);
        if (height % 2 != 0) return KezBadParameter(4);
        DemosaicCygmToGreyBgr8(Bytes(destination), Bytes(source), width, height);
        return kKezDone;
    });
}
