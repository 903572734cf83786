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
/* ZlvRaw16ImageTransform under another name. */
ZLV_API ZlvErrorType ZlvRaw16ImageTransform_CC(void* destination, const void* source, unsigned int width,
                                               unsigned int height, unsigned int code, unsigned int bayerPattern)
    ZLV_CXX_SYMBOL("_Z25ZlvRaw16ImageTransform_CCPvPKvjjjj");

#ifdef __cplusplus
}
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Error texts and library information. ZlvGetErrorInfo copies a code's text, cut to length bytes
   (then without a terminator and, for a known code, with ZlvErrorMoreData); ZlvGetApiInfoString always
   terminates within length bytes. The version word is major << 24 | minor << 16 | patch << 8 | build. */
ZLV_API ZlvErrorType ZlvGetErrorInfo(ZlvErrorType code, char* buffer, uint32_t length);
ZLV_API ZlvErrorType ZlvGetVersion(uint32_t* version);
ZLV_API ZlvErrorType ZlvGetTechnoInfo(TechnoInfo* info);
ZLV_API ZlvErrorType ZlvGetApiInfoString(uint32_t selector, char* buffer, uint32_t length);

/* Pixel-format queries. */
ZLV_API ZlvErrorType ZlvHasBayerPattern(bool* hasPattern, ZlvPixelFormatType format);
ZLV_API ZlvErrorType ZlvIsColor(bool* isColor, ZlvPixelFormatType format);
ZLV_API ZlvErrorType ZlvBitsPerPixelUsed(uint32_t* bitsUsed, ZlvPixelFormatType format);
ZLV_API ZlvErrorType ZlvBitsPerPixel(uint32_t* bitsPerPixel, ZlvPixelFormatType format);
ZLV_API ZlvErrorType ZlvGetBayerPattern(ZlvBayerPattern* pattern, ZlvPixelFormatType format);
ZLV_API ZlvErrorType ZlvGetPixelLayout(ZlvPixelLayout* layout, ZlvPixelFormatType format);
ZLV_API ZlvErrorType ZlvGetCompatiblePixelFormat(ZlvPixelFormatType* outputFormat, ZlvPixelFormatType inputFormat,
                                                 ZlvPixelLayout layout, uint32_t bitDepth);
/* The code of a pixel description. Every description needs an Alignment other than 0 and an Endianness
   other than 1, 8-bit formats too: give them Alignment 1 and Endianness 0, as the setters write them. */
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
/* `name` is a terminated string, matched whole and without regard to case: a simple output name (BGR8,
   BGR24, BGR48, BGRA32, MONO8, MONO16, MONOn_REC601 and MONOn_REC709 for n = 8, 10, 12, 14, 16, RGB8,
   RGB24, RGB48, RGBA32, UYVY, YUV422, YCBCR422) or "PixelFormat" and a format's GenICam name (PixelFormatBayerRG8,
   PixelFormatMono12p, PixelFormatYuv422, ...; the 14-bit colour codes have none). A leading "Zlv" is
   skipped when `length` is above 3; `length` has no other use. An unknown name gives -7. */
ZLV_API ZlvErrorType ZlvSetImageInfoFromString(const char* name, uint32_t length, uint32_t width, uint32_t height,
                                               ZlvImageRecord* image);

/* Transform options. */
ZLV_API ZlvErrorType ZlvSetDebayerMode(ZlvDebayerMode mode, ZlvTransformOption* option);
ZLV_API ZlvErrorType ZlvSetColorCorrectionMatrix3x3(const float* matrix, ZlvTransformOption* option);
ZLV_API ZlvErrorType ZlvSetGammaCorrection(float gamma, ZlvTransformOption* option);

