// The legacy Bayer transforms, integer demosaics and Bayer one-calls: the family's own checks and codes in
// front of the kernels that the newer family runs.
#include <zlv/kez.h>

#include "bayer/bayer_pattern.h"
#include "bayer/raw16.h"
#include "bayer/raw8.h"
#include "bayer/raw8_3x3.h"
#include "bayer/raw8_integer.h"
#include "bayer/raw_packed.h"
#include "bayer16/raw16ex.h"
#include "convert/yuv_tables.h"
#include "convert/mono_words.h"
#include "core/output_format.h"
#include "legacy/legacy_bayer_checks.h"

namespace zlv::legacy {
namespace {

// A kernel that serves the code it is given, or says it does not.
KEZ_ResultCode Served(bool converted) { return converted ? kKezDone : kKezNotImplemented; }

using PackedKernel = bool (*)(uint8_t*, const uint8_t*, size_t, size_t, uint32_t, uint32_t);

// 12p and 10p: the 8-bit outputs of the newer family's kernel, and the Mono16 outputs of this family.
KEZ_ResultCode TransformBitStream(PackedKernel eightBit, PackedKernel mono16, void* destination, const void* source,
                                  uint32_t width, uint32_t height, uint32_t code, uint32_t bayerPattern)
{
    // The output code is judged here, before the call, but only as a bool: CheckThenConvert
    // reports it after the pointers and the pattern, so a null source with an unserved code still
    // answers KezBadParameter(2).
    return CheckAndConvert(destination, source, width, height, bayerPattern, IsByteOrMono16Output(code),
                           EvenSizes::None, [&](uint32_t pattern) {
                               // By now the code is one that IsByteOrMono16Output accepts. Mono16
                               // codes go to the kernel of this family and the rest to the shared
                               // 8-bit one, which may still decline a code by returning false;
                               // Served turns that into kKezNotImplemented.
                               const PackedKernel kernel = IsMonoWordOutputOf<16>(code) ? mono16 : eightBit;
                               return Served(kernel(static_cast<uint8_t*>(destination),
                                                    static_cast<const uint8_t*>(source), width, height, code, pattern));
                           });
}

// `source` is not const here because the kernel takes it as writable bytes; keep it so through the
// public functions, and do not count on the source being unchanged after the call.
KEZ_ResultCode TransformThroughYuv(ChromaMean mean, void* destination, void* source, uint32_t width,
                                   uint32_t height, uint32_t code, uint32_t bayerPattern)
{
    // Each half of the intermediate holds whole rows of pixel pairs, so an odd height would leave the last
    // row unwritten: it is refused as an odd width is.
    return CheckAndConvert(
        destination, source, width, height, bayerPattern, IsIntegerDemosaicCode(code), EvenSizes::WidthAndHeight,
        [&](uint32_t pattern) {
            // The kernel has three kinds of outcome, so a bool and Served would not do: a failed
            // scratch allocation must reach the caller as kKezOutOfMemory and not as an unserved
            // code.
            switch (DemosaicRaw8ThroughYuv(mean, static_cast<uint8_t*>(destination),
                                           static_cast<uint8_t*>(source), width, height, code, pattern)) {
            case ThroughYuvResult::Done: return kKezDone;
            case ThroughYuvResult::NoScratch: return kKezOutOfMemory;
            default: return kKezNotImplemented;
            }
        });
}

using InPlaceOneCall = void (*)(uint8_t*, uint8_t*, uint32_t, uint32_t, uint32_t);

// The one-call halves hold whole pixel pairs and cover the whole image, so both sizes are even.
KEZ_ResultCode DemosaicThroughYuvToBgr8(InPlaceOneCall kernel, void* destination, void* source, uint32_t width,
                                        uint32_t height, uint32_t bayerPattern)
{
    // These calls have no output code, the format being fixed, so `served` is simply true. With
    // even sizes demanded, 5x4 gives KezBadParameter(3), 4x5 gives KezBadParameter(4), and 0x5 is
    // done, since the test for an empty image comes before those for odd sizes.
    return CheckAndConvert(destination, source, width, height, bayerPattern, true, EvenSizes::WidthAndHeight,
                           [&](uint32_t pattern) {
                               kernel(static_cast<uint8_t*>(destination),
                                      static_cast<uint8_t*>(source), width, height, pattern);
                               // The kernel returns nothing, so coming back at all counts as
                               // success; an exception is left to the guard in CheckAndConvert.
                               return kKezDone;
                           });
}

// Repeats the checks by hand, because the pattern arrives inside the record and there is no
// argument for CheckThenConvert to test. It has no guard of its own: call it only from inside
// GuardLegacy, as the public function does.
KEZ_ResultCode TransformRaw16Ex(void* destination, const void* source, uint32_t width, uint32_t height, uint32_t code,
                                const Container16Params* parameters)
{
    if (!destination) return KezBadParameter(1);
    if (!source) return KezBadParameter(2);
    if (!parameters) return KezBadParameter(6);
    // Works on a local copy, so the values that pass the checks below are the very ones the kernel
    // is given.
    const Container16Params record = *parameters;
    const uint32_t pattern = ExchangeBayerPattern(record.BayerPattern);  // any value: its two low bits count
    if (record.Alignment > 1) return kKezNotImplemented;
    // Words aligned to the high end carry their unused bits at the bottom: with Alignment 1,
    // BitsUsed 12 gives a shift of 4 and BitsUsed 16 gives 0. BitsUsed 20 wraps to 4294967292,
    // which is then put to IsAcceptedContainerShift like any other value. With Alignment 0,
    // BitsUsed has no influence.
    const uint32_t shift = record.Alignment == 1 ? 16 - record.BitsUsed : 0;  // modulo 2^32
    // This and the other record checks stand before the sizes, so an empty image with an unserved
    // code or Endianness is answered with kKezNotImplemented, not kKezDone.
    if (!IsContainerMonoOutput(code)) return kKezNotImplemented;
    if (record.Endianness > 1) return kKezNotImplemented;
    if (!IsAcceptedContainerShift(shift)) return kKezNotImplemented;
    // The test is whether the optional holds a value, not what the value is: an empty image comes
    // back as a held kKezDone and ends the call here too.
    if (const auto refusal = RefuseSizes(width, height, EvenSizes::None)) return *refusal;
    // Endianness can only be 0 or 1 at this point, so a single flag carries it without loss.
    return Served(DemosaicContainerWords(destination, source, width, height, code, pattern, shift,
                                         record.Endianness == 1));
}

}  // namespace
}  // namespace zlv::legacy

