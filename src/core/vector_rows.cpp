// x86 vector rows, chosen at run time; each getter answers nullptr where the processor lacks the
// instructions, and the caller then runs the plain rule alone.
#include "core/vector_rows.h"

#include <immintrin.h>

#include "core/cpu.h"

namespace zlv {
namespace {

#define ZLV_SSSE3 __attribute__((target("ssse3")))
#define ZLV_AVX2 __attribute__((target("avx2")))
// For the small functions that vector steps are built from: they must fold into the loop body.
#define ZLV_AVX2_INLINE __attribute__((target("avx2"), always_inline)) inline
// The same for a step lambda, which a large body would otherwise leave as a call in its loop.
#define ZLV_AVX2_STEP __attribute__((target("avx2"), always_inline))

// Byte-shuffle masks, the same in both 128-bit lanes (the shuffles work within a lane).
struct ShuffleMask {
    alignas(32) int8_t bytes[32];
};

// Gathers channel `channel` of 16 three-byte pixels from chunk `chunk` of their 48 bytes.
constexpr ShuffleMask GatherMask(int channel, int chunk)
{
    ShuffleMask m{};
    for (int p = 0; p < 16; ++p) {
        const int source = 3 * p + channel - 16 * chunk;
        m.bytes[p] = m.bytes[p + 16] = static_cast<int8_t>(source >= 0 && source < 16 ? source : -128);
    }
    return m;
}

// Fills chunk `chunk` of 16 three-byte pixels with their byte `plane` taken from a 16-byte plane.
constexpr ShuffleMask ScatterMask(int plane, int chunk)
{
    ShuffleMask m{};
    for (int j = 0; j < 16; ++j) {
        const int byte = 16 * chunk + j;
        m.bytes[j] = m.bytes[j + 16] = static_cast<int8_t>(byte % 3 == plane ? byte / 3 : -128);
    }
    return m;
}

// The same for 16-bit channels: chunk `chunk` of eight 6-byte pixels takes the words of plane `plane`.
constexpr ShuffleMask WordScatterMask(int plane, int chunk)
{
    ShuffleMask m{};
    for (int j = 0; j < 16; ++j) {
        const int byte = 16 * chunk + j;
        m.bytes[j] = m.bytes[j + 16] =
            static_cast<int8_t>((byte % 6) / 2 == plane ? 2 * (byte / 6) + byte % 2 : -128);
    }
    return m;
}

constexpr ShuffleMask kGather[3][3] = {
    {GatherMask(0, 0), GatherMask(0, 1), GatherMask(0, 2)},
    {GatherMask(1, 0), GatherMask(1, 1), GatherMask(1, 2)},
    {GatherMask(2, 0), GatherMask(2, 1), GatherMask(2, 2)},
};
constexpr ShuffleMask kScatter[3][3] = {
    {ScatterMask(0, 0), ScatterMask(0, 1), ScatterMask(0, 2)},
    {ScatterMask(1, 0), ScatterMask(1, 1), ScatterMask(1, 2)},
    {ScatterMask(2, 0), ScatterMask(2, 1), ScatterMask(2, 2)},
};
constexpr ShuffleMask kWordScatter[3][3] = {
    {WordScatterMask(0, 0), WordScatterMask(0, 1), WordScatterMask(0, 2)},
    {WordScatterMask(1, 0), WordScatterMask(1, 1), WordScatterMask(1, 2)},
    {WordScatterMask(2, 0), WordScatterMask(2, 1), WordScatterMask(2, 2)},
};

ZLV_AVX2 inline __m256i Mask(const ShuffleMask& m)
{
    return _mm256_load_si256(reinterpret_cast<const __m256i*>(m.bytes));
}

ZLV_AVX2 inline __m256i LoadLanes(const uint8_t* low, const uint8_t* high)
{
    const __m128i lo = _mm_loadu_si128(reinterpret_cast<const __m128i*>(low));
    const __m128i hi = _mm_loadu_si128(reinterpret_cast<const __m128i*>(high));
    return _mm256_inserti128_si256(_mm256_castsi128_si256(lo), hi, 1);
}

ZLV_AVX2 inline __m256i Gather(int channel, __m256i c0, __m256i c1, __m256i c2)
{
    return _mm256_or_si256(_mm256_or_si256(_mm256_shuffle_epi8(c0, Mask(kGather[channel][0])),
                                           _mm256_shuffle_epi8(c1, Mask(kGather[channel][1]))),
                           _mm256_shuffle_epi8(c2, Mask(kGather[channel][2])));
}

// Interleaves three planes of 32 bytes (two lanes of 16 pixels) into 96 bytes of 3-byte pixels, or with
// kWordScatter three planes of 16 words (two lanes of 8 pixels) into 96 bytes of 6-byte pixels.
ZLV_AVX2_INLINE void StoreInterleaved3(uint8_t* out, __m256i p0, __m256i p1, __m256i p2,
                                      const ShuffleMask (&scatter)[3][3] = kScatter)
{
    __m256i chunk[3];
    for (int k = 0; k < 3; ++k)
        chunk[k] = _mm256_or_si256(_mm256_or_si256(_mm256_shuffle_epi8(p0, Mask(scatter[0][k])),
                                                   _mm256_shuffle_epi8(p1, Mask(scatter[1][k]))),
                                   _mm256_shuffle_epi8(p2, Mask(scatter[2][k])));
    // Lane 0 holds bytes 0-47, lane 1 bytes 48-95.
    auto* o = reinterpret_cast<__m256i*>(out);
    _mm256_storeu_si256(o, _mm256_permute2x128_si256(chunk[0], chunk[1], 0x20));
    _mm256_storeu_si256(o + 1, _mm256_permute2x128_si256(chunk[2], chunk[0], 0x30));
    _mm256_storeu_si256(o + 2, _mm256_permute2x128_si256(chunk[1], chunk[2], 0x31));
}

// Four pixels per 16-byte load; bytes 12-15 are stored back unchanged, so a store never alters a pixel
// that is not yet converted (in place too) and never reaches past the span.
ZLV_SSSE3 size_t SwapRedBlue3Ssse3(uint8_t* out, const uint8_t* in, size_t count)
{
    const __m128i shuffle = _mm_setr_epi8(2, 1, 0, 5, 4, 3, 8, 7, 6, 11, 10, 9, 12, 13, 14, 15);
    size_t i = 0;
    for (; i + 6 <= count; i += 4) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 3 * i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 3 * i), _mm_shuffle_epi8(v, shuffle));
    }
    return i;
}

// Luma of 32 pixels from their red, green and blue bytes. Red and blue are weighed together by one
// multiply-add of byte pairs (at most 27030, no saturation); green's product and the rounding term
// are added in 16 unsigned bits, where every sum fits (at most 65408).
template <bool Bt709>
ZLV_AVX2 inline __m256i Luma32(__m256i r, __m256i g, __m256i b)
{
    const __m256i redBlue = _mm256_set1_epi16(Bt709 ? (18 << 8 | 54) : (29 << 8 | 77));
    const __m256i green = _mm256_set1_epi16(Bt709 ? 184 : 150);
    const __m256i round = _mm256_set1_epi16(Bt709 ? 128 : 0);
    const __m256i zero = _mm256_setzero_si256();
    auto half = [&](__m256i rb, __m256i g16) ZLV_AVX2 {
        const __m256i sum = _mm256_add_epi16(_mm256_maddubs_epi16(rb, redBlue), _mm256_mullo_epi16(g16, green));
        return _mm256_srli_epi16(_mm256_add_epi16(sum, round), 8);
    };
    const __m256i lo = half(_mm256_unpacklo_epi8(r, b), _mm256_unpacklo_epi8(g, zero));
    const __m256i hi = half(_mm256_unpackhi_epi8(r, b), _mm256_unpackhi_epi8(g, zero));
    return _mm256_packus_epi16(lo, hi);
}

// Output byte p of a red/blue exchange takes input byte p + 2, p or p - 2 as p mod 3 is 0, 1 or 2. A
// 32-byte block whose first byte has phase f picks its bytes from three shifted loads by these masks.
struct PhaseMasks {
    ShuffleMask fromNext, fromHere, fromPrevious;
};

constexpr PhaseMasks MakePhaseMasks(int phase)
{
    PhaseMasks m{};
    for (int j = 0; j < 32; ++j) {
        const int r = (phase + j) % 3;
        m.fromNext.bytes[j] = static_cast<int8_t>(r == 0 ? -1 : 0);
        m.fromHere.bytes[j] = static_cast<int8_t>(r == 1 ? -1 : 0);
        m.fromPrevious.bytes[j] = static_cast<int8_t>(r == 2 ? -1 : 0);
    }
    return m;
}

// Blocks of 96 bytes start at a pixel, so their three 32-byte parts have phases 0, 2 and 1.
constexpr PhaseMasks kSwapPhases[3] = {MakePhaseMasks(0), MakePhaseMasks(2), MakePhaseMasks(1)};

// Reads two bytes on either side of each block, so it keeps two bytes inside the span at both ends
// and leaves the first pixel and the tail to the plain rule. Not for in-place use.
ZLV_AVX2 size_t SwapRedBlue3Avx2(uint8_t* out, const uint8_t* in, size_t count)
{
    const size_t bytes = 3 * count;
    size_t p = 3;
    for (; p + 96 + 2 <= bytes; p += 96) {
        for (int part = 0; part < 3; ++part) {
            const size_t q = p + 32 * part;
            const __m256i here = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + q));
            const __m256i next = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + q + 2));
            const __m256i previous = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + q - 2));
            const PhaseMasks& m = kSwapPhases[part];
            const __m256i v = _mm256_or_si256(_mm256_and_si256(here, Mask(m.fromHere)),
                                              _mm256_or_si256(_mm256_and_si256(next, Mask(m.fromNext)),
                                                              _mm256_and_si256(previous, Mask(m.fromPrevious))));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + q), v);
        }
    }
    if (p == 3) return 0;
    out[0] = in[2];
    out[1] = in[1];
    out[2] = in[0];
    return p / 3;
}

