/* libzlv: the Zlv function family. Plain C; every function returns 0 or a negative ZlvErrorType. */
#ifndef ZLV_ZLV_H
#define ZLV_ZLV_H

#include <stdbool.h>
#include <stdint.h>

#include "zlv_types.h"

#if defined(__GNUC__)
#define ZLV_API __attribute__((visibility("default")))
#else
#define ZLV_API
#endif

/* A few functions carry C++ symbol names; C callers reach them through an assembler label, and C++
   callers keep C++ linkage for them even when they include this header inside extern "C". */
#ifdef __cplusplus
#define ZLV_CXX_SYMBOL(symbol)
extern "C++" {
#else
#define ZLV_CXX_SYMBOL(symbol) __asm__(symbol)
#endif

ZLV_API ZlvErrorType ZlvGetColorSpace(unsigned int* colorSpace, unsigned int format)
    ZLV_CXX_SYMBOL("_Z16ZlvGetColorSpacePjj");

#ifdef __cplusplus
}
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Pixel-format queries. */
ZLV_API ZlvErrorType ZlvHasBayerPattern(bool* hasPattern, ZlvPixelFormatType format);
ZLV_API ZlvErrorType ZlvIsColor(bool* isColor, ZlvPixelFormatType format);
ZLV_API ZlvErrorType ZlvBitsPerPixelUsed(uint32_t* bitsUsed, ZlvPixelFormatType format);
ZLV_API ZlvErrorType ZlvBitsPerPixel(uint32_t* bitsPerPixel, ZlvPixelFormatType format);
ZLV_API ZlvErrorType ZlvGetBayerPattern(ZlvBayerPattern* pattern, ZlvPixelFormatType format);
ZLV_API ZlvErrorType ZlvGetPixelLayout(ZlvPixelLayout* layout, ZlvPixelFormatType format);
ZLV_API ZlvErrorType ZlvGetCompatiblePixelFormat(ZlvPixelFormatType* outputFormat, ZlvPixelFormatType inputFormat,
                                                 ZlvPixelLayout layout, uint32_t bitDepth);
ZLV_API ZlvErrorType ZlvGetPixelFormatFromPixelInfo(const ZlvPixelInfo* pixelInfo, ZlvPixelFormatType* format);

/* Image-record setters: they fill every field but Data; the record's Size must be 56. */
ZLV_API ZlvErrorType ZlvSetImageInfoFromPixelFormat(ZlvPixelFormatType format, uint32_t width, uint32_t height,
                                                    ZlvImageRecord* image);
ZLV_API ZlvErrorType ZlvSetImageInfoOutput(ZlvSimpleImageFormat format, uint32_t width, uint32_t height,
                                           ZlvImageRecord* image);
ZLV_API ZlvErrorType ZlvSetImageInfoFromInputParameters(ZlvPixelFormatType inputFormat, uint32_t width,
                                                        uint32_t height, ZlvPixelLayout layout, uint32_t bitDepth,
                                                        ZlvImageRecord* image);
ZLV_API ZlvErrorType ZlvSetImageInfoFromInputImage(const ZlvImageRecord* input, ZlvPixelLayout layout,
                                                   uint32_t bitDepth, ZlvImageRecord* image);
ZLV_API ZlvErrorType ZlvSetImageInfoFromString(const char* name, uint32_t length, uint32_t width, uint32_t height,
                                               ZlvImageRecord* image);

/* Transform options. */
ZLV_API ZlvErrorType ZlvSetDebayerMode(ZlvDebayerMode mode, ZlvTransformOption* option);
ZLV_API ZlvErrorType ZlvSetColorCorrectionMatrix3x3(const float* matrix, ZlvTransformOption* option);
ZLV_API ZlvErrorType ZlvSetGammaCorrection(float gamma, ZlvTransformOption* option);

/* Converts source into destination (same width and height) as the two records describe. */
ZLV_API ZlvErrorType ZlvImageTransform(const ZlvImageRecord* source, ZlvImageRecord* destination,
                                       const ZlvTransformOption* options, uint32_t optionCount);

/* Per-format transforms: destination, source, size, then the OutputFormatCode. */
ZLV_API ZlvErrorType ZlvY8ImageTransform(void* destination, const void* source, uint32_t count, uint32_t code);
ZLV_API ZlvErrorType ZlvRGB8ImageTransform(void* destination, const void* source, uint32_t count, uint32_t code);
ZLV_API ZlvErrorType ZlvBGR8ImageTransform(void* destination, const void* source, uint32_t count, uint32_t code);
ZLV_API ZlvErrorType ZlvRGBA8ImageTransform(void* destination, const void* source, uint32_t count, uint32_t code);
ZLV_API ZlvErrorType ZlvBGRA8ImageTransform(void* destination, const void* source, uint32_t count, uint32_t code);
ZLV_API ZlvErrorType ZlvY10ImageTransformLE(void* destination, const void* source, uint32_t count, uint32_t code);
ZLV_API ZlvErrorType ZlvY12ImageTransformLE(void* destination, const void* source, uint32_t count, uint32_t code);
ZLV_API ZlvErrorType ZlvY16ImageTransform(void* destination, const void* source, uint32_t count, uint32_t code);
ZLV_API ZlvErrorType ZlvRaw8ImageTransform(void* destination, const void* source, uint32_t width, uint32_t height,
                                           uint32_t code, uint32_t bayerPattern);

/* YUV sources (U Y0 V Y1, U Y0 Y1 V Y2 Y3, U Y V) to the 8-bit outputs. */
ZLV_API ZlvErrorType ZlvYUV422ImageTransform(void* destination, const void* source, uint32_t count, uint32_t code);
ZLV_API ZlvErrorType ZlvYUV411ImageTransform(void* destination, const void* source, uint32_t count, uint32_t code);
ZLV_API ZlvErrorType ZlvYUV444ImageTransform(void* destination, const void* source, uint32_t count, uint32_t code);

/* Bit-packed mono (10p, 12p) and Mono12Packed sources. */
ZLV_API ZlvErrorType ZlvY10pImageTransform(void* destination, const void* source, uint32_t count, uint32_t code);
ZLV_API ZlvErrorType ZlvY12pImageTransform(void* destination, const void* source, uint32_t count, uint32_t code);
ZLV_API ZlvErrorType ZlvY12PackedImageTransform(void* destination, const void* source, uint32_t count,
                                                uint32_t code);

/* Mono samples in 16-bit words of any byte order and alignment, as the parameters say (NULL: big-endian
   words, significant bits at the high end). */
ZLV_API ZlvErrorType ZlvY16ImageTransformEx(void* destination, const void* source, uint32_t count, uint32_t code,
                                            const Container16Params* parameters);

#ifdef __cplusplus
}
#endif

#endif
