// The AVX2 row of the 3x3 interpolation of 8-bit Bayer rows into 3-byte pixels.
#include "bayer/demosaic_avx2.h"
#include "core/vector_helpers.h"

namespace zlv {
namespace {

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
    return StepsToEnd<32>(1, width - 1, step);
}

}  // namespace

VectorDemosaicRow3x3 DemosaicRow3x3To3Bytes() { return CpuHasAvx2() ? DemosaicRow3x3To3BytesAvx2 : nullptr; }

}  // namespace zlv
