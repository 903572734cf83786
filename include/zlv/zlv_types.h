/* libzlv: records, enumerations and options shared by both function families. */
#ifndef ZLV_ZLV_TYPES_H
#define ZLV_ZLV_TYPES_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Result of every function of the Zlv family: 0 or a negative code. */
typedef int32_t ZlvErrorType;
enum {
    ZlvErrorSuccess = 0,
    ZlvErrorInternalFault = -1,
    ZlvErrorApiNotStarted = -2,
    ZlvErrorNotFound = -3,
    ZlvErrorBadHandle = -4,
    ZlvErrorDeviceNotOpen = -5,
    ZlvErrorInvalidAccess = -6,
    ZlvErrorBadParameter = -7,
    ZlvErrorStructSize = -8,
    ZlvErrorMoreData = -9,
    ZlvErrorWrongType = -10,
    ZlvErrorInvalidValue = -11,
    ZlvErrorTimeout = -12,
    ZlvErrorOther = -13,
    ZlvErrorResources = -14,
    ZlvErrorInvalidCall = -15,
    ZlvErrorNoTransportLayer = -16,
    ZlvErrorNotImplemented = -17,
    ZlvErrorNotSupported = -18
};

/* GenICam PFNC pixel-format code: colour class (bits 24-31), storage bits (16-23), id (0-15). */
typedef uint32_t ZlvPixelFormatType;

typedef uint32_t ZlvPixelLayout;
enum {
    ZlvPixelLayoutMono = 0,
    ZlvPixelLayoutMonoPacked = 1,
    ZlvPixelLayoutRaw = 2,
    ZlvPixelLayoutRawPacked = 3,
    ZlvPixelLayoutRgb = 4,
    ZlvPixelLayoutBgr = 5,
    ZlvPixelLayoutRgba = 6,
    ZlvPixelLayoutBgra = 7,
    ZlvPixelLayoutYuv411 = 8,
    ZlvPixelLayoutYuv422 = 9,
    ZlvPixelLayoutYuv444 = 10,
    ZlvPixelLayoutMonoP = 11,
    ZlvPixelLayoutRawP = 13
};

typedef uint32_t ZlvBayerPattern;
enum {
    ZlvBayerPatternRggb = 0,
    ZlvBayerPatternGbrg = 1,
    ZlvBayerPatternGrbg = 2,
    ZlvBayerPatternBggr = 3,
    ZlvBayerPatternNone = 255
};

typedef uint32_t ZlvColorSpace;
enum {
    ZlvColorSpaceNone = 0,
    ZlvColorSpaceBt709 = 1,
    ZlvColorSpaceBt601 = 2
};

/* The public output formats: the same values as the first seventeen output codes. */
typedef uint32_t ZlvSimpleImageFormat;
enum {
    ZlvSimpleImageFormatMono8 = 0,
    ZlvSimpleImageFormatBgr8 = 1,
    ZlvSimpleImageFormatBgra8 = 2,
    ZlvSimpleImageFormatRgb8 = 3,
    ZlvSimpleImageFormatRgba8 = 4,
    ZlvSimpleImageFormatMono8Bt709 = 5,
    ZlvSimpleImageFormatYuv422 = 6,
    ZlvSimpleImageFormatMono16 = 7,
    ZlvSimpleImageFormatMono16Bt709 = 8,
    ZlvSimpleImageFormatBgr16 = 9,
    ZlvSimpleImageFormatRgb16 = 10,
    ZlvSimpleImageFormatMono10 = 11,
    ZlvSimpleImageFormatMono10Bt709 = 12,
    ZlvSimpleImageFormatMono12 = 13,
    ZlvSimpleImageFormatMono12Bt709 = 14,
    ZlvSimpleImageFormatMono14 = 15,
    ZlvSimpleImageFormatMono14Bt709 = 16
};