/* Converts source into destination as the two records describe; both must have the same width and
   height. Sources: mono of 8 bits or in 16-bit words, Mono12Packed, 10p and 12p mono, Bayer of 8 bits, in
   16-bit words, 12Packed, 10p and 12p, RGB8, BGR8, RGBA8, BGRA8 and YUV 4:1:1, 4:2:2 and 4:4:4 (not the
   RGB-family formats of more than 8 bits a channel). Destinations: mono, BGR, RGB, BGRA and RGBA of 8
   bits, or of 10 to 16 bits in little-endian low-aligned words, and YUV 4:2:2; an 8-bit source serves the
   8-bit destinations (8-bit Bayer also Mono16 and, by the 2x2 demosaic, YUV 4:2:2; 8-bit mono also YUV
   4:2:2), a deeper source the 8-bit ones and those of its own depth. `options` may be NULL with a count of
   0: then Bayer sources take the 2x2 demosaic. The first debayer option chooses another for 8-bit Bayer
   (10p and 12p Bayer take 2x2 alone; Bayer in words and 12Packed do not read it), and a colour matrix
   option takes the call to the colour-matrix route (Bayer and RGB-family sources only). The YUV
   sources, a YUV 4:2:2 destination and, with a colour matrix, a 12Packed source are sized by their layout,
   not by BitsPerPixel. The JQRT, JQRTV and YUV422 demosaics write the source buffer. On failure the
   destination is untouched. */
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

/* 8-bit Bayer by the 3x3 interpolation; one-call forms to BGR8 and to grey BGR8. */
ZLV_API ZlvErrorType ZlvRaw8ImageTransform_3x3(void* destination, const void* source, uint32_t width,
                                               uint32_t height, uint32_t code, uint32_t bayerPattern);
ZLV_API ZlvErrorType ZlvRaw8ToBGR_3x3(void* destination, const void* source, uint32_t width, uint32_t height,
                                      uint32_t bayerPattern);
ZLV_API ZlvErrorType ZlvRaw8ToBGR_mono(void* destination, const void* source, uint32_t width, uint32_t height,
                                       uint32_t bayerPattern);

/* 8-bit Bayer through a YUV intermediate (chroma of the pair, JQRT, JQRTV). The source buffer is
   used as scratch: on return it holds the YUV 4:2:2 data of the lower half image. */
ZLV_API ZlvErrorType ZlvRaw8ImageTransform_IntJQRT(void* destination, void* source, uint32_t width, uint32_t height,
                                                   uint32_t code, uint32_t bayerPattern);
ZLV_API ZlvErrorType ZlvRaw8ImageTransform_IntJQRTV(void* destination, void* source, uint32_t width,
                                                    uint32_t height, uint32_t code, uint32_t bayerPattern);
ZLV_API ZlvErrorType ZlvRaw8ImageTransform_IntYUV422(void* destination, void* source, uint32_t width,
                                                     uint32_t height, uint32_t code, uint32_t bayerPattern);
ZLV_API ZlvErrorType ZlvRaw8ToBGR_IntJQRT(void* destination, void* source, uint32_t width, uint32_t height,
                                          uint32_t bayerPattern);
ZLV_API ZlvErrorType ZlvRaw8ToBGR_IntJQRTV(void* destination, void* source, uint32_t width, uint32_t height,
                                           uint32_t bayerPattern);
ZLV_API ZlvErrorType ZlvRaw8ToBGR_IntYUV422(void* destination, void* source, uint32_t width, uint32_t height,
                                            uint32_t bayerPattern);

/* Packed Bayer: 12Packed pairs, and the 12p and 10p bit streams, by the 2x2 demosaic. */
ZLV_API ZlvErrorType ZlvRaw12ImageTransform(void* destination, const void* source, uint32_t width, uint32_t height,
                                            uint32_t code, uint32_t bayerPattern, uint32_t bitsUsed);
ZLV_API ZlvErrorType ZlvRaw12pImageTransform(void* destination, const void* source, uint32_t width,
                                             uint32_t height, uint32_t code, uint32_t bayerPattern,
                                             uint32_t bitsUsed);
ZLV_API ZlvErrorType ZlvRaw10pImageTransform(void* destination, const void* source, uint32_t width,
                                             uint32_t height, uint32_t code, uint32_t bayerPattern,
                                             uint32_t bitsUsed);

/* Bayer samples filling whole little-endian 16-bit words; the one-call form takes the first byte in
   memory of each word as an 8-bit sample and gives BGR8. */
