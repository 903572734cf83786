// The 2x2 window decoded into runs of red, green and blue planes, of bytes or of 16-bit samples, for the
// output stage to pack into the outputs that have no fused row of their own.
#include "bayer/demosaic_avx2.h"
#include "bayer/vector_window.h"
#include "core/pack_row.h"

namespace zlv {
namespace {

ZLV_AVX2_INLINE void StorePlane(uint8_t* plane, __m256i v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(plane), v); }

template <class Loader>
ZLV_AVX2 void DemosaicRow2x2ToRunAvx2(DecodedRun& run, const uint8_t* a, const uint8_t* b, size_t x, size_t n,
                                      bool firstIsRed)
{
    uint8_t* const firstPlane = firstIsRed ? run.r : run.b;
    uint8_t* const secondPlane = firstIsRed ? run.b : run.r;
    // Steps start at even pixels: x is even, and so is n, the last step's n - 32 included.
    StepsToEnd<kDecodeStep>(0, n, [&](size_t i) ZLV_AVX2_STEP {
        const Window32 w = LoadWindow32<Loader>(a, b, x + i);
        StorePlane(firstPlane + i, w.first);
        StorePlane(run.g + i, w.green);
        StorePlane(secondPlane + i, w.second);
    });
}

ZLV_AVX2_INLINE void StorePlane16(uint16_t* plane, __m256i v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(plane), v); }

// 16 pixels a step, each lane's operands picked by blends as the word rows pick them.
template <bool Swapped>
ZLV_AVX2 void DemosaicWordRow2x2ToRun16Avx2(DecodedRun16& run, const uint8_t* a, const uint8_t* b, size_t x, size_t n,
                                            bool firstIsRed, unsigned shift)
{
    const ShiftedWords<Swapped> words{_mm_cvtsi32_si128(static_cast<int>(shift))};
    uint16_t* const firstPlane = firstIsRed ? run.r : run.b;
    uint16_t* const secondPlane = firstIsRed ? run.b : run.r;
    StepsToEnd<16>(0, n, [&](size_t i) ZLV_AVX2_STEP {
        const size_t c = x + i;
        const __m256i a0 = words.Operand(WordLoader::Load16(a, c)), a1 = words.Operand(WordLoader::Load16(a, c + 1));
        const __m256i b0 = words.Operand(WordLoader::Load16(b, c)), b1 = words.Operand(WordLoader::Load16(b, c + 1));
        StorePlane16(firstPlane + i, _mm256_blend_epi16(a0, a1, 0xAA));
        StorePlane16(run.g + i, FloorAverage16(_mm256_blend_epi16(a1, a0, 0xAA), _mm256_blend_epi16(b0, b1, 0xAA)));
        StorePlane16(secondPlane + i, _mm256_blend_epi16(b1, b0, 0xAA));
    });
}

}  // namespace

VectorDemosaicRunRow DemosaicRow2x2ToRun() { return CpuHasAvx2() ? DemosaicRow2x2ToRunAvx2<ByteLoader> : nullptr; }

VectorDemosaicRunRow16 DemosaicWordRow2x2ToRun16(bool swapped)
{
    if (!CpuHasAvx2()) return nullptr;
    return swapped ? DemosaicWordRow2x2ToRun16Avx2<true> : DemosaicWordRow2x2ToRun16Avx2<false>;
}

}  // namespace zlv
