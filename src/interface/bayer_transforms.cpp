// The newer family's Bayer transforms and one-calls: 8-bit by the 2x2 window, the 3x3 interpolation and
// the integer demosaics, 16-bit words, containers and packed samples.
#include <zlv/zlv.h>

#include "bayer/bayer_pattern.h"
#include "bayer/raw16.h"
#include "bayer/raw8.h"
#include "bayer/raw8_3x3.h"
#include "bayer/raw8_integer.h"
#include "bayer/raw_packed.h"
#include "bayer16/raw16ex.h"
#include "core/export_guard.h"
#include "core/output_format.h"
#include "interface/image_entries.h"

namespace zlv {
namespace {

// A kernel reports false when it does not serve the output code, so callers run their parameter
// tests first and false can only come to mean "not implemented".
int32_t Served(bool converted) { return converted ? ZlvErrorSuccess : ZlvErrorNotImplemented; }

// The two overloads keep the constness of the argument: a source held in a Frame comes out as
// const bytes, while a plain void* stays writable for the kernels that need it so.
uint8_t* Bytes(void* p) { return static_cast<uint8_t*>(p); }
const uint8_t* Bytes(const void* p) { return static_cast<const uint8_t*>(p); }

// The sizes of an accepted Bayer frame (its buffers are not null).
bool IsAcceptedBayerSize(const Frame& f) { return IsAcceptedBayerFrame(f.destination, f.source, f.width, f.height); }

// Null buffers first, among the other refusals of an accepted frame.
template <class Transform>
ZlvErrorType TransformImage(void* destination, const void* source, uint32_t width, uint32_t height,
                            const Transform& transform)
{
    // The explicit int32_t result lets the lambda return both an error constant and the
    // transform's int32_t, which a deduced return type would not allow if the two types differ.
    return GuardExport([&]() -> int32_t {
        // Tested before the transform runs, so a null buffer gives ZlvErrorBadParameter even when
        // the output code or the parameters would also be refused.
        if (!destination || !source) return ZlvErrorBadParameter;
        return transform(Frame{destination, source, width, height});
    });
}

// The BitsUsed that a container output code requires; 0: any.
constexpr uint32_t RequiredBitsUsed(uint32_t code)
{
    // The table is indexed without a range test here, so the code must already be known to be
    // valid; TransformRaw16Container calls this only after IsContainerBayerOutput has accepted it.
    return IsByteOutput(code) ? 0 : kOutputFormats[code].bits;
}

// The colour outputs of the samples' own depth require the source to use all `bits`; no other output
// looks at bitsUsed.
constexpr bool NeedsBitsUsed(uint32_t code, unsigned bits)
{
    // The range test comes first and guards both table reads, since the code arrives straight from
    // the caller. With bits = 12, a three-channel 12-bit output gives true; an 8-bit or a
    // single-channel output gives false.
    return code < kOutputFormatCount && kOutputFormats[code].channels >= 3 && kOutputFormats[code].bits == bits;
}

}  // namespace

// Size and pattern are judged before the code, so a call that is wrong in both ways gets
// ZlvErrorBadParameter, not ZlvErrorNotImplemented. The caller's pattern is translated by
// ExchangeBayerPattern only once it has been accepted.
int32_t TransformRaw8(const Frame& f, uint32_t code, uint32_t bayerPattern)
{
    if (!IsAcceptedBayerSize(f) || !IsAcceptedBayerPattern(bayerPattern)) return ZlvErrorBadParameter;
    return Served(DemosaicRaw8(Bytes(f.destination), Bytes(f.source), f.width, f.height, code,
                               ExchangeBayerPattern(bayerPattern)));
}

// Keeps the same order of refusals as TransformRaw8; only the kernel differs, and with it the set
// of codes that can end in "not implemented".
int32_t TransformRaw8By3x3(const Frame& f, uint32_t code, uint32_t bayerPattern)
{
    if (!IsAcceptedBayerSize(f) || !IsAcceptedBayerPattern(bayerPattern)) return ZlvErrorBadParameter;
    return Served(Demosaic3x3Raw8(Bytes(f.destination), Bytes(f.source), f.width, f.height, code,
                                  ExchangeBayerPattern(bayerPattern)));
}

int32_t TransformRaw8ByInteger(IntegerDemosaic kind, const Frame& f, uint32_t code, uint32_t bayerPattern)
{
    // The size is tested apart from the pattern because the answer to a bad pattern depends on the
    // kind. A bad size therefore gives ZlvErrorBadParameter for every kind, even when the pattern
    // is unknown too.
    if (!IsAcceptedBayerSize(f)) return ZlvErrorBadParameter;
    // Unlike its two siblings, the YUV 4:2:2 variant answers a pattern it does not know with "not
    // implemented".
    if (!IsAcceptedBayerPattern(bayerPattern))
        return kind == IntegerDemosaic::Yuv422 ? ZlvErrorNotImplemented : ZlvErrorBadParameter;
    // Any kind other than Jqrt and Jqrtv falls through to ChromaMean::Pair, so a new enumerator
    // would silently take the YUV 4:2:2 mean unless it is added here.
    const ChromaMean mean = kind == IntegerDemosaic::Jqrt    ? ChromaMean::Four
                            : kind == IntegerDemosaic::Jqrtv ? ChromaMean::Eight
                                                             : ChromaMean::Pair;
    // The kernel takes the source through a non-const pointer, while Frame holds it as const. The
    // exported functions that lead here take a plain void* source, so the cast only undoes what
    // Frame added; any other caller must likewise hand in a writable buffer.
    switch (DemosaicRaw8ThroughYuv(mean, Bytes(f.destination), const_cast<uint8_t*>(Bytes(f.source)), f.width,
                                   f.height, code, ExchangeBayerPattern(bayerPattern))) {
    case ThroughYuvResult::Done: return ZlvErrorSuccess;
    case ThroughYuvResult::CodeNotServed: return ZlvErrorNotImplemented;
    // Every result other than Done and CodeNotServed is reported as a lack of resources.
    default: return ZlvErrorResources;
    }
}

// The source goes on as an untyped pointer, unlike in the 8-bit transforms; the kernel decides how
// to read its words.
int32_t TransformRaw16(const Frame& f, uint32_t code, uint32_t bayerPattern)
{
    if (!IsAcceptedBayerSize(f) || !IsAcceptedBayerPattern(bayerPattern)) return ZlvErrorBadParameter;
    return Served(DemosaicRaw16(Bytes(f.destination), f.source, f.width, f.height, code,
                                ExchangeBayerPattern(bayerPattern)));
}

// The order of the tests fixes which error a call with several faults gets: null parameters or a
// bad size, then the alignment, the output code, the used bits and last the byte order.
int32_t TransformRaw16Container(const Frame& f, uint32_t code, const Container16Params* parameters)
{
    // The null test of the parameters has to stay first, as every later step reads through the
    // pointer.
    if (!parameters || !IsAcceptedBayerSize(f)) return ZlvErrorBadParameter;
    const uint32_t pattern = ExchangeBayerPattern(parameters->BayerPattern);  // not range-tested
    if (parameters->Alignment > 1) return ZlvErrorNotImplemented;
    // Alignment 1 turns the unused bits of a 16-bit word into a shift: 12 used bits give 4, 10
    // give 6 and 16 give 0. Alignment 0 gives no shift whatever BitsUsed holds.
    const uint32_t shift = parameters->Alignment == 1 ? 16 - parameters->BitsUsed : 0;  // modulo 2^32
    if (!IsContainerBayerOutput(code)) return ZlvErrorNotImplemented;
    const uint32_t required = RequiredBitsUsed(code);
    // Byte outputs have a requirement of 0 and pass with any BitsUsed; the others must match the
    // table exactly, so a 12-bit output refuses a source of 10 used bits.
    if (required != 0 && parameters->BitsUsed != required) return ZlvErrorNotImplemented;
    const uint32_t byteOrder = parameters->Endianness;
    if (byteOrder > 1) return ZlvErrorInternalFault;
    const bool converted =
        DemosaicContainerWords(f.destination, f.source, f.width, f.height, code, pattern, shift, byteOrder == 1);
    // Served is not used here: the code was accepted above, so a kernel that still declines it
    // counts as an internal fault and not as an unserved code.
    return converted ? ZlvErrorSuccess : ZlvErrorInternalFault;
}

// The value of bitsUsed serves only the test against the sample depth and never reaches the
// kernel.
int32_t TransformPackedBayer(PackedBayer packing, const Frame& f, uint32_t code, uint32_t bayerPattern,
                             uint32_t bitsUsed)
{
    if (!IsAcceptedBayerSize(f) || !IsAcceptedBayerPattern(bayerPattern)) return ZlvErrorBadParameter;
    const unsigned sampleBits = packing == PackedBayer::Raw10p ? 10 : 12;
    // For a 12-bit packing with bitsUsed 10, a 12-bit colour output is refused, while an 8-bit one
    // goes on to the kernel.
    if (NeedsBitsUsed(code, sampleBits) && bitsUsed != sampleBits) return ZlvErrorNotImplemented;
    // The three kernels must share one signature for this choice to compile. Raw10p is the
    // fallback branch here, whereas 12 is the fallback for sampleBits, so a new packing needs both
    // lines changed.
    const auto kernel = packing == PackedBayer::Raw12Packed ? DemosaicRaw12Packed
                        : packing == PackedBayer::Raw12p    ? DemosaicRaw12p
                                                            : DemosaicRaw10p;
    return Served(kernel(Bytes(f.destination), Bytes(f.source), f.width, f.height, code,
                         ExchangeBayerPattern(bayerPattern)));
}

}  // namespace zlv

