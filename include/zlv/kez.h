/* libzlv: the legacy KEZ_ function family. Plain C; every function returns a KEZ_ResultCode. */
#ifndef ZLV_KEZ_H
#define ZLV_KEZ_H

#include <stdint.h>

#include "zlv.h"

/* 0 when done; otherwise a 32-bit code of the legacy error-text table, widened with zeros, so that
   0x88000002 is a positive value. The two resampling functions return 1 when done. */
typedef int64_t KEZ_ResultCode;

#ifdef __cplusplus
extern "C++" {
#endif

/* Refuses every call with 0x88000014, touching nothing. */
ZLV_API KEZ_ResultCode KEZ_Y16ToY8_MT(uint8_t* destination, const void* source, uint32_t count)
    ZLV_CXX_SYMBOL("_Z14KEZ_Y16ToY8_MTPhPKvj");

#ifdef __cplusplus
}
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Status texts, version, technology and build information. */
/* Copies the text of a code, cut to length bytes (then without a terminator); a code without a text
   gives "return code not found". */
ZLV_API KEZ_ResultCode KEZ_GetErrorInfo(KEZ_ResultCode code, char* buffer, uint32_t length);
/* The version word: major << 24 | minor << 16 | patch << 8 | build. */
ZLV_API KEZ_ResultCode KEZ_GetVersion(uint32_t* version);
ZLV_API KEZ_ResultCode KEZ_GetTechnoInfo(TechnoInfo* info);
/* Build information (selector 0 all, 1 architecture, 2 build type, 3 threading; others empty), always
   terminated within length bytes. */
ZLV_API KEZ_ResultCode KEZ_GetApiInfoString(uint32_t selector, char* buffer, uint32_t length);

/* One-call converters and colour-correction handles. */

/* Runs of `count` pixels. The Y16 forms read big-endian words unless the Ex forms' byteOrder is 0;
   useBits 1 takes `bits` significant bits instead of 16. */
ZLV_API KEZ_ResultCode KEZ_Y8ToBGR(void* destination, const void* source, uint32_t count);
ZLV_API KEZ_ResultCode KEZ_Y16ToBGR(void* destination, const void* source, uint32_t count);
ZLV_API KEZ_ResultCode KEZ_Y16ToBGREx(void* destination, const void* source, uint32_t count, uint32_t byteOrder,
                                      uint32_t useBits, uint32_t bits);
ZLV_API KEZ_ResultCode KEZ_Y16ToY8(void* destination, const void* source, uint32_t count);
ZLV_API KEZ_ResultCode KEZ_Y16ToY8Ex(void* destination, const void* source, uint32_t count, uint32_t byteOrder,
                                     uint32_t useBits, uint32_t bits);
ZLV_API KEZ_ResultCode KEZ_Y16ToY8_MMX(void* destination, const void* source, uint32_t count);
ZLV_API KEZ_ResultCode KEZ_RGB8ToBGR(void* destination, const void* source, uint32_t count);
ZLV_API KEZ_ResultCode KEZ_RGB8ToY8(void* destination, const void* source, uint32_t count);
ZLV_API KEZ_ResultCode KEZ_YUV411ToBGR(void* destination, const void* source, uint32_t count);
ZLV_API KEZ_ResultCode KEZ_YUV422ToBGR(void* destination, const void* source, uint32_t count);
ZLV_API KEZ_ResultCode KEZ_YUV444ToBGR(void* destination, const void* source, uint32_t count);

/* Colour planes of a width x height image; the Y plane may be NULL. */
ZLV_API KEZ_ResultCode KEZ_RGB8ToRGBYPlanes(uint8_t* red, uint8_t* green, uint8_t* blue, uint8_t* luma,
                                            const void* source, uint32_t width, uint32_t height);
ZLV_API KEZ_ResultCode KEZ_YUV411ToRGBYPlanes(uint8_t* red, uint8_t* green, uint8_t* blue, uint8_t* luma,
                                              const void* source, uint32_t width, uint32_t height);
