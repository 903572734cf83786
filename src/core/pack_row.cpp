// The packers of decoded runs: the plain ones for every code, and AVX2 ones 32 pixels a step.
#include "core/pack_row.h"

#include <immintrin.h>

#include <array>
#include <utility>

#include "core/cpu.h"

namespace zlv {
namespace {

#define ZLV_AVX2 __attribute__((target("avx2")))
#define ZLV_AVX2_INLINE __attribute__((target("avx2"), always_inline)) inline

template <size_t... Codes>
constexpr auto MakePlainPackers(std::index_sequence<Codes...>)
{
    return std::array<PackRun, sizeof...(Codes)>{PackRunPlain<static_cast<uint32_t>(Codes)>...};
}
constexpr std::array<PackRun, kOutputFormatCount> kPlainPackers =
    MakePlainPackers(std::make_index_sequence<kOutputFormatCount>{});

// Byte shuffles work within a 128-bit lane; every mask here is the same in both lanes.
struct LaneMask {
    alignas(32) int8_t bytes[32];
};

// Chunk `chunk` (16 bytes) of 16 three-byte pixels, filled with the bytes of plane `plane`.
constexpr LaneMask ScatterMask(int plane, int chunk)
{
    LaneMask m{};
    for (int j = 0; j < 16; ++j) {
        const int byte = 16 * chunk + j;
        m.bytes[j] = m.bytes[j + 16] = static_cast<int8_t>(byte % 3 == plane ? byte / 3 : -128);
    }
    return m;
}
constexpr LaneMask kScatter[3][3] = {
    {ScatterMask(0, 0), ScatterMask(0, 1), ScatterMask(0, 2)},
    {ScatterMask(1, 0), ScatterMask(1, 1), ScatterMask(1, 2)},
    {ScatterMask(2, 0), ScatterMask(2, 1), ScatterMask(2, 2)},
};

ZLV_AVX2_INLINE __m256i Load(const uint8_t* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }
ZLV_AVX2_INLINE void Store(uint8_t* p, __m256i v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v); }
ZLV_AVX2_INLINE __m256i MaskOf(const LaneMask& m) { return _mm256_load_si256(reinterpret_cast<const __m256i*>(m.bytes)); }

// Three planes of 32 bytes into the 96 bytes of 32 three-byte pixels, in memory order.
ZLV_AVX2_INLINE void Interleave3(__m256i p0, __m256i p1, __m256i p2, __m256i (&out)[3])
{
    __m256i chunk[3];
    for (int k = 0; k < 3; ++k)
        chunk[k] = _mm256_or_si256(_mm256_or_si256(_mm256_shuffle_epi8(p0, MaskOf(kScatter[0][k])),
                                                   _mm256_shuffle_epi8(p1, MaskOf(kScatter[1][k]))),
                                   _mm256_shuffle_epi8(p2, MaskOf(kScatter[2][k])));
    // Lane 0 of the chunks holds pixels 0-15 (bytes 0-47), lane 1 pixels 16-31.
    out[0] = _mm256_permute2x128_si256(chunk[0], chunk[1], 0x20);
    out[1] = _mm256_permute2x128_si256(chunk[2], chunk[0], 0x30);
    out[2] = _mm256_permute2x128_si256(chunk[1], chunk[2], 0x31);
}

// Three planes of 32 bytes into 32 four-byte pixels with a zero fourth byte, eight pixels a vector.
ZLV_AVX2_INLINE void Interleave4(__m256i p0, __m256i p1, __m256i p2, __m256i (&out)[4])
{
    // Quarters 0 2 1 3, so that the in-lane unpacks give pixels in order.
    p0 = _mm256_permute4x64_epi64(p0, 0xD8);
    p1 = _mm256_permute4x64_epi64(p1, 0xD8);
    p2 = _mm256_permute4x64_epi64(p2, 0xD8);
    const __m256i zero = _mm256_setzero_si256();
    const __m256i pairsLow = _mm256_unpacklo_epi8(p0, p1), pairsHigh = _mm256_unpackhi_epi8(p0, p1);
    const __m256i lastLow = _mm256_unpacklo_epi8(p2, zero), lastHigh = _mm256_unpackhi_epi8(p2, zero);
    // Lane 0 of a holds pixels 0-3 and lane 1 pixels 8-11; b holds 4-7 and 12-15 (16 on for the high half).
    const __m256i a0 = _mm256_unpacklo_epi16(pairsLow, lastLow), b0 = _mm256_unpackhi_epi16(pairsLow, lastLow);
    const __m256i a1 = _mm256_unpacklo_epi16(pairsHigh, lastHigh), b1 = _mm256_unpackhi_epi16(pairsHigh, lastHigh);
    out[0] = _mm256_permute2x128_si256(a0, b0, 0x20);
    out[1] = _mm256_permute2x128_si256(a0, b0, 0x31);
    out[2] = _mm256_permute2x128_si256(a1, b1, 0x20);
    out[3] = _mm256_permute2x128_si256(a1, b1, 0x31);
}

// (77 R + 150 G + 29 B) >> 8, or (54 R + 184 G + 18 B + 128) >> 8, of 32 pixels: red and blue weighed
// together by one multiply-add of byte pairs, every sum within 16 unsigned bits (at most 65408).
template <bool Bt709>
ZLV_AVX2_INLINE __m256i Luma32(__m256i r, __m256i g, __m256i b)
{
    const __m256i redBlue = _mm256_set1_epi16(Bt709 ? (18 << 8 | 54) : (29 << 8 | 77));
    const __m256i green = _mm256_set1_epi16(Bt709 ? 184 : 150);
    const __m256i round = _mm256_set1_epi16(Bt709 ? 128 : 0);
    const __m256i zero = _mm256_setzero_si256();
    const __m256i lo = _mm256_srli_epi16(
        _mm256_add_epi16(_mm256_add_epi16(_mm256_maddubs_epi16(_mm256_unpacklo_epi8(r, b), redBlue),
                                          _mm256_mullo_epi16(_mm256_unpacklo_epi8(g, zero), green)),
                         round),
        8);
    const __m256i hi = _mm256_srli_epi16(
        _mm256_add_epi16(_mm256_add_epi16(_mm256_maddubs_epi16(_mm256_unpackhi_epi8(r, b), redBlue),
                                          _mm256_mullo_epi16(_mm256_unpackhi_epi8(g, zero), green)),
                         round),
        8);
    return _mm256_packus_epi16(lo, hi);
}

// The 32 bytes of v as 16-bit words, in two vectors of 16.
ZLV_AVX2_INLINE void StoreWidened(uint8_t* out, __m256i v)
{
    Store(out, _mm256_cvtepu8_epi16(_mm256_castsi256_si128(v)));
    Store(out + 32, _mm256_cvtepu8_epi16(_mm256_extracti128_si256(v, 1)));
}

// Stores `fresh` where `keep` has no byte set, and leaves the bytes of `keep` as the destination holds them.
ZLV_AVX2_INLINE void StoreKeeping(uint8_t* out, __m256i fresh, __m256i keep)
{
    Store(out, _mm256_blendv_epi8(fresh, Load(out), keep));
}

ZLV_AVX2_INLINE __m256i Weigh(__m256i x, short k) { return _mm256_mullo_epi16(x, _mm256_set1_epi16(k)); }

// Eight YUV 4:2:2 groups from 16 pixels, their channels in 16-bit lanes in pixel order.
ZLV_AVX2_INLINE __m256i Yuv422Groups(__m256i r, __m256i g, __m256i b)
{
    const __m256i round = _mm256_set1_epi16(128);
    // Luma within 16 unsigned bits (at most 56228); chroma within 16 signed bits (|sum| at most 28688).
    const __m256i y = _mm256_add_epi16(
        _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(Weigh(r, 66), Weigh(g, 129)),
                                           _mm256_add_epi16(Weigh(b, 25), round)),
                          8),
        _mm256_set1_epi16(16));
    const __m256i cb = _mm256_srai_epi16(
        _mm256_add_epi16(_mm256_sub_epi16(Weigh(b, 112), _mm256_add_epi16(Weigh(r, 38), Weigh(g, 74))), round), 8);
    const __m256i cr = _mm256_srai_epi16(
        _mm256_add_epi16(_mm256_sub_epi16(Weigh(r, 112), _mm256_add_epi16(Weigh(g, 94), Weigh(b, 18))), round), 8);
    // Each chroma is (c0 + 128 + c1 + 128) >> 1, a pair's sum taken by one multiply-add.
    const __m256i ones = _mm256_set1_epi16(1), offset = _mm256_set1_epi32(256);
    const __m256i u = _mm256_srli_epi32(_mm256_add_epi32(_mm256_madd_epi16(cb, ones), offset), 1);
    const __m256i v = _mm256_srli_epi32(_mm256_add_epi32(_mm256_madd_epi16(cr, ones), offset), 1);
    // A pair's lumas, both below 256, sit in the low bytes of its two words: shifted by 8, they are Y0 and Y1.
    return _mm256_or_si256(_mm256_or_si256(u, _mm256_slli_epi32(v, 16)), _mm256_slli_epi32(y, 8));
}

