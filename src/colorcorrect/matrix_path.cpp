// The colour-matrix path: Bayer sources through the 2x2 demosaic with a Q10 matrix stage between the
// window and the writer, RGB-family sources pixel by pixel.
#include "colorcorrect/matrix_path.h"

#include <zlv/zlv_types.h>

#include <cstddef>

#include "bayer/bayer_pattern.h"
#include "colorcorrect/corrected_demosaic.h"
#include "convert/pixel_map.h"
#include "core/output_format.h"
#include "core/samples.h"

namespace zlv::color {
namespace {

struct Frame {
    void* destination;
    const void* source;
    uint32_t width, height;
    uint32_t pattern;  // exchanged
};

// Every Bayer kernel needs a 2x2 window; some sources also need whole pairs of columns.
bool IsBayerSizeAccepted(uint32_t width, uint32_t height, bool evenWidth)
{
    return width >= 2 && height >= 2 && (!evenWidth || width % 2 == 0);
}

// 8-bit Bayer sources serve the 8-bit outputs without a fourth channel; 8-bit colour sources every
// 8-bit colour output.
constexpr bool IsRaw8MatrixOutput(uint32_t code) { return IsByteOutput(code) && kOutputFormats[code].channels != 4; }
constexpr bool IsColorMatrixOutput(uint32_t code) { return IsByteOutput(code) && kOutputFormats[code].channels >= 3; }

int32_t TransformRaw8(const Frame& f, uint32_t code, const float* matrix)
{
    if (!IsRaw8MatrixOutput(code)) return ZlvErrorBadParameter;
    if (!IsBayerSizeAccepted(f.width, f.height, false)) return ZlvErrorBadParameter;
    const MatrixInt8Correction correct{MakeQ10Matrix(matrix)};
    // Mono8 BT.709 takes the BT.601 weights on this path.
    WithOutputCode<IsRaw8MatrixOutput>(code, [&](auto c) {
        constexpr uint32_t kCode = decltype(c)::value == OutputMono8Bt709 ? uint32_t{OutputMono8} : decltype(c)::value;
        DemosaicCorrected<ByteSamples, kCode, LastColumn::CopyPixel>(f.destination, f.source, f.width, f.height,
                                                                     f.pattern, correct);
    });
    return ZlvErrorSuccess;
}

int32_t TransformRaw12Packed(const Frame& f, uint32_t code, const float* matrix)
{
    if (code != OutputBgr8 && code != OutputBgr16) return ZlvErrorBadParameter;
    if (!IsBayerSizeAccepted(f.width, f.height, true)) return ZlvErrorBadParameter;
    const Q10Matrix m = MakeQ10Matrix(matrix);
    if (code == OutputBgr8)
        DemosaicCorrected<Packed12HighBytes, OutputBgr8, LastColumn::CopyPixel>(
            f.destination, f.source, f.width, f.height, f.pattern, MatrixInt16ByteCorrection{m});
    else
        DemosaicCorrected<Packed12Values, OutputBgr16, LastColumn::CopyPixel>(
            f.destination, f.source, f.width, f.height, f.pattern, MatrixInt16Correction{m});
    return ZlvErrorSuccess;
}

// The BitsUsed that a 16-bit Bayer source must have for an output code: 0 for any, -1 for a code this
// path does not serve from such a source.
constexpr int32_t RequiredBitsUsed16(uint32_t code)
{
    switch (code) {
    case OutputMono8: case OutputMono8Bt709: case OutputBgr16: return 0;
    case OutputMono16: case OutputMono16Bt709: case OutputBgra16: case OutputRgba16: return 16;
    case OutputMono10: case OutputMono10Bt709: case OutputBgr10: case OutputBgra10: case OutputRgb10:
    case OutputRgba10: return 10;
    case OutputMono12: case OutputMono12Bt709: case OutputBgr12: case OutputBgra12: case OutputRgb12:
    case OutputRgba12: return 12;
    default: return -1;
    }
}

// The outputs of 16-bit Bayer sources other than BGR16, which has a column layout of its own.
constexpr bool IsRaw16MatrixOutput(uint32_t code) { return code != OutputBgr16 && RequiredBitsUsed16(code) >= 0; }

template <bool Swapped>
void DemosaicRaw16Corrected(const Frame& f, uint32_t code, const ContainerWordImage& words, const Q10Matrix& m,
                            unsigned bgr16Shift)
{
    using Words = ContainerWordSamples<Swapped>;
    if (code == OutputBgr16) {
        // BGR16 holds values of BitsUsed bits, with the column layout of the Raw16 one-calls.
        DemosaicCorrected<Words, OutputBgr16, LastColumn::CopyThirdLast>(
            f.destination, &words, f.width, f.height, f.pattern, AfterShift<MatrixInt16Correction>{bgr16Shift, {m}});
        return;
    }
    const MatrixInt16Correction correct{m};
    WithOutputCode<IsRaw16MatrixOutput>(code, [&](auto c) {
            DemosaicCorrected<Words, decltype(c)::value, LastColumn::CopyPixel>(f.destination, &words, f.width,
                                                                                f.height, f.pattern, correct);
        });
}

int32_t TransformRaw16(const Frame& f, const ZlvPixelInfo& in, uint32_t code, const float* matrix)
{
    const int32_t required = RequiredBitsUsed16(code);
    if (required < 0) return ZlvErrorBadParameter;
    // Every shift from 0 to 16 is defined; a BitsUsed above 16 would make it negative.
    const bool lowAligned = in.Alignment == 1;
    if (required > 0 ? in.BitsUsed != uint32_t(required)
                     : in.BitsUsed > 16 && (code == OutputBgr16 || lowAligned))
        return ZlvErrorNotImplemented;
    if (!IsBayerSizeAccepted(f.width, f.height, code == OutputBgr16)) return ZlvErrorBadParameter;
    const Q10Matrix m = MakeQ10Matrix(matrix);
    const ContainerWordImage words{static_cast<const uint8_t*>(f.source), lowAligned ? 16 - in.BitsUsed : 0};
    const unsigned bgr16Shift = code == OutputBgr16 ? 16 - in.BitsUsed : 0;
    if (in.Endianness == 1)
        DemosaicRaw16Corrected<true>(f, code, words, m, bgr16Shift);
    else
        DemosaicRaw16Corrected<false>(f, code, words, m, bgr16Shift);
    return ZlvErrorSuccess;
}

// One source pixel to one destination pixel; the source's fourth byte is never read, the destination's
// never written.
template <uint32_t Layout, uint32_t Code>
void MapCorrected(void* destination, const void* source, size_t count, const MatrixInt8Correction& correct)
{
    constexpr size_t kInBytes = Layout == ZlvPixelLayoutRgb || Layout == ZlvPixelLayoutBgr ? 3 : 4;
    constexpr bool kRgbFirst = Layout == ZlvPixelLayoutRgb || Layout == ZlvPixelLayoutRgba;
    using Writer = PixelWriter<Code, 8>;
    MapPixels<kInBytes, Writer::kBytes>(destination, source, count, [correct](uint8_t* out, const uint8_t* in) {
        const Rgb p = correct(kRgbFirst ? Rgb{in[0], in[1], in[2]} : Rgb{in[2], in[1], in[0]});
        Writer::Store(out, p.r, p.g, p.b);
    });
}

int32_t TransformRgbFamily(const ZlvImageRecord& source, const ZlvImageRecord& destination, uint32_t code,
                           const float* matrix)
{
    const ZlvPixelInfo& in = source.ImageInfo.PixelInfo;
    const uint32_t layout = in.PixelLayout;
    const bool threeBytes = layout == ZlvPixelLayoutRgb || layout == ZlvPixelLayoutBgr;
    if (in.BitsPerPixel != (threeBytes ? 24u : 32u)) return ZlvErrorBadParameter;
    if (!IsColorMatrixOutput(code)) return ZlvErrorBadParameter;
    const size_t count = size_t{source.ImageInfo.Width} * source.ImageInfo.Height;
    const MatrixInt8Correction correct{MakeQ10Matrix(matrix)};
    WithOutputCode<IsColorMatrixOutput>(code, [&](auto c) {
        constexpr uint32_t kCode = decltype(c)::value;
        void* const out = destination.Data;
        const void* const in = source.Data;
        switch (layout) {
        case ZlvPixelLayoutRgb: MapCorrected<ZlvPixelLayoutRgb, kCode>(out, in, count, correct); break;
        case ZlvPixelLayoutBgr: MapCorrected<ZlvPixelLayoutBgr, kCode>(out, in, count, correct); break;
        case ZlvPixelLayoutRgba: MapCorrected<ZlvPixelLayoutRgba, kCode>(out, in, count, correct); break;
        default: MapCorrected<ZlvPixelLayoutBgra, kCode>(out, in, count, correct); break;
        }
    });
    return ZlvErrorSuccess;
}

}  // namespace

int32_t TransformImageWithColorMatrix(const ZlvImageRecord& source, const ZlvImageRecord& destination,
                                      uint32_t code, const float* matrix)
{
    const ZlvImageInfo& image = source.ImageInfo;
    const ZlvPixelInfo& in = image.PixelInfo;
    const Frame frame{destination.Data, source.Data, image.Width, image.Height, ExchangeBayerPattern(in.BayerPattern)};
    switch (in.PixelLayout) {
    case ZlvPixelLayoutRaw:
        if (in.BitsPerPixel == 8) return TransformRaw8(frame, code, matrix);
        if (in.BitsPerPixel == 16) return TransformRaw16(frame, in, code, matrix);
        return ZlvErrorBadParameter;
    case ZlvPixelLayoutRawPacked: return TransformRaw12Packed(frame, code, matrix);
    case ZlvPixelLayoutRgb:
    case ZlvPixelLayoutBgr:
    case ZlvPixelLayoutRgba:
    case ZlvPixelLayoutBgra: return TransformRgbFamily(source, destination, code, matrix);
    default: return ZlvErrorBadParameter;
    }
}

}  // namespace zlv::color