// (77 R + 150 G + 29 B) >> 8, or (54 R + 184 G + 18 B + 128) >> 8: every sum fits 16 unsigned bits.
template <unsigned Red, bool Bt709>
ZLV_AVX2 size_t Luma3Avx2(uint8_t* out, const uint8_t* in, size_t count)
{
    size_t i = 0;
    for (; i + 32 <= count; i += 32) {
        const uint8_t* p = in + 3 * i;
        const __m256i c0 = LoadLanes(p, p + 48), c1 = LoadLanes(p + 16, p + 64), c2 = LoadLanes(p + 32, p + 80);
        const __m256i r = Gather(Red, c0, c1, c2), g = Gather(1, c0, c1, c2), b = Gather(2 - Red, c0, c1, c2);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), Luma32<Bt709>(r, g, b));
    }
    return i;
}

ZLV_AVX2 size_t Grey3Avx2(uint8_t* out, const uint8_t* in, size_t count)
{
    size_t i = 0;
    for (; i + 32 <= count; i += 32) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + i));
        StoreInterleaved3(out + 3 * i, v, v, v);
    }
    return i;
}

// floor((x + y) / 2) per byte: the rounding-up average less the carry of the odd sums.
ZLV_AVX2 inline __m256i FloorAverage(__m256i x, __m256i y)
{
    const __m256i one = _mm256_set1_epi8(1);
    return _mm256_sub_epi8(_mm256_avg_epu8(x, y), _mm256_and_si256(_mm256_xor_si256(x, y), one));
}

// The window's first colour, green and second colour of 32 pixels from x (x even). Pixels 2j and 2j+1
// of a step share a 16-bit unit of each row: both take second B[2j+1], and both greens take A[2j+1],
// with B[2j] and with B[2j+2]; first is A[2j] and A[2j+2]. Bytes 2j+2 come from the rows read one byte
// further on.
struct Window32 {
    __m256i first, green, second;
};

constexpr ShuffleMask OddTwiceMask()
{
    ShuffleMask m{};
    for (int j = 0; j < 16; ++j) m.bytes[j] = m.bytes[j + 16] = static_cast<int8_t>(j | 1);
    return m;
}
constexpr ShuffleMask kOddTwice = OddTwiceMask();

// 32 samples from column x of a row of bytes.
struct ByteLoader {
    ZLV_AVX2 static __m256i Load32(const uint8_t* row, size_t x)
    {
        return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + x));
    }
};

constexpr ShuffleMask kSwapBytePairs = [] {
    ShuffleMask m{};
    for (int j = 0; j < 16; ++j) m.bytes[j] = m.bytes[j + 16] = static_cast<int8_t>(j ^ 1);
    return m;
}();

// The window from the samples of both rows at x (a0, b0) and at x + 1 (a1, b1).
ZLV_AVX2 inline Window32 WindowOf32(__m256i a0, __m256i a1, __m256i b0, __m256i b1)
{
    const __m256i odd = _mm256_set1_epi16(static_cast<short>(0xFF00));
    const __m256i oddTwice = Mask(kOddTwice);
    return {_mm256_blendv_epi8(a0, a1, odd),
            FloorAverage(_mm256_shuffle_epi8(a0, oddTwice), _mm256_blendv_epi8(b0, b1, odd)),
            _mm256_shuffle_epi8(b0, oddTwice)};
}

template <class Loader>
ZLV_AVX2 inline Window32 LoadWindow32(const uint8_t* a, const uint8_t* b, size_t x)
{
    return WindowOf32(Loader::Load32(a, x), Loader::Load32(a, x + 1), Loader::Load32(b, x), Loader::Load32(b, x + 1));
}

// The vector steps of a row: 32 pixels from x = 0 while the window stays left of the last column, then
// one step that ends at pixel width-3 (overlapping pixels already done, with the same values), so that
// only the last window is left to the plain rule. Returns the pixels done.
template <class Step>
ZLV_AVX2 inline size_t ForEachWindow32(size_t width, const Step& step)
{
    if (width < 34) return 0;
    size_t x = 0;
    for (; x + 34 <= width; x += 32) step(x);
    if (x < width - 2) step(width - 34);
    return width - 2;
}

template <class Loader>
ZLV_AVX2 size_t DemosaicRow2x2To3BytesAvx2(uint8_t* out, const uint8_t* a, const uint8_t* b, size_t width,
                                           bool firstLeads)
{
    return ForEachWindow32(width, [&](size_t x) ZLV_AVX2 {
        const Window32 w = LoadWindow32<Loader>(a, b, x);
        if (firstLeads)
            StoreInterleaved3(out + 3 * x, w.first, w.green, w.second);
        else
            StoreInterleaved3(out + 3 * x, w.second, w.green, w.first);
    });
}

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
struct Coefficients16 {
    __m256i redGreen[3], blue[3];  // per output channel: (c0, c1) pairs, (c2, 0) pairs
};

ZLV_AVX2 inline Coefficients16 PairCoefficients(const int32_t* c)
{
    Coefficients16 k;
    for (int channel = 0; channel < 3; ++channel) {
        const int32_t* row = c + 3 * channel;
        k.redGreen[channel] = _mm256_set1_epi32(static_cast<int32_t>((static_cast<uint32_t>(row[1]) << 16) |
                                                                     (static_cast<uint32_t>(row[0]) & 0xFFFFu)));
        k.blue[channel] = _mm256_set1_epi32(static_cast<int32_t>(static_cast<uint32_t>(row[2]) & 0xFFFFu));
    }
    return k;
}

// Sixteen pixels (bytes widened to 16-bit lanes) of one output channel, as 16-bit quotients.
ZLV_AVX2 inline __m256i MatrixInt8Pairs(__m256i red, __m256i green, __m256i blue, __m256i redGreenK, __m256i blueK)
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i low = _mm256_add_epi32(_mm256_madd_epi16(_mm256_unpacklo_epi16(red, green), redGreenK),
                                         _mm256_madd_epi16(_mm256_unpacklo_epi16(blue, zero), blueK));
    const __m256i high = _mm256_add_epi32(_mm256_madd_epi16(_mm256_unpackhi_epi16(red, green), redGreenK),
                                          _mm256_madd_epi16(_mm256_unpackhi_epi16(blue, zero), blueK));
    return _mm256_packs_epi32(_mm256_srai_epi32(low, 10), _mm256_srai_epi32(high, 10));
}