using namespace zlv;
using namespace zlv::legacy;

// A bad pattern answers KezBadParameter(5) although it is the sixth argument here. The fifth, the
// output code, never uses that number: an unserved one answers kKezNotImplemented, so the two stay
// distinct.
KEZ_ResultCode KEZ_Raw8ImageTransform(void* destination, const void* source, uint32_t width, uint32_t height,
                                      uint32_t code, uint32_t bayerPattern)
{
    // YUV 4:2:2 stores pixel pairs; the other outputs take an odd width.
    const EvenSizes even = code == OutputYuv422 ? EvenSizes::Width : EvenSizes::None;
    // The width rule depends on the code: a 5x4 image is refused with KezBadParameter(3) for
    // OutputYuv422, but goes on to the kernel for the other served outputs.
    return CheckAndConvert(destination, source, width, height, bayerPattern, IsRaw8DemosaicOutput(code), even,
                           [&](uint32_t pattern) {
                               return Served(DemosaicRaw8(static_cast<uint8_t*>(destination),
                                                          static_cast<const uint8_t*>(source), width, height, code,
                                                          pattern));
                           });
}

// The 3x3 rows step over pixel pairs between the two border columns, so the width is even.
KEZ_ResultCode KEZ_Raw8ImageTransform_3x3(void* destination, const void* source, uint32_t width, uint32_t height,
                                          uint32_t code, uint32_t bayerPattern)
{
    const bool served = IsByteOrMono16Output(code);
    return CheckAndConvert(
        destination, source, width, height, bayerPattern, served, EvenSizes::Width, [&](uint32_t pattern) {
            const bool done = Demosaic3x3Raw8(static_cast<uint8_t*>(destination), static_cast<const uint8_t*>(source),
                                              width, height, code, pattern);
            // The code was already accepted through `served`, so a false from this kernel is
            // reported as kKezUnclassified, unlike the functions that use Served.
            return done ? kKezDone : kKezUnclassified;
        });
}

