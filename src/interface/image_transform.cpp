// Transform options and the image-transform dispatcher.
#include "interface/image_transform.h"

#include <zlv/zlv.h>

#include <cstring>

#include "colorcorrect/matrix_path.h"
#include "core/export_guard.h"
#include "core/frame.h"
#include "core/output_format.h"
#include "interface/image_entries.h"
#include "interface/records.h"

namespace zlv {

// Turns one image record into another by choosing a kernel from the two pixel descriptions.
// ZlvImageTransform validates the pair and has SelectOutputFormatCode reduce the destination to a
// single output code. It then either hands everything to the colour-matrix path or lets Route pick
// by source layout, with RouteMono and RouteRaw splitting two of the layouts further. The option
// setters each fill one option record ahead of the call. FindTransformOption searches the caller's
// array from the front, so when a kind occurs twice the earlier one wins. The code here keeps no
// state between calls.
const ZlvTransformOption* FindTransformOption(const ZlvTransformOption* options, uint32_t count, uint32_t kind)
{
    // A null array counts as having no options, whatever `count` says.
    if (!options) return nullptr;
    for (uint32_t i = 0; i < count; ++i)
        if (options[i].Kind == kind) return &options[i];
    return nullptr;
}

// Gathers channel count, channel order, luma and depth, then looks the combination up. On a
// refusal `*code` keeps its old value, so read it only after ZlvErrorSuccess.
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
        // A value that passed the test above and is not ZlvColorSpaceBt709 selects Luma::Bt601.
        // The colour layouts never read ColorSpace.
        luma = destination.ImageInfo.ColorSpace == ZlvColorSpaceBt709 ? Luma::Bt709 : Luma::Bt601;
        break;
    case ZlvPixelLayoutRgb: channels = 3, rgbOrder = true; break;
    case ZlvPixelLayoutBgr: channels = 3; break;
    case ZlvPixelLayoutRgba: channels = 4, rgbOrder = true; break;
    case ZlvPixelLayoutBgra: channels = 4; break;
    // Leaves before the depth tests, so BitsPerPixel, BitsUsed, Endianness and Alignment of such a
    // destination are not examined here.
    case ZlvPixelLayoutYuv422: *code = OutputYuv422; return ZlvErrorSuccess;
    default: return ZlvErrorBadParameter;
    }
    unsigned bits = 0;
    // The storage size must be exactly one or two bytes per channel. With three channels, 24 means
    // 8-bit output, 48 goes on to the word tests and 32 is refused.
    if (info.BitsPerPixel == 8 * channels) {
        bits = 8;
    } else if (info.BitsPerPixel == 16 * channels) {
        // Words: only little-endian, low-aligned ones, with 10, 12, 14 or 16 bits per channel.
        if (info.Endianness == 1 || info.Alignment == 0) return ZlvErrorNotImplemented;
        const uint32_t perChannel = info.BitsUsed / channels;
        // BitsUsed is the sum over the channels, and the remainder test is needed because the
        // division truncates: 36 over 3 gives 12 and passes, but 37 over 3 would also give 12.
        const bool wordDepth = info.BitsUsed % channels == 0 && perChannel >= 10 && perChannel <= 16 && perChannel % 2 == 0;
        // The same odd depth is reported differently: 11 bits in a mono word is not implemented,
        // while 33 bits over three channels is a bad parameter.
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
    // The mode is returned as stored, without a range test, so the callers have to refuse
    // undefined values themselves.
    return debayer ? debayer->Payload.DebayerMode : uint32_t{ZlvDebayerMode2x2};
}

int32_t RouteMono(const ZlvImageRecord& src, const ZlvImageRecord& dst, const Frame& frame, uint32_t code)
{
    const ZlvPixelInfo& in = src.ImageInfo.PixelInfo;
    const ZlvPixelInfo& out = dst.ImageInfo.PixelInfo;
    if (in.BitsPerPixel == 8) return TransformMono8(frame, code);
    if (in.BitsPerPixel != 16) return ZlvErrorBadParameter;
    // This applies to 8-bit destinations of word sources too, and it is stricter than
    // SelectOutputFormatCode: an Alignment of 2 passes there but fails here.
    if (out.Endianness != 0 || out.Alignment != 1) return ZlvErrorNotImplemented;
    const bool nativeLowAligned = in.Endianness == 0 && in.Alignment == 1;
    switch (in.BitsUsed) {
    case 10: return nativeLowAligned ? TransformWordsLE<10>(frame, code) : ZlvErrorNotImplemented;
    case 12: return nativeLowAligned ? TransformWordsLE<12>(frame, code) : ZlvErrorNotImplemented;
    case 14: return nativeLowAligned ? TransformWordsLE<14>(frame, code) : ZlvErrorNotImplemented;
    // With all 16 bits in use there is no spare end to align to, so only the byte order matters.
    case 16: return in.Endianness == 0 ? TransformWordsLE<16>(frame, code) : ZlvErrorNotImplemented;
    default: {
        // Other depths, such as 11, go to the kernel that is told byte order and alignment. The
        // last field is the Bayer pattern in RouteRaw and stays 0 for mono.
        const Container16Params words{0, in.Alignment, in.BitsUsed, in.Endianness, 0};
        return TransformContainerWords(frame, code, &words);
    }
    }
}