ZLV_AVX2 size_t DemosaicRow2x2To3BytesMatrixInt8Small(uint8_t* out, const uint8_t* a, const uint8_t* b,
                                                      size_t width, bool firstIsRed, bool rgbOrder,
                                                      const int32_t* coefficients)
{
    const Coefficients16 k = PairCoefficients(coefficients);
    return ForEachWindow32(width, [&](size_t x) ZLV_AVX2_STEP {
        const Window32 w = LoadWindow32<ByteLoader>(a, b, x);
        const __m256i red = firstIsRed ? w.first : w.second, blue = firstIsRed ? w.second : w.first;
        const __m256i zero = _mm256_setzero_si256();
        const __m256i r0 = _mm256_unpacklo_epi8(red, zero), r1 = _mm256_unpackhi_epi8(red, zero);
        const __m256i g0 = _mm256_unpacklo_epi8(w.green, zero), g1 = _mm256_unpackhi_epi8(w.green, zero);
        const __m256i b0 = _mm256_unpacklo_epi8(blue, zero), b1 = _mm256_unpackhi_epi8(blue, zero);
        __m256i channel[3];
        for (int c = 0; c < 3; ++c)
            channel[c] = _mm256_packus_epi16(MatrixInt8Pairs(r0, g0, b0, k.redGreen[c], k.blue[c]),
                                             MatrixInt8Pairs(r1, g1, b1, k.redGreen[c], k.blue[c]));
        if (rgbOrder)
            StoreInterleaved3(out + 3 * x, channel[0], channel[1], channel[2]);
        else
            StoreInterleaved3(out + 3 * x, channel[2], channel[1], channel[0]);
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

// Luma bytes; `firstLeads` means the window's first colour is blue.
template <class Loader, bool Bt709>
ZLV_AVX2 size_t DemosaicRow2x2ToLumaAvx2(uint8_t* out, const uint8_t* a, const uint8_t* b, size_t width,
                                         bool firstLeads)
{
    return ForEachWindow32(width, [&](size_t x) ZLV_AVX2 {
        const Window32 w = LoadWindow32<Loader>(a, b, x);
        const __m256i luma = firstLeads ? Luma32<Bt709>(w.second, w.green, w.first)
                                        : Luma32<Bt709>(w.first, w.green, w.second);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x), luma);
    });
}

// The 3x3 interpolation of 32 interior pixels from x (x odd), in 16-bit lanes: each 32-byte load is
// widened into two halves, computed, and packed back in the same byte order. Even k of the step is the
// first site kind of the row's pairs (`OwnFirst`: the row's own colour), odd k the other one.
struct Rows3x3 {
    __m256i ul, uc, ur, ml, mc, mr, dl, dc, dr;
};

struct Sites16 {
    __m256i own, green, other;
};

ZLV_AVX2 inline Sites16 Interpolate3x3(const Rows3x3& n, bool ownFirst)
{
    const __m256i across = _mm256_add_epi16(n.ml, n.mr), upright = _mm256_add_epi16(n.uc, n.dc);
    // own-colour site: C, (L + R + T + B) >> 2, corners >> 2
    const __m256i ownGreen = _mm256_srli_epi16(_mm256_add_epi16(across, upright), 2);
    const __m256i ownOther = _mm256_srli_epi16(
        _mm256_add_epi16(_mm256_add_epi16(n.ul, n.ur), _mm256_add_epi16(n.dl, n.dr)), 2);
    // green site: (L + R) >> 1, (2C + BL + TR) >> 2, (T + B) >> 1
    const __m256i greenOwn = _mm256_srli_epi16(across, 1);
    const __m256i greenGreen = _mm256_srli_epi16(
        _mm256_add_epi16(_mm256_add_epi16(n.mc, n.mc), _mm256_add_epi16(n.dl, n.ur)), 2);
    const __m256i greenOther = _mm256_srli_epi16(upright, 1);
    // Odd 16-bit lanes hold the odd k of the step.
    const __m256i odd = _mm256_set1_epi32(static_cast<int>(0xFFFF0000u));
    auto pick = [&](__m256i ownSite, __m256i greenSite) ZLV_AVX2 {
        return ownFirst ? _mm256_blendv_epi8(ownSite, greenSite, odd) : _mm256_blendv_epi8(greenSite, ownSite, odd);
    };
    return {pick(n.mc, greenOwn), pick(ownGreen, greenGreen), pick(ownOther, greenOther)};
}

ZLV_AVX2 inline void Widen(__m256i v, __m256i& lo, __m256i& hi)
{
    lo = _mm256_unpacklo_epi8(v, _mm256_setzero_si256());
    hi = _mm256_unpackhi_epi8(v, _mm256_setzero_si256());
}

// The chroma term ((128 own - wr r - wg g) >> 8) + 128 of 16 pixels in 16-bit lanes: both products sum to
// at most 32640 and 128 own is at most 32640, so the signed difference fits, and the arithmetic shift is
// the rule's.
ZLV_AVX2 inline __m256i ChromaOf16(__m256i own, __m256i r, short wr, __m256i g, short wg)
{
    const __m256i weighed = _mm256_add_epi16(_mm256_mullo_epi16(r, _mm256_set1_epi16(wr)),
                                             _mm256_mullo_epi16(g, _mm256_set1_epi16(wg)));
    const __m256i difference = _mm256_sub_epi16(_mm256_slli_epi16(own, 7), weighed);
    return _mm256_add_epi16(_mm256_srai_epi16(difference, 8), _mm256_set1_epi16(128));
}

// Y = (77 R + 150 G + 29 B) >> 8, U = ((128 B - 43 R - 85 G) >> 8) + 128, V = ((128 R - 107 G - 21 B) >> 8)
// + 128 of 32 pixels, as bytes in pixel order.
ZLV_AVX2 inline void Yuv444Of32(__m256i r, __m256i g, __m256i b, __m256i& y, __m256i& u, __m256i& v)
{
    __m256i r0, r1, g0, g1, b0, b1;
    Widen(r, r0, r1);
    Widen(g, g0, g1);
    Widen(b, b0, b1);
    y = Luma32<false>(r, g, b);
    u = _mm256_packus_epi16(ChromaOf16(b0, r0, 43, g0, 85), ChromaOf16(b1, r1, 43, g1, 85));
    // V weighs G and B; the helper's "r, g" are its two weighed channels.
    v = _mm256_packus_epi16(ChromaOf16(r0, g0, 107, b0, 21), ChromaOf16(r1, g1, 107, b1, 21));
}

// Y U V bytes of each pixel; `firstLeads`: the window's first colour is red.
ZLV_AVX2 size_t DemosaicRow2x2ToYuv444Avx2(uint8_t* out, const uint8_t* a, const uint8_t* b, size_t width,
                                           bool firstLeads)
{
    return ForEachWindow32(width, [&](size_t x) ZLV_AVX2 {
        const Window32 w = LoadWindow32<ByteLoader>(a, b, x);
        __m256i y, u, v;
        if (firstLeads)
            Yuv444Of32(w.first, w.green, w.second, y, u, v);
        else
            Yuv444Of32(w.second, w.green, w.first, y, u, v);
        StoreInterleaved3(out + 3 * x, y, u, v);
    });
}

ZLV_AVX2 size_t DemosaicRow3x3To3BytesAvx2(uint8_t* out, const uint8_t* up, const uint8_t* mid, const uint8_t* down,
                                           size_t width, bool redRow, bool ownFirst, bool rgbOrder)
{
    if (width < 34) return 1;
    auto step = [&](size_t x) ZLV_AVX2 {
        const uint8_t* rows[3] = {up, mid, down};
        __m256i lo[9], hi[9];
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                Widen(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(rows[r] + x - 1 + c)), lo[3 * r + c],
                      hi[3 * r + c]);
        const Sites16 a = Interpolate3x3({lo[0], lo[1], lo[2], lo[3], lo[4], lo[5], lo[6], lo[7], lo[8]}, ownFirst);
        const Sites16 b = Interpolate3x3({hi[0], hi[1], hi[2], hi[3], hi[4], hi[5], hi[6], hi[7], hi[8]}, ownFirst);
        const __m256i own = _mm256_packus_epi16(a.own, b.own), green = _mm256_packus_epi16(a.green, b.green),
                      other = _mm256_packus_epi16(a.other, b.other);
        // Red is the row's own colour in a red row; the output order decides which colour leads.
        const bool ownLeads = redRow == rgbOrder;
        if (ownLeads)
            StoreInterleaved3(out + 3 * x, own, green, other);
        else
            StoreInterleaved3(out + 3 * x, other, green, own);
    };
    // Steps read columns x - 1 to x + 32 and write pixels x to x + 31, all inside 1..width-2; a last
    // step aligned to the end (at an odd x again, width being even) overlaps pixels already done.
    size_t x = 1;
    for (; x + 33 <= width; x += 32) step(x);
    if (x < width - 1) step(width - 33);
    return width - 1;
}

// YUV 4:2:2 pairs. The packed tables hold trunc(c k) for the centred chroma c; with m = floor(|k| 2^24)
// the same value is sign * ((|c| m) >> 24) for every c in -128..127 (checked below), which 32-bit
// lanes compute exactly.
constexpr uint32_t ChromaMultiplier(double k) { return static_cast<uint32_t>((k < 0 ? -k : k) * 16777216.0); }

constexpr bool MultiplierTruncatesLikeTable(double k)
{
    const uint32_t m = ChromaMultiplier(k);
    for (int c = -128; c <= 127; ++c) {
        const int32_t magnitude = static_cast<int32_t>((static_cast<uint64_t>(c < 0 ? -c : c) * m) >> 24);
        const int32_t viaMultiplier = (c < 0) != (k < 0) ? -magnitude : magnitude;
        if (viaMultiplier != static_cast<int32_t>(c * k)) return false;
    }
    return true;
}
static_assert(MultiplierTruncatesLikeTable(1.771) && MultiplierTruncatesLikeTable(-0.3457) &&
                  MultiplierTruncatesLikeTable(1.4022) && MultiplierTruncatesLikeTable(-0.7144),
              "the vector chroma terms must equal the packed tables");

// trunc(c k) for k > 0 of the centred chroma lanes c (their magnitudes in `magnitude`).
ZLV_AVX2 inline __m256i ChromaTerm(__m256i magnitude, __m256i c, uint32_t multiplier)
{
    const __m256i scaled = _mm256_mullo_epi32(magnitude, _mm256_set1_epi32(static_cast<int>(multiplier)));
    return _mm256_sign_epi32(_mm256_srli_epi32(scaled, 24), c);
}

constexpr ShuffleMask ChromaMask(int offset)
{
    // 16-bit lane j takes the chroma byte of its pair (byte 4 (j / 2) + offset), high byte 0.
    ShuffleMask m{};
    for (int j = 0; j < 8; ++j) {
        m.bytes[2 * j] = m.bytes[2 * j + 16] = static_cast<int8_t>(4 * (j / 2) + offset);
        m.bytes[2 * j + 1] = m.bytes[2 * j + 17] = -128;
    }
    return m;
}
constexpr ShuffleMask kDuplicateLow16 = [] {
    // 16-bit lane j takes the low 16 bits of 32-bit lane j / 2.
    ShuffleMask m{};
    for (int j = 0; j < 8; ++j) {
        m.bytes[2 * j] = m.bytes[2 * j + 16] = static_cast<int8_t>(4 * (j / 2));
        m.bytes[2 * j + 1] = m.bytes[2 * j + 17] = static_cast<int8_t>(4 * (j / 2) + 1);
    }
    return m;
}();

struct Channels16 {
    __m256i r, g, b;  // 16 pixels as signed 16-bit sums, before the clamp
};

// 8 pairs (32 bytes) to the unclamped R, G, B of their 16 pixels, in pixel order within each lane.
ZLV_AVX2 inline Channels16 Yuv422ToChannels16(const uint8_t* in)
{
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in));
    const __m256i bias = _mm256_set1_epi32(128), byteMask = _mm256_set1_epi32(0xFF);
    const __m256i cu = _mm256_sub_epi32(_mm256_and_si256(v, byteMask), bias);
    const __m256i cv = _mm256_sub_epi32(_mm256_and_si256(_mm256_srli_epi32(v, 16), byteMask), bias);
    const __m256i au = _mm256_abs_epi32(cu), av = _mm256_abs_epi32(cv);
    const __m256i negCu = _mm256_sub_epi32(_mm256_setzero_si256(), cu);
    const __m256i negCv = _mm256_sub_epi32(_mm256_setzero_si256(), cv);
    const __m256i blue = ChromaTerm(au, cu, ChromaMultiplier(1.771));
    const __m256i red = ChromaTerm(av, cv, ChromaMultiplier(1.4022));
    const __m256i green = _mm256_add_epi32(ChromaTerm(au, negCu, ChromaMultiplier(-0.3457)),
                                           ChromaTerm(av, negCv, ChromaMultiplier(-0.7144)));
    const __m256i duplicate = Mask(kDuplicateLow16);
    const __m256i y = _mm256_srli_epi16(v, 8);
    return {_mm256_add_epi16(y, _mm256_shuffle_epi8(red, duplicate)),
            _mm256_add_epi16(y, _mm256_shuffle_epi8(green, duplicate)),
            _mm256_add_epi16(y, _mm256_shuffle_epi8(blue, duplicate))};
}

// Clamps two blocks of 16 pixels to bytes in pixel order: lane 0 pixels 0-15, lane 1 pixels 16-31.
ZLV_AVX2 inline __m256i ClampToBytes(__m256i first, __m256i second)
{
    return _mm256_permute4x64_epi64(_mm256_packus_epi16(first, second), 0xD8);
}

// 16 pairs (32 pixels) a step.
template <bool RgbOrder>
ZLV_AVX2 size_t Yuv422To3BytesAvx2(uint8_t* out, const uint8_t* in, size_t pairs)
{
    size_t i = 0;
    for (; i + 16 <= pairs; i += 16) {
        const Channels16 lo = Yuv422ToChannels16(in + 4 * i), hi = Yuv422ToChannels16(in + 4 * i + 32);
        const __m256i r = ClampToBytes(lo.r, hi.r), g = ClampToBytes(lo.g, hi.g), b = ClampToBytes(lo.b, hi.b);
        if (RgbOrder)
            StoreInterleaved3(out + 6 * i, r, g, b);
        else
            StoreInterleaved3(out + 6 * i, b, g, r);
    }
    return i;
}

