// The vector writer of the output codes: 32 pixels, given as registers of red, green and blue bytes,
// stored in the layout of any 8-bit-channel code (and the words of codes that hold 8-bit channels). The
// output stage packs decoded runs with it, and a family's fused row calls it on the registers its
// decoder has made, so that both give the plain writer's bytes. For the vector row files only.
#pragma once

#include <immintrin.h>

#include <cstddef>
#include <cstdint>

#include "core/output_format.h"
#include "core/vector_helpers.h"

namespace zlv {
namespace {

ZLV_AVX2_INLINE void Store32(uint8_t* p, __m256i v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v); }

// The 32 bytes of v as 16-bit words, in two vectors of 16.
ZLV_AVX2_INLINE void StoreWidened(uint8_t* out, __m256i v)
{
    Store32(out, _mm256_cvtepu8_epi16(_mm256_castsi256_si128(v)));
    Store32(out + 32, _mm256_cvtepu8_epi16(_mm256_extracti128_si256(v, 1)));
}

// The YUV 4:2:2 groups work on the 16 pixel pairs of a step, one pair in each 16-bit lane, so that a
// pair's two pixels meet in the same lane of different vectors and no lane has to be summed with its
// neighbour. A sum weighs red and blue by one multiply-add of a pixel's byte pair and green by one
// multiply; its constant puts the result in the lane's high byte.
struct Yuv422Sums {
    int32_t low, high;  // the range of a pixel's weighted sum
};
constexpr Yuv422Sums RangeOf(const StudioWeights& k)
{
    auto pos = [](int32_t w) { return w > 0 ? w : 0; };
    auto neg = [](int32_t w) { return w < 0 ? -w : 0; };
    return {-255 * (neg(k.red) + neg(k.green) + neg(k.blue)), 255 * (pos(k.red) + pos(k.green) + pos(k.blue))};
}
// Luma: sum + 128 + (16 << 8) has the offset luma as its high byte. Chroma: sum + 128 + 0x8000 has the
// chroma plus 128 as its high byte; the second pixel's sum takes 256 less, so that the rounding-up
// byte average of the two high bytes is the floor of their mean.
constexpr int32_t kYuv422LumaBias = 128 + (16 << 8);
constexpr int32_t kYuv422ChromaBias = 128 + 0x8000;
// A multiply-add of byte pairs by signed byte weights `low` and `high` that never saturates.
constexpr bool FitsPairMultiplyAdd(int32_t low, int32_t high)
{
    auto within = [](int32_t w) { return w >= -128 && w <= 127; };
    auto pos = [](int32_t w) { return w > 0 ? w : 0; };
    auto neg = [](int32_t w) { return w < 0 ? -w : 0; };
    return within(low) && within(high) && 255 * (pos(low) + pos(high)) <= 32767 &&
           255 * (neg(low) + neg(high)) <= 32768;
}
constexpr bool FitsYuv422Lanes(const StudioWeights& k, int32_t bias, int32_t secondLess)
{
    const Yuv422Sums r = RangeOf(k);
    return FitsPairMultiplyAdd(k.red, k.blue) && r.low + bias - secondLess >= 0 && r.high + bias <= 65535;
}
static_assert(FitsYuv422Lanes(kStudioY, kYuv422LumaBias, 0) && FitsYuv422Lanes(kStudioCb, kYuv422ChromaBias, 256) &&
                  FitsYuv422Lanes(kStudioCr, kYuv422ChromaBias, 256),
              "the studio weights must fit the vector YUV 4:2:2 groups");

ZLV_AVX2_INLINE __m256i Fill16(int32_t v) { return _mm256_set1_epi16(static_cast<short>(v)); }

// The signed byte weights of a multiply-add of byte pairs: `low` for each lane's low byte, `high` for its
// high byte.
ZLV_AVX2_INLINE __m256i PairWeights(int32_t low, int32_t high) { return Fill16((high & 0xFF) << 8 | (low & 0xFF)); }

// One weighted sum of a pixel of each pair: `redBlue` its red and blue bytes (red low where RedLow),
// `green` its green as a word.
template <bool RedLow>
ZLV_AVX2_INLINE __m256i WeighPairs(const StudioWeights& k, __m256i redBlue, __m256i green, int32_t bias)
{
    const int32_t low = RedLow ? k.red : k.blue, high = RedLow ? k.blue : k.red;
    const __m256i pairWeights = PairWeights(low, high);
    return _mm256_add_epi16(_mm256_add_epi16(_mm256_maddubs_epi16(redBlue, pairWeights),
                                             _mm256_mullo_epi16(green, Fill16(k.green))),
                            Fill16(bias));
}

// The 16 groups U Y0 V Y1 of 16 pixel pairs, in memory order, from the high bytes of the pairs' sums, one
// pair in each 16-bit lane: `u` and `v` the chroma, `y0` and `y1` the luma of the pair's two pixels.
ZLV_AVX2_INLINE void StoreYuv422Highs(uint8_t* out, __m256i u, __m256i y0, __m256i v, __m256i y1)
{
    // Words U Y0 and V Y1 of each pair, interleaved: the in-lane unpacks give pairs 0-3 and 8-11, then
    // 4-7 and 12-15.
    const __m256i high = Fill16(0xFF00);
    const __m256i uy = _mm256_blendv_epi8(_mm256_srli_epi16(u, 8), y0, high);
    const __m256i vy = _mm256_blendv_epi8(_mm256_srli_epi16(v, 8), y1, high);
    const __m256i low = _mm256_unpacklo_epi16(uy, vy), up = _mm256_unpackhi_epi16(uy, vy);
    Store32(out, _mm256_permute2x128_si256(low, up, 0x20));
    Store32(out + 32, _mm256_permute2x128_si256(low, up, 0x31));
}

// The 16 groups U Y0 V Y1 of 16 pixel pairs, in memory order: in each 16-bit lane, `first` and `second`
// hold the red and blue bytes of a pair's first and second pixel, `green0` and `green1` their greens. A
// decoder that has its pixels in pairs already calls this; others go through StoreYuv422Groups.
template <bool RedLow>
ZLV_AVX2_INLINE void StoreYuv422Pairs(uint8_t* out, __m256i first, __m256i second, __m256i green0, __m256i green1)
{
    const __m256i y0 = WeighPairs<RedLow>(kStudioY, first, green0, kYuv422LumaBias);
    const __m256i y1 = WeighPairs<RedLow>(kStudioY, second, green1, kYuv422LumaBias);
    const __m256i u = _mm256_avg_epu8(WeighPairs<RedLow>(kStudioCb, first, green0, kYuv422ChromaBias),
                                      WeighPairs<RedLow>(kStudioCb, second, green1, kYuv422ChromaBias - 256));
    const __m256i v = _mm256_avg_epu8(WeighPairs<RedLow>(kStudioCr, first, green0, kYuv422ChromaBias),
                                      WeighPairs<RedLow>(kStudioCr, second, green1, kYuv422ChromaBias - 256));
    StoreYuv422Highs(out, u, y0, v, y1);
}

// The same from 32 bytes of each channel: a lane of r, g and b holds a pair's two bytes of that channel,
// which are taken apart into the pairs' byte pairs of red and blue and words of green.
ZLV_AVX2_INLINE void StoreYuv422Groups(uint8_t* out, __m256i r, __m256i g, __m256i b)
{
    const __m256i high = Fill16(0xFF00);
    StoreYuv422Pairs<true>(out, _mm256_blendv_epi8(r, _mm256_slli_epi16(b, 8), high),
                           _mm256_blendv_epi8(_mm256_srli_epi16(r, 8), b, high), _mm256_and_si256(g, Fill16(0x00FF)),
                           _mm256_srli_epi16(g, 8));
}

// 32 pixels of output `Code` from 32 bytes of each plane.
template <uint32_t Code>
ZLV_AVX2_INLINE void PackStep(uint8_t* out, __m256i r, __m256i g, __m256i b)
{
    constexpr OutputFormat f = kOutputFormats[Code];
    if constexpr (Code == OutputYuv422) {
        StoreYuv422Groups(out, r, g, b);
    } else if constexpr (f.channels == 1) {
        const __m256i luma = Luma32<f.luma == Luma::Bt709>(r, g, b);
        if constexpr (f.bits == 8)
            Store32(out, luma);
        else
            StoreWidened(out, luma);  // an 8-bit luma in a word is not scaled
    } else {
        const __m256i first = f.rgbOrder ? r : b, last = f.rgbOrder ? b : r;
        if constexpr (f.channels == 3) {
            __m256i pixels[3];
            Interleave3(first, g, last, pixels);
            for (int k = 0; k < 3; ++k) {
                if constexpr (f.bits == 8)
                    Store32(out + 32 * k, pixels[k]);
                else
                    StoreWidened(out + 64 * k, pixels[k]);  // 8-bit channels in words keep their values
            }
        } else {
            if constexpr (f.bits == 8) {
                StoreKeepingFourth(out, first, g, last);
            } else {
                __m256i pixels[4];
                Interleave4(first, g, last, pixels);
                const __m256i keep = _mm256_set1_epi64x(static_cast<long long>(0xFFFF000000000000ull));
                for (int k = 0; k < 4; ++k) {
                    StoreKeeping(out + 64 * k, _mm256_cvtepu8_epi16(_mm256_castsi256_si128(pixels[k])), keep);
                    StoreKeeping(out + 64 * k + 32, _mm256_cvtepu8_epi16(_mm256_extracti128_si256(pixels[k], 1)),
                                 keep);
                }
            }
        }
    }
}

}  // namespace
}  // namespace zlv
