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

/* Image utilities: bits per pixel, information blocks, flips, scan-line resampling. */

/* Mono transforms. */

/* Colour and YUV transforms. */

/* Bayer transforms and integer demosaics. */

/* CYGM entry points. */

#ifdef __cplusplus
}
#endif

#endif /* ZLV_KEZ_H */