// 12Packed rows hold whole pairs of pixels.
KEZ_ResultCode KEZ_Raw12ImageTransform(void* destination, const void* source, uint32_t width, uint32_t height,
                                       uint32_t code, uint32_t bayerPattern)
{
    // Two 12Packed pixels share three bytes, so a width of 5 would end a row in the middle of a
    // group; it is refused with KezBadParameter(3). The codes are those of IsByteOutput, so the
    // Mono16 route of the 12p and 10p functions does not exist here.
    return CheckAndConvert(
        destination, source, width, height, bayerPattern, IsByteOutput(code), EvenSizes::Width,
        [&](uint32_t pattern) {
            return Served(DemosaicRaw12Packed(static_cast<uint8_t*>(destination), static_cast<const uint8_t*>(source),
                                              width, height, code, pattern));
        });
}

KEZ_ResultCode KEZ_Raw12pImageTransform(void* destination, const void* source, uint32_t width, uint32_t height,
                                        uint32_t code, uint32_t bayerPattern)
{
    // The 8-bit kernel comes first and the Mono16 kernel second. Both have the same type, so
    // swapping them would compile and send codes to the wrong kernel.
    return TransformBitStream(DemosaicRaw12p, DemosaicRaw12pToMono16, destination, source, width, height, code,
                              bayerPattern);
}

KEZ_ResultCode KEZ_Raw10pImageTransform(void* destination, const void* source, uint32_t width, uint32_t height,
                                        uint32_t code, uint32_t bayerPattern)
{
    // Same route as 12p with the 10p kernels; keep the pair together, as nothing in the types ties
    // a kernel to its bit depth.
    return TransformBitStream(DemosaicRaw10p, DemosaicRaw10pToMono16, destination, source, width, height, code,
                              bayerPattern);
}

KEZ_ResultCode KEZ_Raw16ImageTransform(void* destination, const void* source, uint32_t width, uint32_t height,
                                       uint32_t code, uint32_t bayerPattern)
{
    // `source` is passed on untyped, so how the 16-bit words are read is the kernel's concern
    // alone. No evenness is asked: 3x3 passes, while 1x3 fails on the width.
    return CheckAndConvert(
        destination, source, width, height, bayerPattern, IsByteOutput(code), EvenSizes::None, [&](uint32_t pattern) {
            return Served(DemosaicRaw16(static_cast<uint8_t*>(destination), source, width, height, code, pattern));
        });
}

KEZ_ResultCode KEZ_Raw16ImageTransformEx(void* destination, const void* source, uint32_t width, uint32_t height,
                                         uint32_t code, const Container16Params* parameters)
{
    // The guard is placed here because TransformRaw16Ex does not go through CheckAndConvert, which
    // supplies it for the other functions.
    return GuardLegacy([&] { return TransformRaw16Ex(destination, source, width, height, code, parameters); });
}

KEZ_ResultCode KEZ_Raw8ImageTransform_IntJQRT(void* destination, void* source, uint32_t width, uint32_t height,
                                              uint32_t code, uint32_t bayerPattern)
{
    // The three functions of this group differ only in the ChromaMean they choose; sizes, codes
    // and results are settled in TransformThroughYuv, so a change there reaches all of them.
    return TransformThroughYuv(ChromaMean::Four, destination, source, width, height, code, bayerPattern);
}

