// The AVX2 rows of the integer demosaics: the 2x2 demosaic of a Bayer row into Y, U and V planes, and
// the chroma means of those planes into U Y0 V Y1 pairs, 16 pairs a step. Each getter answers nullptr
// where the processor lacks the instructions.
#include "bayer/demosaic_avx2.h"

#include <type_traits>

#include "bayer/raw8_integer.h"
#include "bayer/vector_window.h"
#include "convert/yuv_tables.h"
#include "core/pack_step_avx2.h"

namespace zlv {
namespace {

// The chroma term ((128 own - wa a - wb b) >> 8) + 128 of 32 pixels. Each half of 128 own joins one
// weighed channel in a multiply-add of byte pairs: 64 own - w c lies within -128 x 255 and 64 x 255, so
// neither product sum saturates, and their total, within +-32640, fits 16 signed bits. The arithmetic
// shift is the rule's.
ZLV_AVX2 inline __m256i ChromaOf32(__m256i own, __m256i a, int16_t wa, __m256i b, int16_t wb)
{
    constexpr int kHalfOwn = 64;
    // Byte pairs (own, c) against (64, -w).
    const __m256i withA = _mm256_set1_epi16(static_cast<short>((-wa & 0xFF) << 8 | kHalfOwn));
    const __m256i withB = _mm256_set1_epi16(static_cast<short>((-wb & 0xFF) << 8 | kHalfOwn));
    const __m256i bias = _mm256_set1_epi16(128);
    auto half = [&](__m256i ownA, __m256i ownB) ZLV_AVX2_STEP {
        const __m256i sum = _mm256_add_epi16(_mm256_maddubs_epi16(ownA, withA), _mm256_maddubs_epi16(ownB, withB));
        return _mm256_add_epi16(_mm256_srai_epi16(sum, 8), bias);
    };
    return _mm256_packus_epi16(half(_mm256_unpacklo_epi8(own, a), _mm256_unpacklo_epi8(own, b)),
                               half(_mm256_unpackhi_epi8(own, a), _mm256_unpackhi_epi8(own, b)));
}

// The integer demosaics' Y, U and V of 32 pixels, as bytes in pixel order.
ZLV_AVX2 inline void Yuv444Of32(__m256i r, __m256i g, __m256i b, __m256i& y, __m256i& u, __m256i& v)
{
    y = Luma32<false>(r, g, b);
    u = ChromaOf32(b, r, kYuv444URed, g, kYuv444UGreen);
    v = ChromaOf32(r, g, kYuv444VGreen, b, kYuv444VBlue);
}

// Y, U and V planes of each pixel; `firstLeads`: the window's first colour is red.
ZLV_AVX2 size_t DemosaicRow2x2ToYuvPlanesAvx2(YuvPlanes out, const uint8_t* a, const uint8_t* b, size_t width,
                                              bool firstLeads)
{
    return ForEachWindow32(width, [&](size_t x) ZLV_AVX2_STEP {
        const Window32 w = LoadWindow32<ByteLoader>(a, b, x);
        __m256i y, u, v;
        if (firstLeads)
            Yuv444Of32(w.first, w.green, w.second, y, u, v);
        else
            Yuv444Of32(w.second, w.green, w.first, y, u, v);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out.y + x), y);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out.u + x), u);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out.v + x), v);
    });
}

// The sums of pixels 2j and 2j+1 of the 32 bytes of a plane from p, as 16 words (lanes: pairs 0-7 | 8-15).
ZLV_AVX2 inline __m256i PairSums(const uint8_t* p)
{
    return _mm256_maddubs_epi16(ByteLoader::Load32(p, 0), _mm256_set1_epi8(1));
}

