// The legacy Bayer one-calls with and without a colour-correction handle, and the handles' create and
// destroy functions: the family's checks and codes in front of the conversions the newer family runs.
#include <zlv/kez.h>

#include "colorcorrect/corrected_bayer.h"
#include "colorcorrect/registry.h"
#include "legacy/legacy_bayer_checks.h"

namespace zlv::legacy {
namespace {

using color::BayerConversion;
using color::ConversionStatus;

constexpr KEZ_ResultCode kKezBadHandle = KezBadParameter(6);  // the handle's code in all six, shift or not
// The shift is the sixth parameter of the plain Raw16 functions, so there the number fits its
// position. It equals the handle's code, but the plain functions take no handle, so a caller can
// tell which is meant from the function called.
constexpr KEZ_ResultCode kKezBadShift = KezBadParameter(6);

// NotRegistered and KindNotServed fall together, so a caller cannot tell an unknown handle from a
// registered one that does not serve this conversion.
KEZ_ResultCode ToKezStatus(ConversionStatus status)
{
    switch (status) {
    case ConversionStatus::Done: return kKezDone;
    case ConversionStatus::NotRegistered:
    case ConversionStatus::KindNotServed: return kKezBadHandle;
    case ConversionStatus::SizeNotServed: return KezBadParameter(3);  // the front end's checks exclude it
    }
    // Reached only by a status that the switch does not list. With no default label, a compiler
    // can warn when an enumerator is added and left out above.
    return kKezUnclassified;
}

// The 12Packed rows hold whole pairs and the 16-bit tail assumes them; the 8-bit sources take any width.
EvenSizes EvenSizesOf(BayerConversion conversion)
{
    // The rule is asked of the conversion itself, so the plain and the handle forms of one
    // conversion cannot disagree about odd widths.
    return color::TakesOddWidth(conversion) ? EvenSizes::None : EvenSizes::Width;
}

// Without a handle: the family's usual guard.
KEZ_ResultCode ConvertPlain(BayerConversion conversion, void* destination, const void* source, uint32_t width,
                            uint32_t height, uint32_t bayerPattern, uint32_t shift = 0)
{
    // The null last argument stands for no correction. `served` is true because the conversion
    // fixes the output format, and the shift stays 0 unless a Raw16 form supplies one.
    return CheckAndConvert(destination, source, width, height, bayerPattern, true, EvenSizesOf(conversion),
                           [&](uint32_t pattern) {
                               return ToKezStatus(color::ConvertBayer(conversion, destination, source, width,
                                                                      height, pattern, shift, nullptr));
                           });
}

// With a handle (looked up in the registry after the size checks): any exception is unclassified.
KEZ_ResultCode ConvertWithHandle(BayerConversion conversion, void* destination, const void* source, uint32_t width,
                                 uint32_t height, uint32_t bayerPattern, uint32_t shift, const void* handle)
{
    // Uses CheckThenConvert, which has no guard, so that this GuardExport is the one that sees the
    // exceptions; CheckAndConvert would let GuardLegacy handle them first, with its own codes.
    return GuardExport<KEZ_ResultCode>(
        [&] {
            // The handle is not looked at until the other checks have passed: an empty image
            // answers kKezDone even with an unregistered handle, and an odd width that is not
            // taken is reported before a bad handle.
            return CheckThenConvert(destination, source, width, height, bayerPattern, true, EvenSizesOf(conversion),
                                    [&](uint32_t pattern) {
                                        return ToKezStatus(color::ConvertBayerWithHandle(
                                            conversion, destination, source, width, height, pattern, shift, handle));
                                    });
        },
        kKezUnclassified, kKezUnclassified);
}

// The plain Raw16 forms test the shift straight after the two pointers, before the pattern.
KEZ_ResultCode ConvertRaw16Plain(BayerConversion conversion, void* destination, const void* source, uint32_t width,
                                 uint32_t height, uint32_t bayerPattern, uint32_t shift)
{
    // The pointers are part of the condition so that a null one keeps its own code: a null
    // destination with a shift of 20 falls through and answers KezBadParameter(1). With both
    // pointers set, a shift of 17 answers 6 even if the pattern is bad too, and 16 still passes.
    if (destination && source && shift > 16) return kKezBadShift;
    return ConvertPlain(conversion, destination, source, width, height, bayerPattern, shift);
}

// Nothing is stored through `handle` unless the handle was made and registered.
template <class Create>
KEZ_ResultCode CreateHandle(const float* matrix, ZlvColorCorrectionHandle* handle, Create create)
{
    // The store through `handle` follows the return of `create`, so an exception thrown there
    // leaves the caller's variable as it was. A handle received here is given back through
    // KEZ_DestroyColorCorrection.
    return GuardExport<KEZ_ResultCode>(
        [&] {
            if (!matrix) return KezBadParameter(1);
            if (!handle) return KezBadParameter(2);
            *handle = create(matrix);
            return kKezDone;
        },
        kKezUnclassified, kKezUnclassified);
}

}  // namespace
}  // namespace zlv::legacy

using namespace zlv;
using namespace zlv::legacy;

KEZ_ResultCode KEZ_Raw8ToBGR(void* destination, const void* source, uint32_t width, uint32_t height,
                             uint32_t bayerPattern)
{
    return ConvertPlain(BayerConversion::Raw8ToBgr8, destination, source, width, height, bayerPattern);
}

