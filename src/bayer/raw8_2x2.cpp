// The 2x2 demosaic of 8-bit Bayer data into every output it serves.
#include "bayer/bayer_pattern.h"
#include "bayer/demosaic2x2.h"
#include "bayer/raw8.h"
#include "core/row_cursor.h"

namespace zlv {

bool DemosaicRaw8(uint8_t* destination, const uint8_t* source, size_t width, size_t height, uint32_t code,
                  uint32_t pattern)
{
    return WithOutputCode<IsRaw8DemosaicOutput>(code, [&](auto outputCode) {
        constexpr uint32_t kCode = decltype(outputCode)::value;
        constexpr OutputFormat kFormat = kOutputFormats[kCode];
        // The byte outputs and YUV 4:2:2 have fused rows, measured faster; the others take the output stage.
        if constexpr (kFormat.bits == 8) {
            Demosaic2x2Image<ByteSamples, kCode, LastColumn::Recompute>(destination, source, width, height, pattern,
                                                                         DemosaicRow2x2ToCode(kCode));
        } else {
            Demosaic2x2Image<ByteSamples, kCode, LastColumn::Recompute>(destination, source, width, height, pattern,
                                                                         PackedRowOf(kCode));
        }
    });
}

}  // namespace zlv