ZLV_API ZlvErrorType ZlvRaw16ImageTransform(void* destination, const void* source, uint32_t width, uint32_t height,
                                            uint32_t code, uint32_t bayerPattern);
ZLV_API ZlvErrorType ZlvRaw16ToBGR(void* destination, const void* source, uint32_t width, uint32_t height,
                                   uint32_t bayerPattern);

/* Bayer samples in 16-bit words of any byte order and alignment, as the parameters say. */
ZLV_API ZlvErrorType ZlvRaw16ImageTransformEx(void* destination, const void* source, uint32_t width,
                                              uint32_t height, uint32_t code, const Container16Params* parameters);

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

/* Buffers described by a camera colour code: size query, in-place flips (mode 1 mirror, 2 upside down,
   3 both), the copy of an embedded information block (kind 1: 12 bytes, kind 2: 52 bytes; a negative
   line counts back from the end of the image), and the length of a resampled scan line. */
ZLV_API ZlvErrorType ZlvGetBitsPerPixel(uint32_t code, uint32_t* bitsPerPixel);
ZLV_API ZlvErrorType ZlvFlipVertical(void* buffer, uint32_t rowBytes, uint32_t rows);
ZLV_API ZlvErrorType ZlvFlip(void* buffer, uint32_t width, uint32_t height, uint32_t mode, uint32_t code);
ZLV_API ZlvErrorType ZlvGetPVX(void* destination, const void* source, uint32_t width, uint32_t height,
                               uint32_t code, int32_t line, uint32_t kind);
ZLV_API ZlvErrorType ZlvGetResampledScanlineLength(int32_t* length, int32_t count, float first, float second);

/* Horizontal resampling of `lines` scan lines by the ratio num / den (mode 0 nearest, 1 linear), with
   elements of 1 to 6 bytes; counts and strides in elements. Returns 1 on success. */
ZLV_API int32_t ZlvResampleScanlinesEx(void* destination, const void* source, int32_t destinationCount,
                                       int32_t destinationStride, int32_t sourceCount, int32_t sourceStride,
                                       int32_t lines, uint32_t bytesPerElement, uint32_t mode, float num,
                                       float den);
ZLV_API int32_t ZlvResampleScanlines(void* destination, const void* source, int32_t destinationCount,
                                     int32_t sourceCount, int32_t lines, uint32_t bytesPerElement, uint32_t mode,
                                     float num, float den);

/* One-call converters of `count` pixels. The Y16 forms read big-endian words unless the Ex forms'
   byteSwapped flag is 0; useBits 1 takes `bits` significant bits instead of 16. */
ZLV_API ZlvErrorType ZlvY16ToY8(void* destination, const void* source, uint32_t count);
ZLV_API ZlvErrorType ZlvY16ToY8Ex(void* destination, const void* source, uint32_t count, uint32_t byteSwapped,
                                  uint32_t useBits, uint32_t bits);
ZLV_API ZlvErrorType ZlvY16ToY8_MMX(void* destination, const void* source, uint32_t count);
ZLV_API ZlvErrorType ZlvY16ToBGR(void* destination, const void* source, uint32_t count);
ZLV_API ZlvErrorType ZlvY16ToBGREx(void* destination, const void* source, uint32_t count, uint32_t byteSwapped,
                                   uint32_t useBits, uint32_t bits);
ZLV_API ZlvErrorType ZlvY8ToBGR(void* destination, const void* source, uint32_t count);
ZLV_API ZlvErrorType ZlvRGB8ToBGR(void* destination, const void* source, uint32_t count);
ZLV_API ZlvErrorType ZlvRGB8ToY8(void* destination, const void* source, uint32_t count);
ZLV_API ZlvErrorType ZlvYUV411ToBGR(void* destination, const void* source, uint32_t count);
ZLV_API ZlvErrorType ZlvYUV422ToBGR(void* destination, const void* source, uint32_t count);
ZLV_API ZlvErrorType ZlvYUV444ToBGR(void* destination, const void* source, uint32_t count);

