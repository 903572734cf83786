// x86 vector rows, chosen at run time; each getter answers nullptr where the processor lacks the
// instructions, and the caller then runs the plain rule alone.
#include "core/vector_rows.h"

#include <immintrin.h>

#include "core/cpu.h"

namespace zlv {
namespace {

#define ZLV_SSSE3 __attribute__((target("ssse3")))
#define ZLV_AVX2 __attribute__((target("avx2")))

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

// Interleaves three planes of 32 bytes (two lanes of 16 pixels) into 96 bytes of 3-byte pixels.
ZLV_AVX2 inline void StoreInterleaved3(uint8_t* out, __m256i p0, __m256i p1, __m256i p2)
{
    __m256i chunk[3];
    for (int k = 0; k < 3; ++k)
        chunk[k] = _mm256_or_si256(_mm256_or_si256(_mm256_shuffle_epi8(p0, Mask(kScatter[0][k])),
                                                   _mm256_shuffle_epi8(p1, Mask(kScatter[1][k]))),
                                   _mm256_shuffle_epi8(p2, Mask(kScatter[2][k])));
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

ZLV_AVX2 inline __m256i WeightedSum16(__m256i r, __m256i g, __m256i b, __m256i wr, __m256i wg, __m256i wb,
                                       __m256i round)
{
    const __m256i sum = _mm256_add_epi16(_mm256_add_epi16(_mm256_mullo_epi16(r, wr), _mm256_mullo_epi16(g, wg)),
                                         _mm256_add_epi16(_mm256_mullo_epi16(b, wb), round));
    return _mm256_srli_epi16(sum, 8);
}

// (77 R + 150 G + 29 B) >> 8, or (54 R + 184 G + 18 B + 128) >> 8: every sum fits 16 unsigned bits.
template <unsigned Red, bool Bt709>
ZLV_AVX2 size_t Luma3Avx2(uint8_t* out, const uint8_t* in, size_t count)
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i wr = _mm256_set1_epi16(Bt709 ? 54 : 77), wg = _mm256_set1_epi16(Bt709 ? 184 : 150),
                  wb = _mm256_set1_epi16(Bt709 ? 18 : 29), round = _mm256_set1_epi16(Bt709 ? 128 : 0);
    size_t i = 0;
    for (; i + 32 <= count; i += 32) {
        const uint8_t* p = in + 3 * i;
        const __m256i c0 = LoadLanes(p, p + 48), c1 = LoadLanes(p + 16, p + 64), c2 = LoadLanes(p + 32, p + 80);
        const __m256i r = Gather(Red, c0, c1, c2), g = Gather(1, c0, c1, c2), b = Gather(2 - Red, c0, c1, c2);
        const __m256i lo = WeightedSum16(_mm256_unpacklo_epi8(r, zero), _mm256_unpacklo_epi8(g, zero),
                                         _mm256_unpacklo_epi8(b, zero), wr, wg, wb, round);
        const __m256i hi = WeightedSum16(_mm256_unpackhi_epi8(r, zero), _mm256_unpackhi_epi8(g, zero),
                                         _mm256_unpackhi_epi8(b, zero), wr, wg, wb, round);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), _mm256_packus_epi16(lo, hi));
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

// The window's first colour, green and second colour of 32 pixels from x (x even): even k takes
// first A[x+k], green (A[x+k+1] + B[x+k]) / 2, second B[x+k+1]; odd k takes first A[x+k+1], green
// (A[x+k] + B[x+k+1]) / 2, second B[x+k].
struct Window32 {
    __m256i first, green, second;
};

ZLV_AVX2 inline Window32 LoadWindow32(const uint8_t* a, const uint8_t* b, size_t x)
{
    const __m256i odd = _mm256_set1_epi16(static_cast<short>(0xFF00));
    const __m256i a0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + x));
    const __m256i a1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + x + 1));
    const __m256i b0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + x));
    const __m256i b1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + x + 1));
    return {_mm256_blendv_epi8(a0, a1, odd), _mm256_blendv_epi8(FloorAverage(a1, b0), FloorAverage(a0, b1), odd),
            _mm256_blendv_epi8(b1, b0, odd)};
}

// Steps of 32 pixels while the window stays left of column width-1 and clear of the last pixel.
ZLV_AVX2 size_t DemosaicRow2x2To3BytesAvx2(uint8_t* out, const uint8_t* a, const uint8_t* b, size_t width,
                                           bool firstLeads)
{
    size_t x = 0;
    for (; x + 34 <= width; x += 32) {
        const Window32 w = LoadWindow32(a, b, x);
        if (firstLeads)
            StoreInterleaved3(out + 3 * x, w.first, w.green, w.second);
        else
            StoreInterleaved3(out + 3 * x, w.second, w.green, w.first);
    }
    return x;
}

// Luma bytes; `firstLeads` means the window's first colour is blue.
template <bool Bt709>
ZLV_AVX2 size_t DemosaicRow2x2ToLumaAvx2(uint8_t* out, const uint8_t* a, const uint8_t* b, size_t width,
                                         bool firstLeads)
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i wr = _mm256_set1_epi16(Bt709 ? 54 : 77), wg = _mm256_set1_epi16(Bt709 ? 184 : 150),
                  wb = _mm256_set1_epi16(Bt709 ? 18 : 29), round = _mm256_set1_epi16(Bt709 ? 128 : 0);
    size_t x = 0;
    for (; x + 34 <= width; x += 32) {
        const Window32 w = LoadWindow32(a, b, x);
        const __m256i r = firstLeads ? w.second : w.first;
        const __m256i blue = firstLeads ? w.first : w.second;
        const __m256i lo = WeightedSum16(_mm256_unpacklo_epi8(r, zero), _mm256_unpacklo_epi8(w.green, zero),
                                         _mm256_unpacklo_epi8(blue, zero), wr, wg, wb, round);
        const __m256i hi = WeightedSum16(_mm256_unpackhi_epi8(r, zero), _mm256_unpackhi_epi8(w.green, zero),
                                         _mm256_unpackhi_epi8(blue, zero), wr, wg, wb, round);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x), _mm256_packus_epi16(lo, hi));
    }
    return x;
}

}  // namespace

VectorSpan SwapRedBlue3Span() { return CpuHasSsse3() ? SwapRedBlue3Ssse3 : nullptr; }

VectorSpan Luma3Span(unsigned red, bool bt709)
{
    if (!CpuHasAvx2()) return nullptr;
    if (red == 0) return bt709 ? Luma3Avx2<0, true> : Luma3Avx2<0, false>;
    return bt709 ? Luma3Avx2<2, true> : Luma3Avx2<2, false>;
}

VectorSpan Grey3Span() { return CpuHasAvx2() ? Grey3Avx2 : nullptr; }

VectorDemosaicRow DemosaicRow2x2To3Bytes() { return CpuHasAvx2() ? DemosaicRow2x2To3BytesAvx2 : nullptr; }

VectorDemosaicRow DemosaicRow2x2ToLuma(bool bt709)
{
    if (!CpuHasAvx2()) return nullptr;
    return bt709 ? DemosaicRow2x2ToLumaAvx2<true> : DemosaicRow2x2ToLumaAvx2<false>;
}

}  // namespace zlv
