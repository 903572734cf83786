// The CYGM exports of the newer family: every size check (-7) before the output code (-17), nothing
// written before every check has passed.
#include <zlv/zlv.h>

#include "core/export_guard.h"
#include "cygm/cygm.h"

using namespace zlv;

namespace {

// The frame that the transforms accept: both buffers, a non-zero even width, a non-zero height that is
// a multiple of 4.
bool IsAcceptedCygmFrame(const void* destination, const void* source, uint32_t width, uint32_t height)
{
    return destination && source && width != 0 && height != 0 && width % 2 == 0 && height % 4 == 0;
}

int32_t StatusOf(CygmStatus status)
{
    switch (status) {
    case CygmStatus::Done: return ZlvErrorSuccess;
    case CygmStatus::CodeNotServed: return ZlvErrorNotImplemented;
    case CygmStatus::NoResources: return ZlvErrorResources;
    }
    return ZlvErrorInternalFault;
}

uint8_t* Bytes(void* p) { return static_cast<uint8_t*>(p); }
const uint8_t* Bytes(const void* p) { return static_cast<const uint8_t*>(p); }

}  // namespace

ZlvErrorType ZlvIRaw8CYGMImageTransform(void* destination, const void* source, uint32_t width, uint32_t height,
                                        uint32_t code, uint32_t)
{
    return GuardExport([&]() -> int32_t {
        if (!IsAcceptedCygmFrame(destination, source, width, height)) return ZlvErrorBadParameter;
        return StatusOf(DemosaicCygm(Bytes(destination), Bytes(source), width, height, code));
    });
}

ZlvErrorType ZlvIRaw8CYGMToBGR(void* destination, const void* source, uint32_t width, uint32_t height)
{
    return GuardExport([&]() -> int32_t {
        if (!destination || !source || width % 2 != 0 || height % 4 != 0) return ZlvErrorBadParameter;
        // An empty image (width or height 0) has nothing to write.
        DemosaicCygmToBgr8OneCall(Bytes(destination), Bytes(source), width, height);
        return ZlvErrorSuccess;
    });
}

ZlvErrorType ZlvIRaw8CYGMImageTransform_3x3(void* destination, const void* source, uint32_t width,
                                            uint32_t height, uint32_t code, uint32_t)
{
    return GuardExport([&]() -> int32_t {
        if (!IsAcceptedCygmFrame(destination, source, width, height)) return ZlvErrorBadParameter;
        return StatusOf(Demosaic3x3Cygm(Bytes(destination), Bytes(source), width, height, code));
    });
}

ZlvErrorType ZlvIRaw8CYGMToBGR_3x3(void* destination, const void* source, uint32_t width, uint32_t height)
{
    return GuardExport([&]() -> int32_t {
        if (!IsAcceptedCygmFrame(destination, source, width, height) || height < 6) return ZlvErrorBadParameter;
        return StatusOf(Demosaic3x3CygmToBgr8OneCall(Bytes(destination), Bytes(source), width, height));
    });
}

ZlvErrorType ZlvIRaw8CYGMImageTransform_Bin(void* destination, const void* source, uint32_t width,
                                            uint32_t height, uint32_t code)
{
    return GuardExport([&]() -> int32_t {
        if (!IsAcceptedCygmFrame(destination, source, width, height)) return ZlvErrorBadParameter;
        return StatusOf(DemosaicBinCygm(Bytes(destination), Bytes(source), width, height, code));
    });
}

ZlvErrorType ZlvIRaw8CYGMToBGR_Bin(void* destination, const void* source, uint32_t width, uint32_t height)
{
    return GuardExport([&]() -> int32_t {
        // A width of 0 is refused as well: the image would have no pixel to start a row from.
        if (!IsAcceptedCygmFrame(destination, source, width, height)) return ZlvErrorBadParameter;
        DemosaicBinCygmToBgr8OneCall(Bytes(destination), Bytes(source), width, height);
        return ZlvErrorSuccess;
    });
}