KEZ_ResultCode KEZ_Raw8ToY8(void* destination, const void* source, uint32_t width, uint32_t height,
                            uint32_t bayerPattern)
{
    return ConvertPlain(BayerConversion::Raw8ToY8, destination, source, width, height, bayerPattern);
}

KEZ_ResultCode KEZ_Raw12ToBGR(void* destination, const void* source, uint32_t width, uint32_t height,
                              uint32_t bayerPattern)
{
    // 12Packed input needs an even width, so 5x4 answers KezBadParameter(3), whereas KEZ_Raw8ToBGR
    // takes it.
    return ConvertPlain(BayerConversion::Raw12ToBgr8, destination, source, width, height, bayerPattern);
}

KEZ_ResultCode KEZ_Raw12ToBGR16(void* destination, const void* source, uint32_t width, uint32_t height,
                                uint32_t bayerPattern)
{
    return ConvertPlain(BayerConversion::Raw12ToBgr16, destination, source, width, height, bayerPattern);
}

KEZ_ResultCode KEZ_Raw16ToBGR16(void* destination, const void* source, uint32_t width, uint32_t height,
                                uint32_t bayerPattern, uint32_t shift)
{
    // Goes through ConvertRaw16Plain, not straight to ConvertPlain, so that the shift is tested
    // ahead of the pattern and the sizes.
    return ConvertRaw16Plain(BayerConversion::Raw16ToBgr16, destination, source, width, height, bayerPattern, shift);
}

KEZ_ResultCode KEZ_Raw16ToY16(void* destination, const void* source, uint32_t width, uint32_t height,
                              uint32_t bayerPattern, uint32_t shift)
{
    return ConvertRaw16Plain(BayerConversion::Raw16ToY16, destination, source, width, height, bayerPattern, shift);
}

KEZ_ResultCode KEZ_Raw8ToBGR_CC(void* destination, const void* source, uint32_t width, uint32_t height,
                                uint32_t bayerPattern, ZlvColorCorrectionHandle handle)
{
    // The literal 0 is the shift, which only the Raw16 forms expose; it stands before the handle
    // in the argument order.
    return ConvertWithHandle(BayerConversion::Raw8ToBgr8, destination, source, width, height, bayerPattern, 0,
                             handle);
}

KEZ_ResultCode KEZ_Raw8ToY8_CC(void* destination, const void* source, uint32_t width, uint32_t height,
                               uint32_t bayerPattern, ZlvColorCorrectionHandle handle)
{
    return ConvertWithHandle(BayerConversion::Raw8ToY8, destination, source, width, height, bayerPattern, 0, handle);
}

KEZ_ResultCode KEZ_Raw12ToBGR_CC(void* destination, const void* source, uint32_t width, uint32_t height,
                                 uint32_t bayerPattern, ZlvColorCorrectionHandle handle)
{
    return ConvertWithHandle(BayerConversion::Raw12ToBgr8, destination, source, width, height, bayerPattern, 0,
                             handle);
}

KEZ_ResultCode KEZ_Raw12ToBGR16_CC(void* destination, const void* source, uint32_t width, uint32_t height,
                                   uint32_t bayerPattern, ZlvColorCorrectionHandle handle)
{
    return ConvertWithHandle(BayerConversion::Raw12ToBgr16, destination, source, width, height, bayerPattern, 0,
                             handle);
}

KEZ_ResultCode KEZ_Raw16ToBGR16_CC(void* destination, const void* source, uint32_t width, uint32_t height,
                                   uint32_t bayerPattern, uint32_t shift, ZlvColorCorrectionHandle handle)
{
    // The handle is the seventh parameter here, yet a bad one answers 6 as in the forms without a
    // shift.
    return ConvertWithHandle(BayerConversion::Raw16ToBgr16, destination, source, width, height, bayerPattern, shift,
                             handle);
}

KEZ_ResultCode KEZ_Raw16ToY16_CC(void* destination, const void* source, uint32_t width, uint32_t height,
                                 uint32_t bayerPattern, uint32_t shift, ZlvColorCorrectionHandle handle)
{
    return ConvertWithHandle(BayerConversion::Raw16ToY16, destination, source, width, height, bayerPattern, shift,
                             handle);
}

KEZ_ResultCode KEZ_CreateColorCorrectionMatrix_Int8(const float* matrix, ZlvColorCorrectionHandle* handle)
{
    // The two create functions differ only in the functor maker they pass; null checks, guard and
    // result codes are those of CreateHandle.
    return CreateHandle(matrix, handle, color::CreateMatrixInt8Functor);
}

KEZ_ResultCode KEZ_CreateColorCorrectionMatrix_Int16(const float* matrix, ZlvColorCorrectionHandle* handle)
{
    return CreateHandle(matrix, handle, color::CreateMatrixInt16Functor);
}

KEZ_ResultCode KEZ_DestroyColorCorrection(ZlvColorCorrectionHandle handle)
{
    // The handle is not tested for null first: what the registry says of it decides the result,
    // and an unregistered one is reported as the first parameter.
    return GuardLegacy([&] {
        switch (color::DestroyCorrectionFunctor(handle)) {
        case color::DestroyResult::Destroyed: return kKezDone;
        case color::DestroyResult::NotRegistered: return KezBadParameter(1);
        case color::DestroyResult::Failed: return kKezAborted;
        }
        // Only a result outside the three cases gets here.
        return kKezUnclassified;
    });
}
