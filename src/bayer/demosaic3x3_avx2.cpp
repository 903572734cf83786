// The AVX2 rows of the 3x3 interpolation of 8-bit Bayer rows: 3-byte pixels directly, and three planes
// for the output stage.
#include "bayer/demosaic_avx2.h"
#include "core/vector_helpers.h"

namespace zlv {
namespace {

// A step is 16 pixel pairs from x (x odd). Each row is read at x - 1 and at x + 1, and every 16-bit word
// of the two loads holds four columns of one pair: with c the pair's first pixel, columns c - 1 and c in
// the word at x - 1, c + 1 and c + 2 in the word at x + 1. Each site kind is then computed once per pair
// in 16-bit lanes, never for the pixel of the other kind.
struct PairColumns {
    __m256i before, first, second, after;  // columns c - 1, c, c + 1, c + 2 of each pair, as words
};

ZLV_AVX2_INLINE PairColumns PairColumnsOf(const uint8_t* row, size_t x)
{
    const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + x - 1));
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + x + 1));
    const __m256i low = _mm256_set1_epi16(0x00FF);
    return {_mm256_and_si256(a, low), _mm256_srli_epi16(a, 8), _mm256_and_si256(b, low), _mm256_srli_epi16(b, 8)};
}

// The three channels of one site per pair, below 256 in 16-bit lanes.
struct SiteWords {
    __m256i own, green, other;
};

// The three columns around a site, in the rows above, at and below it.
struct Around {
    __m256i ul, uc, ur, ml, mc, mr, dl, dc, dr;
};

// The plain rule's two site kinds: own C, (L + R + T + B) >> 2, corners >> 2; and (L + R) >> 1,
// (2C + BL + TR) >> 2, (T + B) >> 1. The sums are grouped so that the two kinds of a pair share them.
ZLV_AVX2_INLINE SiteWords OwnColourSite(const Around& n)
{
    using V = __m256i;
    const V cross = _mm256_add_epi16(_mm256_add_epi16(n.ml, n.mr), _mm256_add_epi16(n.uc, n.dc));
    const V corners = _mm256_add_epi16(_mm256_add_epi16(n.ul, n.dl), _mm256_add_epi16(n.ur, n.dr));
    return {n.mc, _mm256_srli_epi16(cross, 2), _mm256_srli_epi16(corners, 2)};
}

ZLV_AVX2_INLINE SiteWords GreenSite(const Around& n)
{
    const __m256i green = _mm256_add_epi16(_mm256_add_epi16(n.mc, n.mc), _mm256_add_epi16(n.dl, n.ur));
    return {_mm256_srli_epi16(_mm256_add_epi16(n.ml, n.mr), 1), _mm256_srli_epi16(green, 2),
            _mm256_srli_epi16(_mm256_add_epi16(n.uc, n.dc), 1)};
}

// The pairs' two pixels as bytes 2j and 2j + 1 of a plane.
ZLV_AVX2_INLINE __m256i Interleaved(__m256i first, __m256i second)
{
    return _mm256_or_si256(first, _mm256_slli_epi16(second, 8));
}

// The own-colour, green and other planes of the 32 pixels from x (x odd); `OwnFirst`: pixel x is the
// row's own-colour site.
template <bool OwnFirst>
ZLV_AVX2_INLINE SiteWords Interpolate3x3Step(const uint8_t* up, const uint8_t* mid, const uint8_t* down, size_t x)
{
    const PairColumns u = PairColumnsOf(up, x), m = PairColumnsOf(mid, x), d = PairColumnsOf(down, x);
    const Around atFirst{u.before, u.first, u.second, m.before, m.first, m.second, d.before, d.first, d.second};
    const Around atSecond{u.first, u.second, u.after, m.first, m.second, m.after, d.first, d.second, d.after};
    const SiteWords p = OwnFirst ? OwnColourSite(atFirst) : GreenSite(atFirst);
    const SiteWords q = OwnFirst ? GreenSite(atSecond) : OwnColourSite(atSecond);
    return {Interleaved(p.own, q.own), Interleaved(p.green, q.green), Interleaved(p.other, q.other)};
}

// Steps read columns x - 1 to x + 32 and give pixels x to x + 31, all inside [first, end) (first odd,
// end - first even and at least 32); a last step aligned to the end, at an odd x again, overlaps pixels
// already done.
template <bool OwnFirst, class Put>
ZLV_AVX2_INLINE void Interpolate3x3Steps(const uint8_t* up, const uint8_t* mid, const uint8_t* down, size_t first,
                                          size_t end, const Put& put)
{
    StepsToEnd<32>(first, end, [&](size_t x) ZLV_AVX2_STEP { put(x, Interpolate3x3Step<OwnFirst>(up, mid, down, x)); });
}

template <bool OwnFirst>
ZLV_AVX2 void DemosaicRow3x3To3BytesSteps(uint8_t* out, const uint8_t* up, const uint8_t* mid, const uint8_t* down,
                                          size_t width, bool ownLeads)
{
    Interpolate3x3Steps<OwnFirst>(up, mid, down, 1, width - 1, [&](size_t x, const SiteWords& s) ZLV_AVX2_STEP {
        if (ownLeads)
            StoreInterleaved3(out + 3 * x, s.own, s.green, s.other);
        else
            StoreInterleaved3(out + 3 * x, s.other, s.green, s.own);
    });
}

ZLV_AVX2 size_t DemosaicRow3x3To3BytesAvx2(uint8_t* out, const uint8_t* up, const uint8_t* mid, const uint8_t* down,
                                           size_t width, bool redRow, bool ownFirst, bool rgbOrder)
{
    if (width < 34) return 1;
    // Red is the row's own colour in a red row; the output order decides which colour leads.
    const bool ownLeads = redRow == rgbOrder;
    if (ownFirst)
        DemosaicRow3x3To3BytesSteps<true>(out, up, mid, down, width, ownLeads);
    else
        DemosaicRow3x3To3BytesSteps<false>(out, up, mid, down, width, ownLeads);
    return width - 1;
}

template <bool OwnFirst>
ZLV_AVX2 void DecodeRow3x3Steps(uint8_t* r, uint8_t* g, uint8_t* b, const uint8_t* up, const uint8_t* mid,
                                const uint8_t* down, size_t x, size_t n, bool redRow)
{
    uint8_t* own = redRow ? r : b;
    uint8_t* other = redRow ? b : r;
    Interpolate3x3Steps<OwnFirst>(up, mid, down, x, x + n, [&](size_t at, const SiteWords& s) ZLV_AVX2_STEP {
        const size_t i = at - x;
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(own + i), s.own);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(g + i), s.green);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(other + i), s.other);
    });
}

ZLV_AVX2 void DecodeRow3x3Avx2(uint8_t* r, uint8_t* g, uint8_t* b, const uint8_t* up, const uint8_t* mid,
                               const uint8_t* down, size_t x, size_t n, bool redRow, bool ownFirst)
{
    if (ownFirst)
        DecodeRow3x3Steps<true>(r, g, b, up, mid, down, x, n, redRow);
    else
        DecodeRow3x3Steps<false>(r, g, b, up, mid, down, x, n, redRow);
}

}  // namespace

VectorDemosaicRow3x3 DemosaicRow3x3To3Bytes() { return CpuHasAvx2() ? DemosaicRow3x3To3BytesAvx2 : nullptr; }

VectorDecodeRow3x3 DecodeRow3x3() { return CpuHasAvx2() ? DecodeRow3x3Avx2 : nullptr; }

}  // namespace zlv
