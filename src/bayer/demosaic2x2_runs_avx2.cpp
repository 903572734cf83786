// The 2x2 window decoded into runs of red, green and blue planes, for the output stage to pack into
// the outputs that have no fused row of their own.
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

}  // namespace

VectorDemosaicRunRow DemosaicRow2x2ToRun() { return CpuHasAvx2() ? DemosaicRow2x2ToRunAvx2<ByteLoader> : nullptr; }

}  // namespace zlv
