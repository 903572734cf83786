// The packers of decoded runs: the plain ones for every code, and AVX2 ones 32 pixels a step.
#include "core/pack_row.h"

#include <immintrin.h>

#include <array>
#include <utility>

#include "core/vector_helpers.h"

namespace zlv {
namespace {

template <size_t... Codes>
constexpr auto MakePlainPackers(std::index_sequence<Codes...>)
{
    return std::array<PackRun, sizeof...(Codes)>{PackRunPlain<static_cast<uint32_t>(Codes)>...};
}
constexpr std::array<PackRun, kOutputFormatCount> kPlainPackers =
    MakePlainPackers(std::make_index_sequence<kOutputFormatCount>{});

ZLV_AVX2_INLINE __m256i Load(const uint8_t* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }
ZLV_AVX2_INLINE void Store(uint8_t* p, __m256i v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v); }

// The 32 bytes of v as 16-bit words, in two vectors of 16.
ZLV_AVX2_INLINE void StoreWidened(uint8_t* out, __m256i v)
{
    Store(out, _mm256_cvtepu8_epi16(_mm256_castsi256_si128(v)));
    Store(out + 32, _mm256_cvtepu8_epi16(_mm256_extracti128_si256(v, 1)));
}

ZLV_AVX2_INLINE __m256i Times(__m256i x, int32_t w) { return _mm256_mullo_epi16(x, _mm256_set1_epi16(static_cast<short>(w))); }

// k.red r + k.green g + k.blue b + 128 in 16-bit lanes.
ZLV_AVX2_INLINE __m256i WeighStudio(const StudioWeights& k, __m256i r, __m256i g, __m256i b)
{
    return _mm256_add_epi16(_mm256_add_epi16(Times(r, k.red), Times(g, k.green)),
                            _mm256_add_epi16(Times(b, k.blue), _mm256_set1_epi16(128)));
}

// Each studio sum of bytes fits 16 lanes: luma unsigned (at most 56228), chroma signed (|sum| below 2^15).
constexpr bool FitsLanes(const StudioWeights& k, bool isSigned)
{
    const int32_t pos = 255 * ((k.red > 0 ? k.red : 0) + (k.green > 0 ? k.green : 0) + (k.blue > 0 ? k.blue : 0));
    const int32_t neg = 255 * ((k.red < 0 ? k.red : 0) + (k.green < 0 ? k.green : 0) + (k.blue < 0 ? k.blue : 0));
    return isSigned ? pos + 128 <= 32767 && neg + 128 >= -32768 : neg == 0 && pos + 128 <= 65535;
}
static_assert(FitsLanes(kStudioY, false) && FitsLanes(kStudioCb, true) && FitsLanes(kStudioCr, true),
              "the studio weights must fit the vector YUV 4:2:2 groups");

// Eight YUV 4:2:2 groups from 16 pixels, their channels in 16-bit lanes in pixel order.
ZLV_AVX2_INLINE __m256i Yuv422Groups(__m256i r, __m256i g, __m256i b)
{
    const __m256i y = _mm256_add_epi16(_mm256_srli_epi16(WeighStudio(kStudioY, r, g, b), 8), _mm256_set1_epi16(16));
    const __m256i cb = _mm256_srai_epi16(WeighStudio(kStudioCb, r, g, b), 8);
    const __m256i cr = _mm256_srai_epi16(WeighStudio(kStudioCr, r, g, b), 8);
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
    StepsToEnd<32>(0, n, [&](size_t i) ZLV_AVX2_STEP {
        PackStep<Code>(out + i * kBytes, Load(r + i), Load(g + i), Load(b + i));
    });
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