using namespace zlv;

ZlvErrorType ZlvRaw8ImageTransform(void* destination, const void* source, uint32_t width, uint32_t height,
                                   uint32_t code, uint32_t bayerPattern)
{
    return TransformImage(destination, source, width, height,
                          [&](const Frame& f) { return TransformRaw8(f, code, bayerPattern); });
}

ZlvErrorType ZlvRaw8ImageTransform_3x3(void* destination, const void* source, uint32_t width, uint32_t height,
                                       uint32_t code, uint32_t bayerPattern)
{
    return TransformImage(destination, source, width, height,
                          [&](const Frame& f) { return TransformRaw8By3x3(f, code, bayerPattern); });
}

ZlvErrorType ZlvRaw8ImageTransform_IntJQRT(void* destination, void* source, uint32_t width, uint32_t height,
                                           uint32_t code, uint32_t bayerPattern)
{
    return TransformImage(destination, source, width, height, [&](const Frame& f) {
        return TransformRaw8ByInteger(IntegerDemosaic::Jqrt, f, code, bayerPattern);
    });
}

ZlvErrorType ZlvRaw8ImageTransform_IntJQRTV(void* destination, void* source, uint32_t width, uint32_t height,
                                            uint32_t code, uint32_t bayerPattern)
{
    return TransformImage(destination, source, width, height, [&](const Frame& f) {
        return TransformRaw8ByInteger(IntegerDemosaic::Jqrtv, f, code, bayerPattern);
    });
}

