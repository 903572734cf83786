// Image-record setters. They write only the fields they name: never Data, never the pad after Size.
#include <zlv/zlv.h>

#include "interface/records.h"

namespace {

struct SimpleFormatRow {
    uint32_t bitsPerPixel, bitsUsed, layout, colorSpace;
};

constexpr SimpleFormatRow kSimpleFormats[17] = {
    {8, 8, 0, 2},    {24, 24, 5, 0},  {32, 32, 7, 0},  {24, 24, 4, 0},  {32, 32, 6, 0},  {8, 8, 0, 1},
    {16, 16, 9, 2},  {16, 16, 0, 2},  {16, 16, 0, 1},  {48, 48, 5, 0},  {48, 48, 4, 0},  {16, 10, 0, 2},
    {16, 10, 0, 1},  {16, 12, 0, 2},  {16, 12, 0, 1},  {16, 14, 0, 2},  {16, 14, 0, 1},
};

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
    const SimpleFormatRow& row = kSimpleFormats[format];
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
