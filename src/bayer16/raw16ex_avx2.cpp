// The AVX2 rows of the 16-bit container's 8-bit outputs: the words reduced to their top byte, then the
// 2x2 window of bytes.
#include "bayer16/raw16ex_avx2.h"

#include "bayer/vector_window.h"

namespace zlv {
namespace {

// 32 samples from column x of a row of 16-bit words as the bytes the container's 8-bit outputs use, in
// pixel order.
template <unsigned Shift, bool Swapped>
ZLV_AVX2 inline __m256i ReducedBytes32(const uint8_t* row, size_t x)
{
    using Rule = ReducedSamples<Shift, Swapped>;
    return _mm256_permute4x64_epi64(
        _mm256_packus_epi16(Rule::Operand(WordLoader::Load16(row, x)), Rule::Operand(WordLoader::Load16(row, x + 16))),
        0xD8);
}

// The 32 bytes from the second byte of `current` on: its bytes 1-31, then the first byte of `next`.
ZLV_AVX2 inline __m256i OneByteOn(__m256i current, __m256i next)
{
    return _mm256_alignr_epi8(_mm256_permute2x128_si256(current, next, 0x21), current, 1);
}

// The container's 8-bit outputs: each block of 32 samples is reduced to bytes once, and the samples one
// further on are taken from it and the next block, which the next step uses in its turn. The steps stop
// while the next block lies inside the row; the word window does the rest from there.
template <unsigned Shift, bool Swapped, uint32_t Code>
ZLV_AVX2 size_t DemosaicReducedRow2x2ToCodeAvx2(uint8_t* out, const uint8_t* a, const uint8_t* b, size_t width,
                                                bool firstLeads)
{
    constexpr size_t kOutBytes = BytesPerOutputPixel(Code);
    size_t x = 0;
    if (width >= 66) {
        __m256i currentA = ReducedBytes32<Shift, Swapped>(a, 0), currentB = ReducedBytes32<Shift, Swapped>(b, 0);
        for (; x + 66 <= width; x += 32) {
            const __m256i nextA = ReducedBytes32<Shift, Swapped>(a, x + 32);
            const __m256i nextB = ReducedBytes32<Shift, Swapped>(b, x + 32);
            const Window32 w = WindowOf32(currentA, OneByteOn(currentA, nextA), currentB, OneByteOn(currentB, nextB));
            PackWindow<Code>(out + kOutBytes * x, w, firstLeads);
            currentA = nextA;
            currentB = nextB;
        }
    }
    // x is even, so the pixels from x have the row's own roles.
    return x + DemosaicWordRow2x2ToCodeAvx2<ReducedSamples<Shift, Swapped>, Code>(out + kOutBytes * x, a + 2 * x,
                                                                                  b + 2 * x, width - x, firstLeads);
}

template <unsigned Shift, bool Swapped>
VectorDemosaicRow ReducedRowOf(uint32_t code)
{
    VectorDemosaicRow row = nullptr;
    WithOutputCode<IsByteOutput>(code, [&](auto c) { row = DemosaicReducedRow2x2ToCodeAvx2<Shift, Swapped, decltype(c)::value>; });
    return row;
}

template <bool Swapped>
VectorDemosaicRow WordDemosaicRowOf(unsigned shift, uint32_t code)
{
    switch (shift) {
    case 0: return ReducedRowOf<0, Swapped>(code);
    case 1: return ReducedRowOf<1, Swapped>(code);
    case 2: return ReducedRowOf<2, Swapped>(code);
    case 3: return ReducedRowOf<3, Swapped>(code);
    case 4: return ReducedRowOf<4, Swapped>(code);
    case 6: return ReducedRowOf<6, Swapped>(code);
    case 8: return ReducedRowOf<8, Swapped>(code);  // each word's low byte, for the one-call form
    default: return nullptr;
    }
}

}  // namespace

VectorDemosaicRow DemosaicReducedRow2x2ToCode(unsigned shift, bool swapped, uint32_t code)
{
    if (!CpuHasAvx2()) return nullptr;
    return swapped ? WordDemosaicRowOf<true>(shift, code) : WordDemosaicRowOf<false>(shift, code);
}

}  // namespace zlv