// An unknown pattern gives ZlvErrorNotImplemented here, but ZlvErrorBadParameter in the two other
// integer transforms.
ZlvErrorType ZlvRaw8ImageTransform_IntYUV422(void* destination, void* source, uint32_t width, uint32_t height,
                                             uint32_t code, uint32_t bayerPattern)
{
    return TransformImage(destination, source, width, height, [&](const Frame& f) {
        return TransformRaw8ByInteger(IntegerDemosaic::Yuv422, f, code, bayerPattern);
    });
}

ZlvErrorType ZlvRaw16ImageTransform(void* destination, const void* source, uint32_t width, uint32_t height,
                                    uint32_t code, uint32_t bayerPattern)
{
    return TransformImage(destination, source, width, height,
                          [&](const Frame& f) { return TransformRaw16(f, code, bayerPattern); });
}

// The same transform under a C++ symbol.
ZlvErrorType ZlvRaw16ImageTransform_CC(void* destination, const void* source, unsigned int width, unsigned int height,
                                       unsigned int code, unsigned int bayerPattern)
{
    return TransformImage(destination, source, width, height,
                          [&](const Frame& f) { return TransformRaw16(f, code, bayerPattern); });
}

// The parameters pointer may be null: TransformRaw16Container answers that with
// ZlvErrorBadParameter, after the buffers have been tested.
ZlvErrorType ZlvRaw16ImageTransformEx(void* destination, const void* source, uint32_t width, uint32_t height,
                                      uint32_t code, const Container16Params* parameters)
{
    return TransformImage(destination, source, width, height,
                          [&](const Frame& f) { return TransformRaw16Container(f, code, parameters); });
}

ZlvErrorType ZlvRaw12ImageTransform(void* destination, const void* source, uint32_t width, uint32_t height,
                                    uint32_t code, uint32_t bayerPattern, uint32_t bitsUsed)
{
    return TransformImage(destination, source, width, height, [&](const Frame& f) {
        return TransformPackedBayer(PackedBayer::Raw12Packed, f, code, bayerPattern, bitsUsed);
    });
}

ZlvErrorType ZlvRaw12pImageTransform(void* destination, const void* source, uint32_t width, uint32_t height,
                                     uint32_t code, uint32_t bayerPattern, uint32_t bitsUsed)
{
    return TransformImage(destination, source, width, height, [&](const Frame& f) {
        return TransformPackedBayer(PackedBayer::Raw12p, f, code, bayerPattern, bitsUsed);
    });
}

