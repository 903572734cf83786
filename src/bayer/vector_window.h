// The 2x2 window in vector registers, for the AVX2 rows of the families that demosaic by it (Bayer, the
// 16-bit container and the corrected rows): 32 pixels of bytes, or 16 of 16-bit samples, a step. For the
// vector row files only, as the helpers it builds on.
#pragma once

#include <type_traits>

#include "bayer/demosaic_avx2.h"
#include "core/pack_step_avx2.h"
#include "core/vector_helpers.h"

namespace zlv {
namespace {

// The window's first colour, green and second colour of 32 pixels from x (x even). Pixels 2j and 2j+1
// of a step share a 16-bit unit of each row: both take second B[2j+1], and both greens take A[2j+1],
// with B[2j] and with B[2j+2]; first is A[2j] and A[2j+2]. Bytes 2j+2 come from the rows read one byte
// further on.
struct Window32 {
    __m256i first, green, second;
};

constexpr ShuffleMask OddTwiceMask()
{
    ShuffleMask m{};
    for (int j = 0; j < 16; ++j) m.bytes[j] = m.bytes[j + 16] = static_cast<int8_t>(j | 1);
    return m;
}
constexpr ShuffleMask kOddTwice = OddTwiceMask();

// The window from the samples of both rows at x (a0, b0) and at x + 1 (a1, b1).
ZLV_AVX2 inline Window32 WindowOf32(__m256i a0, __m256i a1, __m256i b0, __m256i b1)
{
    const __m256i odd = _mm256_set1_epi16(static_cast<short>(0xFF00));
    const __m256i oddTwice = Mask(kOddTwice);
    return {_mm256_blendv_epi8(a0, a1, odd),
            FloorAverage(_mm256_shuffle_epi8(a0, oddTwice), _mm256_blendv_epi8(b0, b1, odd)),
            _mm256_shuffle_epi8(b0, oddTwice)};
}

template <class Loader>
ZLV_AVX2 inline Window32 LoadWindow32(const uint8_t* a, const uint8_t* b, size_t x)
{
    return WindowOf32(Loader::Load32(a, x), Loader::Load32(a, x + 1), Loader::Load32(b, x), Loader::Load32(b, x + 1));
}

// How the 16-bit operands of a window become bytes. Whole samples (plain 16-bit words, unpacked streams)
// are averaged as they are and every channel keeps its top byte at the end.
struct WholeSamples {
    ZLV_AVX2 static __m256i Operand(__m256i v) { return v; }
    ZLV_AVX2 static __m256i Average(__m256i x, __m256i y) { return FloorAverage16(x, y); }
    ZLV_AVX2 static __m256i Channel(__m256i v) { return _mm256_srli_epi16(v, 8); }
};

// Samples of fewer than 16 bits at the top of their words: their sums are even, so the rounding average
// is the floor.
struct TopAlignedSamples : WholeSamples {
    ZLV_AVX2 static __m256i Average(__m256i x, __m256i y) { return _mm256_avg_epu16(x, y); }
};

// Samples reduced first: each word (bytes exchanged first when `Swapped`) moved up by `Shift`, cut to
// 16 bits and reduced to its top byte before any sum.
template <unsigned Shift, bool Swapped>
struct ReducedSamples {
    ZLV_AVX2 static __m256i Operand(__m256i v)
    {
        if (Swapped) v = _mm256_shuffle_epi8(v, Mask(kSwapBytePairs));
        return _mm256_srli_epi16(_mm256_slli_epi16(v, Shift), 8);
    }
    ZLV_AVX2 static __m256i Average(__m256i x, __m256i y) { return FloorAverage16(x, y); }
    ZLV_AVX2 static __m256i Channel(__m256i v) { return v; }
};

// The window of 16 pixels from x (x even), one 16-bit lane each. The rows read at x and at x + 1 give
// every operand by a blend: even lanes (pixel 2j) take A[2j], B[2j+1] and the green of A[2j+1] and B[2j];
// odd lanes (pixel 2j+1) take A[2j+2], B[2j+1] and the green of A[2j+1] and B[2j+2]. A blend only picks
// words, so the rule's per-sample step may follow it.
template <class Rule>
ZLV_AVX2 inline Window32 LoadWindow16(const uint8_t* a, const uint8_t* b, size_t x)
{
    const __m256i a0 = WordLoader::Load16(a, x), a1 = WordLoader::Load16(a, x + 1);
    const __m256i b0 = WordLoader::Load16(b, x), b1 = WordLoader::Load16(b, x + 1);
    return {Rule::Operand(_mm256_blend_epi16(a0, a1, 0xAA)),
            Rule::Average(Rule::Operand(_mm256_blend_epi16(a1, a0, 0xAA)),
                          Rule::Operand(_mm256_blend_epi16(b0, b1, 0xAA))),
            Rule::Operand(_mm256_blend_epi16(b1, b0, 0xAA))};
}

// Two blocks of 16 lanes as 32 bytes in pixel order.
template <class Rule>
ZLV_AVX2 inline __m256i ChannelBytes32(__m256i low, __m256i high)
{
    return _mm256_permute4x64_epi64(_mm256_packus_epi16(Rule::Channel(low), Rule::Channel(high)), 0xD8);
}

// A window's colours of 32 pixels stored as output `Code` (any 8-bit code of whole pixels): `firstLeads`
// as a row's, for the code's channel order, so the first colour is red where it agrees with that order.
template <uint32_t Code>
ZLV_AVX2_INLINE void PackWindow(uint8_t* out, const Window32& w, bool firstLeads)
{
    if (firstLeads == kOutputFormats[Code].rgbOrder)
        PackStep<Code>(out, w.first, w.green, w.second);
    else
        PackStep<Code>(out, w.second, w.green, w.first);
}

// Rows of 16-bit samples to output `Code`; `firstLeads` as for the byte rows.
template <class Rule, uint32_t Code>
ZLV_AVX2 size_t DemosaicWordRow2x2ToCodeAvx2(uint8_t* out, const uint8_t* a, const uint8_t* b, size_t width,
                                             bool firstLeads)
{
    return ForEachWindow32(width, [&](size_t x) ZLV_AVX2_STEP {
        const Window32 lo = LoadWindow16<Rule>(a, b, x), hi = LoadWindow16<Rule>(a, b, x + 16);
        const Window32 w{ChannelBytes32<Rule>(lo.first, hi.first), ChannelBytes32<Rule>(lo.green, hi.green),
                         ChannelBytes32<Rule>(lo.second, hi.second)};
        PackWindow<Code>(out + BytesPerOutputPixel(Code) * x, w, firstLeads);
    });
}

// 16-bit words moved up by a run-time count (bytes exchanged first when `Swapped`), cut to 16 bits:
// the whole samples of the container's outputs wider than 8 bits.
template <bool Swapped>
struct ShiftedWords {
    __m128i shift;
    ZLV_AVX2 __m256i Operand(__m256i v) const
    {
        if (Swapped) v = _mm256_shuffle_epi8(v, Mask(kSwapBytePairs));
        return _mm256_sll_epi16(v, shift);
    }
};

}  // namespace
}  // namespace zlv
