// CYGM to grey BGR8: the floor of the mean of the 2x2 window across both fields, or of two
// neighbouring samples of one field line; and the selector over the CYGM conversions.
#include <algorithm>

#include "core/output_format.h"
#include "core/row_cursor.h"
#include "core/row_driver.h"
#include "convert/pixel_spans_avx2.h"
#include "cygm/cygm.h"
#include "cygm/cygm_model.h"

namespace zlv {
namespace {

using GreyWriter = PixelWriter<OutputBgr8, 8>;
constexpr size_t kGreyChunk = 512;

}  // namespace

void DemosaicCygmToGreyBgr8(const YuvConverter&, uint8_t* destination, const uint8_t* source, uint32_t width,
                            uint32_t height, uint32_t)
{
    if (width < 2 || height < 2) return;
    const size_t w = width;
    const cygm::Fields fields = cygm::ReadFields(source, w, height);
    const VectorSpan spread = Grey3Span();
    RunInBands(size_t{height} - 1, [&](size_t first, size_t end) {
        for (size_t c = first; c < end; ++c) {
            const uint8_t* f1 = fields.Field1Row(c / 2);
            const uint8_t* f2 = fields.Field2Row((c + 1) / 2);
            uint8_t* row = destination + c * w * GreyWriter::kBytes;
            // The grey bytes of a stretch of the row first, in a loop the compiler vectorises; then they
            // are spread into three bytes a pixel.
            for (size_t x0 = 0; x0 + 1 < w; x0 += kGreyChunk) {
                const size_t n = std::min(kGreyChunk, w - 1 - x0);
                uint8_t grey[kGreyChunk];
                for (size_t i = 0; i < n; ++i) {
                    const size_t x = x0 + i;
                    grey[i] = static_cast<uint8_t>((uint32_t{f1[x]} + f1[x + 1] + f2[x] + f2[x + 1]) >> 2);
                }
                uint8_t* out = row + x0 * GreyWriter::kBytes;
                size_t i = spread ? spread(out, grey, n) : 0;
                for (; i < n; ++i) GreyWriter::StoreGrey(out + i * GreyWriter::kBytes, grey[i]);
            }
            GreyWriter::StoreGrey(row + (w - 1) * GreyWriter::kBytes, row[(w - 2) * GreyWriter::kBytes]);
        }
    });
    RepeatRowAbove<GreyWriter::kBytes>(destination, w, height);
}

void DemosaicCygmLinesToGreyBgr8(const YuvConverter&, uint8_t* destination, const uint8_t* source,
                                 uint32_t width, uint32_t height, uint32_t)
{
    if (width < 2) return;
    const size_t w = width;
    const cygm::Fields fields = cygm::ReadFields(source, w, height);
    for (size_t line = 0; line < (size_t{height} & ~size_t{1}); ++line) {
        // Row 2m from field-2 row m and row 2m+1 from field-1 row m: the frame line itself.
        const uint8_t* s = fields.FrameLine(line);
        uint8_t* row = destination + line * w * GreyWriter::kBytes;
        for (size_t x = 0; x + 1 < w; ++x)
            GreyWriter::StoreGrey(row + x * GreyWriter::kBytes, (uint32_t{s[x]} + s[x + 1]) >> 1);
        GreyWriter::StoreGrey(row + (w - 1) * GreyWriter::kBytes, row[(w - 2) * GreyWriter::kBytes]);
    }
}

int32_t DispatchCygmConversion(const YuvConverter& converter, uint8_t* destination, const uint8_t* source,
                               uint32_t width, uint32_t height, uint32_t selector, uint32_t method, uint32_t mode,
                               uint32_t pattern)
{
    if (selector != 8 || method > 1) return 0;
    if (mode == 1) {
        if (method == 0)
            DemosaicBinCygmToBgr8WithGains(converter, destination, source, width, height);
        else
            DemosaicCygmLinesToGreyBgr8(converter, destination, source, width, height, pattern);
    } else {
        if (method == 0)
            Demosaic3x3CygmToBgr8OneCall(destination, source, width, height);
        else
            DemosaicCygmToGreyBgr8(converter, destination, source, width, height, pattern);
    }
    return 1;
}

}  // namespace zlv
