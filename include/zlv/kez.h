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

#ifdef __cplusplus
}
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Status texts, version, technology and build information. */

/* One-call converters and colour-correction handles. */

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

/* Image utilities: bits per pixel, information blocks, flips, scan-line resampling. */

/* Mono transforms. */

/* Colour and YUV transforms. */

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

#ifdef __cplusplus
}
#endif

#endif /* ZLV_KEZ_H */
