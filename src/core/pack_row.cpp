// The packers of decoded runs: the plain ones for every code, and AVX2 ones 32 pixels a step through the
// vector writer.
#include "core/pack_row.h"

#include <immintrin.h>

#include <array>
#include <cstring>
#include <utility>

#include "core/pack_step_avx2.h"
#include "core/vector_helpers.h"

namespace zlv {
namespace {

ZLV_AVX2_INLINE __m256i Load(const uint8_t* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }

// Steps of 32 pixels, the last moved back to end at n (it rewrites pixels already done with the same
// bytes); a run shorter than one step is left to the plain packer.
template <uint32_t Code>
ZLV_AVX2 void PackRunAvx2(uint8_t* out, const uint8_t* r, const uint8_t* g, const uint8_t* b, size_t n)
{
    if (n < 32) {
        PackRunPlain<Code>(out, r, g, b, n);
        return;
    }
    constexpr size_t kBytes = BytesPerOutputPixel(Code);  // two for a YUV 4:2:2 pixel
    constexpr OutputFormat f = kOutputFormats[Code];
    if constexpr (f.channels == 1 && f.bits == 8) {
        // A grey run's luma is the grey itself.
        if (r == g && g == b) {
            std::memcpy(out, r, n);
            return;
        }
    }
    StepsToEnd<32>(0, n, [&](size_t i) ZLV_AVX2_STEP {
        if constexpr (f.channels == 4) HintKeptStepAhead<kBytes>(out, i, n);  // the stores read the destination back
        PackStep<Code>(out + i * kBytes, Load(r + i), Load(g + i), Load(b + i));
    });
}

// The packers of every code, by their plain and vector forms.
template <uint32_t Code>
struct PlainPacker {
    static constexpr PackRun kRun = PackRunPlain<Code>;
};
template <uint32_t Code>
struct VectorPacker {
    static constexpr PackRun kRun = PackRunAvx2<Code>;
};

template <template <uint32_t> class Packer, size_t... Codes>
constexpr std::array<PackRun, sizeof...(Codes)> MakePackers(std::index_sequence<Codes...>)
{
    return {Packer<static_cast<uint32_t>(Codes)>::kRun...};
}
constexpr auto kPlainPackers = MakePackers<PlainPacker>(std::make_index_sequence<kOutputFormatCount>{});
constexpr auto kVectorPackers = MakePackers<VectorPacker>(std::make_index_sequence<kOutputFormatCount>{});

// Runs of 16-bit channels. The byte outputs of colour reduce each channel (its dropped bits shifted
// out, which leaves at most 255) to bytes and pack 32 pixels a step as the 8-bit runs do; the others
// take 16 pixels a step. Luma weighs the whole channels in 32-bit lanes, as the plain rule does.
ZLV_AVX2_INLINE __m256i Load16(const uint16_t* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }

template <unsigned Drop>
ZLV_AVX2_INLINE __m256i Bytes32(const uint16_t* p)
{
    return _mm256_permute4x64_epi64(
        _mm256_packus_epi16(_mm256_srli_epi16(Load16(p), Drop), _mm256_srli_epi16(Load16(p + 16), Drop)), 0xD8);
}

// The luma of eight pixels (their channels in 32-bit lanes) shifted by `Shift`.
template <Luma L, unsigned Shift>
ZLV_AVX2_INLINE __m256i Luma8(__m256i r, __m256i g, __m256i b)
{
    using W = LumaWeights<L>;
    const __m256i sum = _mm256_add_epi32(
        _mm256_add_epi32(_mm256_mullo_epi32(r, _mm256_set1_epi32(W::kRed)), _mm256_mullo_epi32(g, _mm256_set1_epi32(W::kGreen))),
        _mm256_add_epi32(_mm256_mullo_epi32(b, _mm256_set1_epi32(W::kBlue)), _mm256_set1_epi32(W::kRound)));
    return _mm256_srli_epi32(sum, Shift);
}

ZLV_AVX2_INLINE __m256i Low8(__m256i v) { return _mm256_cvtepu16_epi32(_mm256_castsi256_si128(v)); }
ZLV_AVX2_INLINE __m256i High8(__m256i v) { return _mm256_cvtepu16_epi32(_mm256_extracti128_si256(v, 1)); }

// 16 pixels of output `Code` from 16 channels of `Bits` bits each.
template <uint32_t Code, unsigned Bits>
ZLV_AVX2_INLINE void PackStep16(uint8_t* out, __m256i r, __m256i g, __m256i b)
{
    constexpr OutputFormat f = kOutputFormats[Code];
    constexpr unsigned kDrop = Bits > f.bits ? Bits - f.bits : 0;
    if constexpr (f.channels == 1) {
        // Every luma fits 16 bits after its shift by 8 plus the dropped bits.
        const __m256i lo = Luma8<f.luma, 8 + kDrop>(Low8(r), Low8(g), Low8(b));
        const __m256i hi = Luma8<f.luma, 8 + kDrop>(High8(r), High8(g), High8(b));
        const __m256i words = _mm256_permute4x64_epi64(_mm256_packus_epi32(lo, hi), 0xD8);
        if constexpr (f.bits == 8)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out),
                             _mm256_castsi256_si128(_mm256_permute4x64_epi64(_mm256_packus_epi16(words, words), 0xD8)));
        else
            Store32(out, words);
    } else {
        const __m256i first = _mm256_srli_epi16(f.rgbOrder ? r : b, kDrop), green = _mm256_srli_epi16(g, kDrop);
        const __m256i last = _mm256_srli_epi16(f.rgbOrder ? b : r, kDrop);
        if constexpr (f.channels == 3) {
            __m256i pixels[3];
            Interleave3(first, green, last, pixels, kWordScatter);
            for (int k = 0; k < 3; ++k) Store32(out + 32 * k, pixels[k]);
        } else {
            const __m256i zero = _mm256_setzero_si256();
            const __m256i low = _mm256_unpacklo_epi16(first, green), high = _mm256_unpackhi_epi16(first, green);
            const __m256i lastLow = _mm256_unpacklo_epi16(last, zero), lastHigh = _mm256_unpackhi_epi16(last, zero);
            // Pixels 0-1 | 8-9, 2-3 | 10-11, 4-5 | 12-13 and 6-7 | 14-15.
            const __m256i a = _mm256_unpacklo_epi32(low, lastLow), b2 = _mm256_unpackhi_epi32(low, lastLow);
            const __m256i c = _mm256_unpacklo_epi32(high, lastHigh), d = _mm256_unpackhi_epi32(high, lastHigh);
            const __m256i fourth = _mm256_set1_epi64x(static_cast<long long>(0xFFFF000000000000ull));
            StoreKeeping(out, _mm256_permute2x128_si256(a, b2, 0x20), fourth);
            StoreKeeping(out + 32, _mm256_permute2x128_si256(c, d, 0x20), fourth);
            StoreKeeping(out + 64, _mm256_permute2x128_si256(a, b2, 0x31), fourth);
            StoreKeeping(out + 96, _mm256_permute2x128_si256(c, d, 0x31), fourth);
        }
    }
}