// The debayer option is consulted for 8-bit samples alone; 16-bit containers are routed by their
// word description and the output code.
int32_t RouteRaw(const ZlvPixelInfo& in, const Frame& frame, uint32_t code, const ZlvTransformOption* options,
                 uint32_t count)
{
    if (in.BitsPerPixel == 8) {
        switch (DebayerModeOf(options, count)) {
        case ZlvDebayerMode2x2: return TransformRaw8(frame, code, in.BayerPattern);
        case ZlvDebayerMode3x3: return TransformRaw8By3x3(frame, code, in.BayerPattern);
        // The integer demosaics use the source buffer as their scratch space.
        case ZlvDebayerModeJqrt: return TransformRaw8ByInteger(IntegerDemosaic::Jqrt, frame, code, in.BayerPattern);
        case ZlvDebayerModeJqrtv: return TransformRaw8ByInteger(IntegerDemosaic::Jqrtv, frame, code, in.BayerPattern);
        case ZlvDebayerModeYuv422:
            return TransformRaw8ByInteger(IntegerDemosaic::Yuv422, frame, code, in.BayerPattern);
        default: return ZlvErrorBadParameter;
        }
    }
    if (in.BitsPerPixel == 16) {
        // Full little-endian words take the direct kernel, whatever their alignment says. Output
        // as 16-bit BGR is the exception and goes through the container kernel.
        if (in.BitsUsed == 16 && in.Endianness == 0 && code != OutputBgr16)
            return TransformRaw16(frame, code, in.BayerPattern);
        const Container16Params words{0, in.Alignment, in.BitsUsed, in.Endianness, in.BayerPattern};
        return TransformRaw16Container(frame, code, &words);
    }
    return ZlvErrorBadParameter;
}

