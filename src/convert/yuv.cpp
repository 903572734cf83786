// YUV 4:2:2, 4:1:1 and 4:4:4 images to the 8-bit outputs, by the packed-table conversion.
#include <zlv/zlv.h>

#include "convert/pixel_map.h"
#include "convert/yuv.h"
#include "convert/yuv_tables.h"
#include "core/export_guard.h"
#include "core/output_format.h"

namespace zlv {
namespace {

// Every group reads its bytes before it writes, so a same-size output may be the source itself.
template <size_t Pixels, uint32_t Code>
void ConvertYuvGroups(void* destination, const void* source, size_t groups)
{
    using Group = YuvGroup<Pixels>;
    using Writer = PixelWriter<Code, 8>;
    const YuvTables& tables = GetYuvTables();
    const VectorSpan vector =
        Pixels == 2 && Writer::kBytes == 3 ? Yuv422PairsTo3BytesSpan(Writer::kFormat.rgbOrder) : nullptr;
    MapPixels<Group::kBytes, Pixels * Writer::kBytes>(
        destination, source, groups,
        [&tables](uint8_t* out, const uint8_t* in) {
            const uint32_t u = in[Group::kU], v = in[Group::kV];
            uint32_t y[Pixels];
            for (size_t i = 0; i < Pixels; ++i) y[i] = in[Group::kY[i]];
            for (size_t i = 0; i < Pixels; ++i) {
                const Rgb8 p = YuvToRgbPacked(tables, y[i], u, v);
                Writer::Store(out + i * Writer::kBytes, p.r, p.g, p.b);
            }
        },
        vector);
}

template <size_t Pixels>
bool ConvertYuv(void* destination, const void* source, size_t groups, uint32_t code)
{
    return WithOutputCode<0, 1, 2, 3, 4, 5>(
        code, [&](auto c) { ConvertYuvGroups<Pixels, decltype(c)::value>(destination, source, groups); });
}

}  // namespace

bool ConvertYuv422Pairs(void* destination, const void* source, size_t pairs, uint32_t code)
{
    return WithOutputCode<0, 1, 2, 3, 4, 5, 7, 8>(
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

#define ZLV_YUV422_MEMBER(Name, Code)                                                           \
    bool Name(const YuvConverter&, void* destination, const void* source, uint32_t count)       \
    {                                                                                            \
        ConvertYuvGroups<2, Code>(destination, source, count / 2);                               \
        return true;                                                                             \
    }
ZLV_YUV422_MEMBER(ConvertYuv422ToMono8, OutputMono8)
ZLV_YUV422_MEMBER(ConvertYuv422ToMono8Bt709, OutputMono8Bt709)
ZLV_YUV422_MEMBER(ConvertYuv422ToBgr8, OutputBgr8)
ZLV_YUV422_MEMBER(ConvertYuv422ToBgra8, OutputBgra8)
ZLV_YUV422_MEMBER(ConvertYuv422ToRgb8, OutputRgb8)
ZLV_YUV422_MEMBER(ConvertYuv422ToRgba8, OutputRgba8)
#undef ZLV_YUV422_MEMBER

bool ConvertYuv444ToBgr8OneCall(const YuvConverter&, void* destination, const void* source, uint32_t count)
{
    ConvertYuvGroups<1, OutputBgr8>(destination, source, count);
    return true;
}

bool ConvertYuv422ToBgr8OneCall(const YuvConverter& converter, void* destination, const void* source, uint32_t count)
{
    return ConvertYuv422ToBgr8(converter, destination, source, count);
}

bool ConvertYuv411ToBgr8OneCall(const YuvConverter&, void* destination, const void* source, uint32_t count)
{
    ConvertYuvGroups<4, OutputBgr8>(destination, source, count / 4);
    return true;
}

}  // namespace zlv

using namespace zlv;

ZlvErrorType ZlvYUV422ImageTransform(void* destination, const void* source, uint32_t count, uint32_t code)
{
    return GuardExport([&]() -> int32_t {
        if (!destination || !source || count % 2 || count < 2) return ZlvErrorBadParameter;
        using Member = bool (*)(const YuvConverter&, void*, const void*, uint32_t);
        static constexpr Member kMembers[6] = {ConvertYuv422ToMono8, ConvertYuv422ToBgr8, ConvertYuv422ToBgra8,
                                               ConvertYuv422ToRgb8,  ConvertYuv422ToRgba8, ConvertYuv422ToMono8Bt709};
        if (code > OutputMono8Bt709) return ZlvErrorNotImplemented;
        return kMembers[code](ZlvYuvConverter, destination, source, count) ? ZlvErrorSuccess : ZlvErrorInternalFault;
    });
}

ZlvErrorType ZlvYUV411ImageTransform(void* destination, const void* source, uint32_t count, uint32_t code)
{
    return GuardExport([&]() -> int32_t {
        if (!destination || !source || count < 2 || count % 4) return ZlvErrorBadParameter;
        return ConvertYuv<4>(destination, source, count / 4, code) ? ZlvErrorSuccess : ZlvErrorNotImplemented;
    });
}

ZlvErrorType ZlvYUV444ImageTransform(void* destination, const void* source, uint32_t count, uint32_t code)
{
    return GuardExport([&]() -> int32_t {
        if (!destination || !source) return ZlvErrorBadParameter;
        if (code == OutputBgr8)
            return ConvertYuv444ToBgr8OneCall(ZlvYuvConverter, destination, source, count) ? ZlvErrorSuccess
                                                                                           : ZlvErrorInternalFault;
        return ConvertYuv<1>(destination, source, count, code) ? ZlvErrorSuccess : ZlvErrorNotImplemented;
    });
}