// 32 pixels of output `Code` from 32 bytes of each plane.
template <uint32_t Code>
ZLV_AVX2_INLINE void PackStep(uint8_t* out, __m256i r, __m256i g, __m256i b)
{
    constexpr OutputFormat f = kOutputFormats[Code];
    if constexpr (Code == OutputYuv422) {
        Store(out, Yuv422Groups(_mm256_cvtepu8_epi16(_mm256_castsi256_si128(r)),
                                _mm256_cvtepu8_epi16(_mm256_castsi256_si128(g)),
                                _mm256_cvtepu8_epi16(_mm256_castsi256_si128(b))));
        Store(out + 32, Yuv422Groups(_mm256_cvtepu8_epi16(_mm256_extracti128_si256(r, 1)),
                                     _mm256_cvtepu8_epi16(_mm256_extracti128_si256(g, 1)),
                                     _mm256_cvtepu8_epi16(_mm256_extracti128_si256(b, 1))));
    } else if constexpr (f.channels == 1) {
        const __m256i luma = Luma32<f.luma == Luma::Bt709>(r, g, b);
        if constexpr (f.bits == 8)
            Store(out, luma);
        else
            StoreWidened(out, luma);  // an 8-bit luma in a word is not scaled
    } else {
        const __m256i first = f.rgbOrder ? r : b, last = f.rgbOrder ? b : r;
        if constexpr (f.channels == 3) {
            __m256i pixels[3];
            Interleave3(first, g, last, pixels);
            for (int k = 0; k < 3; ++k) {
                if constexpr (f.bits == 8)
                    Store(out + 32 * k, pixels[k]);
                else
                    StoreWidened(out + 64 * k, pixels[k]);  // 8-bit channels in words keep their values
            }
        } else {
            __m256i pixels[4];
            Interleave4(first, g, last, pixels);
            if constexpr (f.bits == 8) {
                const __m256i keep = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
                for (int k = 0; k < 4; ++k) StoreKeeping(out + 32 * k, pixels[k], keep);
            } else {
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

// Steps of 32 pixels, the last moved back to end at n (it rewrites pixels already done with the same
// bytes); a run shorter than one step is left to the plain packer.
template <uint32_t Code>
ZLV_AVX2 void PackRunAvx2(uint8_t* out, const uint8_t* r, const uint8_t* g, const uint8_t* b, size_t n)
{
    if (n < 32) {
        PackRunPlain<Code>(out, r, g, b, n);
        return;
    }
    constexpr size_t kBytes = Code == OutputYuv422 ? 2 : BytesPerOutputPixel(Code);
    auto step = [&](size_t i) ZLV_AVX2 { PackStep<Code>(out + i * kBytes, Load(r + i), Load(g + i), Load(b + i)); };
    size_t i = 0;
    for (; i + 32 <= n; i += 32) step(i);
    if (i < n) step(n - 32);
}

template <size_t... Codes>
constexpr auto MakeVectorPackers(std::index_sequence<Codes...>)
{
    return std::array<PackRun, sizeof...(Codes)>{PackRunAvx2<static_cast<uint32_t>(Codes)>...};
}
constexpr std::array<PackRun, kOutputFormatCount> kVectorPackers =
    MakeVectorPackers(std::make_index_sequence<kOutputFormatCount>{});

}  // namespace

PackRun SelectPlainPackRun(uint32_t code) { return code < kOutputFormatCount ? kPlainPackers[code] : nullptr; }

PackRun SelectPackRun(uint32_t code)
{
    if (code >= kOutputFormatCount) return nullptr;
    return CpuHasAvx2() ? kVectorPackers[code] : kPlainPackers[code];
}

}  // namespace zlv