/* Colour planes of a width x height image; the Y plane may be NULL. */
ZLV_API ZlvErrorType ZlvRGB8ToRGBYPlanes(uint8_t* red, uint8_t* green, uint8_t* blue, uint8_t* luma,
                                         const void* source, uint32_t width, uint32_t height);
ZLV_API ZlvErrorType ZlvYUV411ToRGBYPlanes(uint8_t* red, uint8_t* green, uint8_t* blue, uint8_t* luma,
                                           const void* source, uint32_t width, uint32_t height);
ZLV_API ZlvErrorType ZlvYUV422ToRGBYPlanes(uint8_t* red, uint8_t* green, uint8_t* blue, uint8_t* luma,
                                           const void* source, uint32_t width, uint32_t height);
ZLV_API ZlvErrorType ZlvYUV444ToRGBYPlanes(uint8_t* red, uint8_t* green, uint8_t* blue, uint8_t* luma,
                                           const void* source, uint32_t width, uint32_t height);
ZLV_API ZlvErrorType ZlvYUV411ToRGBPlanes(uint8_t* red, uint8_t* green, uint8_t* blue, const void* source,
                                          uint32_t width, uint32_t height);
ZLV_API ZlvErrorType ZlvYUV422ToRGBPlanes(uint8_t* red, uint8_t* green, uint8_t* blue, const void* source,
                                          uint32_t width, uint32_t height);
ZLV_API ZlvErrorType ZlvYUV444ToRGBPlanes(uint8_t* red, uint8_t* green, uint8_t* blue, const void* source,
                                          uint32_t width, uint32_t height);

/* 12-bit packed pairs to bytes or to big-endian words; a two-field image to a progressive one (the
   destination may be the source; width is the row length in bytes). */
ZLV_API ZlvErrorType ZlvPacked12BitTo16Bit(void* destination, const void* source, uint32_t width, uint32_t height);
ZLV_API ZlvErrorType ZlvPacked12BitTo8Bit(void* destination, const void* source, uint32_t width, uint32_t height);
ZLV_API ZlvErrorType ZlvInterlacedToProgressive(void* destination, const void* source, uint32_t width,
                                                uint32_t height);

/* Colour correction. A handle is made from nine floats (a 3x3 matrix, row by row: row r gives output
   red, green or blue, column k weighs input red, green or blue), each kept as trunc(m x 1024); it
   lives until it is destroyed. The Int8 kind serves the 8-bit outputs (Raw8ToY8, Raw8ToBGR,
   Raw12ToBGR), the Int16 kind the 16-bit ones (Raw12ToBGR16, Raw16ToBGR16, Raw16ToY16).
   A handle is the address of its matrix, so once destroyed its value may be handed out again by a later
   create, in any thread: a stale handle then names another caller's matrix, and a call converts with it. Keep a
   handle until no call will pass it, and forget it when it is destroyed. A call that passes a live handle
   works on its own copy of the matrix; a handle that is not live gives -7. */
typedef void* ZlvColorCorrectionHandle;
ZLV_API ZlvErrorType ZlvCreateColorCorrectionMatrix_Int8(const float* matrix, ZlvColorCorrectionHandle* handle);
ZLV_API ZlvErrorType ZlvCreateColorCorrectionMatrix_Int16(const float* matrix, ZlvColorCorrectionHandle* handle);
ZLV_API ZlvErrorType ZlvDestroyColorCorrection(ZlvColorCorrectionHandle handle);

/* One-call 2x2 demosaics of 8-bit Bayer (to BT.601 luma bytes or BGR8), of 12Packed Bayer (to BGR8
   from the high bytes, or to BGR16 words holding the 12-bit values) and of big-endian 16-bit Bayer
   words less `shift` low bits (to BGR16 or BT.601 luma words). The _CC forms apply a handle's matrix
   between the window and the store; a NULL handle converts without one. Width and height even and
   non-zero. */
ZLV_API ZlvErrorType ZlvRaw8ToBGR(void* destination, const void* source, uint32_t width, uint32_t height,
                                  uint32_t bayerPattern);
