// The CYGM binned conversion: output row r from frame lines r and r+2, that is rows r/2 and r/2+1 of
// one field (field 2 for even r, field 1 for odd r). The last two rows have no second line and repeat
// row height-3.
#include <cstdint>

#include "core/output_format.h"
#include "core/row_cursor.h"
#include "core/row_driver.h"
#include "cygm/cygm.h"
#include "cygm/cygm_model.h"

namespace zlv {
namespace {

using cygm::Fields;
using cygm::WindowBin;

// The upper of the two field rows of output row r; the lower one follows it.
const uint8_t* UpperRowOf(const Fields& fields, size_t r)
{
    return r & 1 ? fields.Field1Row(r / 2) : fields.Field2Row(r / 2);
}

bool IsOuterRow(size_t r)
{
    return (r & 3) == 0 || (r & 3) == 3;
}

// Rows height-2 and height-1 become whole copies of row height-3, fourth bytes included.
template <size_t BytesPerPixel>
void RepeatLastBinnedRow(uint8_t* destination, size_t width, size_t height)
{
    const size_t rowBytes = width * BytesPerPixel;
    uint8_t* const last = destination + (height - 3) * rowBytes;
    CopyRow<BytesPerPixel>(last + rowBytes, last, width);
    CopyRow<BytesPerPixel>(last + 2 * rowBytes, last, width);
}

// Vector rows for outer and inner rows, where the output has them.
using VectorRowsBin = VectorCygmRow[2];

// Row r through `out`.
template <class Row>
void ConvertBinnedRow(const Row& out, const Fields& fields, size_t r, const VectorRowsBin& vectors)
{
    const uint8_t* upper = UpperRowOf(fields, r);
    const size_t width = fields.width;
    const bool outer = IsOuterRow(r);
    const VectorCygmRow vector = vectors[outer ? 0 : 1];
    const size_t done = vector ? vector(out.Start(), upper, upper + width, nullptr, width) : 0;
    if (outer)
        cygm::WalkRow(out, WindowBin<true>{upper, upper + width}, width, done);
    else
        cygm::WalkRow(out, WindowBin<false>{upper, upper + width}, width, done);
}

template <uint32_t Code>
void DemosaicBinCygmImage(uint8_t* destination, const uint8_t* source, size_t width, size_t height)
{
    const Fields fields = cygm::ReadFields(source, width, height);
    VectorRowsBin vectors;
    cygm::PickVectorRows(vectors, Code, CygmRowRule::BinOuter);
    RunInBands(height - 2, width * (1 + BytesPerOutputPixel(Code)), [&](size_t first, size_t end) {
        for (size_t r = first; r < end; ++r)
            ConvertBinnedRow(cygm::RowOf<Code>(destination, width, height, r), fields, r, vectors);
    });
    RepeatLastBinnedRow<BytesPerOutputPixel(Code)>(destination, width, height);
}

}  // namespace

CygmStatus DemosaicBinCygm(uint8_t* destination, const uint8_t* source, uint32_t width, uint32_t height,
                           uint32_t code)
{
    if (!IsByteOrYuv422Output(code)) return CygmStatus::CodeNotServed;
    if (width < 2 || height < 4) return CygmStatus::Done;
    WithOutputCode<IsByteOrYuv422Output>(code, [&](auto outputCode) {
        DemosaicBinCygmImage<decltype(outputCode)::value>(destination, source, width, height);
    });
    return CygmStatus::Done;
}

void DemosaicBinCygmToBgr8OneCall(uint8_t* destination, const uint8_t* source, uint32_t width, uint32_t height)
{
    if (width < 2 || height < 4) return;
    DemosaicBinCygmImage<OutputBgr8>(destination, source, width, height);
}

}  // namespace zlv
