// 2x2 demosaic of Bayer samples held one per 16-bit word, of either byte order and alignment.
#include "bayer16/raw16ex.h"
#include "bayer16/raw16ex_avx2.h"

#include "bayer/bayer_pattern.h"
#include "bayer/demosaic2x2.h"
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
        Demosaic2x2Image<HighBytesOf<Words>, Code, LastColumn::CopyPixel>(
            dst, source, width, height, pattern, DemosaicReducedRow2x2ToCode(Shift, Swapped, Code));
    }
    else if constexpr (kFormat.channels == 3)
        Demosaic2x2Image<Words, Code, LastColumn::CopyPixel>(dst, source, width, height, pattern,
                                                             DemosaicWordRow2x2To3Words(Shift, Swapped, 16 - kFormat.bits));
    else
        Demosaic2x2Image<Words, ContainerWriterCode(Code), LastColumn::CopyPixel>(
            dst, source, width, height, pattern,
            VectorPackedRow16{DemosaicWordRow2x2ToRun16(Swapped), SelectPackRun16(ContainerWriterCode(Code), 16), Shift});
}

// Returns false, writing nothing, for a width or height below 2 or a shift that is not accepted.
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

}  // namespace

bool DemosaicContainerWords(void* destination, const void* source, uint32_t width, uint32_t height,
                            uint32_t code, uint32_t pattern, uint32_t shift, bool swapped)
{
    bool converted = false;
    WithOutputCode<IsContainerBayerOutput>(code, [&](auto c) {
        constexpr uint32_t kCode = decltype(c)::value;
        converted = swapped ? DemosaicRaw16Ex<kCode, true>(destination, source, width, height, pattern, shift)
                            : DemosaicRaw16Ex<kCode, false>(destination, source, width, height, pattern, shift);
    });
    return converted;
}

}  // namespace zlv
