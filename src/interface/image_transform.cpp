// Transform options and the image-transform dispatcher.
#include "interface/image_transform.h"

#include <zlv/zlv.h>

#include <cstring>

#include "bayer/raw8.h"
#include "colorcorrect/matrix_path.h"
#include "convert/mono_words.h"
#include "core/export_guard.h"
#include "core/output_format.h"
#include "interface/records.h"

namespace zlv {

const ZlvTransformOption* FindTransformOption(const ZlvTransformOption* options, uint32_t count, uint32_t kind)
{
    if (!options) return nullptr;
    for (uint32_t i = 0; i < count; ++i)
        if (options[i].Kind == kind) return &options[i];
    return nullptr;
}

int32_t SelectOutputFormatCode(uint32_t* code, const ZlvImageRecord& destination)
{
    const ZlvPixelInfo& info = destination.ImageInfo.PixelInfo;
    unsigned channels = 0;
    bool rgbOrder = false;
    Luma luma = Luma::None;
    switch (info.PixelLayout) {
    case ZlvPixelLayoutMono:
        if (destination.ImageInfo.ColorSpace > ZlvColorSpaceBt601) return ZlvErrorBadParameter;
        channels = 1;
        luma = destination.ImageInfo.ColorSpace == ZlvColorSpaceBt709 ? Luma::Bt709 : Luma::Bt601;
        break;
    case ZlvPixelLayoutRgb: channels = 3, rgbOrder = true; break;
    case ZlvPixelLayoutBgr: channels = 3; break;
    case ZlvPixelLayoutRgba: channels = 4, rgbOrder = true; break;
    case ZlvPixelLayoutBgra: channels = 4; break;
    case ZlvPixelLayoutYuv422: *code = OutputYuv422; return ZlvErrorSuccess;
    default: return ZlvErrorBadParameter;
    }
    unsigned bits = 0;
    if (info.BitsPerPixel == 8 * channels) {
        bits = 8;
    } else if (info.BitsPerPixel == 16 * channels) {
        // Words: only little-endian, low-aligned ones, with 10, 12, 14 or 16 bits per channel.
        if (info.Endianness == 1 || info.Alignment == 0) return ZlvErrorNotImplemented;
        const uint32_t perChannel = info.BitsUsed / channels;
        const bool wordDepth = info.BitsUsed % channels == 0 && perChannel >= 10 && perChannel <= 16 && perChannel % 2 == 0;
        if (!wordDepth) return channels == 1 ? ZlvErrorNotImplemented : ZlvErrorBadParameter;
        bits = perChannel;
    } else {
        return ZlvErrorBadParameter;
    }
    *code = static_cast<uint32_t>(FindOutputCode(channels, bits, rgbOrder, luma));
    return ZlvErrorSuccess;
}

namespace {

// The mode of the first debayer option; 2x2 without one.
uint32_t DebayerModeOf(const ZlvTransformOption* options, uint32_t count)
{
    const ZlvTransformOption* debayer = FindTransformOption(options, count, ZlvTransformOptionDebayer);
    return debayer ? debayer->Payload.DebayerMode : uint32_t{ZlvDebayerMode2x2};
}

int32_t RouteMono(const ZlvImageRecord& src, const ZlvImageRecord& dst, uint32_t n, uint32_t code)
{
    const ZlvPixelInfo& in = src.ImageInfo.PixelInfo;
    const ZlvPixelInfo& out = dst.ImageInfo.PixelInfo;
    if (in.BitsPerPixel == 8) return ZlvY8ImageTransform(dst.Data, src.Data, n, code);
    if (in.BitsPerPixel != 16) return ZlvErrorBadParameter;
    if (out.Endianness != 0 || out.Alignment != 1) return ZlvErrorNotImplemented;
    const bool nativeLowAligned = in.Endianness == 0 && in.Alignment == 1;
    switch (in.BitsUsed) {
    case 10:
        return nativeLowAligned ? ZlvY10ImageTransformLE(dst.Data, src.Data, n, code) : ZlvErrorNotImplemented;
    case 12:
        return nativeLowAligned ? ZlvY12ImageTransformLE(dst.Data, src.Data, n, code) : ZlvErrorNotImplemented;
    case 14:
        return nativeLowAligned ? TransformY14ImageLE(dst.Data, src.Data, n, code) : ZlvErrorNotImplemented;
    case 16:
        return in.Endianness == 0 ? TransformY16ImageLE(dst.Data, src.Data, n, code) : ZlvErrorNotImplemented;
    default: {
        const Container16Params words{0, in.Alignment, in.BitsUsed, in.Endianness, 0};
        return ZlvY16ImageTransformEx(dst.Data, src.Data, n, code, &words);
    }
    }
}

int32_t RouteRaw(const ZlvImageRecord& src, const ZlvImageRecord& dst, uint32_t code,
                 const ZlvTransformOption* options, uint32_t count)
{
    const ZlvImageInfo& in = src.ImageInfo;
    if (in.PixelInfo.BitsPerPixel == 8) {
        const uint32_t mode = DebayerModeOf(options, count);
        if (mode == ZlvDebayerMode2x2)
            return ZlvRaw8ImageTransform(dst.Data, src.Data, in.Width, in.Height, code, in.PixelInfo.BayerPattern);
        if (mode == ZlvDebayerMode3x3)
            return ZlvRaw8ImageTransform_3x3(dst.Data, src.Data, in.Width, in.Height, code,
                                             in.PixelInfo.BayerPattern);
        // The integer demosaics use the source buffer as their scratch space.
        if (mode == ZlvDebayerModeJqrt)
            return ZlvRaw8ImageTransform_IntJQRT(dst.Data, src.Data, in.Width, in.Height, code,
                                                 in.PixelInfo.BayerPattern);
        if (mode == ZlvDebayerModeJqrtv)
            return ZlvRaw8ImageTransform_IntJQRTV(dst.Data, src.Data, in.Width, in.Height, code,
                                                  in.PixelInfo.BayerPattern);
        if (mode == ZlvDebayerModeYuv422)
            return ZlvRaw8ImageTransform_IntYUV422(dst.Data, src.Data, in.Width, in.Height, code,
                                                   in.PixelInfo.BayerPattern);
        return ZlvErrorBadParameter;
    }
    if (in.PixelInfo.BitsPerPixel == 16) {
        const ZlvPixelInfo& bayer = in.PixelInfo;
        if (bayer.BitsUsed == 16 && bayer.Endianness == 0 && code != OutputBgr16)
            return ZlvRaw16ImageTransform(dst.Data, src.Data, in.Width, in.Height, code, bayer.BayerPattern);
        const Container16Params words{0, bayer.Alignment, bayer.BitsUsed, bayer.Endianness, bayer.BayerPattern};
        return ZlvRaw16ImageTransformEx(dst.Data, src.Data, in.Width, in.Height, code, &words);
    }
    return ZlvErrorBadParameter;
}

int32_t Route(const ZlvImageRecord& src, const ZlvImageRecord& dst, uint32_t n, uint32_t code,
              const ZlvTransformOption* options, uint32_t count)
{
    const ZlvPixelInfo& in = src.ImageInfo.PixelInfo;
    const uint32_t width = src.ImageInfo.Width;
    switch (in.PixelLayout) {
    case ZlvPixelLayoutMono: return RouteMono(src, dst, n, code);
    case ZlvPixelLayoutMonoPacked:
        if (in.Endianness != 0) return ZlvErrorNotImplemented;
        if (in.BitsPerPixel != 12) return ZlvErrorBadParameter;
        return ZlvY12PackedImageTransform(dst.Data, src.Data, n, code);
    case ZlvPixelLayoutRaw: return RouteRaw(src, dst, code, options, count);
    case ZlvPixelLayoutRawPacked:
        if (in.BitsPerPixel != 12) return ZlvErrorBadParameter;
        return ZlvRaw12ImageTransform(dst.Data, src.Data, width, src.ImageInfo.Height, code, in.BayerPattern,
                                      in.BitsUsed);
    case ZlvPixelLayoutRgb:
        return in.BitsPerPixel == 24 ? ZlvRGB8ImageTransform(dst.Data, src.Data, n, code) : ZlvErrorBadParameter;
    case ZlvPixelLayoutBgr:
        return in.BitsPerPixel == 24 ? ZlvBGR8ImageTransform(dst.Data, src.Data, n, code) : ZlvErrorBadParameter;
    case ZlvPixelLayoutRgba:
        return in.BitsPerPixel == 32 ? ZlvRGBA8ImageTransform(dst.Data, src.Data, n, code) : ZlvErrorBadParameter;
    case ZlvPixelLayoutBgra:
        return in.BitsPerPixel == 32 ? ZlvBGRA8ImageTransform(dst.Data, src.Data, n, code) : ZlvErrorBadParameter;
    case ZlvPixelLayoutYuv411:
        return width % 4 ? ZlvErrorBadParameter : ZlvYUV411ImageTransform(dst.Data, src.Data, n, code);
    case ZlvPixelLayoutYuv422:
        return width % 2 ? ZlvErrorBadParameter : ZlvYUV422ImageTransform(dst.Data, src.Data, n, code);
    case ZlvPixelLayoutYuv444: return ZlvYUV444ImageTransform(dst.Data, src.Data, n, code);
    case ZlvPixelLayoutMonoP:
        if (in.Endianness != 0) return ZlvErrorNotImplemented;
        if (in.BitsPerPixel == 10) return ZlvY10pImageTransform(dst.Data, src.Data, n, code);
        if (in.BitsPerPixel == 12) return ZlvY12pImageTransform(dst.Data, src.Data, n, code);
        return ZlvErrorBadParameter;
    case ZlvPixelLayoutRawP: {
        if (in.BitsPerPixel != 10 && in.BitsPerPixel != 12) return ZlvErrorBadParameter;
        const uint32_t mode = DebayerModeOf(options, count);
        if (mode > ZlvDebayerModeYuv422) return ZlvErrorBadParameter;
        if (mode != ZlvDebayerMode2x2) return ZlvErrorNotImplemented;
        const uint32_t height = src.ImageInfo.Height;
        return in.BitsPerPixel == 10
                   ? ZlvRaw10pImageTransform(dst.Data, src.Data, width, height, code, in.BayerPattern, in.BitsUsed)
                   : ZlvRaw12pImageTransform(dst.Data, src.Data, width, height, code, in.BayerPattern, in.BitsUsed);
    }
    default:  // 12 belongs to no format
        return ZlvErrorBadParameter;
    }
}

}  // namespace
}  // namespace zlv

