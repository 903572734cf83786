// Plain reference of the integer demosaics of 8-bit Bayer data: a 2x2 demosaic into YUV 4:4:4, a
// horizontal chroma subsampling of each half image into U Y0 V Y1 pairs, and the conversion of those
// pairs into the output, all written from the rules, one pixel at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zlvref {
namespace intdemosaic {

using Bytes = std::vector<uint8_t>;

// The chroma filter of the subsampling pass.
enum class Chroma {
    PairMean,   // mean of the pair's own two pixels
    FourMean,   // the pair and the pair before it
    EightMean,  // four pixels in the pair's row and four in the row below (or above)
};

// The two signed contributions of one chroma byte in the packed tables: `high` goes to blue (U) or
// red (V), `low` to green.
struct ChromaTerms {
    int high, low;
};
ChromaTerms PackedUTerms(uint8_t u);
ChromaTerms PackedVTerms(uint8_t v);

struct Rgb {
    int r, g, b;
};
// R, G, B of one luma byte with its pair's chroma, each clamped to 0..255.
Rgb YuvToRgb(uint8_t y, uint8_t u, uint8_t v);

// The caller's pattern value (0 to 3 or all ones) as the kernels see it: 1 and 2 exchanged.
uint32_t ExchangedPattern(uint32_t pattern);

// Pass 1: width x height bytes of Bayer samples (caller's pattern value) into 3 x width x height bytes
// of Y, U, V.
Bytes DemosaicToYuv444(const Bytes& raw, uint32_t width, uint32_t height, uint32_t pattern);

// Pass 2: `rows` rows of YUV 4:4:4 starting at `yuv444` into width x rows x 2 bytes of U Y0 V Y1.
// A half image of fewer than three rows takes the four-pixel mean in place of the eight-value window.
Bytes Subsample(const uint8_t* yuv444, uint32_t width, uint32_t rows, Chroma chroma);

// Pass 3: `count` pixels of U Y0 V Y1 pairs into `dst` (previous contents kept where nothing is
// stored) under output code 0 to 5, 7 or 8.
void ConvertPairs(uint8_t* dst, const uint8_t* yuv422, size_t count, uint32_t code);

// Codes served by the integer demosaics, and the bytes of one output pixel for each.
bool CodeServed(uint32_t code);
size_t PixelBytes(uint32_t code);

// The whole transform: `dst` holds the destination's previous contents and receives the output; `src`
// holds the Bayer samples and is left holding the U Y0 V Y1 data of the lower half image. Caller's
// pattern value; false (nothing changed) for an unserved code.
bool IntegerDemosaic(Bytes& dst, Bytes& src, uint32_t width, uint32_t height, uint32_t code, uint32_t pattern,
                     Chroma chroma);

}  // namespace intdemosaic
}  // namespace zlvref