// 16 pairs U Y0 V Y1 from the words of their chroma and the luma bytes of their 32 pixels.
ZLV_AVX2_INLINE void StorePairs16(uint8_t* out, __m256i u, __m256i v, __m256i y)
{
    const __m256i uv = _mm256_or_si256(u, _mm256_slli_epi16(v, 8));
    // Lanes: pairs 0-3 | 8-11 and 4-7 | 12-15.
    const __m256i lo = _mm256_unpacklo_epi8(uv, y), hi = _mm256_unpackhi_epi8(uv, y);
    auto* o = reinterpret_cast<__m256i*>(out);
    _mm256_storeu_si256(o, _mm256_permute2x128_si256(lo, hi, 0x20));
    _mm256_storeu_si256(o + 1, _mm256_permute2x128_si256(lo, hi, 0x31));
}

// The chroma of 16 pairs from pixel x of one plane (and of the other row's plane), as the plain rules
// compute it: every sum is at most 8 x 255 + the rounding term, so 16-bit lanes hold it.
template <ChromaMean Mean>
ZLV_AVX2_INLINE __m256i MeanOf16(const uint8_t* own, const uint8_t* other, size_t x)
{
    if constexpr (Mean == ChromaMean::Pair) {
        return _mm256_srli_epi16(PairSums(own + x), 1);
    } else if constexpr (Mean == ChromaMean::Four) {
        return _mm256_srli_epi16(_mm256_add_epi16(PairSums(own + x - 2), PairSums(own + x)), 2);
    } else {
        // Four pixels from x - 1 are the pair sums of the pixels from x - 1 and from x + 1.
        const __m256i ownSum = _mm256_add_epi16(PairSums(own + x - 1), PairSums(own + x + 1));
        const __m256i otherSum = _mm256_add_epi16(PairSums(other + x - 1), PairSums(other + x + 1));
        const __m256i sum = _mm256_add_epi16(_mm256_add_epi16(ownSum, otherSum), _mm256_set1_epi16(kEightMeanRound));
        return _mm256_srli_epi16(sum, 3);
    }
}

template <ChromaMean Mean>
ZLV_AVX2 size_t ChromaPairsAvx2(uint8_t* uyvy, ConstYuvPlanes own, ConstYuvPlanes other, size_t pairs)
{
    if (pairs < 16) return 0;
    return StepsToEnd<16>(0, pairs, [&](size_t k) ZLV_AVX2_STEP {
        const size_t x = 2 * k;
        StorePairs16(uyvy + 4 * k, MeanOf16<Mean>(own.u, other.u, x), MeanOf16<Mean>(own.v, other.v, x),
                     ByteLoader::Load32(own.y, x));
    });
}

// The fused rows: each step of 32 pixels keeps Y, U and V, the chroma means and the colours in registers.

// A multiply-add weight pair for byte pairs (first, second), the second byte's weight in the high byte.
ZLV_AVX2_INLINE __m256i ByteWeights(int first, int second)
{
    return _mm256_set1_epi16(static_cast<short>((second & 0xFF) << 8 | (first & 0xFF)));
}

// The BT.601 luma weights split over two multiply-adds, of (red, green) and (blue, green) byte pairs: each
// pair's weights sum to at most 128, so neither saturates, and their total fits 16 unsigned bits.
using Luma601 = LumaWeights<Luma::Bt601>;
constexpr int kLumaGreenWithRed = 128 - static_cast<int>(Luma601::kRed);
constexpr int kLumaGreenWithBlue = static_cast<int>(Luma601::kGreen) - kLumaGreenWithRed;
static_assert(kLumaGreenWithRed >= 0 && kLumaGreenWithBlue >= 0 && kLumaGreenWithBlue <= 127 &&
                  Luma601::kBlue + kLumaGreenWithBlue <= 128 && 255 * 256 + Luma601::kRound <= 65535,
              "the luma weights must fit two multiply-adds");

// The chroma sums 64 own + (-w) c of ChromaOf32, paired as (blue, green), (blue, red) for U and
// (red, green), (blue, red) for V; each product sum lies within +-128 x 255, their total within 16 bits.
static_assert(kYuv444URed + kYuv444UGreen <= 128 && kYuv444VGreen + kYuv444VBlue <= 128 && kYuv444UGreen <= 128 &&
                  kYuv444VGreen <= 128,
              "the chroma weights must fit the multiply-adds");