// Bit-packed mono. Each 128-bit lane turns its bytes into eight 16-bit words in pixel order: a shuffle
// puts the two bytes that hold each pixel into its word, a multiply-high by 2^(16 - s) shifts the word
// right by its pixel's bit offset s, and a mask keeps the sample bits.
struct PackedLayout {
    ShuffleMask gather;     // the two bytes of each pixel
    alignas(32) uint16_t shift[16];  // 2^(16 - s), or 0 where s is 0 (those words are taken as they are)
};

constexpr PackedLayout MakePackedLayout(unsigned bits)
{
    PackedLayout l{};
    for (int j = 0; j < 8; ++j) {
        const int bit = static_cast<int>(bits) * j;
        l.gather.bytes[2 * j] = l.gather.bytes[2 * j + 16] = static_cast<int8_t>(bit / 8);
        l.gather.bytes[2 * j + 1] = l.gather.bytes[2 * j + 17] = static_cast<int8_t>(bit / 8 + 1);
        const int s = bit % 8;
        l.shift[j] = l.shift[j + 8] = static_cast<uint16_t>(s == 0 ? 0 : 1u << (16 - s));
    }
    return l;
}
constexpr PackedLayout kPacked10 = MakePackedLayout(10);
constexpr PackedLayout kPacked12 = MakePackedLayout(12);

// Sixteen pixels: eight from the bytes at `low`, eight from those at `high`.
template <unsigned Bits>
ZLV_AVX2 inline __m256i UnpackWords16(const uint8_t* low, const uint8_t* high)
{
    const PackedLayout& layout = Bits == 10 ? kPacked10 : kPacked12;
    const __m256i words = _mm256_shuffle_epi8(LoadLanes(low, high), Mask(layout.gather));
    const __m256i factors = _mm256_load_si256(reinterpret_cast<const __m256i*>(layout.shift));
    const __m256i shifted = _mm256_mulhi_epu16(words, factors);
    // Words whose factor is 0 (bit offset 0) keep their value.
    const __m256i unshifted = _mm256_cmpeq_epi16(factors, _mm256_setzero_si256());
    const __m256i value = _mm256_blendv_epi8(shifted, words, unshifted);
    return _mm256_and_si256(value, _mm256_set1_epi16(static_cast<short>((1u << Bits) - 1)));
}

// Groups of eight pixels (10 or 12 bytes) a lane; each step reads up to 16 bytes from a lane's start,
// so it stops while a whole spare group of the span lies beyond what the step uses.
template <unsigned Bits, bool Bytes>
ZLV_AVX2 size_t UnpackPackedAvx2(uint8_t* out, const uint8_t* in, size_t groups)
{
    constexpr size_t kGroupPixels = Bits == 12 ? 2 : 4, kGroupBytes = Bits * kGroupPixels / 8;
    constexpr size_t kLaneBytes = Bits;  // eight pixels
    constexpr size_t kStepGroups = 32 / kGroupPixels, kSpareGroups = Bits == 12 ? 2 : 2;
    size_t g = 0;
    for (; g + kStepGroups + kSpareGroups <= groups; g += kStepGroups) {
        const uint8_t* p = in + g * kGroupBytes;
        const __m256i first = UnpackWords16<Bits>(p, p + kLaneBytes);
        const __m256i second = UnpackWords16<Bits>(p + 2 * kLaneBytes, p + 3 * kLaneBytes);
        uint8_t* o = out + g * kGroupPixels * (Bytes ? 1 : 2);
        if (Bytes) {
            const __m256i v = _mm256_packus_epi16(_mm256_srli_epi16(first, Bits - 8), _mm256_srli_epi16(second, Bits - 8));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(o), _mm256_permute4x64_epi64(v, 0xD8));
        } else {
            // Lanes hold pixels 0-7 | 8-15 and 16-23 | 24-31.
            auto* w = reinterpret_cast<__m256i*>(o);
            _mm256_storeu_si256(w, first);
            _mm256_storeu_si256(w + 1, second);
        }
    }
    return g;
}

// 16-bit words to their high byte, raised by one when bit 7 is set unless it is 255 (the pack saturates
// the one case that reaches 256). `Swapped`: the first byte in memory is the high one.
template <bool Swapped>
ZLV_AVX2 size_t WordsToRoundedHighBytesAvx2(uint8_t* out, const uint8_t* in, size_t count)
{
    const __m256i low = _mm256_set1_epi16(0xFF), one = _mm256_set1_epi16(1);
    auto rounded = [&](__m256i w) ZLV_AVX2 {
        const __m256i high = Swapped ? _mm256_and_si256(w, low) : _mm256_srli_epi16(w, 8);
        const __m256i carry = Swapped ? _mm256_srli_epi16(w, 15) : _mm256_and_si256(_mm256_srli_epi16(w, 7), one);
        return _mm256_add_epi16(high, carry);
    };
    size_t i = 0;
    for (; i + 32 <= count; i += 32) {
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + 2 * i));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + 2 * i + 32));
        const __m256i bytes = _mm256_permute4x64_epi64(_mm256_packus_epi16(rounded(a), rounded(b)), 0xD8);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), bytes);
    }
    return i;
}

// CYGM rows, 32 pixels a step. Each 32-byte load is split into its even and odd bytes in 16-bit lanes,
// so that lane i of one vector holds pixel x + 2i of the step ("first" pixels) and of the other pixel
// x + 2i + 1 ("second" pixels): each vector has one column parity and one fixed set of window places,
// and the two interleave back into bytes by a shift and an or. A rule gives each pixel's luma Y and two
// differences d1, d2; its colour is Y + ((k1 d1 + k2 d2) >> 10) per channel, which is the Q10 sum
// shifted by 10 since 1024 Y is a multiple of 1024, clamped to 0..255 by saturation.
struct CygmCells16 {
    __m256i y, d1, d2;
};

struct CygmChannelWeights {
    int16_t r1, r2, g1, g2, b1, b2;
};
constexpr CygmChannelWeights kCygm2x2Weights = {2165, 344, -917, -1078, -959, 4645};
constexpr CygmChannelWeights kCygmBinWeights = {2113, 4811, -2161, -2206, 5586, -1261};

ZLV_AVX2_INLINE __m256i EvenBytes(__m256i v) { return _mm256_and_si256(v, _mm256_set1_epi16(0x00FF)); }
ZLV_AVX2_INLINE __m256i OddBytes(__m256i v) { return _mm256_srli_epi16(v, 8); }

// The even and odd bytes of the 32 samples from column x of a row.
struct Split32 {
    __m256i even, odd;
};
ZLV_AVX2_INLINE Split32 LoadSplit32(const uint8_t* row, size_t x)
{
    const __m256i v = ByteLoader::Load32(row, x);
    return {EvenBytes(v), OddBytes(v)};
}

// n / 2^s, truncating toward zero: the magnitude shifted, the sign put back.
template <int S>
ZLV_AVX2_INLINE __m256i TruncShift(__m256i n)
{
    return _mm256_sign_epi16(_mm256_srli_epi16(_mm256_abs_epi16(n), S), n);
}

ZLV_AVX2_INLINE __m256i CygmChannel(__m256i y, __m256i lo, __m256i hi, int16_t k1, int16_t k2)
{
    const __m256i k = _mm256_set1_epi32(static_cast<int>((static_cast<uint32_t>(static_cast<uint16_t>(k2)) << 16) |
                                                         static_cast<uint16_t>(k1)));
    const __m256i sum = _mm256_packs_epi32(_mm256_srai_epi32(_mm256_madd_epi16(lo, k), 10),
                                           _mm256_srai_epi32(_mm256_madd_epi16(hi, k), 10));
    return _mm256_add_epi16(y, sum);
}

struct CygmRgb16 {
    __m256i r, g, b;  // before the clamp, in 16-bit lanes
};

ZLV_AVX2_INLINE __m256i ClampByte16(__m256i v)
{
    return _mm256_min_epi16(_mm256_max_epi16(v, _mm256_setzero_si256()), _mm256_set1_epi16(255));
}

// Clamped bytes in pixel order from the first and second pixels' values: the saturating pack puts
// each lane's eight first and eight second pixels side by side, the shuffle alternates them.
constexpr ShuffleMask kAlternateHalves = [] {
    ShuffleMask m{};
    for (int j = 0; j < 8; ++j) {
        m.bytes[2 * j] = m.bytes[2 * j + 16] = static_cast<int8_t>(j);
        m.bytes[2 * j + 1] = m.bytes[2 * j + 17] = static_cast<int8_t>(j + 8);
    }
    return m;
}();

ZLV_AVX2_INLINE __m256i InterleaveClamped(__m256i first, __m256i second)
{
    return _mm256_shuffle_epi8(_mm256_packus_epi16(first, second), Mask(kAlternateHalves));
}

ZLV_AVX2_INLINE CygmRgb16 CygmColours16(const CygmCells16& c, const CygmChannelWeights& w)
{
    const __m256i lo = _mm256_unpacklo_epi16(c.d1, c.d2), hi = _mm256_unpackhi_epi16(c.d1, c.d2);
    return {CygmChannel(c.y, lo, hi, w.r1, w.r2), CygmChannel(c.y, lo, hi, w.g1, w.g2),
            CygmChannel(c.y, lo, hi, w.b1, w.b2)};
}

ZLV_AVX2_INLINE __m256i QuarterSum(__m256i a, __m256i b, __m256i c, __m256i d)
{
    return _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(a, b), _mm256_add_epi16(c, d)), 2);
}

// The 2x2 window from the field-1 and field-2 samples in the even (e) and odd (o) column.
template <bool OddField1>
ZLV_AVX2_INLINE CygmCells16 Cygm2x2Cells(__m256i f1e, __m256i f1o, __m256i f2e, __m256i f2o)
{
    const __m256i d1 = _mm256_sub_epi16(f1o, f1e), d2 = _mm256_sub_epi16(f2o, f2e);
    const __m256i sum = TruncShift<2>(_mm256_add_epi16(d1, d2));
    const __m256i y = QuarterSum(f1e, f1o, f2e, f2o);
    if (OddField1)
        return {y, TruncShift<2>(_mm256_sub_epi16(d2, d1)), _mm256_sub_epi16(_mm256_setzero_si256(), sum)};
    return {y, sum, TruncShift<2>(_mm256_sub_epi16(d1, d2))};
}