ZLV_API KEZ_ResultCode KEZ_YUV422ToRGBYPlanes(uint8_t* red, uint8_t* green, uint8_t* blue, uint8_t* luma,
                                              const void* source, uint32_t width, uint32_t height);
ZLV_API KEZ_ResultCode KEZ_YUV444ToRGBYPlanes(uint8_t* red, uint8_t* green, uint8_t* blue, uint8_t* luma,
                                              const void* source, uint32_t width, uint32_t height);
ZLV_API KEZ_ResultCode KEZ_YUV411ToRGBPlanes(uint8_t* red, uint8_t* green, uint8_t* blue, const void* source,
                                             uint32_t width, uint32_t height);
ZLV_API KEZ_ResultCode KEZ_YUV422ToRGBPlanes(uint8_t* red, uint8_t* green, uint8_t* blue, const void* source,
                                             uint32_t width, uint32_t height);
ZLV_API KEZ_ResultCode KEZ_YUV444ToRGBPlanes(uint8_t* red, uint8_t* green, uint8_t* blue, const void* source,
                                             uint32_t width, uint32_t height);

/* 12-bit packed pairs to big-endian words or to bytes; a two-field image to a progressive one (the
   destination may be the source; width is the row length in bytes). */
ZLV_API KEZ_ResultCode KEZ_Packed12BitTo16Bit(void* destination, const void* source, uint32_t width,
                                              uint32_t height);
ZLV_API KEZ_ResultCode KEZ_Packed12BitTo8Bit(void* destination, const void* source, uint32_t width,
                                             uint32_t height);
ZLV_API KEZ_ResultCode KEZ_InterlacedToProgressive(void* destination, const void* source, uint32_t width,
                                                   uint32_t height);

/* 8-bit Bayer to BGR8 by the 3x3 interpolation, to grey BGR8, and through a YUV intermediate (the
   source buffer is overwritten with the lower half's YUV 4:2:2 data); first bytes of 16-bit Bayer words
   to BGR8. */
ZLV_API KEZ_ResultCode KEZ_Raw8ToBGR_3x3(void* destination, const void* source, uint32_t width, uint32_t height,
                                         uint32_t bayerPattern);
ZLV_API KEZ_ResultCode KEZ_Raw8ToBGR_mono(void* destination, const void* source, uint32_t width, uint32_t height,
                                          uint32_t bayerPattern);
ZLV_API KEZ_ResultCode KEZ_Raw8ToBGR_IntJQRT(void* destination, void* source, uint32_t width, uint32_t height,
                                             uint32_t bayerPattern);
ZLV_API KEZ_ResultCode KEZ_Raw8ToBGR_IntJQRTV(void* destination, void* source, uint32_t width, uint32_t height,
                                              uint32_t bayerPattern);
ZLV_API KEZ_ResultCode KEZ_Raw8ToBGR_IntYUV422(void* destination, void* source, uint32_t width, uint32_t height,
                                               uint32_t bayerPattern);
ZLV_API KEZ_ResultCode KEZ_Raw16ToBGR(void* destination, const void* source, uint32_t width, uint32_t height,
                                      uint32_t bayerPattern);

/* 2x2 demosaic of 8-bit, 12Packed and big-endian 16-bit Bayer data (less `shift` low bits) into BGR8,
   BT.601 luma bytes, BGR16 or BT.601 luma words; the _CC forms apply a colour-correction handle's
   matrix first (a null handle: none). An Int8 handle serves the 8-bit outputs, an Int16 handle the
   16-bit ones; any other handle gives 0x88000007. */
ZLV_API KEZ_ResultCode KEZ_Raw8ToBGR(void* destination, const void* source, uint32_t width, uint32_t height,
                                     uint32_t bayerPattern);
ZLV_API KEZ_ResultCode KEZ_Raw8ToY8(void* destination, const void* source, uint32_t width, uint32_t height,
                                    uint32_t bayerPattern);
ZLV_API KEZ_ResultCode KEZ_Raw12ToBGR(void* destination, const void* source, uint32_t width, uint32_t height,
                                      uint32_t bayerPattern);
