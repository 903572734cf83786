// The AVX2 rows of the 3x3 interpolation of 8-bit Bayer rows: two rows of 8-bit pixels at a time, and
// one row into three planes for the output stage.
#include <array>
#include <utility>

#include "bayer/demosaic_avx2.h"
#include "core/pack_step_avx2.h"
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

// The own-colour, green and other planes of the 32 pixels from x (x odd) of the row at `m`, between rows
// `u` and `d` read at the same x; `OwnFirst`: pixel x is the row's own-colour site.
template <bool OwnFirst>
ZLV_AVX2_INLINE SiteWords Interpolate3x3Step(const PairColumns& u, const PairColumns& m, const PairColumns& d)
{
    const Around atFirst{u.before, u.first, u.second, m.before, m.first, m.second, d.before, d.first, d.second};
    const Around atSecond{u.first, u.second, u.after, m.first, m.second, m.after, d.first, d.second, d.after};
    const SiteWords p = OwnFirst ? OwnColourSite(atFirst) : GreenSite(atFirst);
    const SiteWords q = OwnFirst ? GreenSite(atSecond) : OwnColourSite(atSecond);
    return {Interleaved(p.own, q.own), Interleaved(p.green, q.green), Interleaved(p.other, q.other)};
}

// 32 pixels of 8-bit output `Code` from the planes of a row whose own colour is red (`RedRow`) or blue.
template <uint32_t Code, bool RedRow>
ZLV_AVX2_INLINE void StoreBytes(uint8_t* out, const SiteWords& s)
{
    PackStep<Code>(out, RedRow ? s.own : s.other, s.green, RedRow ? s.other : s.own);
}

// Steps read columns x - 1 to x + 32 of the four rows and give pixels x to x + 31 of both output rows, all
// inside 1..width-2; a last step aligned to the end (at an odd x again, width being even) overlaps pixels
// already done. The second row has the other colour, whose sites sit in the other columns; the rows it
// shares with the first are read once.
template <uint32_t Code, bool RedRow, bool OwnFirst>
ZLV_AVX2 void DemosaicRows3x3ToBytesSteps(uint8_t* out, uint8_t* outBelow, const uint8_t* up, const uint8_t* mid,
                                          const uint8_t* down, const uint8_t* below, size_t width)
{
    constexpr size_t kBytes = BytesPerOutputPixel(Code);
    StepsToEnd<32>(1, width - 1, [&](size_t x) ZLV_AVX2_STEP {
        const PairColumns r0 = PairColumnsOf(up, x), r1 = PairColumnsOf(mid, x), r2 = PairColumnsOf(down, x),
                          r3 = PairColumnsOf(below, x);
        StoreBytes<Code, RedRow>(out + kBytes * x, Interpolate3x3Step<OwnFirst>(r0, r1, r2));
        StoreBytes<Code, !RedRow>(outBelow + kBytes * x, Interpolate3x3Step<!OwnFirst>(r1, r2, r3));
    });
}

template <uint32_t Code>
ZLV_AVX2 size_t DemosaicRows3x3ToBytesAvx2(uint8_t* out, uint8_t* outBelow, const uint8_t* up, const uint8_t* mid,
                                           const uint8_t* down, const uint8_t* below, size_t width, bool redRow,
                                           bool ownFirst)
{
    if (width < 34) return 1;
    if (redRow) {
        if (ownFirst)
            DemosaicRows3x3ToBytesSteps<Code, true, true>(out, outBelow, up, mid, down, below, width);
        else
            DemosaicRows3x3ToBytesSteps<Code, true, false>(out, outBelow, up, mid, down, below, width);
    } else {
        if (ownFirst)
            DemosaicRows3x3ToBytesSteps<Code, false, true>(out, outBelow, up, mid, down, below, width);
        else
            DemosaicRows3x3ToBytesSteps<Code, false, false>(out, outBelow, up, mid, down, below, width);
    }
    return width - 1;
}

// The rows of every pixel code of 8-bit channels: mono, three or four channels.
constexpr bool HasRows3x3ToBytes(uint32_t code) { return IsPixelOutput(code) && kOutputFormats[code].bits == 8; }

template <uint32_t... Codes>
constexpr auto MakeRows3x3ToBytes(std::integer_sequence<uint32_t, Codes...>)
{
    return std::array<VectorDemosaicRows3x3, sizeof...(Codes)>{
        (HasRows3x3ToBytes(Codes) ? DemosaicRows3x3ToBytesAvx2<HasRows3x3ToBytes(Codes) ? Codes : uint32_t{OutputBgr8}>
                                  : nullptr)...};
}
constexpr std::array<VectorDemosaicRows3x3, kOutputFormatCount> kRows3x3ToBytes =
    MakeRows3x3ToBytes(std::make_integer_sequence<uint32_t, kOutputFormatCount>{});

template <bool OwnFirst>
ZLV_AVX2 void DecodeRow3x3Steps(uint8_t* r, uint8_t* g, uint8_t* b, const uint8_t* up, const uint8_t* mid,
                                const uint8_t* down, size_t x, size_t n, bool redRow)
{
    uint8_t* own = redRow ? r : b;
    uint8_t* other = redRow ? b : r;
    // The steps as for 3-byte pixels, over [x, x + n) of one row.
    StepsToEnd<32>(x, x + n, [&](size_t at) ZLV_AVX2_STEP {
        const SiteWords s =
            Interpolate3x3Step<OwnFirst>(PairColumnsOf(up, at), PairColumnsOf(mid, at), PairColumnsOf(down, at));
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

VectorDemosaicRows3x3 DemosaicRows3x3ToBytes(uint32_t code)
{
    return CpuHasAvx2() && code < kOutputFormatCount ? kRows3x3ToBytes[code] : nullptr;
}

VectorDecodeRow3x3 DecodeRow3x3() { return CpuHasAvx2() ? DecodeRow3x3Avx2 : nullptr; }

}  // namespace zlv
