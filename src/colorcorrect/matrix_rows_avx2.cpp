// The AVX2 rows of the corrected 2x2 demosaic: 8-bit Bayer rows through the 8-bit Q10 matrix into
// 3-byte pixels, and rows of 16-bit words through the 16-bit Q10 matrix into BGR16.
#include "colorcorrect/matrix_rows_avx2.h"

#include "bayer/vector_window.h"
#include "colorcorrect/matrix_split.h"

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

// Planes in parity order (a lane's even pixels, then its odd ones) rotated for the stores. In a lane of
// 16 pixels, output byte 16k + j (k = 0..2) is channel (k + j) % 3 of pixel (16k + j) / 3, as 16 = 1
// (mod 3); so once plane p holds at byte j pixel (16c + j) / 3 with c = (p - j) mod 3, byte j of chunk k
// is byte j of plane (k + j) % 3. Each plane takes one shuffle, each 16 bytes of the output two blends.
constexpr int ParityPosition(int pixel) { return pixel % 2 == 0 ? pixel / 2 : 8 + pixel / 2; }

constexpr ShuffleMask RotationMask(int plane)
{
    ShuffleMask m{};
    for (int j = 0; j < 16; ++j) {
        const int chunk = ((plane - j) % 3 + 3) % 3;
        m.bytes[j] = m.bytes[j + 16] = static_cast<int8_t>(ParityPosition((16 * chunk + j) / 3));
    }
    return m;
}
constexpr ShuffleMask kRotation[3] = {RotationMask(0), RotationMask(1), RotationMask(2)};

// The bytes of 16-byte chunk `chunk` that plane `plane` gives.
constexpr ShuffleMask ChunkPlaneMask(int chunk, int plane)
{
    ShuffleMask m{};
    for (int j = 0; j < 16; ++j) m.bytes[j] = m.bytes[j + 16] = (chunk + j) % 3 == plane ? -1 : 0;
    return m;
}
constexpr ShuffleMask kChunkPlane[3][2] = {
    {ChunkPlaneMask(0, 1), ChunkPlaneMask(0, 2)},
    {ChunkPlaneMask(1, 1), ChunkPlaneMask(1, 2)},
    {ChunkPlaneMask(2, 1), ChunkPlaneMask(2, 2)},
};

// 32 three-byte pixels from three planes in parity order. Chunk k holds output bytes 16k.. in its low
// lane and 48 + 16k.. in its high one; the five stores, in this order, leave each 16 bytes written last
// by the chunk lane that belongs there, so that no lane has to cross.
ZLV_AVX2_INLINE void StoreParityPlanes3(uint8_t* out, __m256i p0, __m256i p1, __m256i p2)
{
    const __m256i r0 = _mm256_shuffle_epi8(p0, Mask(kRotation[0]));
    const __m256i r1 = _mm256_shuffle_epi8(p1, Mask(kRotation[1]));
    const __m256i r2 = _mm256_shuffle_epi8(p2, Mask(kRotation[2]));
    __m256i chunk[3];
    for (int k = 0; k < 3; ++k)
        chunk[k] = _mm256_blendv_epi8(_mm256_blendv_epi8(r0, r1, Mask(kChunkPlane[k][0])), r2, Mask(kChunkPlane[k][1]));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 64), chunk[2]);  // bytes 64-79 overwritten below
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 48), chunk[1]);  // 48-63 overwritten below
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 32), _mm256_blend_epi32(chunk[2], chunk[0], 0xF0));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), chunk[0]);      // 16-31 overwritten below
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16), _mm256_castsi256_si128(chunk[1]));
}

// The byte window by pixel pairs: pair j (16-bit lane j) of `even` is (A[2j], 255 - green of pixel 2j),
// of `odd` (A[2j+2], 255 - green of pixel 2j+1), and of `second` (255, B[2j+1]). 255 - ((u + v) >> 1)
// is the rounding-up average of 255 - u and 255 - v. Row B's part is loaded once for the rows that share
// it: its complemented samples B[2j] and B[2j+2] in the high bytes, the first by a load one byte back
// (`Inside`: column x - 1 is in the row) or by a shift, and the second colour's lane.
struct SplitSharedRow {
    __m256i notEven, notOdd, second;
};
struct SplitPairs {
    __m256i even, odd;
};

template <bool Inside>
ZLV_AVX2_INLINE SplitSharedRow LoadSplitShared(const uint8_t* b, size_t x)
{
    const __m256i ones = _mm256_set1_epi8(-1);
    const __m256i b0 = ByteLoader::Load32(b, x);
    const __m256i bEven = Inside ? ByteLoader::Load32(b, x - 1) : _mm256_slli_epi16(b0, 8);
    return {_mm256_xor_si256(bEven, ones), _mm256_xor_si256(ByteLoader::Load32(b, x + 1), ones),
            _mm256_or_si256(b0, _mm256_set1_epi16(0x00FF))};
}

