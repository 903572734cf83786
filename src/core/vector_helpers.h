// The vector helpers that the families' AVX2 rows share: shuffle masks, loads, interleaved stores, the
// luma of byte channels, floor averages and the tail of a row's vector steps. For the vector row files
// only; everything here has internal linkage, so each row file inlines it as its own code.
#pragma once

#include <immintrin.h>

#include <cstddef>
#include <cstdint>

#include "core/cpu.h"
#include "core/output_format.h"

#define ZLV_SSSE3 __attribute__((target("ssse3")))
#define ZLV_AVX2 __attribute__((target("avx2")))
// For the small functions that vector steps are built from: they must fold into the loop body.
#define ZLV_AVX2_INLINE __attribute__((target("avx2"), always_inline)) inline
// The same for a step lambda, which a large body would otherwise leave as a call in its loop.
#define ZLV_AVX2_STEP __attribute__((target("avx2"), always_inline))
// For a row whose loop overlaps consecutive steps (the loads and shuffles of one with the arithmetic of the
// one before): GCC orders instructions before register allocation only when asked, and in the source's
// order the overlapped values spill (GCC 12's overlapped YUV 4:2:2 row then ran no faster than one step at
// a time). Clang has no such attribute; its own scheduler runs before allocation by default.
#if defined(__GNUC__) && !defined(__clang__)
#define ZLV_AVX2_SCHEDULED __attribute__((target("avx2"), optimize("schedule-insns", "sched-pressure")))
#else
#define ZLV_AVX2_SCHEDULED ZLV_AVX2
#endif

