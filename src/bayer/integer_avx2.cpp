// The AVX2 rows of the integer demosaics: the 2x2 demosaic of a Bayer row into Y, U and V planes, and
// the chroma means of those planes into U Y0 V Y1 pairs, 16 pairs a step. Each getter answers nullptr
// where the processor lacks the instructions.
#include "bayer/demosaic_avx2.h"

#include "bayer/raw8_integer.h"
#include "bayer/vector_window.h"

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

}  // namespace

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