ZLV_AVX2_INLINE SplitPairs LoadSplitPairs(const uint8_t* a, size_t x, const SplitSharedRow& b)
{
    const __m256i top = _mm256_set1_epi16(static_cast<short>(0xFF00));
    const __m256i a0 = ByteLoader::Load32(a, x);
    const __m256i notA = _mm256_xor_si256(a0, _mm256_set1_epi8(-1));
    return {_mm256_blendv_epi8(a0, _mm256_avg_epu8(notA, b.notEven), top),
            _mm256_blendv_epi8(ByteLoader::Load32(a, x + 2), _mm256_avg_epu8(notA, b.notOdd), top)};
}

// `Saturating`: the sums of H and the quotient's sum saturate, as any coefficients within kSplitLimit
// need; without it they wrap, which NarrowSplitFits allows only where no sum can leave 16 bits.
template <bool Saturating>
ZLV_AVX2_INLINE __m256i AddSplitWords(__m256i u, __m256i v)
{
    return Saturating ? _mm256_adds_epi16(u, v) : _mm256_add_epi16(u, v);
}

// `Rows` rows of 3-byte pixels that share row B: row r from A row a[r] into out[r]. The second colour's
// products serve every row and both pixels of each pair.
template <bool Saturating, int Rows>
ZLV_AVX2 size_t SplitRows(uint8_t* const (&out)[Rows], const uint8_t* const (&a)[Rows], const uint8_t* b,
                          size_t width, bool firstIsRed, bool rgbOrder, const int32_t* coefficients)
{
    const SplitCoefficients k = SplitCoefficientsOf(coefficients, firstIsRed, rgbOrder);
    auto step = [&](size_t x, const SplitSharedRow& shared) ZLV_AVX2_STEP {
        SplitPairs pairs[Rows];
        for (int r = 0; r < Rows; ++r) pairs[r] = LoadSplitPairs(a[r], x, shared);
        __m256i channel[Rows][3];
        for (int c = 0; c < 3; ++c) {
            const __m256i h = _mm256_maddubs_epi16(shared.second, k.secondHigh[c]);
            const __m256i l = _mm256_maddubs_epi16(shared.second, k.secondLow[c]);
            auto pixels = [&](__m256i p) ZLV_AVX2_STEP {
                const __m256i sumHigh = AddSplitWords<Saturating>(_mm256_maddubs_epi16(p, k.high[c]), h);
                const __m256i sumLow = _mm256_add_epi16(_mm256_maddubs_epi16(p, k.low[c]), l);
                return _mm256_srai_epi16(AddSplitWords<Saturating>(sumHigh, _mm256_srli_epi16(sumLow, kSplitLowBits)),
                                         10 - kSplitLowBits);
            };
            for (int r = 0; r < Rows; ++r)
                channel[r][c] = _mm256_packus_epi16(pixels(pairs[r].even), pixels(pairs[r].odd));
        }
        for (int r = 0; r < Rows; ++r) StoreParityPlanes3(out[r] + 3 * x, channel[r][0], channel[r][1], channel[r][2]);
    };
    // The steps of the byte window: the last ends at pixel width-3 and reads A up to column width-1. Only
    // the first starts at column 0; the last starts at column 2 or later.
    if (width < 34) return 0;
    const size_t end = width - 2;
    step(0, LoadSplitShared<false>(b, 0));
    size_t x = 32;
    for (; x + 32 <= end; x += 32) step(x, LoadSplitShared<true>(b, x));
    if (x < end) step(end - 32, LoadSplitShared<true>(b, end - 32));
    return end;
}

template <bool Saturating>
ZLV_AVX2 size_t DemosaicRow2x2To3BytesMatrixInt8Split(uint8_t* out, const uint8_t* a, const uint8_t* b,
                                                      size_t width, bool firstIsRed, bool rgbOrder,
                                                      const int32_t* coefficients)
{
    uint8_t* const outs[1] = {out};
    const uint8_t* const as[1] = {a};
    return SplitRows<Saturating, 1>(outs, as, b, width, firstIsRed, rgbOrder, coefficients);
}