ZLV_API KEZ_ResultCode KEZ_Raw12ToBGR16(void* destination, const void* source, uint32_t width, uint32_t height,
                                        uint32_t bayerPattern);
ZLV_API KEZ_ResultCode KEZ_Raw16ToBGR16(void* destination, const void* source, uint32_t width, uint32_t height,
                                        uint32_t bayerPattern, uint32_t shift);
ZLV_API KEZ_ResultCode KEZ_Raw16ToY16(void* destination, const void* source, uint32_t width, uint32_t height,
                                      uint32_t bayerPattern, uint32_t shift);
ZLV_API KEZ_ResultCode KEZ_Raw8ToBGR_CC(void* destination, const void* source, uint32_t width, uint32_t height,
                                        uint32_t bayerPattern, ZlvColorCorrectionHandle handle);
ZLV_API KEZ_ResultCode KEZ_Raw8ToY8_CC(void* destination, const void* source, uint32_t width, uint32_t height,
                                       uint32_t bayerPattern, ZlvColorCorrectionHandle handle);
ZLV_API KEZ_ResultCode KEZ_Raw12ToBGR_CC(void* destination, const void* source, uint32_t width, uint32_t height,
                                         uint32_t bayerPattern, ZlvColorCorrectionHandle handle);
ZLV_API KEZ_ResultCode KEZ_Raw12ToBGR16_CC(void* destination, const void* source, uint32_t width, uint32_t height,
                                           uint32_t bayerPattern, ZlvColorCorrectionHandle handle);
/* The shift is not checked: above 16 it acts as 16. */
ZLV_API KEZ_ResultCode KEZ_Raw16ToBGR16_CC(void* destination, const void* source, uint32_t width, uint32_t height,
                                           uint32_t bayerPattern, uint32_t shift, ZlvColorCorrectionHandle handle);
ZLV_API KEZ_ResultCode KEZ_Raw16ToY16_CC(void* destination, const void* source, uint32_t width, uint32_t height,
                                         uint32_t bayerPattern, uint32_t shift, ZlvColorCorrectionHandle handle);
/* A handle from nine floats (row-major), each times 1024 truncated toward zero; the handles are the
   same as those of the Zlv create functions and serve both families. */
ZLV_API KEZ_ResultCode KEZ_CreateColorCorrectionMatrix_Int8(const float* matrix, ZlvColorCorrectionHandle* handle);
ZLV_API KEZ_ResultCode KEZ_CreateColorCorrectionMatrix_Int16(const float* matrix, ZlvColorCorrectionHandle* handle);
/* 0x88000002 for a null handle or one that is not live. */
ZLV_API KEZ_ResultCode KEZ_DestroyColorCorrection(ZlvColorCorrectionHandle handle);

/* Image utilities: bits per pixel, information blocks, flips, scan-line resampling. */
ZLV_API KEZ_ResultCode KEZ_GetBitsPerPixel(uint32_t code, uint32_t* bitsPerPixel);
/* Copies an information block (kind 1: 12 bytes, kind 2: 52 bytes) out of an image; a negative line
   counts pixels back from the end of the image. */
ZLV_API KEZ_ResultCode KEZ_GetPVX(void* destination, const void* source, uint32_t width, uint32_t height,
                                  uint32_t code, int32_t line, uint32_t kind);
ZLV_API KEZ_ResultCode KEZ_FlipVertical(void* buffer, uint32_t rowBytes, uint32_t rows);
/* Mode 1 mirrors, 2 turns upside down, 3 does both. */
ZLV_API KEZ_ResultCode KEZ_Flip(void* buffer, uint32_t width, uint32_t height, int32_t mode, uint32_t code);
ZLV_API KEZ_ResultCode KEZ_GetResampledScanlineLength(int32_t* length, int32_t count, float sourceFactor,
                                                      float destinationFactor);
/* Horizontal resampling of `lines` scan lines by sourceFactor / destinationFactor source elements per
   destination element (mode 0 nearest, 1 linear), with elements of 1 to 6 bytes; counts and strides in
   elements. Returns 1 when done. */
