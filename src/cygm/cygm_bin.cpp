// The CYGM binned conversion: output row r from frame lines r and r+2, that is rows r/2 and r/2+1 of
// one field (field 2 for even r, field 1 for odd r). The last two rows have no second line and repeat
// row height-3.
#include <cstdint>
#include <type_traits>

#include "core/output_format.h"
#include "core/row_cursor.h"
#include "core/row_driver.h"
#include "cygm/cygm.h"
#include "cygm/cygm_model.h"

namespace zlv {

bool CygmUseWeights = false;

namespace {

using cygm::Colour;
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
    const RowCursor image = MakeRowCursor(destination, width, height, BytesPerPixel);
    const size_t rowBytes = width * BytesPerPixel;
    const RowCursor last{image.current + (height - 3) * rowBytes, image.begin, image.end};
    const RowCursor next = CopyRow<BytesPerPixel>({last.current + rowBytes, image.begin, image.end}, last, width);
    CopyRow<BytesPerPixel>(next, last, width);
}

// Vector rows for outer and inner rows, where the output has them.
using VectorRowsBin = VectorCygmRow[2];
const VectorRowsBin kNoVectorRows = {nullptr, nullptr};

// Row r through `out`; windowOf(std::bool_constant<outer>, upper, lower) gives the row's window.
template <class Row, class WindowOf>
void ConvertBinnedRow(const Row& out, const Fields& fields, size_t r, const WindowOf& windowOf,
                      const VectorRowsBin& vectors)
{
    const uint8_t* upper = UpperRowOf(fields, r);
    const size_t width = fields.width;
    const bool outer = IsOuterRow(r);
    const VectorCygmRow vector = vectors[outer ? 0 : 1];
    const size_t done = vector ? vector(out.Start(), upper, upper + width, nullptr, width) : 0;
    if (outer)
        cygm::WalkRow(out, windowOf(std::true_type{}, upper, upper + width), width, done);
    else
        cygm::WalkRow(out, windowOf(std::false_type{}, upper, upper + width), width, done);
}

const auto kPlainWindow = [](auto outer, const uint8_t* upper, const uint8_t* lower) {
    return WindowBin<decltype(outer)::value>{upper, lower};
};

template <uint32_t Code>
void DemosaicBinCygmImage(uint8_t* destination, const uint8_t* source, size_t width, size_t height)
{
    const Fields fields = cygm::ReadFields(source, width, height);
    VectorRowsBin vectors;
    cygm::PickVectorRows(vectors, Code, CygmRowRule::BinOuter);
    RunInBands(height - 2, width * (1 + BytesPerOutputPixel(Code)), [&](size_t first, size_t end) {
        for (size_t r = first; r < end; ++r)
            ConvertBinnedRow(cygm::RowOf<Code>(destination, width, height, r), fields, r, kPlainWindow, vectors);
    });
    RepeatLastBinnedRow<BytesPerOutputPixel(Code)>(destination, width, height);
}

// The binned window with gains: luma times the luma gain, the first difference times the blue gain, the
// second times the red gain, and a colour transform of its own in 64 bits.
template <bool Outer>
struct GainedBin {
    const uint8_t* u;
    const uint8_t* l;
    const CygmChannelGains* gains;

    uint32_t ToByte(int64_t v) const
    {
        if (gains->clamp) return v < 0 ? 0u : v >= 261120 ? 255u : static_cast<uint32_t>(v >> 10);
        return static_cast<uint32_t>(static_cast<uint64_t>(v / 1024) & 0xFF);
    }

    template <bool OddX>
    Colour At(size_t x) const
    {
        const size_t e = OddX ? x + 1 : x, o = OddX ? x : x + 1;
        const int32_t ue = u[e], uo = u[o], le = l[e], lo = l[o];
        const int64_t luma = int64_t{(ue + uo + le + lo) >> 2} * gains->luma;
        const int64_t t1 = int64_t{Outer ? (ue - uo) / 2 : (le - lo) / 2} * gains->blue;
        const int64_t t2 = int64_t{Outer ? (lo - le) / 2 : (uo - ue) / 2} * gains->red;
        return {ToByte(luma + t2), ToByte(luma - (20 * t1 + 44 * t2) / 64), ToByte(luma + t1)};
    }
};

// A gain of the converter in Q10, truncated; values beyond 32 bits are held at its limits.
int32_t GainQ10(float gain)
{
    const float q = gain * 1024.0f;
    if (!(q == q)) return 0;
    if (q >= 2147483647.0f) return INT32_MAX;
    if (q <= -2147483648.0f) return INT32_MIN;
    return static_cast<int32_t>(q);
}

}  // namespace

CygmStatus DemosaicBinCygm(uint8_t* destination, const uint8_t* source, uint32_t width, uint32_t height,
                           uint32_t code)
{
    if (code > OutputYuv422) return CygmStatus::CodeNotServed;
    if (width < 2 || height < 4) return CygmStatus::Done;
    WithOutputCode<0, 1, 2, 3, 4, 5, 6>(code, [&](auto outputCode) {
        DemosaicBinCygmImage<decltype(outputCode)::value>(destination, source, width, height);
    });
    return CygmStatus::Done;
}

void DemosaicBinCygmToBgr8OneCall(uint8_t* destination, const uint8_t* source, uint32_t width, uint32_t height)
{
    if (width < 2 || height < 4) return;
    DemosaicBinCygmImage<OutputBgr8>(destination, source, width, height);
}

void DemosaicBinCygmToBgr8ChannelGains(uint8_t* destination, const uint8_t* source, uint32_t width,
                                       uint32_t height, const CygmChannelGains& gains)
{
    if (width < 2 || height < 4) return;
    const Fields fields = cygm::ReadFields(source, width, height);
    const auto windowOf = [&gains](auto outer, const uint8_t* upper, const uint8_t* lower) {
        return GainedBin<decltype(outer)::value>{upper, lower, &gains};
    };
    for (size_t r = 0; r + 2 < height; ++r)
        ConvertBinnedRow(cygm::RowOf<OutputBgr8>(destination, width, height, r), fields, r, windowOf, kNoVectorRows);
    RepeatLastBinnedRow<3>(destination, width, height);
}

void DemosaicBinCygmToBgr8WithGains(const YuvConverter& converter, uint8_t* destination, const uint8_t* source,
                                    uint32_t width, uint32_t height)
{
    if (!converter.UseChannelGains && !CygmUseWeights) {
        DemosaicBinCygmToBgr8OneCall(destination, source, width, height);
        return;
    }
    const CygmChannelGains gains{GainQ10(converter.ChannelGains[0]), GainQ10(converter.ChannelGains[2]),
                                 GainQ10(converter.ChannelGains[1]), converter.ClampChannelGains};
    DemosaicBinCygmToBgr8ChannelGains(destination, source, width, height, gains);
}

}  // namespace zlv
