/*
 * Converts a Bayer mosaic to output pixels through two intermediate YUV forms, using integer
 * arithmetic after the chroma terms are truncated. The whole mosaic first becomes YUV 4:4:4; then
 * the upper and lower halves are each subsampled to pairs, copied over the start of the source
 * buffer and converted from there. The source is therefore consumed, and the order matters: the
 * 4:4:4 image must be complete before the first half is written back.
 */
#include "reference/bayer_integer_reference.h"

#include <algorithm>

#include "reference/output_codes.h"

namespace zlvref {
namespace intdemosaic {

namespace {

// Rounds towards minus infinity, as an arithmetic shift right by 8 does.
int FloorDiv256(int n) { return n >= 0 ? n / 256 : -((-n + 255) / 256); }

int Clamp255(int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }

}  // namespace

// Each product is truncated towards zero on its own, not floored: u = 0 gives -128 * 1.771 =
// -226.688, so high is -226, and -128 * -0.3457 = 44.2496, so low is 44.
ChromaTerms PackedUTerms(uint8_t u)
{
    const double c = static_cast<double>(int(u) - 128);
    return {static_cast<int>(c * 1.771), static_cast<int>(c * -0.3457)};
}

ChromaTerms PackedVTerms(uint8_t v)
{
    const double c = static_cast<double>(int(v) - 128);
    return {static_cast<int>(c * 1.4022), static_cast<int>(c * -0.7144)};
}

Rgb YuvToRgb(uint8_t y, uint8_t u, uint8_t v)
{
    const ChromaTerms cu = PackedUTerms(u), cv = PackedVTerms(v);
    // Green adds two terms that were already truncated, which can differ by one from truncating
    // their sum.
    return {Clamp255(y + cv.high), Clamp255(y + cu.low + cv.low), Clamp255(y + cu.high)};
}

uint32_t ExchangedPattern(uint32_t pattern)
{
    if (pattern == 1) return 2;
    if (pattern == 2) return 1;
    return pattern;
}

// Width and height must be at least 2, since the edge copies index width - 2 and height - 2 in
// unsigned arithmetic.
Bytes DemosaicToYuv444(const Bytes& raw, uint32_t width, uint32_t height, uint32_t pattern)
{
    const uint32_t c = ExchangedPattern(pattern);
    const uint32_t colPhase = c & 1, rowPhase = (c >> 1) & 1;
    Bytes out(size_t(width) * height * 3, 0);
    auto sample = [&](uint32_t col, uint32_t row) { return int(raw[size_t(row) * width + col]); };
    auto at = [&](uint32_t col, uint32_t row) { return &out[(size_t(row) * width + col) * 3]; };

    for (uint32_t y = 0; y + 1 < height; ++y) {
        for (uint32_t x = 0; x + 1 < width; ++x) {
            // The red sample sits at the column and row of the red parity; blue at the other two.
            const uint32_t redCol = x + ((x + colPhase) & 1), redRow = y + ((y + rowPhase) & 1);
            // The window's two columns add up to 2 * x + 1, so subtracting the red one leaves the
            // other: x = 4 with red in column 5 gives 9 - 5 = 4. Rows work the same way.
            const uint32_t blueCol = 2 * x + 1 - redCol, blueRow = 2 * y + 1 - redRow;
            const int r = sample(redCol, redRow), b = sample(blueCol, blueRow);
            const int g = (sample(blueCol, redRow) + sample(redCol, blueRow)) >> 1;
            uint8_t* p = at(x, y);
            p[0] = static_cast<uint8_t>((77 * r + 150 * g + 29 * b) >> 8);
            // Flooring matters for negative sums, and the result still fits a byte: r = g = 255, b
            // = 0 gives -32640, floored to -128 and stored as 0; b = 255 alone gives 127, stored
            // as 255.
            p[1] = static_cast<uint8_t>(FloorDiv256(128 * b - 43 * r - 85 * g) + 128);
            p[2] = static_cast<uint8_t>(FloorDiv256(128 * r - 107 * g - 21 * b) + 128);
        }
        for (int k = 0; k < 3; ++k) at(width - 1, y)[k] = at(width - 2, y)[k];
    }
    for (uint32_t x = 0; x < width; ++x)
        for (int k = 0; k < 3; ++k) at(x, height - 1)[k] = at(x, height - 2)[k];
    return out;
}

Bytes Subsample(const uint8_t* yuv444, uint32_t width, uint32_t rows, Chroma chroma)
{
    const long n = long(width) * rows;  // flat pixels of the half image
    const long pairs = n / 2;
    // Chroma byte `channel` (1 = U, 2 = V) of flat pixel i.
    auto C = [&](long i, int channel) { return int(yuv444[i * 3 + channel]); };
    // Four pixels from the one before i; the pixel before the half image's first is the first itself.
    auto S = [&](long i, int channel) {
        return C(i < 1 ? 0 : i - 1, channel) + C(i, channel) + C(i + 1, channel) + C(i + 2, channel);
    };
    // Decided for the whole half image, so a height of 4 or 5, with two rows in each half, never
    // reaches the eight-value window.
    if (chroma == Chroma::EightMean && rows < 3) chroma = Chroma::FourMean;

    Bytes out(size_t(n) * 2);
    const long w = width;
    // With width 8 and 4 rows there are 16 pairs and this is 11. Pairs 0 to 10 use the row below;
    // pair 11 would read flat pixel 32 there, one past the half, so pairs 11 to 13 use the row
    // above. Pairs 14 and 15 keep their first pixel's chroma unfiltered.
    const long lastWindowed = (long(rows) - 1) * (w / 2) - 1;  // first pair that looks at the row above
    for (long k = 0; k < pairs; ++k) {
        int chromaOut[3] = {0, 0, 0};
        for (int ch = 1; ch <= 2; ++ch) {
            const long i = 2 * k;
            int value;
            switch (chroma) {
            case Chroma::PairMean:
                value = (C(i, ch) + C(i + 1, ch)) >> 1;
                break;
            case Chroma::FourMean:
                // The index is flat, so the first pair of a later row averages with the last
                // pixels of the row before it. Only pair 0 has nothing before it.
                value = k == 0 ? (C(i, ch) + C(i + 1, ch)) >> 1
                               : (C(i - 2, ch) + C(i - 1, ch) + C(i, ch) + C(i + 1, ch)) >> 2;
                break;
            case Chroma::EightMean:
            default:
                if (k < lastWindowed)
                    value = (S(i, ch) + S(i + w, ch) + 4) >> 3;
                else if (k < pairs - 2)
                    value = (S(i, ch) + S(i - w, ch) + 4) >> 3;
                else
                    value = C(i, ch);
                break;
            }
            chromaOut[ch] = value;
        }
        uint8_t* p = &out[size_t(k) * 4];
        p[0] = static_cast<uint8_t>(chromaOut[1]);
        p[1] = yuv444[2 * k * 3];
        p[2] = static_cast<uint8_t>(chromaOut[2]);
        p[3] = yuv444[(2 * k + 1) * 3];
    }
    return out;
}

bool CodeServed(uint32_t code) { return code <= 5 || code == 7 || code == 8; }

size_t PixelBytes(uint32_t code) { return CodeServed(code) ? OutputBytesPerPixel(code) : 0; }

void ConvertPairs(uint8_t* dst, const uint8_t* yuv422, size_t count, uint32_t code)
{
    const size_t bpp = PixelBytes(code);
    for (size_t i = 0; i < count; ++i) {
        // Pixel 5, for example, belongs to the pair at byte 8 and takes its luma from byte 11;
        // pixel 4 shares that chroma and takes byte 9.
        const uint8_t* pair = yuv422 + (i / 2) * 4;
        const uint8_t y = pair[i % 2 == 0 ? 1 : 3];
        const Rgb c = YuvToRgb(y, pair[0], pair[2]);
        StoreColour8(dst + i * bpp, code, c.r, c.g, c.b);
    }
}

bool IntegerDemosaic(Bytes& dst, Bytes& src, uint32_t width, uint32_t height, uint32_t code, uint32_t pattern,
                     Chroma chroma)
{
    if (!CodeServed(code)) return false;
    const Bytes yuv444 = DemosaicToYuv444(src, width, height, pattern);
    // An odd height leaves the last output row unwritten: height 5 gives two halves of two rows,
    // and row 4 keeps its previous contents.
    const uint32_t rows = height / 2;
    const size_t halfPixels = size_t(width) * rows;
    // Filtering restarts in the lower half: under FourMean its first pair averages only its own
    // two pixels, not the end of the upper half.
    for (int half = 0; half < 2; ++half) {
        const Bytes pairs = Subsample(&yuv444[half * halfPixels * 3], width, rows, chroma);
        // The half's pairs take the place of the source buffer's first bytes (all of them for an even
        // height; an odd one keeps the last row's samples).
        std::copy(pairs.begin(), pairs.end(), src.begin());
        ConvertPairs(&dst[half * halfPixels * PixelBytes(code)], src.data(), halfPixels, code);
    }
    return true;
}

}  // namespace intdemosaic
}  // namespace zlvref
