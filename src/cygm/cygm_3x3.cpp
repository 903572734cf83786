// The CYGM 3x3 interpolation: pixel x of row k from frame lines k-1 to k+1 and columns x-1 to x+1.
//
// The frame lines are reached through a table of line pointers that the threads fill together; the
// rows are converted after a barrier, since a row reads entries that other threads wrote. Pixels are
// taken two a step from an odd column, so each half of the step has fixed kind places for the whole
// row. Columns 0 and width-1, then rows 0 and height-1, are copies of their inner neighbours.
#include <cstring>
#include <memory>
#include <new>

#include "core/output_format.h"
#include "core/row_cursor.h"
#include "core/row_driver.h"
#include "cygm/cygm.h"
#include "cygm/cygm_model.h"

namespace zlv {
namespace {

using cygm::Window3x3;

// Vector rows for the four row classes, where the output has them.
using VectorRows3x3 = VectorCygmRow[4];

// Pixels [1, done) are already stored (done odd).
template <uint32_t Code, class Window>
void WalkRow3x3(uint8_t* row, const Window& window, size_t width, size_t done)
{
    const cygm::PixelRow<Code> out{row};
    constexpr size_t kBytes = cygm::PixelRow<Code>::kBytes;
    for (size_t x = done; x + 2 < width; x += 2)
        out.PutPair(x, window.template At<true>(x), window.template At<false>(x + 1));
    // Whole pixels, so a fourth byte travels with its pixel.
    std::memcpy(row, row + kBytes, kBytes);
    std::memcpy(row + (width - 1) * kBytes, row + (width - 2) * kBytes, kBytes);
}

template <uint32_t Code>
void ConvertRow3x3(uint8_t* row, const uint8_t* const* lines, size_t width, size_t k, const VectorRows3x3& vectors)
{
    const uint8_t* up = lines[k - 1];
    const uint8_t* mid = lines[k];
    const uint8_t* down = lines[k + 1];
    const VectorCygmRow vector = vectors[k & 3];
    const size_t done = vector ? vector(row, up, mid, down, width) : 1;
    switch (k & 3) {
    case 0: WalkRow3x3<Code>(row, Window3x3<0>{up, mid, down}, width, done); break;
    case 1: WalkRow3x3<Code>(row, Window3x3<1>{up, mid, down}, width, done); break;
    case 2: WalkRow3x3<Code>(row, Window3x3<2>{up, mid, down}, width, done); break;
    default: WalkRow3x3<Code>(row, Window3x3<3>{up, mid, down}, width, done); break;
    }
}

template <uint32_t Code>
CygmStatus Demosaic3x3CygmImage(uint8_t* destination, const uint8_t* source, size_t width, size_t height)
{
    constexpr size_t kBytes = BytesPerOutputPixel(Code);
    const size_t rowBytes = width * kBytes;
    if (width < 3 || height < 3) {
        // No interior pixel: nothing to interpolate or to repeat.
        std::memset(destination, 0, rowBytes * height);
        return CygmStatus::Done;
    }
    std::unique_ptr<const uint8_t*[]> lines(new (std::nothrow) const uint8_t*[height]);
    if (!lines) return CygmStatus::NoResources;
    const cygm::Fields fields = cygm::ReadFields(source, width, height);
    const uint8_t** table = lines.get();
    VectorRows3x3 vectors;
    cygm::PickVectorRows(vectors, Code, CygmRowRule::Window3x3Class0);
    RunInTwoPhases(
        height / 2, 2 * sizeof(const uint8_t*),
        [&](size_t first, size_t end) {
            for (size_t m = first; m < end; ++m) {
                table[2 * m] = fields.Field2Row(m);
                table[2 * m + 1] = fields.Field1Row(m);
            }
        },
        height - 2, width + rowBytes,
        [&](size_t first, size_t end) {
            for (size_t k = first + 1; k <= end; ++k)
                ConvertRow3x3<Code>(destination + k * rowBytes, table, width, k, vectors);
        });
    RepeatRowBelow<kBytes>(destination, width, height);
    RepeatRowAbove<kBytes>(destination, width, height);
    return CygmStatus::Done;
}

}  // namespace

CygmStatus Demosaic3x3Cygm(uint8_t* destination, const uint8_t* source, uint32_t width, uint32_t height,
                           uint32_t code)
{
    CygmStatus status = CygmStatus::CodeNotServed;
    WithOutputCode<IsByteOutput>(code, [&](auto outputCode) {
        status = Demosaic3x3CygmImage<decltype(outputCode)::value>(destination, source, width, height);
    });
    return status;
}

CygmStatus Demosaic3x3CygmToBgr8OneCall(uint8_t* destination, const uint8_t* source, uint32_t width,
                                        uint32_t height)
{
    return Demosaic3x3CygmImage<OutputBgr8>(destination, source, width, height);
}

}  // namespace zlv
