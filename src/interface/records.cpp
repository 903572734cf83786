// Image-record setters. They write only the fields they name: never Data, never the pad after Size.
#include <zlv/zlv.h>

#include "core/output_format.h"
#include "interface/records.h"

namespace {

using zlv::kOutputFormats;
using zlv::Luma;

struct SimpleFormatRow {
    uint32_t bitsPerPixel, bitsUsed, layout, colorSpace;
};

// The record of a simple output format, from the output-code table.
SimpleFormatRow SimpleFormatOf(ZlvSimpleImageFormat format)
{
    if (format == ZlvSimpleImageFormatYuv422) return {16, 16, ZlvPixelLayoutYuv422, ZlvColorSpaceBt601};
    const zlv::OutputFormat& f = kOutputFormats[format];
    const uint32_t storage = f.bits == 8 ? 8 : 16;
    if (f.channels == 1)
        return {storage, f.bits, ZlvPixelLayoutMono, f.luma == Luma::Bt709 ? ZlvColorSpaceBt709 : ZlvColorSpaceBt601};
    const uint32_t layout = f.channels == 3 ? (f.rgbOrder ? ZlvPixelLayoutRgb : ZlvPixelLayoutBgr)
                                            : (f.rgbOrder ? ZlvPixelLayoutRgba : ZlvPixelLayoutBgra);
    return {f.channels * storage, uint32_t{f.channels} * f.bits, layout, ZlvColorSpaceNone};
}

void SetSize(ZlvImageRecord* image, uint32_t width, uint32_t height)
{
    image->ImageInfo.Width = width;
    image->ImageInfo.Height = height;
    image->ImageInfo.Stride = width;
}

}  // namespace

using zlv::kImageRecordSize;

ZlvErrorType ZlvSetImageInfoFromPixelFormat(ZlvPixelFormatType format, uint32_t width, uint32_t height,
                                            ZlvImageRecord* image)
{
    if (!image) return ZlvErrorBadParameter;
    if (image->Size != kImageRecordSize) return ZlvErrorStructSize;
    SetSize(image, width, height);
    ZlvPixelInfo& info = image->ImageInfo.PixelInfo;
    ZlvErrorType status = ZlvBitsPerPixel(&info.BitsPerPixel, format);
    if (status != ZlvErrorSuccess) return status;
    status = ZlvBitsPerPixelUsed(&info.BitsUsed, format);
    if (status != ZlvErrorSuccess) return status;
    ZlvGetBayerPattern(&info.BayerPattern, format);
    status = ZlvGetPixelLayout(&info.PixelLayout, format);
    if (status != ZlvErrorSuccess) return status;
    unsigned int colorSpace = 0;
    ZlvGetColorSpace(&colorSpace, format);
    image->ImageInfo.ColorSpace = colorSpace;
    info.Endianness = 0;
    info.Alignment = 1;
    return ZlvErrorSuccess;
}

ZlvErrorType ZlvSetImageInfoOutput(ZlvSimpleImageFormat format, uint32_t width, uint32_t height,
                                   ZlvImageRecord* image)
{
    if (!image) return ZlvErrorBadParameter;
    if (image->Size != kImageRecordSize) return ZlvErrorStructSize;
    SetSize(image, width, height);
    if (format > ZlvSimpleImageFormatMono14Bt709) return ZlvErrorBadParameter;
    const SimpleFormatRow row = SimpleFormatOf(format);
    ZlvPixelInfo& info = image->ImageInfo.PixelInfo;
    info.BitsPerPixel = row.bitsPerPixel;
    info.BitsUsed = row.bitsUsed;
    info.PixelLayout = row.layout;
    image->ImageInfo.ColorSpace = row.colorSpace;
    info.BayerPattern = ZlvBayerPatternNone;
    info.Endianness = 0;
    info.Alignment = 1;
    return ZlvErrorSuccess;
}

ZlvErrorType ZlvSetImageInfoFromInputParameters(ZlvPixelFormatType inputFormat, uint32_t width, uint32_t height,
                                                ZlvPixelLayout layout, uint32_t bitDepth, ZlvImageRecord* image)
{
    ZlvPixelFormatType output = 0;
    const ZlvErrorType status = ZlvGetCompatiblePixelFormat(&output, inputFormat, layout, bitDepth);
    if (status != ZlvErrorSuccess) return status;
    return ZlvSetImageInfoFromPixelFormat(output, width, height, image);
}

ZlvErrorType ZlvSetImageInfoFromInputImage(const ZlvImageRecord* input, ZlvPixelLayout layout, uint32_t bitDepth,
                                           ZlvImageRecord* image)
{
    if (!input) return ZlvErrorBadParameter;
    ZlvPixelFormatType inputFormat = 0;
    ZlvErrorType status = ZlvGetPixelFormatFromPixelInfo(&input->ImageInfo.PixelInfo, &inputFormat);
    if (status != ZlvErrorSuccess) return status;
    ZlvPixelFormatType output = 0;
    status = ZlvGetCompatiblePixelFormat(&output, inputFormat, layout, bitDepth);
    if (status != ZlvErrorSuccess) return status;
    return ZlvSetImageInfoFromPixelFormat(output, input->ImageInfo.Width, input->ImageInfo.Height, image);
}