using namespace zlv;

ZlvErrorType ZlvSetDebayerMode(ZlvDebayerMode mode, ZlvTransformOption* option)
{
    if (!option) return ZlvErrorBadParameter;
    option->Kind = ZlvTransformOptionDebayer;
    option->Payload.DebayerMode = mode;
    return ZlvErrorSuccess;
}

ZlvErrorType ZlvSetColorCorrectionMatrix3x3(const float* matrix, ZlvTransformOption* option)
{
    if (!option || !matrix) return ZlvErrorBadParameter;
    option->Kind = ZlvTransformOptionColorMatrix;
    std::memmove(option->Payload.Matrix, matrix, sizeof option->Payload.Matrix);
    return ZlvErrorSuccess;
}

ZlvErrorType ZlvSetGammaCorrection(float gamma, ZlvTransformOption* option)
{
    if (!option) return ZlvErrorBadParameter;
    option->Payload.Gamma = gamma;
    option->Kind = ZlvTransformOptionGamma;
    return ZlvErrorSuccess;
}

ZlvErrorType ZlvImageTransform(const ZlvImageRecord* source, ZlvImageRecord* destination,
                               const ZlvTransformOption* options, uint32_t optionCount)
{
    return GuardExport([&]() -> int32_t {
        if (!destination || !source || !destination->Data || !source->Data) return ZlvErrorBadParameter;
        const ZlvImageInfo& in = source->ImageInfo;
        const ZlvImageInfo& out = destination->ImageInfo;
        if (in.Height != out.Height || in.Width != out.Width) return ZlvErrorBadParameter;
        if (source->Size != kImageRecordSize || destination->Size != kImageRecordSize) return ZlvErrorStructSize;
        const uint64_t pixels = uint64_t{in.Width} * in.Height;
        if (pixels > UINT32_MAX) return ZlvErrorBadParameter;
        if (const ZlvTransformOption* matrix = FindTransformOption(options, optionCount, ZlvTransformOptionColorMatrix))
            return color::TransformImageWithColorMatrix(*source, *destination, matrix->Payload.Matrix);
        uint32_t code = 0;
        const int32_t status = SelectOutputFormatCode(&code, *destination);
        if (status != ZlvErrorSuccess) return status;
        if (code == OutputYuv422 && in.Width % 2) return ZlvErrorBadParameter;
        if (in.PixelInfo.PixelLayout > ZlvPixelLayoutRawP) return ZlvErrorBadParameter;
        return Route(*source, *destination, static_cast<uint32_t>(pixels), code, options, optionCount);
    });
}
