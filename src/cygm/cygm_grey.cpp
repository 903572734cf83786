// CYGM to grey BGR8: the floor of the mean of the 2x2 window across both fields.
#include <algorithm>

#include "core/output_format.h"
#include "core/row_cursor.h"
#include "core/row_driver.h"
#include "core/pack_row.h"
#include "cygm/cygm.h"
#include "cygm/cygm_model.h"

namespace zlv {
namespace {

using GreyWriter = PixelWriter<OutputBgr8, 8>;
constexpr size_t kGreyChunk = 512;

}  // namespace

void DemosaicCygmToGreyBgr8(uint8_t* destination, const uint8_t* source, uint32_t width, uint32_t height)
{
    if (width < 2 || height < 2) return;
    const size_t w = width;
    const cygm::Fields fields = cygm::ReadFields(source, w, height);
    const PackRun spread = SelectPackRun(OutputBgr8);
    RunInBands(size_t{height} - 1, w * (1 + GreyWriter::kBytes), [&](size_t first, size_t end) {
        for (size_t c = first; c < end; ++c) {
            const uint8_t* f1 = fields.Field1Row(c / 2);
            const uint8_t* f2 = fields.Field2Row((c + 1) / 2);
            uint8_t* row = destination + c * w * GreyWriter::kBytes;
            // The grey bytes of a stretch of the row first, in a loop the compiler vectorises; then the
            // output stage packs them as a grey run.
            for (size_t x0 = 0; x0 + 1 < w; x0 += kGreyChunk) {
                const size_t n = std::min(kGreyChunk, w - 1 - x0);
                uint8_t grey[kGreyChunk];
                for (size_t i = 0; i < n; ++i) {
                    const size_t x = x0 + i;
                    grey[i] = static_cast<uint8_t>((uint32_t{f1[x]} + f1[x + 1] + f2[x] + f2[x + 1]) >> 2);
                }
                spread(row + x0 * GreyWriter::kBytes, grey, grey, grey, n);
            }
            GreyWriter::StoreGrey(row + (w - 1) * GreyWriter::kBytes, row[(w - 2) * GreyWriter::kBytes]);
        }
    });
    RepeatRowAbove<GreyWriter::kBytes>(destination, w, height);
}

}  // namespace zlv
