// The vector mirror of rows: a block of 16 elements is reversed, and each element's bytes put in their
// mirrored order, by one byte shuffle of each 16-byte register of the block that feeds an output register.
#include <immintrin.h>

#include "convert/mirror_elements.h"
#include "core/vector_helpers.h"

namespace zlv {
namespace {

// For output register k and input register m of a reversed block of E registers: the shuffle that takes
// output bytes from m (-128 elsewhere), and whether m feeds k at all.
template <class Element>
struct MirrorMasks {
    static constexpr size_t kRegisters = Element::kBytes;  // 16 elements of E bytes
    struct Table {
        alignas(16) int8_t bytes[kRegisters][kRegisters][16];
        bool feeds[kRegisters][kRegisters];
    };
    static constexpr Table kTable = [] {
        constexpr size_t E = Element::kBytes;
        Table t{};
        for (size_t k = 0; k < E; ++k)
            for (size_t m = 0; m < E; ++m)
                for (size_t i = 0; i < 16; ++i) t.bytes[k][m][i] = -128;
        for (size_t out = 0; out < 16 * E; ++out) {
            const size_t in = (15 - out / E) * E + Element::kOrder.at[out % E];
            t.bytes[out / 16][in / 16][out % 16] = static_cast<int8_t>(in % 16);
            t.feeds[out / 16][in / 16] = true;
        }
        return t;
    }();
};

template <class Element>
ZLV_AVX2_INLINE void LoadBlock(const uint8_t* p, __m128i (&block)[Element::kBytes])
{
    for (size_t m = 0; m < Element::kBytes; ++m) block[m] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * m));
}

template <class Element>
ZLV_AVX2_INLINE void StoreReversed(uint8_t* p, const __m128i (&block)[Element::kBytes])
{
    using Masks = MirrorMasks<Element>;
    for (size_t k = 0; k < Element::kBytes; ++k) {
        __m128i out = _mm_setzero_si128();
        for (size_t m = 0; m < Element::kBytes; ++m)
            if (Masks::kTable.feeds[k][m])
                out = _mm_or_si128(out, _mm_shuffle_epi8(block[m], _mm_load_si128(reinterpret_cast<const __m128i*>(
                                                                         Masks::kTable.bytes[k][m]))));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p + 16 * k), out);
    }
}

// Both blocks are read before either is written: within one row they never overlap, and rows a and b
// are either the same row or apart.
template <class Element>
ZLV_AVX2 size_t MirrorBlocksAvx2(uint8_t* a, uint8_t* b, size_t n)
{
    constexpr size_t E = Element::kBytes;
    const size_t pairs = a == b ? n / 2 : n;
    size_t j = 0;
    for (; j + 16 <= pairs; j += 16) {
        uint8_t* const left = a + j * E;
        uint8_t* const right = b + (n - 16 - j) * E;
        __m128i x[E], y[E];
        LoadBlock<Element>(left, x);
        LoadBlock<Element>(right, y);
        StoreReversed<Element>(left, y);
        StoreReversed<Element>(right, x);
    }
    return j;
}

}  // namespace

template <class Element>
VectorMirrorBlocks SelectMirrorBlocks()
{
    return CpuHasAvx2() ? MirrorBlocksAvx2<Element> : nullptr;
}

template VectorMirrorBlocks SelectMirrorBlocks<WholeElement<1>>();
template VectorMirrorBlocks SelectMirrorBlocks<WholeElement<2>>();
template VectorMirrorBlocks SelectMirrorBlocks<WholeElement<3>>();
template VectorMirrorBlocks SelectMirrorBlocks<WholeElement<6>>();
template VectorMirrorBlocks SelectMirrorBlocks<Yuv422Group>();
template VectorMirrorBlocks SelectMirrorBlocks<Yuv411Group>();

}  // namespace zlv