// The fused rows hold a step's pixels with each lane's even pixels first: byte j < 8 of a lane is its
// pixel 2j, byte 8 + j its pixel 2j + 1. Unpacking the low and the high bytes then gives the even and the
// odd pixels of the step's 16 pairs, in pair order, so that a pair's two pixels meet in one 16-bit lane.
constexpr ShuffleMask EvenOddMask(bool twiceOdd)
{
    ShuffleMask m{};
    for (int j = 0; j < 16; ++j) {
        const int source = twiceOdd ? 2 * (j % 8) + 1 : j < 8 ? 2 * j : 2 * (j - 8) + 1;
        m.bytes[j] = m.bytes[j + 16] = static_cast<int8_t>(source);
    }
    return m;
}
constexpr ShuffleMask kEvenOdd = EvenOddMask(false);
// Both pixels of pair j take byte 2j + 1: the window's second colour and its first green.
constexpr ShuffleMask kOddTwiceEvenOdd = EvenOddMask(true);

// Pixel order again, from even pixels first.
constexpr ShuffleMask kPixelOrder = [] {
    ShuffleMask m{};
    for (int p = 0; p < 16; ++p) m.bytes[p] = m.bytes[p + 16] = static_cast<int8_t>(p % 2 == 0 ? p / 2 : 8 + p / 2);
    return m;
}();

// The interleave of three-byte pixels (Interleave3) from planes with even pixels first.
constexpr ShuffleMask EvenOddScatterMask(int plane, int chunk)
{
    ShuffleMask m{};
    for (int j = 0; j < 16; ++j) {
        const int byte = 16 * chunk + j, p = byte / 3;
        m.bytes[j] = m.bytes[j + 16] = static_cast<int8_t>(byte % 3 == plane ? (p % 2 == 0 ? p / 2 : 8 + p / 2) : -128);
    }
    return m;
}
constexpr ShuffleMask kEvenOddScatter[3][3] = {
    {EvenOddScatterMask(0, 0), EvenOddScatterMask(0, 1), EvenOddScatterMask(0, 2)},
    {EvenOddScatterMask(1, 0), EvenOddScatterMask(1, 1), EvenOddScatterMask(1, 2)},
    {EvenOddScatterMask(2, 0), EvenOddScatterMask(2, 1), EvenOddScatterMask(2, 2)},
};

// The 2x2 window of 32 pixels (as Window32, the rows read at x and at x + 1) with even pixels first.
ZLV_AVX2_INLINE Window32 EvenOddWindowOf32(__m256i a0, __m256i a1, __m256i b0, __m256i b1)
{
    const __m256i odd = _mm256_set1_epi16(static_cast<short>(0xFF00));
    const __m256i evenOdd = Mask(kEvenOdd), oddTwice = Mask(kOddTwiceEvenOdd);
    return {_mm256_shuffle_epi8(_mm256_blendv_epi8(a0, a1, odd), evenOdd),
            FloorAverage(_mm256_shuffle_epi8(a0, oddTwice), _mm256_shuffle_epi8(_mm256_blendv_epi8(b0, b1, odd), evenOdd)),
            _mm256_shuffle_epi8(b0, oddTwice)};
}

// The integer demosaic's YUV 4:4:4 of a step: the lumas of the even and the odd pixels in 16-bit lanes,
// and each chroma as its pairs' sums of both values less 256, so that the means come out centred on 0.
struct Yuv32 {
    __m256i yEven, yOdd, uSums, vSums;
};

