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

/* Image utilities: bits per pixel, information blocks, flips, scan-line resampling. */

/* Mono transforms. */

/* Colour and YUV transforms. */

/* Bayer transforms and integer demosaics. */

/* CYGM entry points. */

#ifdef __cplusplus
}
#endif

#endif /* ZLV_KEZ_H */
