// 2x2 demosaic of packed Bayer data: 12Packed pairs and the 12p and 10p bit streams.
#include "bayer/bayer_pattern.h"
#include "bayer/demosaic2x2.h"
#include "bayer/raw_packed.h"

namespace zlv {
namespace {

// The samples sit at the top of 16 bits and every output drops the bits it lacks only when it stores: an
// 8-bit green is (G1 + G2) >> 9, a luma shifts by 8 plus the dropped bits. The last column copies the
// whole pixel before it.
template <unsigned Bits, bool (*Served)(uint32_t)>
bool DemosaicPackedStream(uint8_t* destination, const uint8_t* source, size_t width, size_t height, uint32_t code,
                          uint32_t pattern)
{
    return WithOutputCode<Served>(code, [&](auto outputCode) {
        constexpr uint32_t kCode = decltype(outputCode)::value;
        Demosaic2x2Image<PackedStreamSamples<Bits>, kCode, LastColumn::CopyPixel>(
            destination, source, width, height, pattern, DemosaicStreamRow2x2ToCode(Bits, kCode));
    });
}

}  // namespace

bool DemosaicRaw12Packed(uint8_t* destination, const uint8_t* source, size_t width, size_t height, uint32_t code,
                         uint32_t pattern)
{
    return WithOutputCode<IsByteOrWordOutputOf<12>>(code, [&](auto outputCode) {
        constexpr uint32_t kCode = decltype(outputCode)::value;
        constexpr OutputFormat kFormat = kOutputFormats[kCode];
        if constexpr (kFormat.bits == 8) {
            // 8-bit outputs average the high bytes, and the last column is computed again from the window
            // before it, leaving its fourth byte alone.
            Demosaic2x2Image<Packed12HighBytes, kCode, LastColumn::Recompute>(
                destination, source, width, height, pattern, DemosaicPacked12Row2x2ToCode(kCode));
        }
        else
            Demosaic2x2Image<Packed12Samples, kCode, LastColumn::CopyPixel>(
                destination, source, width, height, pattern, DemosaicPacked12WordsRow2x2ToCode(kCode));
    });
}

bool DemosaicRaw12p(uint8_t* destination, const uint8_t* source, size_t width, size_t height, uint32_t code,
                    uint32_t pattern)
{
    return DemosaicPackedStream<12, IsByteOrWordOutputOf<12>>(destination, source, width, height, code, pattern);
}

bool DemosaicRaw10p(uint8_t* destination, const uint8_t* source, size_t width, size_t height, uint32_t code,
                    uint32_t pattern)
{
    return DemosaicPackedStream<10, IsByteOrWordOutputOf<10>>(destination, source, width, height, code, pattern);
}

bool DemosaicRaw12pToMono16(uint8_t* destination, const uint8_t* source, size_t width, size_t height,
                            uint32_t code, uint32_t pattern)
{
    return DemosaicPackedStream<12, IsMonoWordOutputOf<16>>(destination, source, width, height, code, pattern);
}

bool DemosaicRaw10pToMono16(uint8_t* destination, const uint8_t* source, size_t width, size_t height,
                            uint32_t code, uint32_t pattern)
{
    return DemosaicPackedStream<10, IsMonoWordOutputOf<16>>(destination, source, width, height, code, pattern);
}

}  // namespace zlv
