// One-call Bayer converters with and without a colour-correction handle, and the handles' create and
// destroy functions. Every refusal is ZlvErrorBadParameter and comes before anything is written.
#include <zlv/zlv.h>

#include "bayer/bayer_pattern.h"
#include "colorcorrect/corrected_bayer.h"
#include "colorcorrect/registry.h"
#include "core/export_guard.h"

using namespace zlv;
using zlv::color::BayerConversion;
using zlv::color::ConversionStatus;

namespace {

// Non-null buffers, a non-zero even width and height, a known pattern; 12Packed to BGR8 without a
// handle also wants four columns.
bool IsAcceptedOneCall(const void* destination, const void* source, uint32_t width, uint32_t height,
                       uint32_t pattern)
{
    return IsAcceptedBayerFrame(destination, source, width, height) && IsAcceptedBayerPattern(pattern);
}

int32_t ToZlvStatus(ConversionStatus status)
{
    return status == ConversionStatus::Done ? ZlvErrorSuccess : ZlvErrorBadParameter;
}

int32_t ConvertPlain(BayerConversion conversion, void* destination, const void* source, uint32_t width,
                     uint32_t height, uint32_t pattern, uint32_t shift = 0)
{
    return GuardExport([&]() -> int32_t {
        if (!IsAcceptedOneCall(destination, source, width, height, pattern)) return ZlvErrorBadParameter;
        return ToZlvStatus(color::ConvertBayer(conversion, destination, source, width, height,
                                               ExchangeBayerPattern(pattern), shift, nullptr));
    });
}

// A kind that does not serve the conversion, or a handle that is not registered, gives
// ZlvErrorBadParameter; any exception ZlvErrorInternalFault.
int32_t ConvertWithHandle(BayerConversion conversion, void* destination, const void* source, uint32_t width,
                          uint32_t height, uint32_t pattern, uint32_t shift, const void* handle)
{
    return GuardExport(
        [&]() -> int32_t {
            if (!IsAcceptedOneCall(destination, source, width, height, pattern)) return ZlvErrorBadParameter;
            return ToZlvStatus(color::ConvertBayerWithHandle(conversion, destination, source, width, height,
                                                             ExchangeBayerPattern(pattern), shift, handle));
        },
        ZlvErrorInternalFault, ZlvErrorInternalFault);
}

template <class Create>
int32_t CreateHandle(const float* matrix, ZlvColorCorrectionHandle* handle, Create create)
{
    return GuardExport(
        [&]() -> int32_t {
            if (!matrix || !handle) return ZlvErrorBadParameter;
            *handle = create(matrix);
            return ZlvErrorSuccess;
        },
        ZlvErrorInternalFault, ZlvErrorInternalFault);
}

}  // namespace

ZlvErrorType ZlvRaw8ToBGR(void* destination, const void* source, uint32_t width, uint32_t height,
                          uint32_t bayerPattern)
{
    return ConvertPlain(BayerConversion::Raw8ToBgr8, destination, source, width, height, bayerPattern);
}

ZlvErrorType ZlvRaw8ToY8(void* destination, const void* source, uint32_t width, uint32_t height,
                         uint32_t bayerPattern)
{
    return ConvertPlain(BayerConversion::Raw8ToY8, destination, source, width, height, bayerPattern);
}

ZlvErrorType ZlvRaw12ToBGR(void* destination, const void* source, uint32_t width, uint32_t height,
                           uint32_t bayerPattern)
{
    if (width < 4) return ZlvErrorBadParameter;
    return ConvertPlain(BayerConversion::Raw12ToBgr8, destination, source, width, height, bayerPattern);
}

ZlvErrorType ZlvRaw12ToBGR16(void* destination, const void* source, uint32_t width, uint32_t height,
                             uint32_t bayerPattern)
{
    return ConvertPlain(BayerConversion::Raw12ToBgr16, destination, source, width, height, bayerPattern);
}