/* Output selector of every per-format transform. 10- to 16-bit outputs are little-endian words. */
typedef uint32_t OutputFormatCode;
enum {
    OutputMono8 = 0,
    OutputBgr8 = 1,
    OutputBgra8 = 2,
    OutputRgb8 = 3,
    OutputRgba8 = 4,
    OutputMono8Bt709 = 5,
    OutputYuv422 = 6,
    OutputMono16 = 7,
    OutputMono16Bt709 = 8,
    OutputBgr16 = 9,
    OutputRgb16 = 10,
    OutputMono10 = 11,
    OutputMono10Bt709 = 12,
    OutputMono12 = 13,
    OutputMono12Bt709 = 14,
    OutputMono14 = 15,
    OutputMono14Bt709 = 16,
    OutputBgr10 = 17,
    OutputBgr12 = 18,
    OutputBgr14 = 19,
    OutputBgra10 = 20,
    OutputBgra12 = 21,
    OutputBgra14 = 22,
    OutputBgra16 = 23,
    OutputRgb10 = 24,
    OutputRgb12 = 25,
    OutputRgb14 = 26,
    OutputRgba10 = 27,
    OutputRgba12 = 28,
    OutputRgba14 = 29,
    OutputRgba16 = 30
};

/* ZlvImageTransform sizes the YUV sources, a YUV 4:2:2 destination and (with a colour matrix) a 12Packed
   source by their layout and not by BitsPerPixel: size their buffers by the format. */
typedef struct ZlvPixelInfo {
    uint32_t BitsPerPixel; /* storage bits per pixel */
    uint32_t BitsUsed;     /* significant bits per pixel, all channels together */
    uint32_t Alignment;    /* 16-bit words: 1 = bits at the low end, 0 = at the high end */
    uint32_t Endianness;   /* 16-bit words: 0 = little-endian, 1 = big-endian */
    uint32_t PixelLayout;  /* a ZlvPixelLayout */
    uint32_t BayerPattern; /* a ZlvBayerPattern; 255 without a mosaic */
} ZlvPixelInfo;

typedef struct ZlvImageInfo {
    uint32_t Width;
    uint32_t Height;
    uint32_t Stride; /* written equal to Width; read by nothing */
    ZlvPixelInfo PixelInfo;
    uint32_t ColorSpace; /* a ZlvColorSpace */
} ZlvImageInfo;

/* Set Size to sizeof(ZlvImageRecord) (56) before use. Rows follow each other without gaps. */
typedef struct ZlvImageRecord {
    uint32_t Size;
    void* Data;
    ZlvImageInfo ImageInfo;
} ZlvImageRecord;

/* How samples sit in 16-bit words, for the transforms of such words. */
typedef struct Container16Params {
    uint32_t Reserved;     /* read by no transform */
    uint32_t Alignment;    /* 1: BitsUsed bits at the low end of each word, 0: at the high end */
    uint32_t BitsUsed;
    uint32_t Endianness;   /* 0: little-endian words, 1: big-endian */
    uint32_t BayerPattern; /* a ZlvBayerPattern, for Bayer sources */
} Container16Params;

/* Technology flags of the library: six entries of two one-byte flags, each 0 or 1. */
typedef struct TechnoInfo {
    uint8_t Flags[6][2];
} TechnoInfo;

typedef uint32_t ZlvTransformOptionKind;
enum {
    ZlvTransformOptionDebayer = 1,
    ZlvTransformOptionColorMatrix = 2,
    ZlvTransformOptionGamma = 3
};

typedef uint32_t ZlvDebayerMode;
enum {
    ZlvDebayerMode2x2 = 0,
    ZlvDebayerMode3x3 = 1,
    ZlvDebayerModeJqrt = 2,
    ZlvDebayerModeJqrtv = 3,
    ZlvDebayerModeYuv422 = 4
};

typedef struct ZlvTransformOption {
    uint32_t Kind; /* a ZlvTransformOptionKind */
    union {
        uint32_t DebayerMode; /* Kind 1 */
        float Matrix[9];      /* Kind 2: 3x3 colour-correction matrix, row by row */
        float Gamma;          /* Kind 3 */
    } Payload;
} ZlvTransformOption;

#ifdef __cplusplus
}
static_assert(sizeof(ZlvImageRecord) == 56, "ZlvImageRecord is 56 bytes");
static_assert(sizeof(ZlvTransformOption) == 40, "ZlvTransformOption is 40 bytes");
#else
#if defined(__STDC_VERSION__) && __STDC_VERSION__ >= 201112L
_Static_assert(sizeof(ZlvImageRecord) == 56, "ZlvImageRecord is 56 bytes");
_Static_assert(sizeof(ZlvTransformOption) == 40, "ZlvTransformOption is 40 bytes");
#endif
#endif

#endif