// The binned window from the upper and lower samples in the even (e) and odd (o) column.
template <bool Outer>
ZLV_AVX2_INLINE CygmCells16 CygmBinCells(__m256i ue, __m256i uo, __m256i le, __m256i lo)
{
    const __m256i y = QuarterSum(ue, uo, le, lo);
    if (Outer) return {y, TruncShift<1>(_mm256_sub_epi16(ue, uo)), TruncShift<1>(_mm256_sub_epi16(lo, le))};
    return {y, TruncShift<1>(_mm256_sub_epi16(le, lo)), TruncShift<1>(_mm256_sub_epi16(uo, ue))};
}

// Kind places of the 3x3 window (centre, sides, up, down, upper corners, lower corners) by row class and
// centre parity.
constexpr int kCygmKindPlaces[4][2][6] = {
    {{0, 1, 2, 3, 3, 2}, {1, 0, 3, 2, 2, 3}},
    {{3, 2, 0, 0, 1, 1}, {2, 3, 1, 1, 0, 0}},
    {{0, 1, 3, 2, 2, 3}, {1, 0, 2, 3, 3, 2}},
    {{2, 3, 0, 0, 1, 1}, {3, 2, 1, 1, 0, 0}},
};

// The 3x3 window of one centre parity from its nine samples (rows up, middle, down; columns left,
// centre, right): kind sums by place, then d1 = C1, d2 = C2 over 16.
template <int RowClass, bool OddCentre>
ZLV_AVX2_INLINE CygmCells16 Cygm3x3Cells(const __m256i (&n)[9])
{
    const __m256i centre2 = _mm256_add_epi16(n[4], n[4]), sides = _mm256_add_epi16(n[3], n[5]);
    const __m256i places[6] = {
        _mm256_add_epi16(centre2, centre2),
        _mm256_add_epi16(sides, sides),
        _mm256_add_epi16(n[1], n[1]),
        _mm256_add_epi16(n[7], n[7]),
        _mm256_add_epi16(n[0], n[2]),
        _mm256_add_epi16(n[6], n[8]),
    };
    __m256i k[4] = {_mm256_setzero_si256(), _mm256_setzero_si256(), _mm256_setzero_si256(), _mm256_setzero_si256()};
    for (int p = 0; p < 6; ++p) {
        const int kind = kCygmKindPlaces[RowClass][OddCentre][p];
        k[kind] = _mm256_add_epi16(k[kind], places[p]);
    }
    // With the sum s of all four: C1 = ((K1 + K2) - (K0 + K3)) = 2 (K1 + K2) - s, C2 = 2 (K0 + K2) - s.
    const __m256i k12 = _mm256_add_epi16(k[1], k[2]), k03 = _mm256_add_epi16(k[0], k[3]);
    const __m256i sum = _mm256_add_epi16(k12, k03);
    const __m256i k02 = _mm256_add_epi16(k[0], k[2]);
    return {_mm256_srli_epi16(sum, 4), TruncShift<4>(_mm256_sub_epi16(k12, k03)),
            TruncShift<4>(_mm256_sub_epi16(_mm256_add_epi16(k02, k02), sum))};
}

ZLV_AVX2_INLINE __m256i Interleave16(__m256i first, __m256i second)
{
    return _mm256_or_si256(first, _mm256_slli_epi16(second, 8));
}

// Studio-range Y, U, V (offsets included) of clamped channels in 16-bit lanes.
struct Yuv16 {
    __m256i y, u, v;
};
ZLV_AVX2_INLINE Yuv16 StudioYuv16(const CygmRgb16& unclamped)
{
    const CygmRgb16 c{ClampByte16(unclamped.r), ClampByte16(unclamped.g), ClampByte16(unclamped.b)};
    auto weigh = [&](int kr, int kg, int kb) ZLV_AVX2 {
        return _mm256_add_epi16(
            _mm256_add_epi16(_mm256_mullo_epi16(c.r, _mm256_set1_epi16(static_cast<int16_t>(kr))),
                             _mm256_mullo_epi16(c.g, _mm256_set1_epi16(static_cast<int16_t>(kg)))),
            _mm256_add_epi16(_mm256_mullo_epi16(c.b, _mm256_set1_epi16(static_cast<int16_t>(kb))),
                             _mm256_set1_epi16(128)));
    };
    // Luma sums reach 56228: unsigned shift; chroma sums stay within signed 16 bits: arithmetic shift.
    return {_mm256_add_epi16(_mm256_srli_epi16(weigh(66, 129, 25), 8), _mm256_set1_epi16(16)),
            _mm256_add_epi16(_mm256_srai_epi16(weigh(-38, -74, 112), 8), _mm256_set1_epi16(128)),
            _mm256_add_epi16(_mm256_srai_epi16(weigh(112, -94, -18), 8), _mm256_set1_epi16(128))};
}

// 32 four-byte pixels from three planes of 32 bytes (lane 0 pixels 0-15, lane 1 pixels 16-31); each
// pixel's fourth byte is read back from the destination and kept.
ZLV_AVX2_INLINE void StoreKeepingFourth(uint8_t* out, __m256i p0, __m256i p1, __m256i p2)
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i lo01 = _mm256_unpacklo_epi8(p0, p1), hi01 = _mm256_unpackhi_epi8(p0, p1);
    const __m256i lo2 = _mm256_unpacklo_epi8(p2, zero), hi2 = _mm256_unpackhi_epi8(p2, zero);
    // Lanes: a pixels 0-3 | 16-19, b 4-7 | 20-23, c 8-11 | 24-27, d 12-15 | 28-31.
    const __m256i a = _mm256_unpacklo_epi16(lo01, lo2), b = _mm256_unpackhi_epi16(lo01, lo2);
    const __m256i c = _mm256_unpacklo_epi16(hi01, hi2), d = _mm256_unpackhi_epi16(hi01, hi2);
    const __m256i pixels[4] = {_mm256_permute2x128_si256(a, b, 0x20), _mm256_permute2x128_si256(c, d, 0x20),
                               _mm256_permute2x128_si256(a, b, 0x31), _mm256_permute2x128_si256(c, d, 0x31)};
    const __m256i fourth = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    auto* o = reinterpret_cast<__m256i*>(out);
    for (int k = 0; k < 4; ++k) {
        const __m256i kept = _mm256_and_si256(_mm256_loadu_si256(o + k), fourth);
        _mm256_storeu_si256(o + k, _mm256_or_si256(pixels[k], kept));
    }
}

// Stores the 32 pixels of a step from the colours of its first and second pixels.
template <CygmRowStore Store>
ZLV_AVX2_INLINE void StoreCygm32(uint8_t* out, const CygmRgb16& first, const CygmRgb16& second)
{
    if constexpr (Store == CygmRowStore::Yuv422) {
        // Pair i is pixels x + 2i and x + 2i + 1: U Y0 V Y1 with the floor of the mean of their chroma.
        const Yuv16 a = StudioYuv16(first), b = StudioYuv16(second);
        const __m256i uy = Interleave16(_mm256_srli_epi16(_mm256_add_epi16(a.u, b.u), 1), a.y);
        const __m256i vy = Interleave16(_mm256_srli_epi16(_mm256_add_epi16(a.v, b.v), 1), b.y);
        const __m256i lo = _mm256_unpacklo_epi16(uy, vy), hi = _mm256_unpackhi_epi16(uy, vy);
        auto* o = reinterpret_cast<__m256i*>(out);
        _mm256_storeu_si256(o, _mm256_permute2x128_si256(lo, hi, 0x20));
        _mm256_storeu_si256(o + 1, _mm256_permute2x128_si256(lo, hi, 0x31));
    } else {
        const __m256i r = InterleaveClamped(first.r, second.r), g = InterleaveClamped(first.g, second.g),
                      b = InterleaveClamped(first.b, second.b);
        if constexpr (Store == CygmRowStore::Bgra8)
            StoreKeepingFourth(out, b, g, r);
        else if constexpr (Store == CygmRowStore::Rgba8)
            StoreKeepingFourth(out, r, g, b);
        else if constexpr (Store == CygmRowStore::Bgr8)
            StoreInterleaved3(out, b, g, r);
        else if constexpr (Store == CygmRowStore::Rgb8)
            StoreInterleaved3(out, r, g, b);
        else
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), Luma32<Store == CygmRowStore::Mono709>(r, g, b));
    }
}

template <CygmRowStore Store>
constexpr size_t kCygmStoreBytes = Store == CygmRowStore::Bgr8 || Store == CygmRowStore::Rgb8     ? 3
                                   : Store == CygmRowStore::Bgra8 || Store == CygmRowStore::Rgba8 ? 4
                                   : Store == CygmRowStore::Yuv422                                 ? 2
                                                                                                   : 1;

// The colours of a 2x2 or binned rule from row a's and row b's samples in the even and odd column.
template <CygmRowRule Rule>
ZLV_AVX2_INLINE CygmRgb16 CygmWindowColours(__m256i ae, __m256i ao, __m256i be, __m256i bo)
{
    if constexpr (Rule == CygmRowRule::Window2x2EvenField1)
        return CygmColours16(Cygm2x2Cells<false>(ae, ao, be, bo), kCygm2x2Weights);
    else if constexpr (Rule == CygmRowRule::Window2x2OddField1)
        return CygmColours16(Cygm2x2Cells<true>(ae, ao, be, bo), kCygm2x2Weights);
    else if constexpr (Rule == CygmRowRule::BinOuter)
        return CygmColours16(CygmBinCells<true>(ae, ao, be, bo), kCygmBinWeights);
    else
        return CygmColours16(CygmBinCells<false>(ae, ao, be, bo), kCygmBinWeights);
}

// 2x2 and binned rows: 32 pixels from an even x, the windows reading columns x to x + 32. First pixels
// (even) take columns x + 2i and x + 2i + 1 from the load at x; second pixels (odd) columns x + 2i + 1
// and x + 2i + 2 from the load at x + 1, whose even bytes are then the odd columns.
template <CygmRowRule Rule, CygmRowStore Store>
ZLV_AVX2 size_t CygmRowAvx2(uint8_t* out, const uint8_t* a, const uint8_t* b, const uint8_t*, size_t width)
{
    return ForEachWindow32(width, [&](size_t x) ZLV_AVX2 {
        const Split32 a0 = LoadSplit32(a, x), a1 = LoadSplit32(a, x + 1);
        const Split32 b0 = LoadSplit32(b, x), b1 = LoadSplit32(b, x + 1);
        StoreCygm32<Store>(out + kCygmStoreBytes<Store> * x,
                           CygmWindowColours<Rule>(a0.even, a0.odd, b0.even, b0.odd),
                           CygmWindowColours<Rule>(a1.odd, a1.even, b1.odd, b1.even));
    });
}

