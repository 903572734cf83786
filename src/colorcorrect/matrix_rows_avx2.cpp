// The AVX2 rows of the corrected 2x2 demosaic: 8-bit Bayer rows through the 8-bit Q10 matrix into
// 3-byte pixels, and rows of 16-bit words through the 16-bit Q10 matrix into BGR16.
#include "colorcorrect/matrix_rows_avx2.h"

#include "bayer/vector_window.h"

namespace zlv {
namespace {

// The 8-bit Q10 matrix step on eight pixels in 32-bit lanes: the sum wraps at 32 bits, the quotient
// by 1024 keeps its low 16 bits, and values of 256 and more become 0 with bit 15 set, 255 without.
ZLV_AVX2 inline __m256i MatrixInt8Lanes(const int32_t* c, __m256i r, __m256i g, __m256i b)
{
    const __m256i rg = _mm256_add_epi32(_mm256_mullo_epi32(_mm256_set1_epi32(c[0]), r),
                                        _mm256_mullo_epi32(_mm256_set1_epi32(c[1]), g));
    const __m256i sum = _mm256_add_epi32(rg, _mm256_mullo_epi32(_mm256_set1_epi32(c[2]), b));
    const __m256i w = _mm256_and_si256(_mm256_srli_epi32(sum, 10), _mm256_set1_epi32(0xFFFF));
    const __m256i inRange = _mm256_cmpgt_epi32(_mm256_set1_epi32(256), w);
    const __m256i negative = _mm256_cmpgt_epi32(w, _mm256_set1_epi32(0x7FFF));
    const __m256i limit = _mm256_andnot_si256(negative, _mm256_set1_epi32(255));
    return _mm256_blendv_epi8(limit, w, inRange);
}

// Bytes 8k to 8k+7 of v in 32-bit lanes.
ZLV_AVX2 inline __m256i WidenEighth(__m256i v, int k)
{
    const __m128i half = k < 2 ? _mm256_castsi256_si128(v) : _mm256_extracti128_si256(v, 1);
    return _mm256_cvtepu8_epi32(k % 2 == 0 ? half : _mm_srli_si128(half, 8));
}

// Four vectors of eight byte values in 32-bit lanes back to 32 bytes in order.
ZLV_AVX2 inline __m256i NarrowToBytes(const __m256i q[4])
{
    const __m256i low = _mm256_permute4x64_epi64(_mm256_packus_epi32(q[0], q[1]), 0xD8);
    const __m256i high = _mm256_permute4x64_epi64(_mm256_packus_epi32(q[2], q[3]), 0xD8);
    return _mm256_permute4x64_epi64(_mm256_packus_epi16(low, high), 0xD8);
}

// With every coefficient within 16 bits each sum is exact in 32 bits (|s| < 2^25), and the 8-bit
// step is floor(s / 1024) limited to 0..255: pairs of products by madd, the limits by saturating packs.
struct Coefficients16 {
    __m256i redGreen[3], blue[3];  // per output channel: (c0, c1) pairs, (c2, 0) pairs
};

ZLV_AVX2 inline Coefficients16 PairCoefficients(const int32_t* c)
{
    Coefficients16 k;
    for (int channel = 0; channel < 3; ++channel) {
        const int32_t* row = c + 3 * channel;
        k.redGreen[channel] = _mm256_set1_epi32(static_cast<int32_t>((static_cast<uint32_t>(row[1]) << 16) |
                                                                     (static_cast<uint32_t>(row[0]) & 0xFFFFu)));
        k.blue[channel] = _mm256_set1_epi32(static_cast<int32_t>(static_cast<uint32_t>(row[2]) & 0xFFFFu));
    }
    return k;
}

// Sixteen pixels (bytes widened to 16-bit lanes) of one output channel, as 16-bit quotients.
ZLV_AVX2 inline __m256i MatrixInt8Pairs(__m256i red, __m256i green, __m256i blue, __m256i redGreenK, __m256i blueK)
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i low = _mm256_add_epi32(_mm256_madd_epi16(_mm256_unpacklo_epi16(red, green), redGreenK),
                                         _mm256_madd_epi16(_mm256_unpacklo_epi16(blue, zero), blueK));
    const __m256i high = _mm256_add_epi32(_mm256_madd_epi16(_mm256_unpackhi_epi16(red, green), redGreenK),
                                          _mm256_madd_epi16(_mm256_unpackhi_epi16(blue, zero), blueK));
    return _mm256_packs_epi32(_mm256_srai_epi32(low, 10), _mm256_srai_epi32(high, 10));
}

ZLV_AVX2 size_t DemosaicRow2x2To3BytesMatrixInt8Small(uint8_t* out, const uint8_t* a, const uint8_t* b,
                                                      size_t width, bool firstIsRed, bool rgbOrder,
                                                      const int32_t* coefficients)
{
    const Coefficients16 k = PairCoefficients(coefficients);
    return ForEachWindow32(width, [&](size_t x) ZLV_AVX2_STEP {
        const Window32 w = LoadWindow32<ByteLoader>(a, b, x);
        const __m256i red = firstIsRed ? w.first : w.second, blue = firstIsRed ? w.second : w.first;
        const __m256i zero = _mm256_setzero_si256();
        const __m256i r0 = _mm256_unpacklo_epi8(red, zero), r1 = _mm256_unpackhi_epi8(red, zero);
        const __m256i g0 = _mm256_unpacklo_epi8(w.green, zero), g1 = _mm256_unpackhi_epi8(w.green, zero);
        const __m256i b0 = _mm256_unpacklo_epi8(blue, zero), b1 = _mm256_unpackhi_epi8(blue, zero);
        __m256i channel[3];
        for (int c = 0; c < 3; ++c)
            channel[c] = _mm256_packus_epi16(MatrixInt8Pairs(r0, g0, b0, k.redGreen[c], k.blue[c]),
                                             MatrixInt8Pairs(r1, g1, b1, k.redGreen[c], k.blue[c]));
        if (rgbOrder)
            StoreInterleaved3(out + 3 * x, channel[0], channel[1], channel[2]);
        else
            StoreInterleaved3(out + 3 * x, channel[2], channel[1], channel[0]);
    });
}

ZLV_AVX2 size_t DemosaicRow2x2To3BytesMatrixInt8Avx2(uint8_t* out, const uint8_t* a, const uint8_t* b, size_t width,
                                                     bool firstIsRed, bool rgbOrder, const int32_t* coefficients)
{
    return ForEachWindow32(width, [&](size_t x) ZLV_AVX2_STEP {
        const Window32 w = LoadWindow32<ByteLoader>(a, b, x);
        const __m256i red = firstIsRed ? w.first : w.second, blue = firstIsRed ? w.second : w.first;
        __m256i corrected[3][4];
        for (int k = 0; k < 4; ++k) {
            const __m256i r = WidenEighth(red, k), g = WidenEighth(w.green, k), bl = WidenEighth(blue, k);
            for (int channel = 0; channel < 3; ++channel)
                corrected[channel][k] = MatrixInt8Lanes(coefficients + 3 * channel, r, g, bl);
        }
        const __m256i r = NarrowToBytes(corrected[0]), g = NarrowToBytes(corrected[1]);
        const __m256i bl = NarrowToBytes(corrected[2]);
        if (rgbOrder)
            StoreInterleaved3(out + 3 * x, r, g, bl);
        else
            StoreInterleaved3(out + 3 * x, bl, g, r);
    });
}

// The 16-bit Q10 matrix step on eight pixels in 32-bit lanes: floor(s / 1024) of the wrapped sum,
// limited to 0..65535 (a negative quotient means a negative sum).
ZLV_AVX2 inline __m256i MatrixInt16Lanes(const int32_t* c, __m256i r, __m256i g, __m256i b)
{
    const __m256i rg = _mm256_add_epi32(_mm256_mullo_epi32(_mm256_set1_epi32(c[0]), r),
                                        _mm256_mullo_epi32(_mm256_set1_epi32(c[1]), g));
    const __m256i sum = _mm256_add_epi32(rg, _mm256_mullo_epi32(_mm256_set1_epi32(c[2]), b));
    const __m256i q = _mm256_srai_epi32(sum, 10);
    return _mm256_min_epi32(_mm256_max_epi32(q, _mm256_setzero_si256()), _mm256_set1_epi32(65535));
}

// Sixteen 16-bit values of one channel from two vectors of eight in 32-bit lanes (pixels 0-7, 8-15).
ZLV_AVX2 inline __m256i NarrowToWords(__m256i low, __m256i high)
{
    return _mm256_permute4x64_epi64(_mm256_packus_epi32(low, high), 0xD8);
}

// BGR16 through the 16-bit Q10 matrix from rows of 16-bit words: the window of the shifted words, each
// channel moved down by `channelShift`, then the matrix on eight pixels at a time in 32-bit lanes.
template <bool Swapped>
ZLV_AVX2 size_t DemosaicWordRow2x2ToBgr16MatrixInt16Avx2(uint8_t* out, const uint8_t* a, const uint8_t* b,
                                                         size_t width, bool firstIsRed, unsigned sampleShift,
                                                         unsigned channelShift, const int32_t* coefficients)
{
    if (width < 18) return 0;
    const ShiftedWords<Swapped> words{_mm_cvtsi32_si128(static_cast<int>(sampleShift))};
    const __m128i down = _mm_cvtsi32_si128(static_cast<int>(channelShift));
    auto step = [&](size_t x) ZLV_AVX2_STEP {
        const __m256i a0 = words.Operand(WordLoader::Load16(a, x)), a1 = words.Operand(WordLoader::Load16(a, x + 1));
        const __m256i b0 = words.Operand(WordLoader::Load16(b, x)), b1 = words.Operand(WordLoader::Load16(b, x + 1));
        // Even pixels: first A[x], greens A[x+1] and B[x], second B[x+1]; odd pixels the mirror.
        const __m256i first = _mm256_blend_epi16(a0, a1, 0xAA), second = _mm256_blend_epi16(b1, b0, 0xAA);
        const __m256i green = FloorAverage16(_mm256_blend_epi16(a1, a0, 0xAA), _mm256_blend_epi16(b0, b1, 0xAA));
        const __m256i red = _mm256_srl_epi16(firstIsRed ? first : second, down);
        const __m256i blue = _mm256_srl_epi16(firstIsRed ? second : first, down);
        const __m256i g = _mm256_srl_epi16(green, down);
        __m256i channel[3];
        for (int c = 0; c < 3; ++c) {
            const int32_t* row = coefficients + 3 * c;
            const __m256i low = MatrixInt16Lanes(row, _mm256_cvtepu16_epi32(_mm256_castsi256_si128(red)),
                                                 _mm256_cvtepu16_epi32(_mm256_castsi256_si128(g)),
                                                 _mm256_cvtepu16_epi32(_mm256_castsi256_si128(blue)));
            const __m256i high = MatrixInt16Lanes(row, _mm256_cvtepu16_epi32(_mm256_extracti128_si256(red, 1)),
                                                  _mm256_cvtepu16_epi32(_mm256_extracti128_si256(g, 1)),
                                                  _mm256_cvtepu16_epi32(_mm256_extracti128_si256(blue, 1)));
            channel[c] = NarrowToWords(low, high);
        }
        StoreInterleaved3(out + 6 * x, channel[2], channel[1], channel[0], kWordScatter);
    };
    // The steps of the plain word rows: 16 pixels while the window stays left of the last column.
    return StepsToEnd<16>(0, width - 2, step);
}

ZLV_AVX2 size_t DemosaicWordRow2x2ToBgr16MatrixInt16AnyByteOrder(uint8_t* out, const uint8_t* a,
                                                                  const uint8_t* b, size_t width, bool firstIsRed,
                                                                  unsigned sampleShift, bool swapped,
                                                                  unsigned channelShift, const int32_t* coefficients)
{
    return swapped ? DemosaicWordRow2x2ToBgr16MatrixInt16Avx2<true>(out, a, b, width, firstIsRed, sampleShift,
                                                                    channelShift, coefficients)
                   : DemosaicWordRow2x2ToBgr16MatrixInt16Avx2<false>(out, a, b, width, firstIsRed, sampleShift,
                                                                     channelShift, coefficients);
}

}  // namespace

VectorMatrixRow DemosaicRow2x2To3BytesMatrixInt8(const int32_t* coefficients)
{
    if (!CpuHasAvx2()) return nullptr;
    for (int k = 0; k < 9; ++k)
        if (coefficients[k] < -32768 || coefficients[k] > 32767) return DemosaicRow2x2To3BytesMatrixInt8Avx2;
    return DemosaicRow2x2To3BytesMatrixInt8Small;
}

VectorWordMatrixRow DemosaicWordRow2x2ToBgr16MatrixInt16()
{
    return CpuHasAvx2() ? DemosaicWordRow2x2ToBgr16MatrixInt16AnyByteOrder : nullptr;
}

}  // namespace zlv
