// Pixel-format queries.
#include "interface/pixel_formats.h"

#include <zlv/zlv.h>

#include "core/export_guard.h"

namespace zlv {
namespace {

using G = FormatGroup;
constexpr uint32_t kNone = ZlvBayerPatternNone;

#define ZLV_BAYER_FAMILY(table, bits, layout)                                                        \
    {table[0], bits, layout, 0, G::Bayer}, {table[1], bits, layout, 1, G::Bayer},                    \
        {table[2], bits, layout, 2, G::Bayer}, { table[3], bits, layout, 3, G::Bayer }

constexpr KnownFormat kKnownFormats[] = {
    {pfnc::Mono8, 8, 0, kNone, G::Mono},
    {pfnc::Mono10, 10, 0, kNone, G::Mono},
    {pfnc::Mono12, 12, 0, kNone, G::Mono},
    {pfnc::Mono14, 14, 0, kNone, G::Mono},
    {pfnc::Mono16, 16, 0, kNone, G::Mono},
    {pfnc::Mono12Packed, 12, 1, kNone, G::Mono},
    {pfnc::Mono10p, 10, 11, kNone, G::Mono},
    {pfnc::Mono12p, 12, 11, kNone, G::Mono},
    ZLV_BAYER_FAMILY(pfnc::Bayer8, 8, 2),
    ZLV_BAYER_FAMILY(pfnc::Bayer10, 10, 2),
    ZLV_BAYER_FAMILY(pfnc::Bayer12, 12, 2),
    ZLV_BAYER_FAMILY(pfnc::Bayer16, 16, 2),
    ZLV_BAYER_FAMILY(pfnc::Bayer12Packed, 12, 3),
    ZLV_BAYER_FAMILY(pfnc::Bayer10p, 10, 13),
    ZLV_BAYER_FAMILY(pfnc::Bayer12p, 12, 13),
    {pfnc::Rgb8, 24, 4, kNone, G::Color},
    {pfnc::Bgr8, 24, 5, kNone, G::Color},
    {pfnc::Rgba8, 32, 6, kNone, G::Color},
    {pfnc::Bgra8, 32, 7, kNone, G::Color},
    {pfnc::Rgb10, 30, 4, kNone, G::Color},
    {pfnc::Bgr10, 30, 5, kNone, G::Color},
    {pfnc::Rgb12, 36, 4, kNone, G::Color},
    {pfnc::Bgr12, 36, 5, kNone, G::Color},
    {pfnc::Rgb14, 42, 4, kNone, G::Color14},
    {pfnc::Bgr14, 42, 5, kNone, G::Color14},
    {pfnc::Rgb16, 48, 4, kNone, G::Color},
    {pfnc::Bgr16, 48, 5, kNone, G::Color},
    {pfnc::Rgba10, 40, 6, kNone, G::Color},
    {pfnc::Bgra10, 40, 7, kNone, G::Color},
    {pfnc::Rgba12, 48, 6, kNone, G::Color},
    {pfnc::Bgra12, 48, 7, kNone, G::Color},
    {pfnc::Rgba14, 56, 6, kNone, G::Color14},
    {pfnc::Bgra14, 56, 7, kNone, G::Color14},
    {pfnc::Rgba16, 64, 6, kNone, G::Color},
    {pfnc::Bgra16, 64, 7, kNone, G::Color},
    {pfnc::Yuv411, 12, 8, kNone, G::Yuv},
    {pfnc::YCbCr411, 12, 8, kNone, G::Yuv},
    {pfnc::Yuv422, 16, 9, kNone, G::Yuv},
    {pfnc::YCbCr422, 16, 9, kNone, G::Yuv},
    {pfnc::Yuv444, 24, 10, kNone, G::Yuv},
    {pfnc::YCbCr444, 24, 10, kNone, G::Yuv},
};
#undef ZLV_BAYER_FAMILY
static_assert(sizeof(kKnownFormats) / sizeof(kKnownFormats[0]) == 62, "the library knows 62 codes");

// The bit depth family (10, 12, 14 or 16) of an input for 16-bit outputs, or 0.
uint32_t DepthFamily(const KnownFormat* format)
{
    if (!format || (format->group != G::Mono && format->group != G::Bayer) || format->bitsUsed == 8) return 0;
    return format->bitsUsed;
}

// The named RGB-family codes of more than 8 bits per channel (48 or 64 storage bits).
bool IsWideColor(ZlvPixelFormatType code)
{
    const KnownFormat* format = FindKnownFormat(code);
    return format && format->group == G::Color && ((code >> 16) & 0xFF) > 32;
}

ZlvPixelFormatType BayerOf(const ZlvPixelFormatType (&family)[4], uint32_t pattern) { return family[pattern]; }

}  // namespace

const KnownFormat* FindKnownFormat(ZlvPixelFormatType code)
{
    for (const KnownFormat& format : kKnownFormats)
        if (format.code == code) return &format;
    return nullptr;
}

}  // namespace zlv