ZLV_AVX2_INLINE Yuv32 YuvOf32(__m256i r, __m256i g, __m256i b)
{
    const __m256i rgLo = _mm256_unpacklo_epi8(r, g), rgHi = _mm256_unpackhi_epi8(r, g);
    const __m256i bgLo = _mm256_unpacklo_epi8(b, g), bgHi = _mm256_unpackhi_epi8(b, g);
    const __m256i brLo = _mm256_unpacklo_epi8(b, r), brHi = _mm256_unpackhi_epi8(b, r);
    const __m256i lumaRg = ByteWeights(Luma601::kRed, kLumaGreenWithRed);
    const __m256i lumaBg = ByteWeights(Luma601::kBlue, kLumaGreenWithBlue);
    const __m256i round = _mm256_set1_epi16(static_cast<short>(Luma601::kRound));
    auto luma = [&](__m256i rg, __m256i bg) ZLV_AVX2_STEP {
        const __m256i sum = _mm256_add_epi16(_mm256_maddubs_epi16(rg, lumaRg), _mm256_maddubs_epi16(bg, lumaBg));
        return _mm256_srli_epi16(_mm256_add_epi16(sum, round), 8);
    };
    constexpr int kHalfOwn = 64;
    const __m256i uBg = ByteWeights(kHalfOwn, -kYuv444UGreen), uBr = ByteWeights(kHalfOwn, -kYuv444URed);
    const __m256i vRg = ByteWeights(kHalfOwn, -kYuv444VGreen), vBr = ByteWeights(-kYuv444VBlue, kHalfOwn);
    // Each pixel's chroma less 128, as the arithmetic shift gives it.
    auto chroma = [&](__m256i p, __m256i wp, __m256i q, __m256i wq) ZLV_AVX2_STEP {
        return _mm256_srai_epi16(_mm256_add_epi16(_mm256_maddubs_epi16(p, wp), _mm256_maddubs_epi16(q, wq)), 8);
    };
    return {luma(rgLo, bgLo), luma(rgHi, bgHi),
            _mm256_add_epi16(chroma(bgLo, uBg, brLo, uBr), chroma(bgHi, uBg, brHi, uBr)),
            _mm256_add_epi16(chroma(rgLo, vRg, brLo, vBr), chroma(rgHi, vRg, brHi, vBr))};
}

// The centred chroma mean of 16 pairs from their sums; `before` holds the sum of the pair before the
// first in its word 15. The arithmetic shifts floor as the plain means' shifts of the uncentred sums do,
// the offsets (256 a pair) being multiples of the divisors.
template <ChromaMean Mean>
ZLV_AVX2_INLINE __m256i CentredMean(__m256i sums, __m256i before)
{
    static_assert(Mean != ChromaMean::Eight, "the eight-pixel mean reads another row");
    if constexpr (Mean == ChromaMean::Pair) {
        return _mm256_srai_epi16(sums, 1);
    } else {
        const __m256i previous = _mm256_alignr_epi8(sums, _mm256_permute2x128_si256(before, sums, 0x21), 14);
        return _mm256_srai_epi16(_mm256_add_epi16(previous, sums), 2);
    }
}

// trunc(c k) of a centred chroma c in [-128, 127] as sign(c k) (w |c| + ((|c| f) >> 16)), w and f the whole
// part and the rounded 16-bit fraction of |k|: checked below against the tables' truncation.
struct TermFactor {
    int whole;
    uint16_t fraction;
};

constexpr TermFactor TermFactorOf(double k)
{
    const double magnitude = k < 0 ? -k : k;
    const int whole = static_cast<int>(magnitude);
    return {whole, static_cast<uint16_t>((magnitude - whole) * 65536.0 + 0.5)};
}

constexpr bool TermFactorTruncatesLikeTables(double k)
{
    const TermFactor f = TermFactorOf(k);
    for (int c = -128; c <= 127; ++c) {
        const int magnitude = c < 0 ? -c : c;
        const int term = f.whole * magnitude + ((magnitude * f.fraction) >> 16);
        if (((c < 0) != (k < 0) ? -term : term) != static_cast<int>(c * k)) return false;
    }
    return true;
}
static_assert(TermFactorTruncatesLikeTables(kUToBlue) && TermFactorTruncatesLikeTables(kUToGreen) &&
                  TermFactorTruncatesLikeTables(kVToRed) && TermFactorTruncatesLikeTables(kVToGreen),
              "the vector chroma terms must equal the packed tables");