// 3x3 rows: 32 pixels from an odd x, the windows reading columns x - 1 to x + 32 through loads at x - 1
// and x + 1. First pixels (odd centres x + 2i) take columns x + 2i - 1, x + 2i, x + 2i + 1: the even
// and odd bytes of the left load and the even bytes of the right one; second pixels (even centres) the
// odd bytes of the left load and both of the right one.
template <int RowClass, CygmRowStore Store>
ZLV_AVX2 size_t CygmRow3x3Avx2(uint8_t* out, const uint8_t* up, const uint8_t* mid, const uint8_t* down,
                               size_t width)
{
    if (width < 34) return 1;
    auto step = [&](size_t x) ZLV_AVX2 {
        const uint8_t* rows[3] = {up, mid, down};
        __m256i first[9], second[9];
        for (int r = 0; r < 3; ++r) {
            const Split32 left = LoadSplit32(rows[r], x - 1), right = LoadSplit32(rows[r], x + 1);
            first[3 * r] = left.even, first[3 * r + 1] = left.odd, first[3 * r + 2] = right.even;
            second[3 * r] = left.odd, second[3 * r + 1] = right.even, second[3 * r + 2] = right.odd;
        }
        StoreCygm32<Store>(out + kCygmStoreBytes<Store> * x,
                           CygmColours16(Cygm3x3Cells<RowClass, true>(first), kCygm2x2Weights),
                           CygmColours16(Cygm3x3Cells<RowClass, false>(second), kCygm2x2Weights));
    };
    size_t x = 1;
    for (; x + 33 <= width; x += 32) step(x);
    if (x < width - 1) step(width - 33);
    return width - 1;
}

template <CygmRowStore Store>
VectorCygmRow CygmRowOf(CygmRowRule rule)
{
    switch (rule) {
    case CygmRowRule::Window2x2EvenField1: return CygmRowAvx2<CygmRowRule::Window2x2EvenField1, Store>;
    case CygmRowRule::Window2x2OddField1: return CygmRowAvx2<CygmRowRule::Window2x2OddField1, Store>;
    case CygmRowRule::BinOuter: return CygmRowAvx2<CygmRowRule::BinOuter, Store>;
    case CygmRowRule::BinInner: return CygmRowAvx2<CygmRowRule::BinInner, Store>;
    default: break;
    }
    if constexpr (Store == CygmRowStore::Yuv422) {
        return nullptr;
    } else {
        switch (rule) {
        case CygmRowRule::Window3x3Class0: return CygmRow3x3Avx2<0, Store>;
        case CygmRowRule::Window3x3Class1: return CygmRow3x3Avx2<1, Store>;
        case CygmRowRule::Window3x3Class2: return CygmRow3x3Avx2<2, Store>;
        default: return CygmRow3x3Avx2<3, Store>;
        }
    }
}

// 16 samples from column x of a row of 16-bit values (little-endian words).
struct WordLoader {
    ZLV_AVX2 static __m256i Load16(const uint8_t* row, size_t x)
    {
        return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + 2 * x));
    }
};

// floor((x + y) / 2) per 16-bit lane, keeping the seventeenth bit of the sum.
ZLV_AVX2 inline __m256i FloorAverage16(__m256i x, __m256i y)
{
    return _mm256_sub_epi16(_mm256_avg_epu16(x, y), _mm256_and_si256(_mm256_xor_si256(x, y), _mm256_set1_epi16(1)));
}

// How the 16-bit operands of a window become bytes. Whole samples (plain 16-bit words, unpacked streams)
// are averaged as they are and every channel keeps its top byte at the end.
struct WholeSamples {
    ZLV_AVX2 static __m256i Operand(__m256i v) { return v; }
    ZLV_AVX2 static __m256i Average(__m256i x, __m256i y) { return FloorAverage16(x, y); }
    ZLV_AVX2 static __m256i Channel(__m256i v) { return _mm256_srli_epi16(v, 8); }
};

// Samples of fewer than 16 bits at the top of their words: their sums are even, so the rounding average
// is the floor.
struct TopAlignedSamples : WholeSamples {
    ZLV_AVX2 static __m256i Average(__m256i x, __m256i y) { return _mm256_avg_epu16(x, y); }
};

// Samples reduced first: each word (bytes exchanged first when `Swapped`) moved up by `Shift`, cut to
// 16 bits and reduced to its top byte before any sum.
template <unsigned Shift, bool Swapped>
struct ReducedSamples {
    ZLV_AVX2 static __m256i Operand(__m256i v)
    {
        if (Swapped) v = _mm256_shuffle_epi8(v, Mask(kSwapBytePairs));
        return _mm256_srli_epi16(_mm256_slli_epi16(v, Shift), 8);
    }
    ZLV_AVX2 static __m256i Average(__m256i x, __m256i y) { return FloorAverage16(x, y); }
    ZLV_AVX2 static __m256i Channel(__m256i v) { return v; }
};

// The window of 16 pixels from x (x even), one 16-bit lane each. The rows read at x and at x + 1 give
// every operand by a blend: even lanes (pixel 2j) take A[2j], B[2j+1] and the green of A[2j+1] and B[2j];
// odd lanes (pixel 2j+1) take A[2j+2], B[2j+1] and the green of A[2j+1] and B[2j+2]. A blend only picks
// words, so the rule's per-sample step may follow it.
template <class Rule>
ZLV_AVX2 inline Window32 LoadWindow16(const uint8_t* a, const uint8_t* b, size_t x)
{
    const __m256i a0 = WordLoader::Load16(a, x), a1 = WordLoader::Load16(a, x + 1);
    const __m256i b0 = WordLoader::Load16(b, x), b1 = WordLoader::Load16(b, x + 1);
    return {Rule::Operand(_mm256_blend_epi16(a0, a1, 0xAA)),
            Rule::Average(Rule::Operand(_mm256_blend_epi16(a1, a0, 0xAA)),
                          Rule::Operand(_mm256_blend_epi16(b0, b1, 0xAA))),
            Rule::Operand(_mm256_blend_epi16(b1, b0, 0xAA))};
}

// Two blocks of 16 lanes as 32 bytes in pixel order.
template <class Rule>
ZLV_AVX2 inline __m256i ChannelBytes32(__m256i low, __m256i high)
{
    return _mm256_permute4x64_epi64(_mm256_packus_epi16(Rule::Channel(low), Rule::Channel(high)), 0xD8);
}

// Byte outputs from rows of 16-bit samples; `firstLeads` as for the byte rows.
template <class Rule, DemosaicBytes Output>
ZLV_AVX2 size_t DemosaicWordRow2x2ToBytesAvx2(uint8_t* out, const uint8_t* a, const uint8_t* b, size_t width,
                                              bool firstLeads)
{
    return ForEachWindow32(width, [&](size_t x) ZLV_AVX2 {
        const Window32 lo = LoadWindow16<Rule>(a, b, x), hi = LoadWindow16<Rule>(a, b, x + 16);
        const __m256i first = ChannelBytes32<Rule>(lo.first, hi.first);
        const __m256i green = ChannelBytes32<Rule>(lo.green, hi.green);
        const __m256i second = ChannelBytes32<Rule>(lo.second, hi.second);
        if constexpr (Output == DemosaicBytes::Color3) {
            if (firstLeads)
                StoreInterleaved3(out + 3 * x, first, green, second);
            else
                StoreInterleaved3(out + 3 * x, second, green, first);
        }
        else {
            constexpr bool kBt709 = Output == DemosaicBytes::Luma709;
            const __m256i luma = firstLeads ? Luma32<kBt709>(second, green, first) : Luma32<kBt709>(first, green, second);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x), luma);
        }
    });
}

// 16-bit words moved up by a run-time count (bytes exchanged first when `Swapped`), cut to 16 bits:
// the whole samples of the container's outputs wider than 8 bits.
template <bool Swapped>
struct ShiftedWords {
    __m128i shift;
    ZLV_AVX2 __m256i Operand(__m256i v) const
    {
        if (Swapped) v = _mm256_shuffle_epi8(v, Mask(kSwapBytePairs));
        return _mm256_sll_epi16(v, shift);
    }
};