template <bool Saturating>
ZLV_AVX2 size_t DemosaicRowPair2x2To3BytesMatrixInt8Split(uint8_t* out0, uint8_t* out1, const uint8_t* a0,
                                                          const uint8_t* a1, const uint8_t* b, size_t width,
                                                          bool firstIsRed, bool rgbOrder, const int32_t* coefficients)
{
    uint8_t* const outs[2] = {out0, out1};
    const uint8_t* const as[2] = {a0, a1};
    return SplitRows<Saturating, 2>(outs, as, b, width, firstIsRed, rgbOrder, coefficients);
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

// With every coefficient within 16 signed bits, the sums of sixteen pixels by multiply-adds of word
// pairs: each channel v is taken as v - 32768, a signed word, and c (v - 32768) sums gain the constant
// 32768 (c0 + c1 + c2). A pair's multiply-add may reach 2^31 and wrap, as the sum itself may; the low 32
// bits are the plain rule's all the same. Then floor(s / 1024) and the pack's saturation to 0..65535 are
// the 16-bit clamp.
struct Int16Pairs {
    __m256i rgLow, rgHigh, bLow, bHigh;  // (r, g) and (b, 0) of pixels 0-3, 8-11 | 4-7, 12-15 and the rest
};

ZLV_AVX2 inline Int16Pairs Int16PairsOf(__m256i r, __m256i g, __m256i b)
{
    const __m256i centre = _mm256_set1_epi16(static_cast<short>(0x8000)), zero = _mm256_setzero_si256();
    r = _mm256_xor_si256(r, centre);
    g = _mm256_xor_si256(g, centre);
    b = _mm256_xor_si256(b, centre);
    return {_mm256_unpacklo_epi16(r, g), _mm256_unpackhi_epi16(r, g), _mm256_unpacklo_epi16(b, zero),
            _mm256_unpackhi_epi16(b, zero)};
}

ZLV_AVX2 inline __m256i MatrixInt16Words(const int32_t* c, const Int16Pairs& p)
{
    const __m256i rg = _mm256_set1_epi32(static_cast<int>(static_cast<uint32_t>(c[1]) << 16 | (c[0] & 0xFFFF)));
    const __m256i bz = _mm256_set1_epi32(c[2] & 0xFFFF);
    const __m256i centre =
        _mm256_set1_epi32(static_cast<int>(32768u * (static_cast<uint32_t>(c[0]) + static_cast<uint32_t>(c[1]) +
                                                    static_cast<uint32_t>(c[2]))));
    const __m256i low = _mm256_add_epi32(_mm256_add_epi32(_mm256_madd_epi16(p.rgLow, rg), _mm256_madd_epi16(p.bLow, bz)),
                                         centre);
    const __m256i high = _mm256_add_epi32(
        _mm256_add_epi32(_mm256_madd_epi16(p.rgHigh, rg), _mm256_madd_epi16(p.bHigh, bz)), centre);
    // The unpacks leave the lanes' pixel order, which the pack keeps: no permutation.
    return _mm256_packus_epi32(_mm256_srai_epi32(low, 10), _mm256_srai_epi32(high, 10));
}

// Whether every coefficient lies in [low, high): the rows' choice of their arithmetic.
bool CoefficientsWithin(const int32_t* c, int32_t low, int32_t high)
{
    for (int k = 0; k < 9; ++k)
        if (c[k] < low || c[k] >= high) return false;
    return true;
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
    const bool narrow = CoefficientsWithin(coefficients, -32768, 32768);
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
        if (narrow) {
            const Int16Pairs pairs = Int16PairsOf(red, g, blue);
            for (int c = 0; c < 3; ++c) channel[c] = MatrixInt16Words(coefficients + 3 * c, pairs);
            StoreInterleaved3(out + 6 * x, channel[2], channel[1], channel[0], kWordScatter);
            return;
        }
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
    if (!CoefficientsWithin(coefficients, -32768, 32768)) return DemosaicRow2x2To3BytesMatrixInt8Avx2;
    if (!CoefficientsWithin(coefficients, -kSplitLimit, kSplitLimit)) return DemosaicRow2x2To3BytesMatrixInt8Small;
    return NarrowSplitFits(coefficients) ? DemosaicRow2x2To3BytesMatrixInt8Split<false>
                                         : DemosaicRow2x2To3BytesMatrixInt8Split<true>;
}

VectorMatrixRowPair DemosaicRowPair2x2To3BytesMatrixInt8(const int32_t* coefficients)
{
    if (!CpuHasAvx2() || !CoefficientsWithin(coefficients, -kSplitLimit, kSplitLimit)) return nullptr;
    return NarrowSplitFits(coefficients) ? DemosaicRowPair2x2To3BytesMatrixInt8Split<false>
                                         : DemosaicRowPair2x2To3BytesMatrixInt8Split<true>;
}

VectorWordMatrixRow DemosaicWordRow2x2ToBgr16MatrixInt16()
{
    return CpuHasAvx2() ? DemosaicWordRow2x2ToBgr16MatrixInt16AnyByteOrder : nullptr;
}

}  // namespace zlv
