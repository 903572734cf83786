// 2x2 demosaic of Bayer samples that fill whole little-endian 16-bit words.
#include "bayer/bayer_pattern.h"
#include "bayer/demosaic2x2.h"
#include "bayer/raw16.h"
#include "bayer16/raw16ex_avx2.h"
#include "core/row_cursor.h"

namespace zlv {
bool DemosaicRaw16(uint8_t* destination, const void* source, size_t width, size_t height, uint32_t code,
                   uint32_t pattern)
{
    return WithOutputCode<IsByteOrWordOutputOf<16>>(code, [&](auto c) {
        // The sums run on the full samples; an 8-bit output drops the low byte only when it stores.
        constexpr uint32_t kCode = decltype(c)::value;
        constexpr OutputFormat kFormat = kOutputFormats[kCode];
        if constexpr (kFormat.channels == 3 && kFormat.bits == 16)
            Demosaic2x2Image<WordSamples<16>, kCode, LastColumn::CopyPixel>(destination, source, width, height,
                                                                             pattern, DemosaicWordRow2x2To3Words(0, false, 0));
        else if constexpr (IsColorByteOutput(kCode))
            Demosaic2x2Image<WordSamples<16>, kCode, LastColumn::CopyPixel>(destination, source, width, height,
                                                                             pattern, DemosaicWordRow2x2ToCode(kCode));
        else  // lumas weigh the whole samples, in the output stage's 16-bit runs
            Demosaic2x2Image<WordSamples<16>, kCode, LastColumn::CopyPixel>(
                destination, source, width, height, pattern,
                VectorPackedRow16{DemosaicWordRow2x2ToRun16(false), SelectPackRun16(kCode, 16), 0});
    });
}

void DemosaicRaw16ToBgr8OneCall(uint8_t* destination, const void* source, uint32_t width, uint32_t height,
                                uint32_t pattern)
{
    // The first byte of a little-endian word is the word moved up by 8 and reduced to its top byte.
    Demosaic2x2Image<FirstBytesOfWords, OutputBgr8, LastColumn::CopyPixel>(
        destination, source, width, height, pattern, DemosaicReducedRow2x2ToCode(8, false, OutputBgr8));
}

}  // namespace zlv
