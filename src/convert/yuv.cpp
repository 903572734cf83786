// YUV 4:2:2, 4:1:1 and 4:4:4 images to the 8-bit outputs, by the packed-table conversion.
#include "convert/pixel_map.h"
#include "convert/yuv.h"
#include "convert/yuv_tables.h"
#include "core/output_format.h"

namespace zlv {
namespace {

// Every group reads its bytes before it writes, so a same-size output may be the source itself.
template <size_t Pixels, uint32_t Code>
void ConvertYuvGroups(void* destination, const void* source, size_t groups)
{
    using Group = YuvGroup<Pixels>;
    using Writer = PixelWriter<Code, 8>;
    // Fetched once per call and captured by reference, so the per-group lambda does not repeat the
    // check for the first build.
    const YuvTables& tables = GetYuvTables();
    const auto convert = [&tables](uint8_t* out, const uint8_t* in) {
        // One chroma pair serves all pixels of the group; nothing is interpolated between
        // neighbouring groups.
        const uint32_t u = in[Group::kU], v = in[Group::kV];
        uint32_t y[Pixels];
        for (size_t i = 0; i < Pixels; ++i) y[i] = in[Group::kY[i]];
        for (size_t i = 0; i < Pixels; ++i) {
            const Rgb8 p = YuvToRgbPacked(tables, y[i], u, v);
            // A mono writer weighs the converted r, g and b again instead of copying Y. With Y =
            // 255, U = 128, V = 255 the channels clamp to 255, 165, 255 and the BT.601 luma is
            // 51780 >> 8 = 202.
            Writer::Store(out + i * Writer::kBytes, p.r, p.g, p.b);
        }
    };
    MapPixels<Group::kBytes, Pixels * Writer::kBytes>(destination, source, groups, convert,
                                                       YuvGroupsSpan(Pixels, Code));
}

// Turns the runtime code into a template argument; a code outside the byte outputs returns false
// before a kernel is entered.
template <size_t Pixels>
bool ConvertYuv(void* destination, const void* source, size_t groups, uint32_t code)
{
    return WithOutputCode<IsByteOutput>(
        code, [&](auto c) { ConvertYuvGroups<Pixels, decltype(c)::value>(destination, source, groups); });
}

}  // namespace

// Dispatches by itself because its predicate also admits the Mono16 codes 7 and 8, which
// ConvertYuv would refuse.
bool ConvertYuv422Pairs(void* destination, const void* source, size_t pairs, uint32_t code)
{
    return WithOutputCode<IsByteOrMono16Output>(
        code, [&](auto c) { ConvertYuvGroups<2, decltype(c)::value>(destination, source, pairs); });
}

bool ConvertYuv411Groups(void* destination, const void* source, size_t groups, uint32_t code)
{
    return ConvertYuv<4>(destination, source, groups, code);
}

bool ConvertYuv444Pixels(void* destination, const void* source, size_t count, uint32_t code)
{
    return ConvertYuv<1>(destination, source, count, code);
}

void ConvertYuv444ToBgr8OneCall(void* destination, const void* source, uint32_t count)
{
    ConvertYuvGroups<1, OutputBgr8>(destination, source, count);
}

// The count is in pixels but the kernel takes groups: 7 pixels become 3 pairs, and the seventh
// output pixel stays untouched.
void ConvertYuv422ToBgr8OneCall(void* destination, const void* source, uint32_t count)
{
    ConvertYuvGroups<2, OutputBgr8>(destination, source, count / 2);
}

// As for pairs, with four pixels a group: 10 pixels become 2 groups, and a count below 4 converts
// nothing.
void ConvertYuv411ToBgr8OneCall(void* destination, const void* source, uint32_t count)
{
    ConvertYuvGroups<4, OutputBgr8>(destination, source, count / 4);
}

}  // namespace zlv
