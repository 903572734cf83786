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

// The studio sums of 16 pixels: red and blue weighed together by one multiply-add of their byte pairs
// `redBlue`, green (in 16-bit lanes) by one multiply, and the rounding term.
ZLV_AVX2_INLINE __m256i WeighStudio(const StudioWeights& k, __m256i redBlue, __m256i green)
{
    const __m256i pairWeights = _mm256_set1_epi16(static_cast<short>((k.blue & 0xFF) << 8 | (k.red & 0xFF)));
    return _mm256_add_epi16(_mm256_add_epi16(_mm256_maddubs_epi16(redBlue, pairWeights),
                                             _mm256_mullo_epi16(green, _mm256_set1_epi16(static_cast<short>(k.green)))),
                            _mm256_set1_epi16(128));
}

// The limits of those sums: red and blue weights are signed bytes whose products never saturate, and
// every sum fits 16 lanes, unsigned for luma (no negative weight), signed for chroma.
constexpr bool FitsLanes(const StudioWeights& k, bool isSigned)
{
    auto within = [](int32_t w) { return w >= -128 && w <= 127; };
    auto pos = [](int32_t w) { return w > 0 ? w : 0; };
    auto neg = [](int32_t w) { return w < 0 ? -w : 0; };
    const int32_t high = 255 * (pos(k.red) + pos(k.green) + pos(k.blue)) + 128;
    const int32_t low = 128 - 255 * (neg(k.red) + neg(k.green) + neg(k.blue));
    const bool pairFits = 255 * (pos(k.red) + pos(k.blue)) <= 32767 && 255 * (neg(k.red) + neg(k.blue)) <= 32768;
    return within(k.red) && within(k.blue) && pairFits &&
           (isSigned ? high <= 32767 && low >= -32768 : low >= 0 && high <= 65535);
}
static_assert(FitsLanes(kStudioY, false) && FitsLanes(kStudioCb, true) && FitsLanes(kStudioCr, true),
              "the studio weights must fit the vector YUV 4:2:2 groups");

// Groups of pixels 2j and 2j+1 from the studio sums of 16 pixels: each chroma (c0 + 128 + c1 + 128) >> 1,
// a pair's sum taken by one multiply-add; a pair's lumas, both below 256, sit in the low bytes of its two
// words, so that shifted by 8 they are Y0 and Y1.
ZLV_AVX2_INLINE __m256i Yuv422Groups(__m256i redBlue, __m256i green)
{
    const __m256i y = _mm256_add_epi16(_mm256_srli_epi16(WeighStudio(kStudioY, redBlue, green), 8), _mm256_set1_epi16(16));
    const __m256i cb = _mm256_srai_epi16(WeighStudio(kStudioCb, redBlue, green), 8);
    const __m256i cr = _mm256_srai_epi16(WeighStudio(kStudioCr, redBlue, green), 8);
    const __m256i ones = _mm256_set1_epi16(1), offset = _mm256_set1_epi32(256);
    const __m256i u = _mm256_srli_epi32(_mm256_add_epi32(_mm256_madd_epi16(cb, ones), offset), 1);
    const __m256i v = _mm256_srli_epi32(_mm256_add_epi32(_mm256_madd_epi16(cr, ones), offset), 1);
    return _mm256_or_si256(_mm256_or_si256(u, _mm256_slli_epi32(v, 16)), _mm256_slli_epi32(y, 8));
}

// The 16 groups of 32 pixels, in memory order: the in-lane unpacks give pixels 0-7 and 16-23 in the low
// half, 8-15 and 24-31 in the high half.
ZLV_AVX2_INLINE void StoreYuv422Groups(uint8_t* out, __m256i r, __m256i g, __m256i b)
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i low = Yuv422Groups(_mm256_unpacklo_epi8(r, b), _mm256_unpacklo_epi8(g, zero));
    const __m256i high = Yuv422Groups(_mm256_unpackhi_epi8(r, b), _mm256_unpackhi_epi8(g, zero));
    Store32(out, _mm256_permute2x128_si256(low, high, 0x20));
    Store32(out + 32, _mm256_permute2x128_si256(low, high, 0x31));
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