static_assert(kUToBlue > 0 && kVToRed > 0 && kUToGreen < 0 && kVToGreen < 0, "the terms' signs are fixed below");
static_assert(TermFactorOf(kUToBlue).whole <= 1 && TermFactorOf(kVToRed).whole <= 1 &&
                  TermFactorOf(kUToGreen).whole == 0 && TermFactorOf(kVToGreen).whole == 0,
              "the whole parts are added, not multiplied");

// floor(|c| |k|) of 16 magnitudes.
template <int Whole, uint16_t Fraction>
ZLV_AVX2_INLINE __m256i ScaledMagnitude(__m256i magnitude)
{
    const __m256i part = _mm256_mulhi_epu16(magnitude, _mm256_set1_epi16(static_cast<short>(Fraction)));
    return Whole == 0 ? part : _mm256_add_epi16(part, magnitude);
}

// The colours of a step's pixels (even pixels first) from their luma and their pairs' centred chroma
// means, clamped to bytes as the packed tables' conversion clamps them.
struct Colours32 {
    __m256i r, g, b;
};

ZLV_AVX2_INLINE Colours32 ColoursOf32(const Yuv32& p, __m256i cu, __m256i cv)
{
    constexpr TermFactor kB = TermFactorOf(kUToBlue), kGu = TermFactorOf(kUToGreen);
    constexpr TermFactor kR = TermFactorOf(kVToRed), kGv = TermFactorOf(kVToGreen);
    const __m256i au = _mm256_abs_epi16(cu), av = _mm256_abs_epi16(cv);
    const __m256i blue = _mm256_sign_epi16(ScaledMagnitude<kB.whole, kB.fraction>(au), cu);
    const __m256i red = _mm256_sign_epi16(ScaledMagnitude<kR.whole, kR.fraction>(av), cv);
    // Both green factors are negative: their terms are subtracted.
    const __m256i greenLoss = _mm256_add_epi16(_mm256_sign_epi16(ScaledMagnitude<kGu.whole, kGu.fraction>(au), cu),
                                               _mm256_sign_epi16(ScaledMagnitude<kGv.whole, kGv.fraction>(av), cv));
    return {_mm256_packus_epi16(_mm256_add_epi16(p.yEven, red), _mm256_add_epi16(p.yOdd, red)),
            _mm256_packus_epi16(_mm256_sub_epi16(p.yEven, greenLoss), _mm256_sub_epi16(p.yOdd, greenLoss)),
            _mm256_packus_epi16(_mm256_add_epi16(p.yEven, blue), _mm256_add_epi16(p.yOdd, blue))};
}

// A step's colours (even pixels first) stored as output `Code`: the three-byte codes interleave them
// straight from that order, the others take them in pixel order.
template <uint32_t Code>
ZLV_AVX2_INLINE void StoreColours(uint8_t* out, const Colours32& c)
{
    constexpr OutputFormat f = kOutputFormats[Code];
    if constexpr (f.channels == 3 && f.bits == 8) {
        StoreInterleaved3(out, f.rgbOrder ? c.r : c.b, c.g, f.rgbOrder ? c.b : c.r, kEvenOddScatter);
    } else {
        const __m256i order = Mask(kPixelOrder);
        PackStep<Code>(out, _mm256_shuffle_epi8(c.r, order), _mm256_shuffle_epi8(c.g, order),
                       _mm256_shuffle_epi8(c.b, order));
    }
}