using namespace zlv;

ZlvErrorType ZlvHasBayerPattern(bool* hasPattern, ZlvPixelFormatType format)
{
    const KnownFormat* known = FindKnownFormat(format);
    if (!hasPattern || !known || known->group == G::Color14) return ZlvErrorBadParameter;
    *hasPattern = known->group == G::Bayer;
    return ZlvErrorSuccess;
}

ZlvErrorType ZlvIsColor(bool* isColor, ZlvPixelFormatType format)
{
    const KnownFormat* known = FindKnownFormat(format);
    if (!isColor || !known || known->group == G::Color14) return ZlvErrorBadParameter;
    *isColor = known->group == G::Color || known->group == G::Yuv;
    return ZlvErrorSuccess;
}

ZlvErrorType ZlvBitsPerPixelUsed(uint32_t* bitsUsed, ZlvPixelFormatType format)
{
    const KnownFormat* known = FindKnownFormat(format);
    if (!bitsUsed || !known) return ZlvErrorBadParameter;
    *bitsUsed = known->bitsUsed;
    return ZlvErrorSuccess;
}

ZlvErrorType ZlvBitsPerPixel(uint32_t* bitsPerPixel, ZlvPixelFormatType format)
{
    if (!bitsPerPixel) return ZlvErrorBadParameter;
    const uint32_t bits = (format >> 16) & 0xFF;
    switch (bits) {
    case 8: case 10: case 12: case 14: case 16: case 24: case 32: case 48: case 64:
        *bitsPerPixel = bits;
        return ZlvErrorSuccess;
    default:
        return ZlvErrorBadParameter;
    }
}

ZlvErrorType ZlvGetBayerPattern(ZlvBayerPattern* pattern, ZlvPixelFormatType format)
{
    const KnownFormat* known = FindKnownFormat(format);
    if (!pattern || !known) return ZlvErrorBadParameter;
    *pattern = known->pattern;
    return ZlvErrorSuccess;
}

ZlvErrorType ZlvGetPixelLayout(ZlvPixelLayout* layout, ZlvPixelFormatType format)
{
    const KnownFormat* known = FindKnownFormat(format);
    if (!layout || !known) return ZlvErrorBadParameter;
    *layout = known->layout;
    return ZlvErrorSuccess;
}

ZlvErrorType ZlvGetColorSpace(unsigned int* colorSpace, unsigned int format)
{
    if (!colorSpace) return ZlvErrorBadParameter;
    const KnownFormat* known = FindKnownFormat(format);
    *colorSpace = known && known->group == G::Yuv ? ZlvColorSpaceBt601 : ZlvColorSpaceNone;
    return ZlvErrorSuccess;
}

ZlvErrorType ZlvGetCompatiblePixelFormat(ZlvPixelFormatType* outputFormat, ZlvPixelFormatType inputFormat,
                                         ZlvPixelLayout layout, uint32_t bitDepth)
{
    if (!outputFormat) return ZlvErrorBadParameter;
    ZlvPixelFormatType result = 0;
    if (layout == ZlvPixelLayoutYuv422) {
        const KnownFormat* known = FindKnownFormat(inputFormat);
        if (!known || !(inputFormat == pfnc::Mono8 || (known->group == G::Bayer && known->bitsUsed == 8)))
            return ZlvErrorNotImplemented;
        result = pfnc::Yuv422;
    } else if (layout == ZlvPixelLayoutYuv411 || layout == ZlvPixelLayoutYuv444) {
        return ZlvErrorNotImplemented;
    } else if (bitDepth == 8) {
        if (IsWideColor(inputFormat)) return ZlvErrorNotImplemented;
        switch (layout) {
        case ZlvPixelLayoutMono: result = pfnc::Mono8; break;
        case ZlvPixelLayoutRgb: result = pfnc::Rgb8; break;
        case ZlvPixelLayoutBgr: result = pfnc::Bgr8; break;
        case ZlvPixelLayoutRgba: result = pfnc::Rgba8; break;
        case ZlvPixelLayoutBgra: result = pfnc::Bgra8; break;
        default: return ZlvErrorNotImplemented;
        }
    } else if (bitDepth == 16) {
        // Rows: 10, 12, 14 and 16 bits; columns: layouts 0, 4, 5, 6, 7.
        static constexpr ZlvPixelFormatType kWide[4][5] = {
            {pfnc::Mono10, pfnc::Rgb10, pfnc::Bgr10, pfnc::Rgba10, pfnc::Bgra10},
            {pfnc::Mono12, pfnc::Rgb12, pfnc::Bgr12, pfnc::Rgba12, pfnc::Bgra12},
            {pfnc::Mono14, pfnc::Rgb14, pfnc::Bgr14, pfnc::Rgba14, pfnc::Bgra14},
            {pfnc::Mono16, pfnc::Rgb16, pfnc::Bgr16, pfnc::Rgba16, pfnc::Bgra16},
        };
        const uint32_t depth = DepthFamily(FindKnownFormat(inputFormat));
        int column = -1;
        switch (layout) {
        case ZlvPixelLayoutMono: column = 0; break;
        case ZlvPixelLayoutRgb: column = 1; break;
        case ZlvPixelLayoutBgr: column = 2; break;
        case ZlvPixelLayoutRgba: column = 3; break;
        case ZlvPixelLayoutBgra: column = 4; break;
        default: break;
        }
        if (depth == 0 || column < 0) return ZlvErrorNotImplemented;
        result = kWide[(depth - 10) / 2][column];
    } else {
        return ZlvErrorNotImplemented;
    }
    *outputFormat = result;
    return ZlvErrorSuccess;
}