ZlvErrorType ZlvRaw10pImageTransform(void* destination, const void* source, uint32_t width, uint32_t height,
                                     uint32_t code, uint32_t bayerPattern, uint32_t bitsUsed)
{
    return TransformImage(destination, source, width, height, [&](const Frame& f) {
        return TransformPackedBayer(PackedBayer::Raw10p, f, code, bayerPattern, bitsUsed);
    });
}

// The one-calls: the frame and pattern tests of the transforms, then one kernel.
namespace {

// The output format is fixed by the kernel, so there is no code to refuse: once frame and pattern
// are accepted, the call reports success. The kernel's lambda receives the exchanged pattern, not
// the caller's.
template <class Convert>
ZlvErrorType ConvertBayerOneCall(void* destination, const void* source, uint32_t width, uint32_t height,
                                 uint32_t bayerPattern, const Convert& convert)
{
    return GuardExport([&]() -> int32_t {
        if (!IsAcceptedBayerFrame(destination, source, width, height) || !IsAcceptedBayerPattern(bayerPattern))
            return ZlvErrorBadParameter;
        convert(ExchangeBayerPattern(bayerPattern));
        return ZlvErrorSuccess;
    });
}

using InPlaceOneCall = void (*)(uint8_t*, uint8_t*, uint32_t, uint32_t, uint32_t);

// The lambda captures this function's own non-const source, so the kernel gets a writable pointer
// without a cast although ConvertBayerOneCall sees the source as const.
ZlvErrorType ConvertIntegerOneCall(InPlaceOneCall kernel, void* destination, void* source, uint32_t width,
                                   uint32_t height, uint32_t bayerPattern)
{
    return ConvertBayerOneCall(destination, source, width, height, bayerPattern, [&](uint32_t pattern) {
        kernel(Bytes(destination), Bytes(source), width, height, pattern);
    });
}

}  // namespace

ZlvErrorType ZlvRaw8ToBGR_3x3(void* destination, const void* source, uint32_t width, uint32_t height,
                              uint32_t bayerPattern)
{
    return ConvertBayerOneCall(destination, source, width, height, bayerPattern, [&](uint32_t pattern) {
        Demosaic3x3Raw8ToBgr8OneCall(Bytes(destination), Bytes(source), width, height, pattern);
    });
}

// The pattern is still tested and handed to the kernel, so an unknown one is refused even though
// the output is grey.
ZlvErrorType ZlvRaw8ToBGR_mono(void* destination, const void* source, uint32_t width, uint32_t height,
                               uint32_t bayerPattern)
{
    return ConvertBayerOneCall(destination, source, width, height, bayerPattern, [&](uint32_t pattern) {
        DemosaicRaw8ToGreyBgr8(Bytes(destination), Bytes(source), width, height, pattern);
    });
}

ZlvErrorType ZlvRaw16ToBGR(void* destination, const void* source, uint32_t width, uint32_t height,
                           uint32_t bayerPattern)
{
    return ConvertBayerOneCall(destination, source, width, height, bayerPattern, [&](uint32_t pattern) {
        DemosaicRaw16ToBgr8OneCall(Bytes(destination), source, width, height, pattern);
    });
}

ZlvErrorType ZlvRaw8ToBGR_IntJQRT(void* destination, void* source, uint32_t width, uint32_t height,
                                  uint32_t bayerPattern)
{
    return ConvertIntegerOneCall(DemosaicRaw8ToBgr8IntJqrt, destination, source, width, height, bayerPattern);
}

ZlvErrorType ZlvRaw8ToBGR_IntJQRTV(void* destination, void* source, uint32_t width, uint32_t height,
                                   uint32_t bayerPattern)
{
    return ConvertIntegerOneCall(DemosaicRaw8ToBgr8IntJqrtv, destination, source, width, height, bayerPattern);
}

// Unlike ZlvRaw8ImageTransform_IntYUV422, this call answers an unknown pattern with
// ZlvErrorBadParameter, because the shared one-call test makes no exception for the kind.
ZlvErrorType ZlvRaw8ToBGR_IntYUV422(void* destination, void* source, uint32_t width, uint32_t height,
                                    uint32_t bayerPattern)
{
    return ConvertIntegerOneCall(DemosaicRaw8ToBgr8IntYuv422, destination, source, width, height, bayerPattern);
}