namespace zlv {
namespace {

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

// Interleaves three planes of 32 bytes (two lanes of 16 pixels) into the 96 bytes of 3-byte pixels, in
// memory order, or with kWordScatter three planes of 16 words (two lanes of 8 pixels) into 96 bytes of
// 6-byte pixels.
ZLV_AVX2_INLINE void Interleave3(__m256i p0, __m256i p1, __m256i p2, __m256i (&pixels)[3],
                                 const ShuffleMask (&scatter)[3][3] = kScatter)
{
    __m256i chunk[3];
    for (int k = 0; k < 3; ++k)
        chunk[k] = _mm256_or_si256(_mm256_or_si256(_mm256_shuffle_epi8(p0, Mask(scatter[0][k])),
                                                   _mm256_shuffle_epi8(p1, Mask(scatter[1][k]))),
                                   _mm256_shuffle_epi8(p2, Mask(scatter[2][k])));
    // Lane 0 holds bytes 0-47, lane 1 bytes 48-95.
    pixels[0] = _mm256_permute2x128_si256(chunk[0], chunk[1], 0x20);
    pixels[1] = _mm256_permute2x128_si256(chunk[2], chunk[0], 0x30);
    pixels[2] = _mm256_permute2x128_si256(chunk[1], chunk[2], 0x31);
}

ZLV_AVX2_INLINE void StoreInterleaved3(uint8_t* out, __m256i p0, __m256i p1, __m256i p2,
                                      const ShuffleMask (&scatter)[3][3] = kScatter)
{
    __m256i pixels[3];
    Interleave3(p0, p1, p2, pixels, scatter);
    auto* o = reinterpret_cast<__m256i*>(out);
    for (int k = 0; k < 3; ++k) _mm256_storeu_si256(o + k, pixels[k]);
}

// The weights of a luma rule, read from the plain rule itself so that both paths weigh alike.
template <Luma L>
struct LumaWeights {
    static constexpr uint32_t kRound = LumaOf<L, 0>(0, 0, 0);
    static constexpr uint32_t kRed = LumaOf<L, 0>(1, 0, 0) - kRound;
    static constexpr uint32_t kGreen = LumaOf<L, 0>(0, 1, 0) - kRound;
    static constexpr uint32_t kBlue = LumaOf<L, 0>(0, 0, 1) - kRound;
    // The vector luma's limits: red and blue as signed byte factors, their products summed within 16
    // signed bits, and every sum within 16 unsigned bits.
    static_assert(kRed < 128 && kBlue < 128 && 255 * (kRed + kBlue) <= 32767 &&
                      255 * (kRed + kGreen + kBlue) + kRound <= 65535,
                  "the luma weights must fit the vector luma");
    // So a grey run may be stored as it is.
    static_assert(kRed + kGreen + kBlue == 256 && kRound < 256, "the luma of equal channels must be the channel");
};

// Luma of 32 pixels from their red, green and blue bytes. Red and blue are weighed together by one
// multiply-add of byte pairs (no saturation); green's product and the rounding term are added in 16
// unsigned bits, where every sum fits.
template <bool Bt709>
ZLV_AVX2 inline __m256i Luma32(__m256i r, __m256i g, __m256i b)
{
    using W = LumaWeights<Bt709 ? Luma::Bt709 : Luma::Bt601>;
    const __m256i redBlue = _mm256_set1_epi16(static_cast<short>(W::kBlue << 8 | W::kRed));
    const __m256i green = _mm256_set1_epi16(static_cast<short>(W::kGreen));
    const __m256i round = _mm256_set1_epi16(static_cast<short>(W::kRound));
    const __m256i zero = _mm256_setzero_si256();
    auto half = [&](__m256i rb, __m256i g16) ZLV_AVX2_STEP {
        const __m256i sum = _mm256_add_epi16(_mm256_maddubs_epi16(rb, redBlue), _mm256_mullo_epi16(g16, green));
        return _mm256_srli_epi16(_mm256_add_epi16(sum, round), 8);
    };
    const __m256i lo = half(_mm256_unpacklo_epi8(r, b), _mm256_unpacklo_epi8(g, zero));
    const __m256i hi = half(_mm256_unpackhi_epi8(r, b), _mm256_unpackhi_epi8(g, zero));
    return _mm256_packus_epi16(lo, hi);
}

// floor((x + y) / 2) per byte: the rounding-up average less the carry of the odd sums.
ZLV_AVX2 inline __m256i FloorAverage(__m256i x, __m256i y)
{
    const __m256i one = _mm256_set1_epi8(1);
    return _mm256_sub_epi8(_mm256_avg_epu8(x, y), _mm256_and_si256(_mm256_xor_si256(x, y), one));
}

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

ZLV_AVX2 inline void Widen(__m256i v, __m256i& lo, __m256i& hi)
{
    lo = _mm256_unpacklo_epi8(v, _mm256_setzero_si256());
    hi = _mm256_unpackhi_epi8(v, _mm256_setzero_si256());
}

// 32 four-byte pixels with a zero fourth byte, in memory order, from three planes of 32 bytes (lane 0
// pixels 0-15, lane 1 pixels 16-31).
ZLV_AVX2_INLINE void Interleave4(__m256i p0, __m256i p1, __m256i p2, __m256i (&pixels)[4])
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i lo01 = _mm256_unpacklo_epi8(p0, p1), hi01 = _mm256_unpackhi_epi8(p0, p1);
    const __m256i lo2 = _mm256_unpacklo_epi8(p2, zero), hi2 = _mm256_unpackhi_epi8(p2, zero);
    // Lanes: a pixels 0-3 | 16-19, b 4-7 | 20-23, c 8-11 | 24-27, d 12-15 | 28-31.
    const __m256i a = _mm256_unpacklo_epi16(lo01, lo2), b = _mm256_unpackhi_epi16(lo01, lo2);
    const __m256i c = _mm256_unpacklo_epi16(hi01, hi2), d = _mm256_unpackhi_epi16(hi01, hi2);
    pixels[0] = _mm256_permute2x128_si256(a, b, 0x20);
    pixels[1] = _mm256_permute2x128_si256(c, d, 0x20);
    pixels[2] = _mm256_permute2x128_si256(a, b, 0x31);
    pixels[3] = _mm256_permute2x128_si256(c, d, 0x31);
}

// Stores `fresh` over 32 bytes, except the bytes set in `kept`, which keep what the destination holds;
// `fresh` is zero in those bytes (as the interleaves leave them), so one or puts them back.
ZLV_AVX2_INLINE void StoreKeeping(uint8_t* out, __m256i fresh, __m256i kept)
{
    auto* o = reinterpret_cast<__m256i*>(out);
    _mm256_storeu_si256(o, _mm256_or_si256(fresh, _mm256_and_si256(_mm256_loadu_si256(o), kept)));
}

// 32 four-byte pixels from three planes of 32 bytes; each pixel's fourth byte is read back from the
// destination and kept.
ZLV_AVX2_INLINE void StoreKeepingFourth(uint8_t* out, __m256i p0, __m256i p1, __m256i p2)
{
    __m256i pixels[4];
    Interleave4(p0, p1, p2, pixels);
    const __m256i fourth = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    for (int k = 0; k < 4; ++k) StoreKeeping(out + 32 * k, pixels[k], fourth);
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

// The tail of a row's vector steps: steps of N pixels from `first` while they end inside [first, end),
// then, unless they met the end exactly, one step moved back to end there, overlapping pixels already
// done with the same values. The span holds at least N pixels. Returns `end`.
template <size_t N, class Step>
ZLV_AVX2_INLINE size_t StepsToEnd(size_t first, size_t end, const Step& step)
{
    size_t x = first;
    for (; x + N <= end; x += N) step(x);
    if (x < end) step(end - N);
    return end;
}

// How many steps ahead the loops whose stores read the destination back (a kept fourth byte) hint its
// lines: the hardware's own prefetch falls behind such streams, and waiting loads of the destination
// hold the loop back where plain stores would not.
inline constexpr size_t kAheadSteps = 32;

// Hints the cache lines of the `Bytes` bytes at p.
template <size_t Bytes>
ZLV_AVX2_INLINE void HintLines(const uint8_t* p)
{
    for (size_t b = 0; b < Bytes; b += 64) __builtin_prefetch(p + b);
}

// For a row of `pixels` pixels of `PixelBytes` bytes stored 32 a step from x: hints the destination's
// lines of the step kAheadSteps on, while that step lies inside the row.
template <size_t PixelBytes>
ZLV_AVX2_INLINE void HintKeptStepAhead(const uint8_t* row, size_t x, size_t pixels)
{
    if (x + 32 * (kAheadSteps + 1) <= pixels) HintLines<32 * PixelBytes>(row + PixelBytes * (x + 32 * kAheadSteps));
}

// Steps 0..steps-1 of a stream loop that reads `InBytes` and writes `OutBytes` a step, its output read
// back as well: each step first hints the lines of the step kAheadSteps on, in both buffers, while that
// step is still inside the span.
template <size_t InBytes, size_t OutBytes, class Step>
ZLV_AVX2_INLINE void StepsFetchingAhead(size_t steps, const uint8_t* in, const uint8_t* out, const Step& step)
{
    size_t s = 0;
    for (; s + kAheadSteps < steps; ++s) {
        HintLines<InBytes>(in + (s + kAheadSteps) * InBytes);
        HintLines<OutBytes>(out + (s + kAheadSteps) * OutBytes);
        step(s);
    }
    for (; s < steps; ++s) step(s);
}

// The vector steps of a row: 32 pixels from x = 0 while the window stays left of the last column, then
// one step that ends at pixel width-3 (overlapping pixels already done, with the same values), so that
// only the last window is left to the plain rule. Returns the pixels done.
template <class Step>
ZLV_AVX2 inline size_t ForEachWindow32(size_t width, const Step& step)
{
    if (width < 34) return 0;
    return StepsToEnd<32>(0, width - 2, step);
}

// Bit-packed 10p and 12p samples. Each 128-bit lane turns its bytes into eight 16-bit words in pixel
// order: a shuffle puts the two bytes that hold each pixel into its word, a multiply-high by 2^(16 - s)
// shifts the word right by its pixel's bit offset s, and a mask keeps the sample bits. To move each pixel
// to the top of its word instead, a multiply by 2^(16 - Bits - s) lifts it there (the bits above it fall
// off), and a mask clears the neighbour's bits below it.
struct PackedLayout {
    ShuffleMask gather;     // the two bytes of each pixel
    alignas(32) uint16_t shift[16];  // 2^(16 - s), or 0 where s is 0 (those words are taken as they are)
    alignas(32) uint16_t lift[16];   // 2^(16 - Bits - s)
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
        l.lift[j] = l.lift[j + 8] = static_cast<uint16_t>(1u << (16 - static_cast<int>(bits) - s));
    }
    return l;
}
constexpr PackedLayout kPacked10 = MakePackedLayout(10);
constexpr PackedLayout kPacked12 = MakePackedLayout(12);

template <unsigned Bits>
constexpr const PackedLayout& PackedLayoutOf()
{
    static_assert(Bits == 10 || Bits == 12, "no vector unpacking for this packing");
    if constexpr (Bits == 10)
        return kPacked10;
    else
        return kPacked12;
}

// Sixteen 10p or 12p pixels as words: eight from the bytes at `low`, eight from those at `high`. Each
// lane reads 16 bytes, 16 - Bits more than its pixels hold.
template <unsigned Bits>
ZLV_AVX2_INLINE __m256i UnpackWords16(const uint8_t* low, const uint8_t* high)
{
    const PackedLayout& layout = PackedLayoutOf<Bits>();
    const __m256i words = _mm256_shuffle_epi8(LoadLanes(low, high), Mask(layout.gather));
    const __m256i factors = _mm256_load_si256(reinterpret_cast<const __m256i*>(layout.shift));
    const __m256i shifted = _mm256_mulhi_epu16(words, factors);
    // Words whose factor is 0 (bit offset 0) keep their value.
    const __m256i unshifted = _mm256_cmpeq_epi16(factors, _mm256_setzero_si256());
    const __m256i value = _mm256_blendv_epi8(shifted, words, unshifted);
    return _mm256_and_si256(value, _mm256_set1_epi16(static_cast<short>((1u << Bits) - 1)));
}

// 32 pixels of a 10p or 12p stream from a whole byte at p, eight to a lane of Bits bytes, stored at
// `out` as words of their own depth or, where `Bytes`, as their top 8 bits. The last lane reads 16 - Bits
// bytes past the pixels.
template <unsigned Bits, bool Bytes>
ZLV_AVX2_INLINE void StoreUnpacked32(uint8_t* out, const uint8_t* p)
{
    const __m256i first = UnpackWords16<Bits>(p, p + Bits), second = UnpackWords16<Bits>(p + 2 * Bits, p + 3 * Bits);
    auto* o = reinterpret_cast<__m256i*>(out);
    if constexpr (Bytes) {
        const __m256i v = _mm256_packus_epi16(_mm256_srli_epi16(first, Bits - 8), _mm256_srli_epi16(second, Bits - 8));
        _mm256_storeu_si256(o, _mm256_permute4x64_epi64(v, 0xD8));
    } else {
        // Lanes hold pixels 0-7 | 8-15 and 16-23 | 24-31.
        _mm256_storeu_si256(o, first);
        _mm256_storeu_si256(o + 1, second);
    }
}

// 12Packed pairs b0 b1 b2 hold b0 << 4 | (b1 & 15) and b2 << 4 | b1 >> 4. Eight pairs to a register,
// four to a lane, the second lane loaded from byte 8 so that it ends at the eighth pair's end. As
// words, each pixel takes its high byte and b1: w = b0 << 8 | b1 gives (w >> 4 & 0xFF0) | (w & 15),
// w = b2 << 8 | b1 gives w >> 4.
constexpr ShuffleMask Packed12Mask(bool words)
{
    ShuffleMask m{};
    for (int lane = 0; lane < 2; ++lane)
        for (int j = 0; j < 8; ++j) {
            const int at = 4 * lane + 3 * (j / 2), high = at + (j % 2 ? 2 : 0);
            int8_t* const b = m.bytes + 16 * lane;
            if (words) {
                b[2 * j] = static_cast<int8_t>(at + 1);
                b[2 * j + 1] = static_cast<int8_t>(high);
            } else {
                b[j] = static_cast<int8_t>(high);
                b[j + 8] = -128;
            }
        }
    return m;
}
constexpr ShuffleMask kPacked12Words = Packed12Mask(true), kPacked12HighBytes = Packed12Mask(false);

ZLV_AVX2_INLINE __m256i Load12PackedPairs(const uint8_t* p) { return LoadLanes(p, p + 8); }

// The 12-bit values of the eight pairs (24 bytes) at p, in pixel order.
ZLV_AVX2_INLINE __m256i Packed12Words16(const uint8_t* p)
{
    // Even pixels keep (w >> 4) & 0xFF0 and w & 15, odd ones all of w >> 4.
    const __m256i keepShifted = _mm256_set1_epi32(static_cast<int>(0xFFFF0FF0u));
    const __m256i keepLow = _mm256_set1_epi32(0x0000000F);
    const __m256i w = _mm256_shuffle_epi8(Load12PackedPairs(p), Mask(kPacked12Words));
    return _mm256_or_si256(_mm256_and_si256(_mm256_srli_epi16(w, 4), keepShifted), _mm256_and_si256(w, keepLow));
}

// The high bytes of the 16 pairs (48 bytes) at p, in pixel order: each lane's eight high bytes gathered
// into its low half (pixels 0-7 | 8-15, then 16-23 | 24-31), joined and put in order.
ZLV_AVX2_INLINE __m256i Packed12HighBytes32(const uint8_t* p)
{
    const __m256i first = _mm256_shuffle_epi8(Load12PackedPairs(p), Mask(kPacked12HighBytes));
    const __m256i second = _mm256_shuffle_epi8(Load12PackedPairs(p + 24), Mask(kPacked12HighBytes));
    return _mm256_permute4x64_epi64(_mm256_unpacklo_epi64(first, second), 0xD8);
}

}  // namespace
}  // namespace zlv