ZLV_API KEZ_ResultCode KEZ_ResampleScanlinesEx(void* destination, const void* source, int32_t destinationCount,
                                               int32_t destinationStride, int32_t sourceCount, int32_t sourceStride,
                                               float sourceFactor, float destinationFactor, int32_t lines,
                                               uint32_t bytesPerElement, uint32_t mode);
ZLV_API KEZ_ResultCode KEZ_ResampleScanlines(void* destination, const void* source, int32_t destinationCount,
                                             int32_t sourceCount, float sourceFactor, float destinationFactor,
                                             int32_t lines, uint32_t bytesPerElement, uint32_t mode);

/* Mono transforms. */
/* Runs of `count` pixels to the OutputFormatCode `code`: 8-bit mono; 10, 12 and 14 bits at the low end of
   little-endian words; whole little-endian words; 10p; 12-bit pairs in three bytes (both 12p names). */
ZLV_API KEZ_ResultCode KEZ_Y8ImageTransform(void* destination, const void* source, uint32_t count, uint32_t code);
ZLV_API KEZ_ResultCode KEZ_Y10ImageTransform(void* destination, const void* source, uint32_t count, uint32_t code);
ZLV_API KEZ_ResultCode KEZ_Y12ImageTransform(void* destination, const void* source, uint32_t count, uint32_t code);
ZLV_API KEZ_ResultCode KEZ_Y14ImageTransform(void* destination, const void* source, uint32_t count, uint32_t code);
ZLV_API KEZ_ResultCode KEZ_Y16ImageTransform(void* destination, const void* source, uint32_t count, uint32_t code);
ZLV_API KEZ_ResultCode KEZ_Y10pImageTransform(void* destination, const void* source, uint32_t count, uint32_t code);
ZLV_API KEZ_ResultCode KEZ_Y12pImageTransform(void* destination, const void* source, uint32_t count, uint32_t code);
ZLV_API KEZ_ResultCode KEZ_Y12PackedImageTransform(void* destination, const void* source, uint32_t count,
                                                   uint32_t code);
/* 16-bit words as the parameters say (NULL: big-endian words, bits at the high end). */
ZLV_API KEZ_ResultCode KEZ_Y16ImageTransformEx(void* destination, const void* source, uint32_t count, uint32_t code,
                                               const Container16Params* parameters);

/* Colour and YUV transforms. */
/* Runs of `count` pixels (U Y0 Y1 V Y2 Y3 groups of four, U Y0 V Y1 pairs, U Y V pixels for the YUV
   sources) to the OutputFormatCode `code`, 0 to 5. */
ZLV_API KEZ_ResultCode KEZ_RGB8ImageTransform(void* destination, const void* source, uint32_t count, uint32_t code);
ZLV_API KEZ_ResultCode KEZ_BGR8ImageTransform(void* destination, const void* source, uint32_t count, uint32_t code);
ZLV_API KEZ_ResultCode KEZ_RGBA8ImageTransform(void* destination, const void* source, uint32_t count, uint32_t code);
ZLV_API KEZ_ResultCode KEZ_BGRA8ImageTransform(void* destination, const void* source, uint32_t count, uint32_t code);
ZLV_API KEZ_ResultCode KEZ_YUV411ImageTransform(void* destination, const void* source, uint32_t count,
                                                uint32_t code);
ZLV_API KEZ_ResultCode KEZ_YUV422ImageTransform(void* destination, const void* source, uint32_t count,
                                                uint32_t code);
ZLV_API KEZ_ResultCode KEZ_YUV444ImageTransform(void* destination, const void* source, uint32_t count,
                                                uint32_t code);

/* Bayer transforms and integer demosaics. */

/* 2x2 demosaic of 8-bit, 12Packed, 12p, 10p and 16-bit Bayer data, and 3x3 interpolation of 8-bit data,
   into the output code. */