KEZ_ResultCode KEZ_Raw8ImageTransform_IntJQRTV(void* destination, void* source, uint32_t width, uint32_t height,
                                               uint32_t code, uint32_t bayerPattern)
{
    return TransformThroughYuv(ChromaMean::Eight, destination, source, width, height, code, bayerPattern);
}

KEZ_ResultCode KEZ_Raw8ImageTransform_IntYUV422(void* destination, void* source, uint32_t width, uint32_t height,
                                                uint32_t code, uint32_t bayerPattern)
{
    return TransformThroughYuv(ChromaMean::Pair, destination, source, width, height, code, bayerPattern);
}

KEZ_ResultCode KEZ_Raw8ToBGR_3x3(void* destination, const void* source, uint32_t width, uint32_t height,
                                 uint32_t bayerPattern)
{
    // Only the width must be even, as for the transform of the same kernel family: 4x3 is
    // converted and 3x4 gives KezBadParameter(3).
    return CheckAndConvert(
        destination, source, width, height, bayerPattern, true, EvenSizes::Width, [&](uint32_t pattern) {
            Demosaic3x3Raw8ToBgr8OneCall(static_cast<uint8_t*>(destination), static_cast<const uint8_t*>(source), width,
                                         height, pattern);
            return kKezDone;
        });
}

KEZ_ResultCode KEZ_Raw8ToBGR_mono(void* destination, const void* source, uint32_t width, uint32_t height,
                                  uint32_t bayerPattern)
{
    // Unlike the 3x3 one-call, this takes odd sizes, down to 3x3; only a width or height of 1 is
    // refused.
    return CheckAndConvert(destination, source, width, height, bayerPattern, true, EvenSizes::None,
                           [&](uint32_t pattern) {
                               DemosaicRaw8ToGreyBgr8(static_cast<uint8_t*>(destination),
                                                      static_cast<const uint8_t*>(source), width, height, pattern);
                               return kKezDone;
                           });
}

KEZ_ResultCode KEZ_Raw8ToBGR_IntJQRT(void* destination, void* source, uint32_t width, uint32_t height,
                                     uint32_t bayerPattern)
{
    // The kernel is handed over as a plain function pointer, so its signature must match
    // InPlaceOneCall exactly, writable source included.
    return DemosaicThroughYuvToBgr8(DemosaicRaw8ToBgr8IntJqrt, destination, source, width, height, bayerPattern);
}

KEZ_ResultCode KEZ_Raw8ToBGR_IntJQRTV(void* destination, void* source, uint32_t width, uint32_t height,
                                      uint32_t bayerPattern)
{
    return DemosaicThroughYuvToBgr8(DemosaicRaw8ToBgr8IntJqrtv, destination, source, width, height, bayerPattern);
}

KEZ_ResultCode KEZ_Raw8ToBGR_IntYUV422(void* destination, void* source, uint32_t width, uint32_t height,
                                       uint32_t bayerPattern)
{
    return DemosaicThroughYuvToBgr8(DemosaicRaw8ToBgr8IntYuv422, destination, source, width, height, bayerPattern);
}

KEZ_ResultCode KEZ_Raw16ToBGR(void* destination, const void* source, uint32_t width, uint32_t height,
                              uint32_t bayerPattern)
{
    // The pattern is the fifth argument here, so KezBadParameter(5) names its true position. Odd
    // widths and heights are accepted.
    return CheckAndConvert(
        destination, source, width, height, bayerPattern, true, EvenSizes::None, [&](uint32_t pattern) {
            DemosaicRaw16ToBgr8OneCall(static_cast<uint8_t*>(destination), source, width, height, pattern);
            return kKezDone;
        });
}
