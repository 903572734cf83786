// Integer demosaics of 8-bit Bayer data through a YUV intermediate, shared by both function families.
//
// Three stages, run together on strips of each row: the 2x2 demosaic into YUV 4:4:4 (Y U V), a chroma
// subsampling of half an image into YUV 4:2:2 (U Y0 V Y1), and the conversion of that half into the
// output. The variants differ only in the subsampling filter. None of these functions checks its arguments: buffers
// are non-null, width and height even and at least 2, and `pattern` is the exchanged Bayer code.
#pragma once

#include <cstddef>
#include <cstdint>

#include "convert/yuv_tables.h"

namespace zlv {

// The chroma weights of the YUV 4:4:4 intermediate, whose Y is the BT.601 luma:
//   U = ((128 B - kYuv444URed R - kYuv444UGreen G) >> 8) + 128
//   V = ((128 R - kYuv444VGreen G - kYuv444VBlue B) >> 8) + 128
inline constexpr int16_t kYuv444URed = 43, kYuv444UGreen = 85, kYuv444VGreen = 107, kYuv444VBlue = 21;
// The eight-pixel mean's rounding term, added before its shift.
inline constexpr int16_t kEightMeanRound = 4;

// The chroma of pair k in YUV 4:2:2, from the YUV 4:4:4 pixels of a half image taken as one flat sequence
// (a row's neighbours are the last pixel of the row above and the first of the row below): the mean of
// its own two pixels (Pair); the mean of four pixels, the pair and the pair before it, pair 0 its own two
// (Four); the rounded mean of eight pixels, four in the pair's row from one before the pair and the same
// four in the row below (the row above near the end), the last two pairs taking their first pixel's
// chroma, and halves of fewer than three rows the four-pixel mean (Eight).
enum class ChromaMean { Pair, Four, Eight };

// The vector row that runs all three stages on one row of a half image at once, for the Pair and Four
// means, whose pairs read only their own row (and the pair before it): the output pixels, the row's
// U Y0 V Y1 pairs, or both. `a` and `b` are the window's rows A and B, `firstIsRed` says the window's
// first colour is red; `before` holds the U and V sums less 256 of the pair before pixel 0 in the
// half's flat order, or is nullptr in the half's first row. The width is even and at least 32.
enum class RowWrites { Output, Pairs, Both };
using VectorYuvMeanRow = void (*)(uint8_t* out, uint8_t* pairs, const uint8_t* a, const uint8_t* b, size_t width,
                                  bool firstIsRed, const int16_t* before);
// The row for output `code` (0 to 5, 7 or 8; any with Pairs); nullptr for the Eight mean or where the
// processor lacks the instructions.
VectorYuvMeanRow DemosaicRowThroughYuv(ChromaMean mean, uint32_t code, RowWrites writes);

// The output codes of the transforms: 0 to 5, 7 and 8.
bool IsIntegerDemosaicCode(uint32_t code);

enum class ThroughYuvResult { Done, CodeNotServed, NoScratch };

// The whole transform into output `code`, each half (height / 2 rows; an odd height leaves the last row
// alone) subsampled by the chroma `mean` and converted; the source buffer is overwritten by the lower
// half's YUV 4:2:2 data. Nothing is written when the code is not served or the scratch memory, which
// holds those data until the source has been read, cannot be had. The width is even.
ThroughYuvResult DemosaicRaw8ThroughYuv(ChromaMean mean,
                                        uint8_t* destination, uint8_t* source, uint32_t width, uint32_t height,
                                        uint32_t code, uint32_t pattern);

// BGR8 in one call without scratch memory: the lower half's YUV 4:2:2 data wait in the destination until
// the source has been read, then overwrite the source buffer.
void DemosaicRaw8ToBgr8IntJqrtv(uint8_t* destination, uint8_t* source,
                                uint32_t width, uint32_t height, uint32_t pattern);
void DemosaicRaw8ToBgr8IntJqrt(uint8_t* destination, uint8_t* source,
                               uint32_t width, uint32_t height, uint32_t pattern);
void DemosaicRaw8ToBgr8IntYuv422(uint8_t* destination, uint8_t* source,
                                 uint32_t width, uint32_t height, uint32_t pattern);

}  // namespace zlv