int32_t Route(const ZlvImageRecord& src, const ZlvImageRecord& dst, uint32_t code, const ZlvTransformOption* options,
              uint32_t count)
{
    const ZlvPixelInfo& in = src.ImageInfo.PixelInfo;
    const uint32_t width = src.ImageInfo.Width;
    // One width and height serve both images, because ZlvImageTransform has already refused
    // records whose dimensions differ.
    const Frame frame{dst.Data, src.Data, width, src.ImageInfo.Height};
    switch (in.PixelLayout) {
    case ZlvPixelLayoutMono: return RouteMono(src, dst, frame, code);
    case ZlvPixelLayoutMonoPacked:
        if (in.Endianness != 0) return ZlvErrorNotImplemented;
        if (in.BitsPerPixel != 12) return ZlvErrorBadParameter;
        return TransformMono12Packed(frame, code);
    case ZlvPixelLayoutRaw: return RouteRaw(in, frame, code, options, count);
    case ZlvPixelLayoutRawPacked:
        if (in.BitsPerPixel != 12) return ZlvErrorBadParameter;
        return TransformPackedBayer(PackedBayer::Raw12Packed, frame, code, in.BayerPattern, in.BitsUsed);
    case ZlvPixelLayoutRgb:
        return in.BitsPerPixel == 24 ? TransformColor8(ColorSource::Rgb8, frame, code) : ZlvErrorBadParameter;
    case ZlvPixelLayoutBgr:
        return in.BitsPerPixel == 24 ? TransformColor8(ColorSource::Bgr8, frame, code) : ZlvErrorBadParameter;
    case ZlvPixelLayoutRgba:
        return in.BitsPerPixel == 32 ? TransformColor8(ColorSource::Rgba8, frame, code) : ZlvErrorBadParameter;
    case ZlvPixelLayoutBgra:
        return in.BitsPerPixel == 32 ? TransformColor8(ColorSource::Bgra8, frame, code) : ZlvErrorBadParameter;
    // Four neighbouring pixels share one chroma pair in YUV 4:1:1, so a row must hold whole
    // groups; a width of 6 would end in half a group. The 4:2:2 case below needs whole pairs for
    // the same reason.
    case ZlvPixelLayoutYuv411: return width % 4 ? ZlvErrorBadParameter : TransformYuv411(frame, code);
    case ZlvPixelLayoutYuv422: return width % 2 ? ZlvErrorBadParameter : TransformYuv422(frame, code);
    case ZlvPixelLayoutYuv444: return TransformYuv444(frame, code);
    case ZlvPixelLayoutMonoP:
        if (in.Endianness != 0) return ZlvErrorNotImplemented;
        if (in.BitsPerPixel == 10) return TransformMono10p(frame, code);
        if (in.BitsPerPixel == 12) return TransformMono12p(frame, code);
        return ZlvErrorBadParameter;
    case ZlvPixelLayoutRawP: {
        if (in.BitsPerPixel != 10 && in.BitsPerPixel != 12) return ZlvErrorBadParameter;
        const uint32_t mode = DebayerModeOf(options, count);
        // The range test comes first so that an undefined mode is a bad parameter, while a defined
        // mode other than 2x2 is reported as not implemented for this packing.
        if (mode > ZlvDebayerModeYuv422) return ZlvErrorBadParameter;
        if (mode != ZlvDebayerMode2x2) return ZlvErrorNotImplemented;
        return TransformPackedBayer(in.BitsPerPixel == 10 ? PackedBayer::Raw10p : PackedBayer::Raw12p, frame, code,
                                    in.BayerPattern, in.BitsUsed);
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
    // The size is that of the payload's array, so `matrix` must point to at least as many floats.
    // memmove keeps the copy correct even when the source overlaps the payload.
    std::memmove(option->Payload.Matrix, matrix, sizeof option->Payload.Matrix);
    return ZlvErrorSuccess;
}

// The value is stored without a range test, so zero, negative numbers and NaN are accepted here.
ZlvErrorType ZlvSetGammaCorrection(float gamma, ZlvTransformOption* option)
{
    if (!option) return ZlvErrorBadParameter;
    option->Payload.Gamma = gamma;
    option->Kind = ZlvTransformOptionGamma;
    return ZlvErrorSuccess;
}

// Although `source` is const, the integer debayer modes write into its data buffer, so a caller
// that needs the raw image afterwards must keep a copy.
ZlvErrorType ZlvImageTransform(const ZlvImageRecord* source, ZlvImageRecord* destination,
                               const ZlvTransformOption* options, uint32_t optionCount)
{
    return GuardExport([&]() -> int32_t {
        if (!destination || !source || !destination->Data || !source->Data) return ZlvErrorBadParameter;
        const ZlvImageInfo& in = source->ImageInfo;
        const ZlvImageInfo& out = destination->ImageInfo;
        if (in.Height != out.Height || in.Width != out.Width) return ZlvErrorBadParameter;
        if (source->Size != kImageRecordSize || destination->Size != kImageRecordSize) return ZlvErrorStructSize;
        // The product is formed in 64 bits because 32 would wrap: 65536 by 65536 is 2^32, which
        // would become 0 and pass. Kernels that work on runs of pixels take their length from this
        // count.
        if (uint64_t{in.Width} * in.Height > UINT32_MAX) return ZlvErrorBadParameter;
        // The destination's output code comes first on both paths.
        uint32_t code = 0;
        const int32_t status = SelectOutputFormatCode(&code, *destination);
        if (status != ZlvErrorSuccess) return status;
        // A matrix option takes over the whole transform: the layout tests below are skipped and
        // the other options are not passed on.
        if (const ZlvTransformOption* matrix = FindTransformOption(options, optionCount, ZlvTransformOptionColorMatrix))
            return color::TransformImageWithColorMatrix(*source, *destination, code, matrix->Payload.Matrix);
        // Two output pixels share one chroma pair, so an odd width is refused whatever the source
        // layout is. The width tests in Route concern the source side instead.
        if (code == OutputYuv422 && in.Width % 2) return ZlvErrorBadParameter;
        if (in.PixelInfo.PixelLayout > ZlvPixelLayoutRawP) return ZlvErrorBadParameter;
        return Route(*source, *destination, code, options, optionCount);
    });
}