ZLV_API KEZ_ResultCode KEZ_Raw8ImageTransform(void* destination, const void* source, uint32_t width,
                                              uint32_t height, uint32_t code, uint32_t bayerPattern);
ZLV_API KEZ_ResultCode KEZ_Raw8ImageTransform_3x3(void* destination, const void* source, uint32_t width,
                                                  uint32_t height, uint32_t code, uint32_t bayerPattern);
ZLV_API KEZ_ResultCode KEZ_Raw12ImageTransform(void* destination, const void* source, uint32_t width,
                                               uint32_t height, uint32_t code, uint32_t bayerPattern);
ZLV_API KEZ_ResultCode KEZ_Raw12pImageTransform(void* destination, const void* source, uint32_t width,
                                                uint32_t height, uint32_t code, uint32_t bayerPattern);
ZLV_API KEZ_ResultCode KEZ_Raw10pImageTransform(void* destination, const void* source, uint32_t width,
                                                uint32_t height, uint32_t code, uint32_t bayerPattern);
ZLV_API KEZ_ResultCode KEZ_Raw16ImageTransform(void* destination, const void* source, uint32_t width,
                                               uint32_t height, uint32_t code, uint32_t bayerPattern);
/* Bayer samples in 16-bit words of the byte order and alignment that the parameters give. */
ZLV_API KEZ_ResultCode KEZ_Raw16ImageTransformEx(void* destination, const void* source, uint32_t width,
                                                 uint32_t height, uint32_t code, const Container16Params* parameters);

/* 8-bit Bayer through a YUV intermediate; the source buffer is overwritten with the lower half's YUV
   4:2:2 data. */
ZLV_API KEZ_ResultCode KEZ_Raw8ImageTransform_IntJQRT(void* destination, void* source, uint32_t width,
                                                      uint32_t height, uint32_t code, uint32_t bayerPattern);
ZLV_API KEZ_ResultCode KEZ_Raw8ImageTransform_IntJQRTV(void* destination, void* source, uint32_t width,
                                                       uint32_t height, uint32_t code, uint32_t bayerPattern);
ZLV_API KEZ_ResultCode KEZ_Raw8ImageTransform_IntYUV422(void* destination, void* source, uint32_t width,
                                                        uint32_t height, uint32_t code, uint32_t bayerPattern);

/* CYGM entry points. */
/* Interlaced 8-bit CYGM mosaics (field 1, the odd frame lines, first) to BGR8 or to the output code's
   format; the sixth argument of the transforms is not read. The 2x2 and binned transforms serve codes
   0 to 6, the 3x3 one 0 to 5. */
ZLV_API KEZ_ResultCode KEZ_IRaw8CYGMToBGR(void* destination, const void* source, uint32_t width, uint32_t height);
ZLV_API KEZ_ResultCode KEZ_IRaw8CYGMImageTransform(void* destination, const void* source, uint32_t width,
                                                   uint32_t height, uint32_t code, uint32_t reserved);
ZLV_API KEZ_ResultCode KEZ_IRaw8CYGMToBGR_3x3(void* destination, const void* source, uint32_t width,
                                              uint32_t height);
ZLV_API KEZ_ResultCode KEZ_IRaw8CYGMImageTransform_3x3(void* destination, const void* source, uint32_t width,
                                                       uint32_t height, uint32_t code, uint32_t reserved);
ZLV_API KEZ_ResultCode KEZ_IRaw8CYGMToBGR_Bin(void* destination, const void* source, uint32_t width,
                                              uint32_t height);
ZLV_API KEZ_ResultCode KEZ_IRaw8CYGMImageTransform_Bin(void* destination, const void* source, uint32_t width,
                                                       uint32_t height, uint32_t code);
/* Grey BGR8 (three equal bytes a pixel) for a CYGM pattern of 128 to 131. */
ZLV_API KEZ_ResultCode KEZ_IRaw8CYGMToMono(void* destination, const void* source, uint32_t width, uint32_t height,
                                           uint32_t cygmPattern);

#ifdef __cplusplus
}
#endif

#endif /* ZLV_KEZ_H */