// 16 pairs U Y0 V Y1 from their centred chroma means and their pixels' lumas, all in pair order.
ZLV_AVX2_INLINE void StoreCentredPairs(uint8_t* out, __m256i cu, __m256i cv, const Yuv32& p)
{
    const __m256i bias = _mm256_set1_epi16(128);
    const __m256i first = _mm256_or_si256(_mm256_add_epi16(cu, bias), _mm256_slli_epi16(p.yEven, 8));
    const __m256i second = _mm256_or_si256(_mm256_add_epi16(cv, bias), _mm256_slli_epi16(p.yOdd, 8));
    // Lanes: pairs 0-3 | 8-11 and 4-7 | 12-15.
    const __m256i lo = _mm256_unpacklo_epi16(first, second), hi = _mm256_unpackhi_epi16(first, second);
    auto* o = reinterpret_cast<__m256i*>(out);
    _mm256_storeu_si256(o, _mm256_permute2x128_si256(lo, hi, 0x20));
    _mm256_storeu_si256(o + 1, _mm256_permute2x128_si256(lo, hi, 0x31));
}

// The last step of a row: the window at column width-2 gives both of the last two pixels, so the samples
// one column on repeat columns 30 of the step where column 32 would be outside the row.
ZLV_AVX2_INLINE __m256i OneColumnOnAtRowEnd(__m256i v, const uint8_t* row, size_t width)
{
    const __m256i shifted = _mm256_alignr_epi8(_mm256_permute2x128_si256(v, v, 0x81), v, 1);
    return _mm256_insert_epi8(shifted, static_cast<char>(row[width - 2]), 31);
}

// One row through the three stages for the Pair and Four means. `before`: the centred sums of the pair
// before pixel 0 in the half's flat order, or nullptr for the half's first row (its first pair being its
// own mean).
template <uint32_t Code, ChromaMean Mean, RowWrites Writes, bool FirstIsRed>
ZLV_AVX2 void DemosaicRowThroughYuvAvx2(uint8_t* out, uint8_t* pairs, const uint8_t* a, const uint8_t* b,
                                        size_t width, const int16_t* before)
{
    constexpr size_t kPixelBytes = BytesPerOutputPixel(Code);
    // The previous step's sums: word 15 is the pair before this step.
    __m256i beforeU = _mm256_setzero_si256(), beforeV = _mm256_setzero_si256();
    if (before != nullptr) {
        beforeU = _mm256_set1_epi16(before[0]);
        beforeV = _mm256_set1_epi16(before[1]);
    }
    // A step in two halves, the YUV of its pixels and what follows from it, so that the loop can start
    // one step's YUV while the step before is finished: each half alone is a long chain.
    auto yuvOf = [&](const Window32& w) ZLV_AVX2_STEP {
        return YuvOf32(FirstIsRed ? w.first : w.second, w.green, FirstIsRed ? w.second : w.first);
    };
    auto open = [&](const Yuv32& p) ZLV_AVX2_STEP {
        if (before == nullptr) {
            // The mean of the half's first pair with itself is its pair mean.
            beforeU = _mm256_broadcastw_epi16(_mm256_castsi256_si128(p.uSums));
            beforeV = _mm256_broadcastw_epi16(_mm256_castsi256_si128(p.vSums));
        }
    };
    auto finish = [&](size_t x, const Yuv32& p) ZLV_AVX2_STEP {
        const __m256i cu = CentredMean<Mean>(p.uSums, beforeU), cv = CentredMean<Mean>(p.vSums, beforeV);
        beforeU = p.uSums;
        beforeV = p.vSums;
        if constexpr (Writes != RowWrites::Pairs) StoreColours<Code>(out + kPixelBytes * x, ColoursOf32(p, cu, cv));
        if constexpr (Writes != RowWrites::Output) StoreCentredPairs(pairs + 2 * x, cu, cv, p);
    };
    const size_t last = width - 32;
    auto lastWindow = [&]() ZLV_AVX2_STEP {
        const __m256i a0 = ByteLoader::Load32(a, last), b0 = ByteLoader::Load32(b, last);
        return EvenOddWindowOf32(a0, OneColumnOnAtRowEnd(a0, a, width), b0, OneColumnOnAtRowEnd(b0, b, width));
    };
    // Whole windows while a step's window stays left of column width-1, then the last step, which ends
    // at the row's end.
    if (last == 0) {
        const Yuv32 p = yuvOf(lastWindow());
        open(p);
        finish(0, p);
        return;
    }
    auto window = [&](size_t x) ZLV_AVX2_STEP {
        return EvenOddWindowOf32(ByteLoader::Load32(a, x), ByteLoader::Load32(a, x + 1), ByteLoader::Load32(b, x),
                                 ByteLoader::Load32(b, x + 1));
    };
    Yuv32 pending = yuvOf(window(0));
    open(pending);
    size_t x = 32;
    for (; x + 32 <= width - 2; x += 32) {
        const Yuv32 next = yuvOf(window(x));
        finish(x - 32, pending);
        pending = next;
    }
    finish(x - 32, pending);
    if constexpr (Mean == ChromaMean::Four) {
        if (x != last) {
            // The last step moved back: the pair before it is one the step before did.
            alignas(32) int16_t sums[2][16];
            _mm256_store_si256(reinterpret_cast<__m256i*>(sums[0]), beforeU);
            _mm256_store_si256(reinterpret_cast<__m256i*>(sums[1]), beforeV);
            const size_t j = (last - 2 - (x - 32)) / 2;
            beforeU = _mm256_set1_epi16(sums[0][j]);
            beforeV = _mm256_set1_epi16(sums[1][j]);
        }
    }
    finish(last, yuvOf(lastWindow()));
}

