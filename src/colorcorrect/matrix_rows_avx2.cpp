// The AVX2 rows of the corrected 2x2 demosaic: 8-bit Bayer rows through the 8-bit Q10 matrix into
// 3-byte pixels, and rows of 16-bit words through the 16-bit Q10 matrix into BGR16.
#include "colorcorrect/matrix_rows_avx2.h"

#include "bayer/vector_window.h"

namespace zlv {
namespace {

// The 8-bit Q10 matrix step on eight pixels in 32-bit lanes: the sum wraps at 32 bits, the quotient
// by 1024 keeps its low 16 bits, and values of 256 and more become 0 with bit 15 set, 255 without.
ZLV_AVX2 inline __m256i MatrixInt8Lanes(const int32_t* c, __m256i r, __m256i g, __m256i b)
{
    const __m256i rg = _mm256_add_epi32(_mm256_mullo_epi32(_mm256_set1_epi32(c[0]), r),
                                        _mm256_mullo_epi32(_mm256_set1_epi32(c[1]), g));
    const __m256i sum = _mm256_add_epi32(rg, _mm256_mullo_epi32(_mm256_set1_epi32(c[2]), b));
    const __m256i w = _mm256_and_si256(_mm256_srli_epi32(sum, 10), _mm256_set1_epi32(0xFFFF));
    const __m256i inRange = _mm256_cmpgt_epi32(_mm256_set1_epi32(256), w);
    const __m256i negative = _mm256_cmpgt_epi32(w, _mm256_set1_epi32(0x7FFF));
    const __m256i limit = _mm256_andnot_si256(negative, _mm256_set1_epi32(255));
    return _mm256_blendv_epi8(limit, w, inRange);
}

// Bytes 8k to 8k+7 of v in 32-bit lanes.
ZLV_AVX2 inline __m256i WidenEighth(__m256i v, int k)
{
    const __m128i half = k < 2 ? _mm256_castsi256_si128(v) : _mm256_extracti128_si256(v, 1);
    return _mm256_cvtepu8_epi32(k % 2 == 0 ? half : _mm_srli_si128(half, 8));
}

// Four vectors of eight byte values in 32-bit lanes back to 32 bytes in order.
ZLV_AVX2 inline __m256i NarrowToBytes(const __m256i q[4])
{
    const __m256i low = _mm256_permute4x64_epi64(_mm256_packus_epi32(q[0], q[1]), 0xD8);
    const __m256i high = _mm256_permute4x64_epi64(_mm256_packus_epi32(q[2], q[3]), 0xD8);
    return _mm256_permute4x64_epi64(_mm256_packus_epi16(low, high), 0xD8);
}

// With every coefficient within 16 bits each sum is exact in 32 bits (|s| < 2^25), and the 8-bit
// step is floor(s / 1024) limited to 0..255: pairs of products by madd, the limits by saturating packs.
// The window's first colour and green share one madd, its second colour takes another: in the 16-bit
// lanes of the second colour's pixels 0-7, the coefficient (c, 0) gives the even pixels and (0, c) the
// odd, so the (first, green) pairs are gathered as even pixels and odd pixels to meet them. Each lane's
// 16 results then leave the packs in the order of PairOrderPosition, which the stores undo.
constexpr int PairOrderPosition(int pixel)
{
    const int q = pixel % 8;
    return pixel - q + (q % 2) * 4 + q / 2;
}

// Pixels 2k + parity (k = 0..3) of the eight whose (first, green) bytes alternate in a lane: their two
// bytes widened into 16-bit lanes 2k and 2k + 1.
constexpr ShuffleMask PairMask(int parity)
{
    ShuffleMask m{};
    for (int k = 0; k < 4; ++k) {
        const int pixel = 2 * k + parity;
        const int8_t bytes[4] = {static_cast<int8_t>(2 * pixel), -128, static_cast<int8_t>(2 * pixel + 1), -128};
        for (int i = 0; i < 4; ++i) m.bytes[4 * k + i] = m.bytes[4 * k + i + 16] = bytes[i];
    }
    return m;
}
constexpr ShuffleMask kEvenPairs = PairMask(0), kOddPairs = PairMask(1);

// kScatter for planes whose lanes hold their pixels in pair order.
constexpr ShuffleMask PairOrderScatterMask(int plane, int chunk)
{
    ShuffleMask m = ScatterMask(plane, chunk);
    for (int8_t& byte : m.bytes)
        if (byte >= 0) byte = static_cast<int8_t>(PairOrderPosition(byte));
    return m;
}
constexpr ShuffleMask kPairOrderScatter[3][3] = {
    {PairOrderScatterMask(0, 0), PairOrderScatterMask(0, 1), PairOrderScatterMask(0, 2)},
    {PairOrderScatterMask(1, 0), PairOrderScatterMask(1, 1), PairOrderScatterMask(1, 2)},
    {PairOrderScatterMask(2, 0), PairOrderScatterMask(2, 1), PairOrderScatterMask(2, 2)},
};

// Per stored channel: the (first, green) coefficient pair, and the second colour's as (c, 0) and (0, c).
struct PairCoefficients {
    __m256i pair[3], secondEven[3], secondOdd[3];
};

ZLV_AVX2 inline PairCoefficients PairCoefficientsOf(const int32_t* c, bool firstIsRed, bool rgbOrder)
{
    const int firstColumn = firstIsRed ? 0 : 2, secondColumn = 2 - firstColumn;
    PairCoefficients k;
    for (int stored = 0; stored < 3; ++stored) {
        const int32_t* row = c + 3 * (rgbOrder ? stored : 2 - stored);
        const uint32_t first = static_cast<uint32_t>(row[firstColumn]) & 0xFFFFu;
        const uint32_t second = static_cast<uint32_t>(row[secondColumn]) & 0xFFFFu;
        k.pair[stored] = _mm256_set1_epi32(static_cast<int32_t>((static_cast<uint32_t>(row[1]) << 16) | first));
        k.secondEven[stored] = _mm256_set1_epi32(static_cast<int32_t>(second));
        k.secondOdd[stored] = _mm256_set1_epi32(static_cast<int32_t>(second << 16));
    }
    return k;
}

ZLV_AVX2 size_t DemosaicRow2x2To3BytesMatrixInt8Small(uint8_t* out, const uint8_t* a, const uint8_t* b,
                                                      size_t width, bool firstIsRed, bool rgbOrder,
                                                      const int32_t* coefficients)
{
    const PairCoefficients k = PairCoefficientsOf(coefficients, firstIsRed, rgbOrder);
    return ForEachWindow32(width, [&](size_t x) ZLV_AVX2_STEP {
        const Window32 w = LoadWindow32<ByteLoader>(a, b, x);
        // Lanes hold pixels 0-15 and 16-31: the low halves 0-7 and 16-23, the high halves the rest.
        const __m256i low = _mm256_unpacklo_epi8(w.first, w.green), high = _mm256_unpackhi_epi8(w.first, w.green);
        const __m256i pairs[4] = {_mm256_shuffle_epi8(low, Mask(kEvenPairs)), _mm256_shuffle_epi8(low, Mask(kOddPairs)),
                                  _mm256_shuffle_epi8(high, Mask(kEvenPairs)),
                                  _mm256_shuffle_epi8(high, Mask(kOddPairs))};
        const __m256i zero = _mm256_setzero_si256();
        const __m256i second[2] = {_mm256_unpacklo_epi8(w.second, zero), _mm256_unpackhi_epi8(w.second, zero)};
        __m256i channel[3];
        for (int c = 0; c < 3; ++c) {
            __m256i q[4];
            for (int i = 0; i < 4; ++i) {
                const __m256i secondK = i % 2 == 0 ? k.secondEven[c] : k.secondOdd[c];
                q[i] = _mm256_srai_epi32(_mm256_add_epi32(_mm256_madd_epi16(pairs[i], k.pair[c]),
                                                          _mm256_madd_epi16(second[i / 2], secondK)),
                                         10);
            }
            channel[c] = _mm256_packus_epi16(_mm256_packs_epi32(q[0], q[1]), _mm256_packs_epi32(q[2], q[3]));
        }
        StoreInterleaved3(out + 3 * x, channel[0], channel[1], channel[2], kPairOrderScatter);
    });
}

// With every coefficient within 13 bits (-4096 to 4095), c = 64 h + l with h in -64..63 and l in 0..63
// (4096 itself, which the green's negated coefficient may be, as 63 x 64 + 64), and every product is a
// byte sample by a signed byte: H = sum of h x and L = sum of l x fit 16 bits (the pair products of H
// exactly, their sum with the second colour's saturating, which leaves the clamp alone; L below 2^16),
// and floor(s / 1024) = floor((H + floor(L / 64)) / 16).
constexpr int32_t kSplitLowBits = 6;
constexpr int32_t kSplitLimit = 4096;  // |c| within, -4096 included

constexpr int32_t SplitHigh(int32_t v) { return (v >> kSplitLowBits) < 63 ? v >> kSplitLowBits : 63; }
constexpr int32_t SplitLow(int32_t v) { return v - SplitHigh(v) * (1 << kSplitLowBits); }

// The window's green enters as its complement 255 - G, which the rounding-up average of complemented
// samples gives without a correction: c G = 255 c - c (255 - G). The constant 255 c rides in the second
// colour's lane, whose other byte is set to 255. Per stored channel: the (first, complemented green)
// pairs of h and of l, and the (255, second) pairs.
struct SplitCoefficients {
    __m256i high[3], low[3], secondHigh[3], secondLow[3];
};

ZLV_AVX2 inline __m256i BytePair(int32_t first, int32_t second)
{
    return _mm256_set1_epi16(static_cast<short>((static_cast<uint32_t>(second) & 0xFFu) << 8 |
                                                (static_cast<uint32_t>(first) & 0xFFu)));
}

ZLV_AVX2 inline SplitCoefficients SplitCoefficientsOf(const int32_t* c, bool firstIsRed, bool rgbOrder)
{
    const int firstColumn = firstIsRed ? 0 : 2, secondColumn = 2 - firstColumn;
    SplitCoefficients k;
    for (int stored = 0; stored < 3; ++stored) {
        const int32_t* row = c + 3 * (rgbOrder ? stored : 2 - stored);
        const int32_t first = row[firstColumn], green = row[1], second = row[secondColumn];
        k.high[stored] = BytePair(SplitHigh(first), SplitHigh(-green));
        k.low[stored] = BytePair(SplitLow(first), SplitLow(-green));
        k.secondHigh[stored] = BytePair(SplitHigh(green), SplitHigh(second));
        k.secondLow[stored] = BytePair(SplitLow(green), SplitLow(second));
    }
    return k;
}

// The window by pixel pairs: 16-bit lane j holds pair j (pixels 2j and 2j+1), whose two pixels share
// their second colour B[2j+1], so that its products serve both. Each channel's 32 results leave the
// pack with the even pixels of a lane before its odd ones, which the stores undo.
constexpr ShuffleMask ParityOrderScatterMask(int plane, int chunk)
{
    ShuffleMask m = ScatterMask(plane, chunk);
    for (int8_t& byte : m.bytes)
        if (byte >= 0) byte = static_cast<int8_t>(byte % 2 == 0 ? byte / 2 : 8 + byte / 2);
    return m;
}
constexpr ShuffleMask kParityOrderScatter[3][3] = {
    {ParityOrderScatterMask(0, 0), ParityOrderScatterMask(0, 1), ParityOrderScatterMask(0, 2)},
    {ParityOrderScatterMask(1, 0), ParityOrderScatterMask(1, 1), ParityOrderScatterMask(1, 2)},
    {ParityOrderScatterMask(2, 0), ParityOrderScatterMask(2, 1), ParityOrderScatterMask(2, 2)},
};

ZLV_AVX2 size_t DemosaicRow2x2To3BytesMatrixInt8Split(uint8_t* out, const uint8_t* a, const uint8_t* b,
                                                      size_t width, bool firstIsRed, bool rgbOrder,
                                                      const int32_t* coefficients)
{
    const SplitCoefficients k = SplitCoefficientsOf(coefficients, firstIsRed, rgbOrder);
    // The steps of the byte window: the last ends at pixel width-3 and reads A up to column width-1.
    return ForEachWindow32(width, [&](size_t x) ZLV_AVX2_STEP {
        const __m256i ones = _mm256_set1_epi8(-1), top = _mm256_set1_epi16(static_cast<short>(0xFF00));
        const __m256i a0 = ByteLoader::Load32(a, x), a2 = ByteLoader::Load32(a, x + 2);
        const __m256i b0 = ByteLoader::Load32(b, x), b1 = ByteLoader::Load32(b, x + 1);
        // 255 - ((u + v) >> 1) is the rounding-up average of 255 - u and 255 - v.
        const __m256i notA = _mm256_xor_si256(a0, ones);
        const __m256i evenGreen = _mm256_avg_epu8(notA, _mm256_xor_si256(_mm256_slli_epi16(b0, 8), ones));
        const __m256i oddGreen = _mm256_avg_epu8(notA, _mm256_xor_si256(b1, ones));
        // Pair j: even (A[2j], 255 - green of A[2j+1], B[2j]), odd (A[2j+2], 255 - green of A[2j+1], B[2j+2]).
        const __m256i even = _mm256_blendv_epi8(a0, evenGreen, top);
        const __m256i odd = _mm256_blendv_epi8(a2, oddGreen, top);
        const __m256i second = _mm256_or_si256(b0, _mm256_set1_epi16(0x00FF));  // (255, B[2j+1])
        __m256i channel[3];
        for (int c = 0; c < 3; ++c) {
            const __m256i h = _mm256_maddubs_epi16(second, k.secondHigh[c]);
            const __m256i l = _mm256_maddubs_epi16(second, k.secondLow[c]);
            auto pixels = [&](__m256i pairs) ZLV_AVX2_STEP {
                const __m256i sumHigh = _mm256_adds_epi16(_mm256_maddubs_epi16(pairs, k.high[c]), h);
                const __m256i sumLow = _mm256_add_epi16(_mm256_maddubs_epi16(pairs, k.low[c]), l);
                return _mm256_srai_epi16(_mm256_adds_epi16(sumHigh, _mm256_srli_epi16(sumLow, kSplitLowBits)),
                                         10 - kSplitLowBits);
            };
            channel[c] = _mm256_packus_epi16(pixels(even), pixels(odd));
        }
        StoreInterleaved3(out + 3 * x, channel[0], channel[1], channel[2], kParityOrderScatter);
    });
}

ZLV_AVX2 size_t DemosaicRow2x2To3BytesMatrixInt8Avx2(uint8_t* out, const uint8_t* a, const uint8_t* b, size_t width,
                                                     bool firstIsRed, bool rgbOrder, const int32_t* coefficients)
{
    return ForEachWindow32(width, [&](size_t x) ZLV_AVX2_STEP {
        const Window32 w = LoadWindow32<ByteLoader>(a, b, x);
        const __m256i red = firstIsRed ? w.first : w.second, blue = firstIsRed ? w.second : w.first;
        __m256i corrected[3][4];
        for (int k = 0; k < 4; ++k) {
            const __m256i r = WidenEighth(red, k), g = WidenEighth(w.green, k), bl = WidenEighth(blue, k);
            for (int channel = 0; channel < 3; ++channel)
                corrected[channel][k] = MatrixInt8Lanes(coefficients + 3 * channel, r, g, bl);
        }
        const __m256i r = NarrowToBytes(corrected[0]), g = NarrowToBytes(corrected[1]);
        const __m256i bl = NarrowToBytes(corrected[2]);
        if (rgbOrder)
            StoreInterleaved3(out + 3 * x, r, g, bl);
        else
            StoreInterleaved3(out + 3 * x, bl, g, r);
    });
}

// The 16-bit Q10 matrix step on eight pixels in 32-bit lanes: floor(s / 1024) of the wrapped sum,
// limited to 0..65535 (a negative quotient means a negative sum).
ZLV_AVX2 inline __m256i MatrixInt16Lanes(const int32_t* c, __m256i r, __m256i g, __m256i b)
{
    const __m256i rg = _mm256_add_epi32(_mm256_mullo_epi32(_mm256_set1_epi32(c[0]), r),
                                        _mm256_mullo_epi32(_mm256_set1_epi32(c[1]), g));
    const __m256i sum = _mm256_add_epi32(rg, _mm256_mullo_epi32(_mm256_set1_epi32(c[2]), b));
    const __m256i q = _mm256_srai_epi32(sum, 10);
    return _mm256_min_epi32(_mm256_max_epi32(q, _mm256_setzero_si256()), _mm256_set1_epi32(65535));
}

// Sixteen 16-bit values of one channel from two vectors of eight in 32-bit lanes (pixels 0-7, 8-15).
ZLV_AVX2 inline __m256i NarrowToWords(__m256i low, __m256i high)
{
    return _mm256_permute4x64_epi64(_mm256_packus_epi32(low, high), 0xD8);
}

// BGR16 through the 16-bit Q10 matrix from rows of 16-bit words: the window of the shifted words, each
// channel moved down by `channelShift`, then the matrix on eight pixels at a time in 32-bit lanes.
template <bool Swapped>
ZLV_AVX2 size_t DemosaicWordRow2x2ToBgr16MatrixInt16Avx2(uint8_t* out, const uint8_t* a, const uint8_t* b,
                                                         size_t width, bool firstIsRed, unsigned sampleShift,
                                                         unsigned channelShift, const int32_t* coefficients)
{
    if (width < 18) return 0;
    const ShiftedWords<Swapped> words{_mm_cvtsi32_si128(static_cast<int>(sampleShift))};
    const __m128i down = _mm_cvtsi32_si128(static_cast<int>(channelShift));
    auto step = [&](size_t x) ZLV_AVX2_STEP {
        const __m256i a0 = words.Operand(WordLoader::Load16(a, x)), a1 = words.Operand(WordLoader::Load16(a, x + 1));
        const __m256i b0 = words.Operand(WordLoader::Load16(b, x)), b1 = words.Operand(WordLoader::Load16(b, x + 1));
        // Even pixels: first A[x], greens A[x+1] and B[x], second B[x+1]; odd pixels the mirror.
        const __m256i first = _mm256_blend_epi16(a0, a1, 0xAA), second = _mm256_blend_epi16(b1, b0, 0xAA);
        const __m256i green = FloorAverage16(_mm256_blend_epi16(a1, a0, 0xAA), _mm256_blend_epi16(b0, b1, 0xAA));
        const __m256i red = _mm256_srl_epi16(firstIsRed ? first : second, down);
        const __m256i blue = _mm256_srl_epi16(firstIsRed ? second : first, down);
        const __m256i g = _mm256_srl_epi16(green, down);
        __m256i channel[3];
        for (int c = 0; c < 3; ++c) {
            const int32_t* row = coefficients + 3 * c;
            const __m256i low = MatrixInt16Lanes(row, _mm256_cvtepu16_epi32(_mm256_castsi256_si128(red)),
                                                 _mm256_cvtepu16_epi32(_mm256_castsi256_si128(g)),
                                                 _mm256_cvtepu16_epi32(_mm256_castsi256_si128(blue)));
            const __m256i high = MatrixInt16Lanes(row, _mm256_cvtepu16_epi32(_mm256_extracti128_si256(red, 1)),
                                                  _mm256_cvtepu16_epi32(_mm256_extracti128_si256(g, 1)),
                                                  _mm256_cvtepu16_epi32(_mm256_extracti128_si256(blue, 1)));
            channel[c] = NarrowToWords(low, high);
        }
        StoreInterleaved3(out + 6 * x, channel[2], channel[1], channel[0], kWordScatter);
    };
    // The steps of the plain word rows: 16 pixels while the window stays left of the last column.
    return StepsToEnd<16>(0, width - 2, step);
}

ZLV_AVX2 size_t DemosaicWordRow2x2ToBgr16MatrixInt16AnyByteOrder(uint8_t* out, const uint8_t* a,
                                                                  const uint8_t* b, size_t width, bool firstIsRed,
                                                                  unsigned sampleShift, bool swapped,
                                                                  unsigned channelShift, const int32_t* coefficients)
{
    return swapped ? DemosaicWordRow2x2ToBgr16MatrixInt16Avx2<true>(out, a, b, width, firstIsRed, sampleShift,
                                                                    channelShift, coefficients)
                   : DemosaicWordRow2x2ToBgr16MatrixInt16Avx2<false>(out, a, b, width, firstIsRed, sampleShift,
                                                                     channelShift, coefficients);
}

}  // namespace

VectorMatrixRow DemosaicRow2x2To3BytesMatrixInt8(const int32_t* coefficients)
{
    if (!CpuHasAvx2()) return nullptr;
    bool split = true;
    for (int k = 0; k < 9; ++k) {
        if (coefficients[k] < -32768 || coefficients[k] > 32767) return DemosaicRow2x2To3BytesMatrixInt8Avx2;
        split = split && coefficients[k] >= -kSplitLimit && coefficients[k] < kSplitLimit;
    }
    return split ? DemosaicRow2x2To3BytesMatrixInt8Split : DemosaicRow2x2To3BytesMatrixInt8Small;
}

VectorWordMatrixRow DemosaicWordRow2x2ToBgr16MatrixInt16()
{
    return CpuHasAvx2() ? DemosaicWordRow2x2ToBgr16MatrixInt16AnyByteOrder : nullptr;
}

}  // namespace zlv
