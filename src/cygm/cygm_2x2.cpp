// The CYGM 2x2 demosaic: output row k pairs field-2 row (k+1)/2 with field-1 row k/2 (frame lines k
// and k+1), pixel x their columns x and x+1.
#include <cstring>

#include "core/output_format.h"
#include "core/row_cursor.h"
#include "core/row_driver.h"
#include "cygm/cygm.h"
#include "cygm/cygm_model.h"

namespace zlv {
namespace {

using cygm::Fields;
using cygm::Window2x2;

// Vector rows for an even and an odd field-1 row, where the output has them.
using VectorRows2x2 = VectorCygmRow[2];

template <class Row>
void ConvertRow2x2(const Row& out, const Fields& fields, size_t k, const VectorRows2x2& vectors)
{
    const uint8_t* f1 = fields.Field1Row(k / 2);
    const uint8_t* f2 = fields.Field2Row((k + 1) / 2);
    const size_t odd = (k / 2) & 1;
    const size_t done = vectors[odd] ? vectors[odd](out.Start(), f1, f2, nullptr, fields.width) : 0;
    if (odd)
        cygm::WalkRow(out, Window2x2<true>{f1, f2}, fields.width, done);
    else
        cygm::WalkRow(out, Window2x2<false>{f1, f2}, fields.width, done);
}

// Rows [first, end) of output `Code`.
template <uint32_t Code>
void ConvertRows2x2(uint8_t* destination, const Fields& fields, size_t height, size_t first, size_t end,
                    const VectorRows2x2& vectors)
{
    for (size_t k = first; k < end; ++k)
        ConvertRow2x2(cygm::RowOf<Code>(destination, fields.width, height, k), fields, k, vectors);
}

template <uint32_t Code>
void DemosaicCygmImage(uint8_t* destination, const uint8_t* source, size_t width, size_t height)
{
    const Fields fields = cygm::ReadFields(source, width, height);
    VectorRows2x2 vectors;
    cygm::PickVectorRows(vectors, Code, CygmRowRule::Window2x2EvenField1);
    RunInBands(height - 1, width * (1 + BytesPerOutputPixel(Code)), [&](size_t first, size_t end) {
        ConvertRows2x2<Code>(destination, fields, height, first, end, vectors);
    });
    // A whole row: the fourth bytes of row height-2 travel with it.
    RepeatRowAbove<BytesPerOutputPixel(Code)>(destination, width, height);
}

}  // namespace

CygmStatus DemosaicCygm(uint8_t* destination, const uint8_t* source, uint32_t width, uint32_t height,
                        uint32_t code)
{
    if (!IsByteOrYuv422Output(code)) return CygmStatus::CodeNotServed;
    if (width < 2 || height < 2) return CygmStatus::Done;
    WithOutputCode<IsByteOrYuv422Output>(code, [&](auto outputCode) {
        DemosaicCygmImage<decltype(outputCode)::value>(destination, source, width, height);
    });
    return CygmStatus::Done;
}

void DemosaicCygmToBgr8OneCall(uint8_t* destination, const uint8_t* source, uint32_t width, uint32_t height)
{
    if (width < 2 || height < 2) return;
    if (height < 8) {
        DemosaicCygmImage<OutputBgr8>(destination, source, width, height);
        return;
    }
    // Rows 0 to height-5 are converted; once every thread has finished, row height-5 is copied into the
    // four rows below it, one row a unit.
    const Fields fields = cygm::ReadFields(source, width, height);
    const size_t h = height;
    const size_t rowBytes = size_t{width} * 3;
    const uint8_t* lastComputed = destination + (h - 5) * rowBytes;
    VectorRows2x2 vectors;
    cygm::PickVectorRows(vectors, OutputBgr8, CygmRowRule::Window2x2EvenField1);
    RunInTwoPhases(
        h - 4, rowBytes + width,
        [&](size_t first, size_t end) { ConvertRows2x2<OutputBgr8>(destination, fields, h, first, end, vectors); },
        4, 2 * rowBytes, [&](size_t first, size_t end) {
            for (size_t i = first; i < end; ++i)
                std::memcpy(destination + (h - 4 + i) * rowBytes, lastComputed, rowBytes);
        });
}

}  // namespace zlv
