// 2x2 demosaic of Bayer samples held one per 16-bit word, of either byte order and alignment.
#include "bayer16/raw16ex.h"
#include "bayer16/raw16ex_avx2.h"

#include <zlv/zlv.h>

#include "bayer/bayer_pattern.h"
#include "bayer/demosaic2x2.h"
#include "core/export_guard.h"
#include "core/output_format.h"
#include "core/samples.h"

namespace zlv {
namespace {

// The writer's code: the Mono10 and Mono12 outputs weigh BT.709 under both of their codes.
constexpr uint32_t ContainerWriterCode(uint32_t code)
{
    return code == OutputMono10 ? uint32_t{OutputMono10Bt709} : code == OutputMono12 ? uint32_t{OutputMono12Bt709} : code;
}

template <uint32_t Code, bool Swapped, unsigned Shift>
void DemosaicContainer(void* destination, const void* source, size_t width, size_t height, uint32_t pattern)
{
    using Words = WordSamples<16, Shift, Swapped>;
    auto* dst = static_cast<uint8_t*>(destination);
    constexpr OutputFormat kFormat = kOutputFormats[Code];
    if constexpr (kFormat.bits == 8) {
        // The 8-bit outputs reduce every sample to its top byte before the green sum.
        const VectorDemosaicRow vector =
            kFormat.channels == 3   ? DemosaicWordRow2x2ToBytes(Shift, Swapped, DemosaicBytes::Color3)
            : kFormat.channels == 1 ? DemosaicWordRow2x2ToBytes(Shift, Swapped, kFormat.luma == Luma::Bt709
                                                                                     ? DemosaicBytes::Luma709
                                                                                     : DemosaicBytes::Luma601)
                                    : nullptr;
        Demosaic2x2Image<HighBytesOf<Words>, Code, LastColumn::CopyPixel>(dst, source, width, height, pattern,
                                                                           vector);
    }
    else if constexpr (kFormat.channels == 3)
        Demosaic2x2Image<Words, Code, LastColumn::CopyPixel>(dst, source, width, height, pattern,
                                                             DemosaicWordRow2x2To3Words(Shift, Swapped, 16 - kFormat.bits));
    else
        Demosaic2x2Image<Words, ContainerWriterCode(Code), LastColumn::CopyPixel>(dst, source, width, height, pattern);
}

// The bits used that each output code requires; 0: any.
constexpr uint32_t RequiredBitsUsed(uint32_t code)
{
    return code <= OutputMono8Bt709 ? 0 : kOutputFormats[code].bits;
}

}  // namespace

template <uint32_t Code, bool Swapped>
bool DemosaicRaw16Ex(void* destination, const void* source, uint32_t width, uint32_t height, uint32_t pattern,
                     uint32_t shift)
{
    if (width < 2 || height < 2 || !IsAcceptedContainerShift(shift)) return false;
    switch (shift) {
    case 0: DemosaicContainer<Code, Swapped, 0>(destination, source, width, height, pattern); return true;
    case 1: DemosaicContainer<Code, Swapped, 1>(destination, source, width, height, pattern); return true;
    case 2: DemosaicContainer<Code, Swapped, 2>(destination, source, width, height, pattern); return true;
    case 3: DemosaicContainer<Code, Swapped, 3>(destination, source, width, height, pattern); return true;
    case 4: DemosaicContainer<Code, Swapped, 4>(destination, source, width, height, pattern); return true;
    case 6: DemosaicContainer<Code, Swapped, 6>(destination, source, width, height, pattern); return true;
    default: return false;
    }
}

#define ZLV_INSTANTIATE_RAW16EX(code)                                                                            \
    template bool DemosaicRaw16Ex<code, false>(void*, const void*, uint32_t, uint32_t, uint32_t, uint32_t);     \
    template bool DemosaicRaw16Ex<code, true>(void*, const void*, uint32_t, uint32_t, uint32_t, uint32_t);
ZLV_INSTANTIATE_RAW16EX(0)
ZLV_INSTANTIATE_RAW16EX(1)
ZLV_INSTANTIATE_RAW16EX(2)
ZLV_INSTANTIATE_RAW16EX(3)
ZLV_INSTANTIATE_RAW16EX(4)
ZLV_INSTANTIATE_RAW16EX(5)
ZLV_INSTANTIATE_RAW16EX(7)
ZLV_INSTANTIATE_RAW16EX(8)
ZLV_INSTANTIATE_RAW16EX(9)
#undef ZLV_INSTANTIATE_RAW16EX

namespace {

int32_t TransformRaw16Ex(void* destination, const void* source, uint32_t width, uint32_t height, uint32_t code,
                         const Container16Params* parameters)
{
    if (!parameters || !IsAcceptedBayerFrame(destination, source, width, height))
        return ZlvErrorBadParameter;
    const uint32_t pattern = ExchangeBayerPattern(parameters->BayerPattern);  // not range-tested
    if (parameters->Alignment > 1) return ZlvErrorNotImplemented;
    const uint32_t shift = parameters->Alignment == 1 ? 16 - parameters->BitsUsed : 0;  // modulo 2^32
    if (code > OutputRgba16 || code == OutputYuv422 || code == OutputMono14 || code == OutputMono14Bt709)
        return ZlvErrorNotImplemented;
    const uint32_t required = RequiredBitsUsed(code);
    if (required != 0 && parameters->BitsUsed != required) return ZlvErrorNotImplemented;
    const uint32_t byteOrder = parameters->Endianness;
    if (byteOrder > 1) return ZlvErrorInternalFault;
    bool converted = false;
    WithOutputCode<0, 1, 2, 3, 4, 5, 7, 8, 9, 10, 11, 12, 13, 14, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29,
                   30>(code, [&](auto c) {
        constexpr uint32_t kCode = decltype(c)::value;
        converted = byteOrder == 0 ? DemosaicRaw16Ex<kCode, false>(destination, source, width, height, pattern, shift)
                                   : DemosaicRaw16Ex<kCode, true>(destination, source, width, height, pattern, shift);
    });
    return converted ? ZlvErrorSuccess : ZlvErrorInternalFault;
}

}  // namespace
}  // namespace zlv

using namespace zlv;

ZlvErrorType ZlvRaw16ImageTransformEx(void* destination, const void* source, uint32_t width, uint32_t height,
                                      uint32_t code, const Container16Params* parameters)
{
    return GuardExport([&] { return TransformRaw16Ex(destination, source, width, height, code, parameters); });
}
