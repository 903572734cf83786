// The AVX2 chroma means of the integer demosaics: runs of Y U V pixels into U Y0 V Y1 pairs, 16 pairs a
// step. The getter answers nullptr where the processor lacks the instructions.
#include "bayer/demosaic_avx2.h"

#include "bayer/raw8_integer.h"
#include "core/vector_helpers.h"

namespace zlv {
namespace {

// The three 32-byte loads that hold 32 pixels of Y U V bytes from p, for Gather.
struct Pixels32 {
    __m256i c0, c1, c2;
};

ZLV_AVX2 inline Pixels32 LoadPixels32(const uint8_t* p)
{
    return {LoadLanes(p, p + 48), LoadLanes(p + 16, p + 64), LoadLanes(p + 32, p + 80)};
}

// The sums of the channel's two pixels 2j and 2j+1 of the 32 from p, as 16 words (lanes: pairs 0-7 | 8-15).
ZLV_AVX2 inline __m256i PairSums(const Pixels32& p, int channel)
{
    return _mm256_maddubs_epi16(Gather(channel, p.c0, p.c1, p.c2), _mm256_set1_epi8(1));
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

// The pair's mean, the four-pixel mean and the eight-pixel mean as the plain rules compute them: every
// sum is at most 8 x 255 + the rounding term, so 16-bit lanes hold it.
template <ChromaMean Mean>
ZLV_AVX2 size_t ChromaPairsAvx2(uint8_t* uyvy, const uint8_t* own, const uint8_t* other, size_t pairs)
{
    if (pairs < 16) return 0;
    return StepsToEnd<16>(0, pairs, [&](size_t k) ZLV_AVX2 {
        const uint8_t* p = own + 6 * k;
        const Pixels32 here = LoadPixels32(p);
        __m256i u, v;
        if constexpr (Mean == ChromaMean::Pair) {
            u = _mm256_srli_epi16(PairSums(here, 1), 1);
            v = _mm256_srli_epi16(PairSums(here, 2), 1);
        } else if constexpr (Mean == ChromaMean::Four) {
            const Pixels32 before = LoadPixels32(p - 6);
            u = _mm256_srli_epi16(_mm256_add_epi16(PairSums(before, 1), PairSums(here, 1)), 2);
            v = _mm256_srli_epi16(_mm256_add_epi16(PairSums(before, 2), PairSums(here, 2)), 2);
        } else {
            // Four pixels from 2k - 1 are the pair sums of the pixels from 2k - 1 and from 2k + 1.
            const uint8_t* q = other + 6 * k;
            const Pixels32 ownBefore = LoadPixels32(p - 3), ownAfter = LoadPixels32(p + 3);
            const Pixels32 otherBefore = LoadPixels32(q - 3), otherAfter = LoadPixels32(q + 3);
            const __m256i round = _mm256_set1_epi16(kEightMeanRound);
            auto mean = [&](int c) ZLV_AVX2 {
                const __m256i ownSum = _mm256_add_epi16(PairSums(ownBefore, c), PairSums(ownAfter, c));
                const __m256i otherSum = _mm256_add_epi16(PairSums(otherBefore, c), PairSums(otherAfter, c));
                return _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(ownSum, otherSum), round), 3);
            };
            u = mean(1);
            v = mean(2);
        }
        StorePairs16(uyvy + 4 * k, u, v, Gather(0, here.c0, here.c1, here.c2));
    });
}

}  // namespace

VectorChromaPairs SubsampleYuv444PairsRow(ChromaMean mean)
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