template <uint32_t Code, ChromaMean Mean, RowWrites Writes>
ZLV_AVX2 void DemosaicRowThroughYuvAvx2(uint8_t* out, uint8_t* pairs, const uint8_t* a, const uint8_t* b,
                                        size_t width, bool firstIsRed, const int16_t* before)
{
    if (firstIsRed)
        DemosaicRowThroughYuvAvx2<Code, Mean, Writes, true>(out, pairs, a, b, width, before);
    else
        DemosaicRowThroughYuvAvx2<Code, Mean, Writes, false>(out, pairs, a, b, width, before);
}

template <ChromaMean Mean>
VectorYuvMeanRow YuvMeanRowOf(uint32_t code, RowWrites writes)
{
    if (writes == RowWrites::Pairs) return DemosaicRowThroughYuvAvx2<OutputBgr8, Mean, RowWrites::Pairs>;
    VectorYuvMeanRow row = nullptr;
    WithOutputCode<IsByteOrMono16Output>(code, [&](auto c) {
        constexpr uint32_t kCode = decltype(c)::value;
        row = writes == RowWrites::Output ? DemosaicRowThroughYuvAvx2<kCode, Mean, RowWrites::Output>
                                          : DemosaicRowThroughYuvAvx2<kCode, Mean, RowWrites::Both>;
    });
    return row;
}

}  // namespace

VectorYuvMeanRow DemosaicRowThroughYuv(ChromaMean mean, uint32_t code, RowWrites writes)
{
    if (!CpuHasAvx2()) return nullptr;
    switch (mean) {
    case ChromaMean::Pair: return YuvMeanRowOf<ChromaMean::Pair>(code, writes);
    case ChromaMean::Four: return YuvMeanRowOf<ChromaMean::Four>(code, writes);
    case ChromaMean::Eight: return nullptr;
    }
    return nullptr;
}

VectorDemosaicPlanesRow DemosaicRow2x2ToYuvPlanes() { return CpuHasAvx2() ? DemosaicRow2x2ToYuvPlanesAvx2 : nullptr; }

VectorChromaPairs SubsampleYuvPlanesRow(ChromaMean mean)
{
    if (!CpuHasAvx2()) return nullptr;
    switch (mean) {
    case ChromaMean::Pair: return ChromaPairsAvx2<ChromaMean::Pair>;
    case ChromaMean::Four: return ChromaPairsAvx2<ChromaMean::Four>;
    case ChromaMean::Eight: return ChromaPairsAvx2<ChromaMean::Eight>;
    }
    return nullptr;
}

}  // namespace zlv