// 6-byte pixels of 16-bit words from rows of 16-bit samples: every channel of the window, the green the
// floor of the halved sum, shifted right by `drop` bits.
template <bool Swapped>
ZLV_AVX2 size_t DemosaicWordRow2x2To3WordsAvx2(uint8_t* out, const uint8_t* a, const uint8_t* b, size_t width,
                                               bool firstLeads, unsigned shift, unsigned drop)
{
    const ShiftedWords<Swapped> words{_mm_cvtsi32_si128(static_cast<int>(shift))};
    const __m128i dropCount = _mm_cvtsi32_si128(static_cast<int>(drop));
    if (width < 18) return 0;
    auto step = [&](size_t x) ZLV_AVX2 {
        const __m256i a0 = words.Operand(WordLoader::Load16(a, x)), a1 = words.Operand(WordLoader::Load16(a, x + 1));
        const __m256i b0 = words.Operand(WordLoader::Load16(b, x)), b1 = words.Operand(WordLoader::Load16(b, x + 1));
        const __m256i first = _mm256_srl_epi16(_mm256_blend_epi16(a0, a1, 0xAA), dropCount);
        const __m256i green = _mm256_srl_epi16(
            FloorAverage16(_mm256_blend_epi16(a1, a0, 0xAA), _mm256_blend_epi16(b0, b1, 0xAA)), dropCount);
        const __m256i second = _mm256_srl_epi16(_mm256_blend_epi16(b1, b0, 0xAA), dropCount);
        if (firstLeads)
            StoreInterleaved3(out + 6 * x, first, green, second, kWordScatter);
        else
            StoreInterleaved3(out + 6 * x, second, green, first, kWordScatter);
    };
    // 16 pixels a step from x = 0 while the window stays left of the last column, then one step that
    // ends at pixel width-3, as for the byte rows.
    size_t x = 0;
    for (; x + 18 <= width; x += 16) step(x);
    if (x < width - 2) step(width - 18);
    return width - 2;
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
    // The steps of the plain word rows: 16 pixels while the window stays left of the last column, then
    // one that ends at pixel width-3.
    size_t x = 0;
    for (; x + 18 <= width; x += 16) step(x);
    if (x < width - 2) step(width - 18);
    return width - 2;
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

// 32 samples from column x of a row of 16-bit words as the bytes the container's 8-bit outputs use, in
// pixel order.
template <unsigned Shift, bool Swapped>
ZLV_AVX2 inline __m256i ReducedBytes32(const uint8_t* row, size_t x)
{
    using Rule = ReducedSamples<Shift, Swapped>;
    return _mm256_permute4x64_epi64(
        _mm256_packus_epi16(Rule::Operand(WordLoader::Load16(row, x)), Rule::Operand(WordLoader::Load16(row, x + 16))),
        0xD8);
}

// The 32 bytes from the second byte of `current` on: its bytes 1-31, then the first byte of `next`.
ZLV_AVX2 inline __m256i OneByteOn(__m256i current, __m256i next)
{
    return _mm256_alignr_epi8(_mm256_permute2x128_si256(current, next, 0x21), current, 1);
}

// The container's 8-bit outputs: each block of 32 samples is reduced to bytes once, and the samples one
// further on are taken from it and the next block, which the next step uses in its turn. The steps stop
// while the next block lies inside the row; the word window does the rest from there.
template <unsigned Shift, bool Swapped, DemosaicBytes Output>
ZLV_AVX2 size_t DemosaicReducedRow2x2ToBytesAvx2(uint8_t* out, const uint8_t* a, const uint8_t* b, size_t width,
                                                 bool firstLeads)
{
    constexpr size_t kOutBytes = Output == DemosaicBytes::Color3 ? 3 : 1;
    size_t x = 0;
    if (width >= 66) {
        __m256i currentA = ReducedBytes32<Shift, Swapped>(a, 0), currentB = ReducedBytes32<Shift, Swapped>(b, 0);
        for (; x + 66 <= width; x += 32) {
            const __m256i nextA = ReducedBytes32<Shift, Swapped>(a, x + 32);
            const __m256i nextB = ReducedBytes32<Shift, Swapped>(b, x + 32);
            const Window32 w = WindowOf32(currentA, OneByteOn(currentA, nextA), currentB, OneByteOn(currentB, nextB));
            if constexpr (Output == DemosaicBytes::Color3) {
                if (firstLeads)
                    StoreInterleaved3(out + 3 * x, w.first, w.green, w.second);
                else
                    StoreInterleaved3(out + 3 * x, w.second, w.green, w.first);
            }
            else {
                constexpr bool kBt709 = Output == DemosaicBytes::Luma709;
                const __m256i luma = firstLeads ? Luma32<kBt709>(w.second, w.green, w.first)
                                                : Luma32<kBt709>(w.first, w.green, w.second);
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x), luma);
            }
            currentA = nextA;
            currentB = nextB;
        }
    }
    // x is even, so the pixels from x have the row's own roles.
    return x + DemosaicWordRow2x2ToBytesAvx2<ReducedSamples<Shift, Swapped>, Output>(out + kOutBytes * x, a + 2 * x,
                                                                                     b + 2 * x, width - x, firstLeads);
}

// Rows whose samples are unpacked into stack buffers first, kChunkPixels output pixels at a time, for
// the window rows above to run on. A chunk of n pixels from x0 (even) needs samples x0 to x0 + n of both
// rows; a last chunk shorter than one vector step is moved back over pixels already done, which it
// computes again with the same values. Covers pixels [0, width - 2).
constexpr size_t kChunkPixels = 512;
constexpr size_t kChunkLead = 8;    // room before a chunk's first sample, for unpacking from a group start
constexpr size_t kChunkSlack = 40;  // room after its last one, for the vector step that runs past it

template <class Sample, class Unpack, class Window>
ZLV_AVX2 inline size_t ForEachUnpackedChunk(size_t width, const Unpack& unpack, const Window& window)
{
    if (width < 34) return 0;
    alignas(32) Sample bufferA[kChunkLead + kChunkPixels + 1 + kChunkSlack];
    alignas(32) Sample bufferB[kChunkLead + kChunkPixels + 1 + kChunkSlack];
    Sample* const a = bufferA + kChunkLead;
    Sample* const b = bufferB + kChunkLead;
    const size_t total = width - 2;
    for (size_t x0 = 0; x0 < total;) {
        size_t n = total - x0 < kChunkPixels ? total - x0 : kChunkPixels;
        if (n < 32) {
            x0 = total - 32;
            n = 32;
        }
        unpack(a, b, x0, n + 1);
        window(x0, reinterpret_cast<const uint8_t*>(a), reinterpret_cast<const uint8_t*>(b), n + 2);
        x0 += n;
    }
    return total;
}

// Sixteen pixels of a 12p or 10p stream moved to the top of their words, as PackedStreamSamples holds
// them: a multiply by 2^(16 - Bits - s) lifts the pixel at bit offset s to the top (the bits above it
// fall off), and a mask clears the neighbour's bits below it.
struct TopAlignFactors {
    alignas(32) uint16_t factor[16];
};
constexpr TopAlignFactors MakeTopAlignFactors(unsigned bits)
{
    TopAlignFactors f{};
    for (unsigned j = 0; j < 8; ++j) f.factor[j] = f.factor[j + 8] = static_cast<uint16_t>(1u << (16 - bits - bits * j % 8));
    return f;
}
constexpr TopAlignFactors kTopAlign10 = MakeTopAlignFactors(10);
constexpr TopAlignFactors kTopAlign12 = MakeTopAlignFactors(12);

template <unsigned Bits>
ZLV_AVX2 inline __m256i UnpackTopAligned16(const uint8_t* low, const uint8_t* high)
{
    const PackedLayout& layout = Bits == 10 ? kPacked10 : kPacked12;
    const TopAlignFactors& top = Bits == 10 ? kTopAlign10 : kTopAlign12;
    const __m256i words = _mm256_shuffle_epi8(LoadLanes(low, high), Mask(layout.gather));
    const __m256i lifted =
        _mm256_mullo_epi16(words, _mm256_load_si256(reinterpret_cast<const __m256i*>(top.factor)));
    return _mm256_and_si256(lifted, _mm256_set1_epi16(static_cast<short>(0xFFFFu << (16 - Bits))));
}

// Unpacking steps of 32 samples over [0, count) of a packed row: a step at sample k reads `stepReads`
// bytes from byte k / groupSamples * groupBytes, and only `readable` bytes may be read. Steps start at
// multiples of 32 while their reads stay inside; one more step, moved back to the last start whose reads
// do, covers what it can. Returns the samples done from the first; the caller unpacks the rest one by one.
template <class Step>
ZLV_AVX2 inline size_t ForEachBoundedStep(size_t count, size_t readable, size_t groupBytes, size_t groupSamples,
                                          size_t stepReads, const Step& step)
{
    if (readable < stepReads) return 0;
    const size_t last = (readable - stepReads) / groupBytes * groupSamples;  // the last start that stays inside
    size_t k = 0;
    for (; k < count && k <= last; k += 32) step(k);
    if (k >= count) return count;
    step(last);
    return last + 32 < count ? last + 32 : count;
}

// Samples [first, first + count) of a 12p or 10p stream at the top of their words, out[k] being sample
// first + k. Vector steps start at the group of whole bytes that holds the first sample and read 16 bytes
// per eight samples, none at or past `end`; the rest is read as the plain rule reads it, the two bytes
// that hold each sample.
template <unsigned Bits>
ZLV_AVX2 void UnpackStreamSamples(uint16_t* out, const uint8_t* data, uint64_t first, size_t count,
                                  const uint8_t* end)
{
    constexpr uint64_t kGroup = Bits == 12 ? 2 : 4;
    const size_t skip = static_cast<size_t>(first % kGroup);
    const uint8_t* p = data + (first - skip) * Bits / 8;
    uint16_t* o = out - skip;
    const size_t total = count + skip;
    const size_t done = ForEachBoundedStep(total, static_cast<size_t>(end - p), Bits, 8, 3 * Bits + 16, [&](size_t k) ZLV_AVX2 {
        const uint8_t* q = p + k / 8 * Bits;
        auto* w = reinterpret_cast<__m256i*>(o + k);
        _mm256_storeu_si256(w, UnpackTopAligned16<Bits>(q, q + Bits));
        _mm256_storeu_si256(w + 1, UnpackTopAligned16<Bits>(q + 2 * Bits, q + 3 * Bits));
    });
    for (size_t k = done < skip ? skip : done; k < total; ++k) {
        const size_t bit = size_t{Bits} * k;
        const uint8_t* q = p + bit / 8;
        o[k] = static_cast<uint16_t>((((q[0] | uint32_t{q[1]} << 8) >> (bit % 8)) & ((1u << Bits) - 1)) << (16 - Bits));
    }
}

template <unsigned Bits>
ZLV_AVX2 size_t DemosaicStreamRow2x2To3BytesAvx2(uint8_t* out, const uint8_t* data, uint64_t firstA,
                                                 uint64_t firstB, size_t width, bool firstLeads)
{
    const uint8_t* endA = data + ((firstA + width) * Bits + 7) / 8;
    const uint8_t* endB = data + ((firstB + width) * Bits + 7) / 8;
    return ForEachUnpackedChunk<uint16_t>(
        width,
        [&](uint16_t* a, uint16_t* b, size_t x0, size_t count) ZLV_AVX2 {
            UnpackStreamSamples<Bits>(a, data, firstA + x0, count, endA);
            UnpackStreamSamples<Bits>(b, data, firstB + x0, count, endB);
        },
        [&](size_t x0, const uint8_t* a, const uint8_t* b, size_t n) ZLV_AVX2 {
            DemosaicWordRow2x2ToBytesAvx2<TopAlignedSamples, DemosaicBytes::Color3>(out + 3 * x0, a, b, n, firstLeads);
        });
}