ZlvErrorType ZlvGetPixelFormatFromPixelInfo(const ZlvPixelInfo* info, ZlvPixelFormatType* format)
{
    if (!info || !format || info->Alignment == 0 || info->Endianness == 1 || info->PixelLayout > 13)
        return ZlvErrorBadParameter;
    const uint32_t used = info->BitsUsed;
    const uint32_t pattern = info->BayerPattern;
    ZlvPixelFormatType result = 0;
    switch (info->PixelLayout) {
    case ZlvPixelLayoutMono:
        if (info->BitsPerPixel == 8)
            result = pfnc::Mono8;
        else if (info->BitsPerPixel == 16 && used == 10)
            result = pfnc::Mono10;
        else if (info->BitsPerPixel == 16 && used == 12)
            result = pfnc::Mono12;
        else if (info->BitsPerPixel == 16 && used == 14)
            result = pfnc::Mono14;
        else if (info->BitsPerPixel == 16 && used == 16)
            result = pfnc::Mono16;
        else
            return ZlvErrorBadParameter;
        break;
    case ZlvPixelLayoutMonoPacked:
        if (used != 12) return ZlvErrorBadParameter;
        result = pfnc::Mono12Packed;
        break;
    case ZlvPixelLayoutRaw:
        if (pattern > 3) return ZlvErrorBadParameter;
        switch (used) {
        case 8: result = BayerOf(pfnc::Bayer8, pattern); break;
        case 10: result = BayerOf(pfnc::Bayer10, pattern); break;
        case 12: result = BayerOf(pfnc::Bayer12, pattern); break;
        case 16: result = BayerOf(pfnc::Bayer16, pattern); break;
        default: return ZlvErrorBadParameter;
        }
        break;
    case ZlvPixelLayoutRawPacked:
        if (used != 12 || pattern > 3) return ZlvErrorBadParameter;
        result = BayerOf(pfnc::Bayer12Packed, pattern);
        break;
    case ZlvPixelLayoutRgb:
    case ZlvPixelLayoutBgr: {
        const bool rgb = info->PixelLayout == ZlvPixelLayoutRgb;
        switch (used) {
        case 24: result = rgb ? pfnc::Rgb8 : pfnc::Bgr8; break;
        case 30: result = rgb ? pfnc::Rgb10 : pfnc::Bgr10; break;
        case 36: result = rgb ? pfnc::Rgb12 : pfnc::Bgr12; break;
        case 48: result = rgb ? pfnc::Rgb16 : pfnc::Bgr16; break;
        default: return ZlvErrorBadParameter;
        }
        break;
    }
    case ZlvPixelLayoutRgba:
    case ZlvPixelLayoutBgra: {
        const bool rgba = info->PixelLayout == ZlvPixelLayoutRgba;
        switch (used) {
        case 32: result = rgba ? pfnc::Rgba8 : pfnc::Bgra8; break;
        case 40: result = rgba ? pfnc::Rgba10 : pfnc::Bgra10; break;
        case 48: result = rgba ? pfnc::Rgba12 : pfnc::Bgra12; break;
        case 64: result = rgba ? pfnc::Rgba16 : pfnc::Bgra16; break;
        default: return ZlvErrorBadParameter;
        }
        break;
    }
    case ZlvPixelLayoutYuv411: result = pfnc::Yuv411; break;
    case ZlvPixelLayoutYuv422: result = pfnc::Yuv422; break;
    case ZlvPixelLayoutYuv444: result = pfnc::Yuv444; break;
    case ZlvPixelLayoutMonoP:
        if (used == 10)
            result = pfnc::Mono10p;
        else if (used == 12)
            result = pfnc::Mono12p;
        else
            return ZlvErrorBadParameter;
        break;
    case ZlvPixelLayoutRawP:
        if (pattern > 3) return ZlvErrorBadParameter;
        if (used == 10)
            result = BayerOf(pfnc::Bayer10p, pattern);
        else if (used == 12)
            result = BayerOf(pfnc::Bayer12p, pattern);
        else
            return ZlvErrorBadParameter;
        break;
    default:  // 12 belongs to no format
        return ZlvErrorBadParameter;
    }
    *format = result;
    return ZlvErrorSuccess;
}