ZlvErrorType ZlvRaw16ToBGR16(void* destination, const void* source, uint32_t width, uint32_t height,
                             uint32_t bayerPattern, uint32_t shift)
{
    if (shift > 16) return ZlvErrorBadParameter;
    return ConvertPlain(BayerConversion::Raw16ToBgr16, destination, source, width, height, bayerPattern, shift);
}

ZlvErrorType ZlvRaw16ToY16(void* destination, const void* source, uint32_t width, uint32_t height,
                           uint32_t bayerPattern, uint32_t shift)
{
    if (shift > 16) return ZlvErrorBadParameter;
    return ConvertPlain(BayerConversion::Raw16ToY16, destination, source, width, height, bayerPattern, shift);
}

ZlvErrorType ZlvRaw8ToBGR_CC(void* destination, const void* source, uint32_t width, uint32_t height,
                             uint32_t bayerPattern, ZlvColorCorrectionHandle handle)
{
    return ConvertWithHandle(BayerConversion::Raw8ToBgr8, destination, source, width, height, bayerPattern, 0,
                             handle);
}

ZlvErrorType ZlvRaw8ToY8_CC(void* destination, const void* source, uint32_t width, uint32_t height,
                            uint32_t bayerPattern, ZlvColorCorrectionHandle handle)
{
    return ConvertWithHandle(BayerConversion::Raw8ToY8, destination, source, width, height, bayerPattern, 0,
                             handle);
}

ZlvErrorType ZlvRaw12ToBGR_CC(void* destination, const void* source, uint32_t width, uint32_t height,
                              uint32_t bayerPattern, ZlvColorCorrectionHandle handle)
{
    return ConvertWithHandle(BayerConversion::Raw12ToBgr8, destination, source, width, height, bayerPattern, 0,
                             handle);
}

ZlvErrorType ZlvRaw12ToBGR16_CC(void* destination, const void* source, uint32_t width, uint32_t height,
                                uint32_t bayerPattern, ZlvColorCorrectionHandle handle)
{
    return ConvertWithHandle(BayerConversion::Raw12ToBgr16, destination, source, width, height, bayerPattern, 0,
                             handle);
}

ZlvErrorType ZlvRaw16ToBGR16_CC(void* destination, const void* source, uint32_t width, uint32_t height,
                                uint32_t bayerPattern, uint32_t shift, ZlvColorCorrectionHandle handle)
{
    return ConvertWithHandle(BayerConversion::Raw16ToBgr16, destination, source, width, height, bayerPattern,
                             shift, handle);
}

ZlvErrorType ZlvRaw16ToY16_CC(void* destination, const void* source, uint32_t width, uint32_t height,
                              uint32_t bayerPattern, uint32_t shift, ZlvColorCorrectionHandle handle)
{
    return ConvertWithHandle(BayerConversion::Raw16ToY16, destination, source, width, height, bayerPattern,
                             shift, handle);
}

ZlvErrorType ZlvCreateColorCorrectionMatrix_Int8(const float* matrix, ZlvColorCorrectionHandle* handle)
{
    return CreateHandle(matrix, handle, color::CreateMatrixInt8Functor);
}

ZlvErrorType ZlvCreateColorCorrectionMatrix_Int16(const float* matrix, ZlvColorCorrectionHandle* handle)
{
    return CreateHandle(matrix, handle, color::CreateMatrixInt16Functor);
}

ZlvErrorType ZlvDestroyColorCorrection(ZlvColorCorrectionHandle handle)
{
    return GuardExport([&]() -> int32_t {
        switch (color::DestroyCorrectionFunctor(handle)) {
        case color::DestroyResult::Destroyed: return ZlvErrorSuccess;
        case color::DestroyResult::NotRegistered:
        case color::DestroyResult::Failed: return ZlvErrorBadParameter;
        }
        return ZlvErrorInternalFault;
    });
}