ZLV_API ZlvErrorType ZlvRaw8ToY8(void* destination, const void* source, uint32_t width, uint32_t height,
                                 uint32_t bayerPattern);
ZLV_API ZlvErrorType ZlvRaw12ToBGR(void* destination, const void* source, uint32_t width, uint32_t height,
                                   uint32_t bayerPattern);
ZLV_API ZlvErrorType ZlvRaw12ToBGR16(void* destination, const void* source, uint32_t width, uint32_t height,
                                     uint32_t bayerPattern);
ZLV_API ZlvErrorType ZlvRaw16ToBGR16(void* destination, const void* source, uint32_t width, uint32_t height,
                                     uint32_t bayerPattern, uint32_t shift);
ZLV_API ZlvErrorType ZlvRaw16ToY16(void* destination, const void* source, uint32_t width, uint32_t height,
                                   uint32_t bayerPattern, uint32_t shift);
ZLV_API ZlvErrorType ZlvRaw8ToBGR_CC(void* destination, const void* source, uint32_t width, uint32_t height,
                                     uint32_t bayerPattern, ZlvColorCorrectionHandle handle);
ZLV_API ZlvErrorType ZlvRaw8ToY8_CC(void* destination, const void* source, uint32_t width, uint32_t height,
                                    uint32_t bayerPattern, ZlvColorCorrectionHandle handle);
ZLV_API ZlvErrorType ZlvRaw12ToBGR_CC(void* destination, const void* source, uint32_t width, uint32_t height,
                                      uint32_t bayerPattern, ZlvColorCorrectionHandle handle);
ZLV_API ZlvErrorType ZlvRaw12ToBGR16_CC(void* destination, const void* source, uint32_t width, uint32_t height,
                                        uint32_t bayerPattern, ZlvColorCorrectionHandle handle);
/* The shift is not bounded here: above 16 every sample is 0. */
ZLV_API ZlvErrorType ZlvRaw16ToBGR16_CC(void* destination, const void* source, uint32_t width, uint32_t height,
                                        uint32_t bayerPattern, uint32_t shift, ZlvColorCorrectionHandle handle);
ZLV_API ZlvErrorType ZlvRaw16ToY16_CC(void* destination, const void* source, uint32_t width, uint32_t height,
                                      uint32_t bayerPattern, uint32_t shift, ZlvColorCorrectionHandle handle);

/* Interlaced 8-bit CYGM mosaics: field 1 (the odd frame lines) first, field 2 (the even lines, the top
   one included) behind it. The transforms need an even width and a height that is a multiple of 4;
   `reserved` is not read. The 2x2 and binned transforms serve output codes 0 to 6, the 3x3 ones 0 to 5.
   ZlvIRaw8CYGMToMono writes grey BGR8 (three equal bytes a pixel) for a CYGM pattern of 128 to 131. */
ZLV_API ZlvErrorType ZlvIRaw8CYGMImageTransform(void* destination, const void* source, uint32_t width,
                                                uint32_t height, uint32_t code, uint32_t reserved);
ZLV_API ZlvErrorType ZlvIRaw8CYGMToBGR(void* destination, const void* source, uint32_t width, uint32_t height);
ZLV_API ZlvErrorType ZlvIRaw8CYGMImageTransform_3x3(void* destination, const void* source, uint32_t width,
                                                    uint32_t height, uint32_t code, uint32_t reserved);
ZLV_API ZlvErrorType ZlvIRaw8CYGMToBGR_3x3(void* destination, const void* source, uint32_t width,
                                           uint32_t height);
ZLV_API ZlvErrorType ZlvIRaw8CYGMImageTransform_Bin(void* destination, const void* source, uint32_t width,
                                                    uint32_t height, uint32_t code);
ZLV_API ZlvErrorType ZlvIRaw8CYGMToBGR_Bin(void* destination, const void* source, uint32_t width,
                                           uint32_t height);
ZLV_API ZlvErrorType ZlvIRaw8CYGMToMono(void* destination, const void* source, uint32_t width, uint32_t height,
                                        uint32_t pattern);

#ifdef __cplusplus
}
#endif

#endif
