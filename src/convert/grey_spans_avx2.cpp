// Grey sources into the runs of the output stage: 16-bit words, 10p and 12p streams, 12Packed pairs.
#include "convert/grey_spans_avx2.h"

#include <utility>

#include "core/samples.h"
#include "core/vector_helpers.h"

namespace zlv {
namespace {

// 16 samples at p as the plain reader takes them: bytes exchanged, then moved up with the top bits lost.
template <unsigned Shift, bool Swapped>
ZLV_AVX2_INLINE __m256i LoadSamples(const uint8_t* p)
{
    __m256i w = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    if constexpr (Swapped) w = _mm256_shuffle_epi8(w, Mask(kSwapBytePairs));
    if constexpr (Shift != 0) w = _mm256_slli_epi16(w, Shift);
    return w;
}

template <unsigned Shift, bool Swapped>
ZLV_AVX2 void DecodeGreyWordsAvx2(GreyRun<uint16_t>& run, const uint8_t* in, size_t n)
{
    StepsToEnd<16>(0, n, [&](size_t i) ZLV_AVX2_STEP {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(run.r + i), LoadSamples<Shift, Swapped>(in + 2 * i));
    });
}

// The byte of each sample that an 8-bit output keeps: its bits from `Drop` up, cut to 8 bits as the
// plain store cuts them (so the pack below never saturates).
template <unsigned Drop, unsigned Shift, bool Swapped>
ZLV_AVX2 void DecodeGreyWordBytesAvx2(GreyRun<uint8_t>& run, const uint8_t* in, size_t n)
{
    const __m256i low = _mm256_set1_epi16(0xFF);
    auto bytes = [&](const uint8_t* p) ZLV_AVX2_STEP {
        return _mm256_and_si256(_mm256_srli_epi16(LoadSamples<Shift, Swapped>(p), Drop), low);
    };
    StepsToEnd<32>(0, n, [&](size_t i) ZLV_AVX2_STEP {
        const __m256i v = _mm256_packus_epi16(bytes(in + 2 * i), bytes(in + 2 * i + 32));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(run.r + i), _mm256_permute4x64_epi64(v, 0xD8));
    });
}

// 32 pixels of a 10p or 12p stream a step; a step starts at a multiple of 4 pixels, a whole byte.
static_assert(kPackedSpareGroups * PackedStreamGroup<10>::kBytes >= 16 - 10 &&
                  kPackedSpareGroups * PackedStreamGroup<12>::kBytes >= 16 - 12,
              "the spare groups must hold what the last lane reads beyond its pixels");

template <unsigned Bits>
ZLV_AVX2 void DecodeGreyPackedAvx2(GreyRun<uint16_t>& run, const uint8_t* in, size_t n)
{
    StepsToEnd<32>(0, n, [&](size_t i) ZLV_AVX2_STEP {
        StoreUnpacked32<Bits, false>(reinterpret_cast<uint8_t*>(run.r + i), in + i * Bits / 8);
    });
}

template <unsigned Bits>
ZLV_AVX2 void DecodeGreyPackedBytesAvx2(GreyRun<uint8_t>& run, const uint8_t* in, size_t n)
{
    StepsToEnd<32>(0, n, [&](size_t i) ZLV_AVX2_STEP { StoreUnpacked32<Bits, true>(run.r + i, in + i * Bits / 8); });
}

ZLV_AVX2 void DecodeGrey12PackedAvx2(GreyRun<uint16_t>& run, const uint8_t* in, size_t n)
{
    StepsToEnd<16>(0, n, [&](size_t i) ZLV_AVX2_STEP {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(run.r + i), Packed12Words16(in + i / 2 * 3));
    });
}

ZLV_AVX2 void DecodeGrey12PackedBytesAvx2(GreyRun<uint8_t>& run, const uint8_t* in, size_t n)
{
    StepsToEnd<32>(0, n, [&](size_t i) ZLV_AVX2_STEP {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(run.r + i), Packed12HighBytes32(in + i / 2 * 3));
    });
}

// The decoders by their run-time shift: 0 to 4 or 6.
using Shifts = std::integer_sequence<unsigned, 0, 1, 2, 3, 4, 6>;

template <bool Swapped, unsigned... S>
DecodeInto<GreyRun<uint16_t>> WordsByShift(unsigned shift, std::integer_sequence<unsigned, S...>)
{
    DecodeInto<GreyRun<uint16_t>> decode = nullptr;
    ((shift == S ? (decode = DecodeGreyWordsAvx2<S, Swapped>, 0) : 0), ...);
    return decode;
}

template <unsigned Drop, bool Swapped, unsigned... S>
DecodeInto<GreyRun<uint8_t>> BytesByShift(unsigned shift, std::integer_sequence<unsigned, S...>)
{
    DecodeInto<GreyRun<uint8_t>> decode = nullptr;
    ((shift == S ? (decode = DecodeGreyWordBytesAvx2<Drop, S, Swapped>, 0) : 0), ...);
    return decode;
}

template <unsigned Drop>
DecodeInto<GreyRun<uint8_t>> BytesOf(unsigned shift, bool swapped)
{
    return swapped ? BytesByShift<Drop, true>(shift, Shifts{}) : BytesByShift<Drop, false>(shift, Shifts{});
}

}  // namespace

DecodeInto<GreyRun<uint16_t>> DecodeGreyWordsSpan(unsigned shift, bool swapped)
{
    if (!CpuHasAvx2()) return nullptr;
    return swapped ? WordsByShift<true>(shift, Shifts{}) : WordsByShift<false>(shift, Shifts{});
}

DecodeInto<GreyRun<uint8_t>> DecodeGreyWordBytesSpan(unsigned drop, unsigned shift, bool swapped)
{
    if (!CpuHasAvx2()) return nullptr;
    switch (drop) {
    case 2: return BytesOf<2>(shift, swapped);
    case 4: return BytesOf<4>(shift, swapped);
    case 6: return BytesOf<6>(shift, swapped);
    case 8: return BytesOf<8>(shift, swapped);
    default: return nullptr;
    }
}

DecodeInto<GreyRun<uint16_t>> DecodeGreyPackedSpan(unsigned bits)
{
    if (!CpuHasAvx2()) return nullptr;
    return bits == 10 ? DecodeGreyPackedAvx2<10> : bits == 12 ? DecodeGreyPackedAvx2<12> : nullptr;
}

DecodeInto<GreyRun<uint8_t>> DecodeGreyPackedBytesSpan(unsigned bits)
{
    if (!CpuHasAvx2()) return nullptr;
    return bits == 10 ? DecodeGreyPackedBytesAvx2<10> : bits == 12 ? DecodeGreyPackedBytesAvx2<12> : nullptr;
}

DecodeInto<GreyRun<uint16_t>> DecodeGrey12PackedSpan() { return CpuHasAvx2() ? DecodeGrey12PackedAvx2 : nullptr; }

DecodeInto<GreyRun<uint8_t>> DecodeGrey12PackedBytesSpan()
{
    return CpuHasAvx2() ? DecodeGrey12PackedBytesAvx2 : nullptr;
}

}  // namespace zlv