template <uint32_t Code, unsigned Bits>
ZLV_AVX2 void PackRun16Avx2(uint8_t* out, const uint16_t* r, const uint16_t* g, const uint16_t* b, size_t n)
{
    constexpr OutputFormat f = kOutputFormats[Code];
    constexpr size_t kBytes = BytesPerOutputPixel(Code);
    if (n < 32) {
        PackRun16Plain<Code, Bits>(out, r, g, b, n);
        return;
    }
    if constexpr (f.channels > 1 && f.bits == 8) {
        constexpr unsigned kDrop = Bits - 8;
        StepsToEnd<32>(0, n, [&](size_t i) ZLV_AVX2_STEP {
            PackStep<Code>(out + i * kBytes, Bytes32<kDrop>(r + i), Bytes32<kDrop>(g + i), Bytes32<kDrop>(b + i));
        });
    } else {
        StepsToEnd<16>(0, n, [&](size_t i) ZLV_AVX2_STEP {
            PackStep16<Code, Bits>(out + i * kBytes, Load16(r + i), Load16(g + i), Load16(b + i));
        });
    }
}

// The packers of wide runs for every code of whole pixels, by source width.
template <template <uint32_t, unsigned> class Packer, uint32_t Code, unsigned Bits>
constexpr PackRun16 PackerOf()
{
    if constexpr (Code == OutputYuv422)
        return nullptr;  // YUV 4:2:2 is made of 8-bit channels
    else
        return Packer<Code, Bits>::kRun;
}

template <template <uint32_t, unsigned> class Packer, unsigned Bits, size_t... Codes>
constexpr std::array<PackRun16, sizeof...(Codes)> MakePackers16(std::index_sequence<Codes...>)
{
    return {PackerOf<Packer, static_cast<uint32_t>(Codes), Bits>()...};
}

template <uint32_t Code, unsigned Bits>
struct PlainPacker16 {
    static constexpr PackRun16 kRun = PackRun16Plain<Code, Bits>;
};
template <uint32_t Code, unsigned Bits>
struct VectorPacker16 {
    static constexpr PackRun16 kRun = PackRun16Avx2<Code, Bits>;
};

// The source widths of the wide runs.
template <unsigned... Bits>
struct RunWidths {
    static constexpr unsigned kBits[] = {Bits...};

    template <template <uint32_t, unsigned> class Packer>
    static constexpr std::array<std::array<PackRun16, kOutputFormatCount>, sizeof...(Bits)> Table()
    {
        return {MakePackers16<Packer, Bits>(std::make_index_sequence<kOutputFormatCount>{})...};
    }

    static int IndexOf(unsigned bits)
    {
        for (size_t k = 0; k < sizeof...(Bits); ++k)
            if (kBits[k] == bits) return static_cast<int>(k);
        return -1;
    }
};
using WideRuns = RunWidths<10, 12, 14, 16>;
constexpr auto kPlainPackers16 = WideRuns::Table<PlainPacker16>();
constexpr auto kVectorPackers16 = WideRuns::Table<VectorPacker16>();

}  // namespace

PackRun SelectPlainPackRun(uint32_t code) { return code < kOutputFormatCount ? kPlainPackers[code] : nullptr; }

PackRun SelectPackRun(uint32_t code)
{
    if (code >= kOutputFormatCount) return nullptr;
    return CpuHasAvx2() ? kVectorPackers[code] : kPlainPackers[code];
}

PackRun16 SelectPlainPackRun16(uint32_t code, unsigned bits)
{
    const int k = WideRuns::IndexOf(bits);
    return code < kOutputFormatCount && k >= 0 ? kPlainPackers16[k][code] : nullptr;
}

PackRun16 SelectPackRun16(uint32_t code, unsigned bits)
{
    const int k = WideRuns::IndexOf(bits);
    if (code >= kOutputFormatCount || k < 0) return nullptr;
    return CpuHasAvx2() ? kVectorPackers16[k][code] : kPlainPackers16[k][code];
}

}  // namespace zlv