// The high bytes of 12Packed pairs (bytes 0 and 2 of each): a lane of four pairs (12 bytes) puts its
// eight to bytes 0-7, or with `up` to bytes 8-15.
constexpr ShuffleMask PackedHighBytesMask(bool up)
{
    ShuffleMask m{};
    for (int j = 0; j < 16; ++j) {
        const int k = up ? j - 8 : j;
        m.bytes[j] = m.bytes[j + 16] = static_cast<int8_t>(k >= 0 && k < 8 ? 3 * (k / 2) + 2 * (k % 2) : -128);
    }
    return m;
}
constexpr ShuffleMask kPackedHighBytes[2] = {PackedHighBytesMask(false), PackedHighBytesMask(true)};

// Samples [first, first + count) (first even) of a row of 12Packed pairs as their high bytes. A vector
// step of 32 samples reads 52 bytes, none at or past `end`.
ZLV_AVX2 inline void UnpackPackedHighBytes(uint8_t* out, const uint8_t* row, size_t first, size_t count,
                                           const uint8_t* end)
{
    const uint8_t* p = row + first / 2 * 3;
    size_t k = ForEachBoundedStep(count, static_cast<size_t>(end - p), 3, 2, 52, [&](size_t k) ZLV_AVX2 {
        // Lanes of the first loads: samples 0-7 | 16-23; of the second: 8-15 | 24-31.
        const uint8_t* q = p + k / 2 * 3;
        const __m256i low = _mm256_shuffle_epi8(LoadLanes(q, q + 24), Mask(kPackedHighBytes[0]));
        const __m256i high = _mm256_shuffle_epi8(LoadLanes(q + 12, q + 36), Mask(kPackedHighBytes[1]));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + k), _mm256_or_si256(low, high));
    });
    for (; k < count; ++k) out[k] = p[k / 2 * 3 + 2 * (k % 2)];
}

// Bayer rows of 12Packed pairs to 8-bit outputs, which take the high bytes as 8-bit samples.
template <DemosaicBytes Output>
ZLV_AVX2 size_t DemosaicPacked12Row2x2ToBytesAvx2(uint8_t* out, const uint8_t* a, const uint8_t* b, size_t width,
                                                  bool firstLeads)
{
    const size_t rowBytes = width / 2 * 3;
    return ForEachUnpackedChunk<uint8_t>(
        width,
        [&](uint8_t* ha, uint8_t* hb, size_t x0, size_t count) ZLV_AVX2 {
            UnpackPackedHighBytes(ha, a, x0, count, a + rowBytes);
            UnpackPackedHighBytes(hb, b, x0, count, b + rowBytes);
        },
        [&](size_t x0, const uint8_t* ha, const uint8_t* hb, size_t n) ZLV_AVX2 {
            if constexpr (Output == DemosaicBytes::Color3)
                DemosaicRow2x2To3BytesAvx2<ByteLoader>(out + 3 * x0, ha, hb, n, firstLeads);
            else
                DemosaicRow2x2ToLumaAvx2<ByteLoader, Output == DemosaicBytes::Luma709>(out + x0, ha, hb, n,
                                                                                       firstLeads);
        });
}

}  // namespace

VectorCygmRow CygmRow(CygmRowRule rule, CygmRowStore store)
{
    if (!CpuHasAvx2()) return nullptr;
    switch (store) {
    case CygmRowStore::Bgr8: return CygmRowOf<CygmRowStore::Bgr8>(rule);
    case CygmRowStore::Rgb8: return CygmRowOf<CygmRowStore::Rgb8>(rule);
    case CygmRowStore::Mono601: return CygmRowOf<CygmRowStore::Mono601>(rule);
    case CygmRowStore::Mono709: return CygmRowOf<CygmRowStore::Mono709>(rule);
    case CygmRowStore::Bgra8: return CygmRowOf<CygmRowStore::Bgra8>(rule);
    case CygmRowStore::Rgba8: return CygmRowOf<CygmRowStore::Rgba8>(rule);
    default: return CygmRowOf<CygmRowStore::Yuv422>(rule);
    }
}

VectorSpan SwapRedBlue3Span(bool inPlace)
{
    if (!inPlace && CpuHasAvx2()) return SwapRedBlue3Avx2;
    return CpuHasSsse3() ? SwapRedBlue3Ssse3 : nullptr;
}

VectorSpan Luma3Span(unsigned red, bool bt709)
{
    if (!CpuHasAvx2()) return nullptr;
    if (red == 0) return bt709 ? Luma3Avx2<0, true> : Luma3Avx2<0, false>;
    return bt709 ? Luma3Avx2<2, true> : Luma3Avx2<2, false>;
}

VectorSpan Grey3Span() { return CpuHasAvx2() ? Grey3Avx2 : nullptr; }

VectorDemosaicRow3x3 DemosaicRow3x3To3Bytes() { return CpuHasAvx2() ? DemosaicRow3x3To3BytesAvx2 : nullptr; }

VectorSpan WordsToRoundedHighBytesSpan(bool swapped)
{
    if (!CpuHasAvx2()) return nullptr;
    return swapped ? WordsToRoundedHighBytesAvx2<true> : WordsToRoundedHighBytesAvx2<false>;
}

VectorSpan UnpackPackedSpan(unsigned bits, bool bytes)
{
    if (!CpuHasAvx2()) return nullptr;
    if (bits == 10) return bytes ? UnpackPackedAvx2<10, true> : UnpackPackedAvx2<10, false>;
    return bytes ? UnpackPackedAvx2<12, true> : UnpackPackedAvx2<12, false>;
}

VectorSpan Yuv422PairsTo3BytesSpan(bool rgbOrder)
{
    if (!CpuHasAvx2()) return nullptr;
    return rgbOrder ? Yuv422To3BytesAvx2<true> : Yuv422To3BytesAvx2<false>;
}

namespace {

// The row of one loader for a byte output: three bytes, or BT.601 or BT.709 luma.
template <class Loader>
VectorDemosaicRow DemosaicRowOf(DemosaicBytes output)
{
    switch (output) {
    case DemosaicBytes::Color3: return DemosaicRow2x2To3BytesAvx2<Loader>;
    case DemosaicBytes::Luma601: return DemosaicRow2x2ToLumaAvx2<Loader, false>;
    default: return DemosaicRow2x2ToLumaAvx2<Loader, true>;
    }
}

template <unsigned Shift, bool Swapped>
VectorDemosaicRow ReducedRowOf(DemosaicBytes output)
{
    switch (output) {
    case DemosaicBytes::Color3: return DemosaicReducedRow2x2ToBytesAvx2<Shift, Swapped, DemosaicBytes::Color3>;
    case DemosaicBytes::Luma601: return DemosaicReducedRow2x2ToBytesAvx2<Shift, Swapped, DemosaicBytes::Luma601>;
    default: return DemosaicReducedRow2x2ToBytesAvx2<Shift, Swapped, DemosaicBytes::Luma709>;
    }
}

template <bool Swapped>
VectorDemosaicRow WordDemosaicRowOf(unsigned shift, DemosaicBytes output)
{
    switch (shift) {
    case 0: return ReducedRowOf<0, Swapped>(output);
    case 1: return ReducedRowOf<1, Swapped>(output);
    case 2: return ReducedRowOf<2, Swapped>(output);
    case 3: return ReducedRowOf<3, Swapped>(output);
    case 4: return ReducedRowOf<4, Swapped>(output);
    case 6: return ReducedRowOf<6, Swapped>(output);
    default: return nullptr;
    }
}

}  // namespace

VectorDemosaicRow DemosaicRow2x2To3Bytes() { return CpuHasAvx2() ? DemosaicRowOf<ByteLoader>(DemosaicBytes::Color3) : nullptr; }

VectorMatrixRow DemosaicRow2x2To3BytesMatrixInt8(const int32_t* coefficients)
{
    if (!CpuHasAvx2()) return nullptr;
    for (int k = 0; k < 9; ++k)
        if (coefficients[k] < -32768 || coefficients[k] > 32767) return DemosaicRow2x2To3BytesMatrixInt8Avx2;
    return DemosaicRow2x2To3BytesMatrixInt8Small;
}

VectorWordMatrixRow DemosaicWordRow2x2ToBgr16MatrixInt16()
{
    return CpuHasAvx2() ? DemosaicWordRow2x2ToBgr16MatrixInt16AnyByteOrder : nullptr;
}

VectorDemosaicRow DemosaicRow2x2ToLuma(bool bt709)
{
    if (!CpuHasAvx2()) return nullptr;
    return DemosaicRowOf<ByteLoader>(bt709 ? DemosaicBytes::Luma709 : DemosaicBytes::Luma601);
}

VectorDemosaicRow DemosaicWordRow2x2ToBytes(unsigned shift, bool swapped, DemosaicBytes output)
{
    if (!CpuHasAvx2()) return nullptr;
    return swapped ? WordDemosaicRowOf<true>(shift, output) : WordDemosaicRowOf<false>(shift, output);
}

VectorDemosaicRow DemosaicWordRow2x2To3Bytes()
{
    return CpuHasAvx2() ? DemosaicWordRow2x2ToBytesAvx2<WholeSamples, DemosaicBytes::Color3> : nullptr;
}

VectorDemosaicStreamRow DemosaicStreamRow2x2To3Bytes(unsigned bits)
{
    if (!CpuHasAvx2()) return nullptr;
    return bits == 10 ? DemosaicStreamRow2x2To3BytesAvx2<10> : DemosaicStreamRow2x2To3BytesAvx2<12>;
}

VectorDemosaicRow DemosaicPacked12Row2x2ToBytes(DemosaicBytes output)
{
    if (!CpuHasAvx2()) return nullptr;
    switch (output) {
    case DemosaicBytes::Color3: return DemosaicPacked12Row2x2ToBytesAvx2<DemosaicBytes::Color3>;
    case DemosaicBytes::Luma601: return DemosaicPacked12Row2x2ToBytesAvx2<DemosaicBytes::Luma601>;
    default: return DemosaicPacked12Row2x2ToBytesAvx2<DemosaicBytes::Luma709>;
    }
}

VectorDemosaicWordRow DemosaicWordRow2x2To3Words(unsigned shift, bool swapped, unsigned drop)
{
    if (!CpuHasAvx2()) return {};
    return {swapped ? DemosaicWordRow2x2To3WordsAvx2<true> : DemosaicWordRow2x2To3WordsAvx2<false>, shift, drop};
}

VectorDemosaicRow DemosaicRow2x2ToYuv444() { return CpuHasAvx2() ? DemosaicRow2x2ToYuv444Avx2 : nullptr; }

}  // namespace zlv
