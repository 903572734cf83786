// The AVX2 rows of the CYGM demosaics: the 2x2, binned and 3x3 windows into the 8-bit outputs and
// YUV 4:2:2. The getter answers nullptr where the processor lacks the instructions.
#include "cygm/cygm_avx2.h"

#include "core/row_cursor.h"
#include "core/vector_helpers.h"
#include "cygm/cygm_model.h"

namespace zlv {
namespace {

// CYGM rows, 32 pixels a step. Each 32-byte load is split into its even and odd bytes in 16-bit lanes,
// so that lane i of one vector holds pixel x + 2i of the step ("first" pixels) and of the other pixel
// x + 2i + 1 ("second" pixels): each vector has one column parity and one fixed set of window places,
// and the two interleave back into bytes by a shift and an or. A rule gives each pixel's luma Y and two
// differences d1, d2; its colour is Y + ((k1 d1 + k2 d2) >> 10) per channel, which is the Q10 sum
// shifted by 10 since 1024 Y is a multiple of 1024, clamped to 0..255 by saturation.
struct CygmCells16 {
    __m256i y, d1, d2;
};

ZLV_AVX2_INLINE __m256i EvenBytes(__m256i v) { return _mm256_and_si256(v, _mm256_set1_epi16(0x00FF)); }
ZLV_AVX2_INLINE __m256i OddBytes(__m256i v) { return _mm256_srli_epi16(v, 8); }

// The even and odd bytes of the 32 samples from column x of a row.
struct Split32 {
    __m256i even, odd;
};
ZLV_AVX2_INLINE Split32 LoadSplit32(const uint8_t* row, size_t x)
{
    const __m256i v = ByteLoader::Load32(row, x);
    return {EvenBytes(v), OddBytes(v)};
}

// n / 2^s, truncating toward zero: the magnitude shifted, the sign put back.
template <int S>
ZLV_AVX2_INLINE __m256i TruncShift(__m256i n)
{
    return _mm256_sign_epi16(_mm256_srli_epi16(_mm256_abs_epi16(n), S), n);
}

ZLV_AVX2_INLINE __m256i CygmChannel(__m256i y, __m256i lo, __m256i hi, int16_t k1, int16_t k2)
{
    const __m256i k = _mm256_set1_epi32(static_cast<int>((static_cast<uint32_t>(static_cast<uint16_t>(k2)) << 16) |
                                                         static_cast<uint16_t>(k1)));
    const __m256i sum = _mm256_packs_epi32(_mm256_srai_epi32(_mm256_madd_epi16(lo, k), 10),
                                           _mm256_srai_epi32(_mm256_madd_epi16(hi, k), 10));
    return _mm256_add_epi16(y, sum);
}

struct CygmRgb16 {
    __m256i r, g, b;  // before the clamp, in 16-bit lanes
};

ZLV_AVX2_INLINE __m256i ClampByte16(__m256i v)
{
    return _mm256_min_epi16(_mm256_max_epi16(v, _mm256_setzero_si256()), _mm256_set1_epi16(255));
}

// Clamped bytes in pixel order from the first and second pixels' values: the saturating pack puts
// each lane's eight first and eight second pixels side by side, the shuffle alternates them.
constexpr ShuffleMask kAlternateHalves = [] {
    ShuffleMask m{};
    for (int j = 0; j < 8; ++j) {
        m.bytes[2 * j] = m.bytes[2 * j + 16] = static_cast<int8_t>(j);
        m.bytes[2 * j + 1] = m.bytes[2 * j + 17] = static_cast<int8_t>(j + 8);
    }
    return m;
}();

ZLV_AVX2_INLINE __m256i InterleaveClamped(__m256i first, __m256i second)
{
    return _mm256_shuffle_epi8(_mm256_packus_epi16(first, second), Mask(kAlternateHalves));
}

// The 3-byte scatter read from planes as the pack leaves them, the first pixels before the second ones:
// the alternation above folded into the scatter's own shuffles.
struct ScatterTable {
    ShuffleMask masks[3][3];
};
constexpr ScatterTable kScatterOfHalves = [] {
    ScatterTable t{};
    for (int plane = 0; plane < 3; ++plane)
        for (int chunk = 0; chunk < 3; ++chunk)
            for (int j = 0; j < 32; ++j) {
                const int8_t pixel = kScatter[plane][chunk].bytes[j];
                t.masks[plane][chunk].bytes[j] =
                    pixel < 0 ? pixel : static_cast<int8_t>(pixel % 2 == 0 ? pixel / 2 : 8 + pixel / 2);
            }
    return t;
}();

ZLV_AVX2_INLINE CygmRgb16 CygmColours16(const CygmCells16& c, const cygm::ChannelWeights& w)
{
    const __m256i lo = _mm256_unpacklo_epi16(c.d1, c.d2), hi = _mm256_unpackhi_epi16(c.d1, c.d2);
    return {CygmChannel(c.y, lo, hi, w.r1, w.r2), CygmChannel(c.y, lo, hi, w.g1, w.g2),
            CygmChannel(c.y, lo, hi, w.b1, w.b2)};
}

ZLV_AVX2_INLINE __m256i QuarterSum(__m256i a, __m256i b, __m256i c, __m256i d)
{
    return _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(a, b), _mm256_add_epi16(c, d)), 2);
}

// The 2x2 window of 16 pixels from one 32-byte load of each field row, whose 16-bit units hold each
// pixel's two columns, the even one first (`EvenFirst`) or second. Multiply-adds of the byte pairs give
// the four samples' sum and each row's odd less even column without splitting the bytes. The odd
// field-1 row's second difference is the negated sum, which its weights negate instead.
template <bool OddField1, bool EvenFirst>
ZLV_AVX2_INLINE CygmCells16 Cygm2x2CellsOfPairs(__m256i f1, __m256i f2)
{
    const __m256i ones = _mm256_set1_epi8(1);
    const __m256i oddLessEven = _mm256_set1_epi16(static_cast<short>(EvenFirst ? 0x01FF : 0xFF01));
    const __m256i d1 = _mm256_maddubs_epi16(f1, oddLessEven), d2 = _mm256_maddubs_epi16(f2, oddLessEven);
    const __m256i total = _mm256_add_epi16(_mm256_maddubs_epi16(f1, ones), _mm256_maddubs_epi16(f2, ones));
    const __m256i y = _mm256_srli_epi16(total, 2);
    const __m256i sum = TruncShift<2>(_mm256_add_epi16(d1, d2));
    if (OddField1) return {y, TruncShift<2>(_mm256_sub_epi16(d2, d1)), sum};
    return {y, sum, TruncShift<2>(_mm256_sub_epi16(d1, d2))};
}

// The cell weights with the second chroma value's negated, for the odd field-1 row's cells above.
constexpr cygm::ChannelWeights kCellWeightsSecondNegated = {
    cygm::kCellWeights.r1, static_cast<int16_t>(-cygm::kCellWeights.r2),
    cygm::kCellWeights.g1, static_cast<int16_t>(-cygm::kCellWeights.g2),
    cygm::kCellWeights.b1, static_cast<int16_t>(-cygm::kCellWeights.b2)};

// The binned window from the upper and lower samples in the even (e) and odd (o) column.
template <bool Outer>
ZLV_AVX2_INLINE CygmCells16 CygmBinCells(__m256i ue, __m256i uo, __m256i le, __m256i lo)
{
    const __m256i y = QuarterSum(ue, uo, le, lo);
    if (Outer) return {y, TruncShift<1>(_mm256_sub_epi16(ue, uo)), TruncShift<1>(_mm256_sub_epi16(lo, le))};
    return {y, TruncShift<1>(_mm256_sub_epi16(le, lo)), TruncShift<1>(_mm256_sub_epi16(uo, ue))};
}

// The 3x3 window of one centre parity from its nine samples (rows up, middle, down; columns left,
// centre, right): kind sums by place (centre, sides, up, down, upper corners, lower corners, as the
// plain rule places them), then d1 = C1, d2 = C2 over 16.
template <int RowClass, bool OddCentre>
ZLV_AVX2_INLINE CygmCells16 Cygm3x3Cells(const __m256i (&n)[9])
{
    const __m256i centre2 = _mm256_add_epi16(n[4], n[4]), sides = _mm256_add_epi16(n[3], n[5]);
    const __m256i places[6] = {
        _mm256_add_epi16(centre2, centre2),
        _mm256_add_epi16(sides, sides),
        _mm256_add_epi16(n[1], n[1]),
        _mm256_add_epi16(n[7], n[7]),
        _mm256_add_epi16(n[0], n[2]),
        _mm256_add_epi16(n[6], n[8]),
    };
    constexpr cygm::KindPlaces at = cygm::kKindPlaces[RowClass][OddCentre];
    constexpr int kinds[6] = {at.centre, at.sides, at.up, at.down, at.upperCorners, at.lowerCorners};
    __m256i k[4] = {_mm256_setzero_si256(), _mm256_setzero_si256(), _mm256_setzero_si256(), _mm256_setzero_si256()};
    for (int p = 0; p < 6; ++p) {
        const int kind = kinds[p];
        k[kind] = _mm256_add_epi16(k[kind], places[p]);
    }
    // With the sum s of all four: C1 = ((K1 + K2) - (K0 + K3)) = 2 (K1 + K2) - s, C2 = 2 (K0 + K2) - s.
    const __m256i k12 = _mm256_add_epi16(k[1], k[2]), k03 = _mm256_add_epi16(k[0], k[3]);
    const __m256i sum = _mm256_add_epi16(k12, k03);
    const __m256i k02 = _mm256_add_epi16(k[0], k[2]);
    return {_mm256_srli_epi16(sum, 4), TruncShift<4>(_mm256_sub_epi16(k12, k03)),
            TruncShift<4>(_mm256_sub_epi16(_mm256_add_epi16(k02, k02), sum))};
}

ZLV_AVX2_INLINE __m256i Interleave16(__m256i first, __m256i second)
{
    return _mm256_or_si256(first, _mm256_slli_epi16(second, 8));
}

// Studio-range Y, U, V (offsets included) of clamped channels in 16-bit lanes.
struct Yuv16 {
    __m256i y, u, v;
};
ZLV_AVX2_INLINE Yuv16 StudioYuv16(const CygmRgb16& unclamped)
{
    const CygmRgb16 c{ClampByte16(unclamped.r), ClampByte16(unclamped.g), ClampByte16(unclamped.b)};
    auto weigh = [&](const StudioWeights& k) ZLV_AVX2_STEP {
        return _mm256_add_epi16(
            _mm256_add_epi16(_mm256_mullo_epi16(c.r, _mm256_set1_epi16(static_cast<int16_t>(k.red))),
                             _mm256_mullo_epi16(c.g, _mm256_set1_epi16(static_cast<int16_t>(k.green)))),
            _mm256_add_epi16(_mm256_mullo_epi16(c.b, _mm256_set1_epi16(static_cast<int16_t>(k.blue))),
                             _mm256_set1_epi16(128)));
    };
    // Luma sums reach 56228: unsigned shift; chroma sums stay within signed 16 bits: arithmetic shift.
    return {_mm256_add_epi16(_mm256_srli_epi16(weigh(kStudioY), 8), _mm256_set1_epi16(16)),
            _mm256_add_epi16(_mm256_srai_epi16(weigh(kStudioCb), 8), _mm256_set1_epi16(128)),
            _mm256_add_epi16(_mm256_srai_epi16(weigh(kStudioCr), 8), _mm256_set1_epi16(128))};
}

// Stores the 32 pixels of a step from the colours of its first and second pixels.
template <CygmRowStore Store>
ZLV_AVX2_INLINE void StoreCygm32(uint8_t* out, const CygmRgb16& first, const CygmRgb16& second)
{
    if constexpr (Store == CygmRowStore::Yuv422) {
        // Pair i is pixels x + 2i and x + 2i + 1: U Y0 V Y1 with the floor of the mean of their chroma.
        const Yuv16 a = StudioYuv16(first), b = StudioYuv16(second);
        const __m256i uy = Interleave16(_mm256_srli_epi16(_mm256_add_epi16(a.u, b.u), 1), a.y);
        const __m256i vy = Interleave16(_mm256_srli_epi16(_mm256_add_epi16(a.v, b.v), 1), b.y);
        const __m256i lo = _mm256_unpacklo_epi16(uy, vy), hi = _mm256_unpackhi_epi16(uy, vy);
        auto* o = reinterpret_cast<__m256i*>(out);
        _mm256_storeu_si256(o, _mm256_permute2x128_si256(lo, hi, 0x20));
        _mm256_storeu_si256(o + 1, _mm256_permute2x128_si256(lo, hi, 0x31));
    } else if constexpr (Store == CygmRowStore::Bgr8 || Store == CygmRowStore::Rgb8) {
        const __m256i r = _mm256_packus_epi16(first.r, second.r), g = _mm256_packus_epi16(first.g, second.g),
                      b = _mm256_packus_epi16(first.b, second.b);
        if constexpr (Store == CygmRowStore::Bgr8)
            StoreInterleaved3(out, b, g, r, kScatterOfHalves.masks);
        else
            StoreInterleaved3(out, r, g, b, kScatterOfHalves.masks);
    } else {
        const __m256i r = InterleaveClamped(first.r, second.r), g = InterleaveClamped(first.g, second.g),
                      b = InterleaveClamped(first.b, second.b);
        if constexpr (Store == CygmRowStore::Bgra8)
            StoreKeepingFourth(out, b, g, r);
        else if constexpr (Store == CygmRowStore::Rgba8)
            StoreKeepingFourth(out, r, g, b);
        else
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), Luma32<Store == CygmRowStore::Mono709>(r, g, b));
    }
}

template <CygmRowStore Store>
constexpr size_t kCygmStoreBytes = Store == CygmRowStore::Bgr8 || Store == CygmRowStore::Rgb8     ? 3
                                   : Store == CygmRowStore::Bgra8 || Store == CygmRowStore::Rgba8 ? 4
                                   : Store == CygmRowStore::Yuv422                                 ? 2
                                                                                                   : 1;

// The colours of a binned rule from row a's and row b's samples in the even and odd column.
template <CygmRowRule Rule>
ZLV_AVX2_INLINE CygmRgb16 CygmBinColours(__m256i ae, __m256i ao, __m256i be, __m256i bo)
{
    return CygmColours16(CygmBinCells<Rule == CygmRowRule::BinOuter>(ae, ao, be, bo), cygm::kBinWeights);
}

// 2x2 and binned rows: 32 pixels from an even x, the windows reading columns x to x + 32. First pixels
// (even) take columns x + 2i and x + 2i + 1 from the load at x; second pixels (odd) columns x + 2i + 1
// and x + 2i + 2 from the load at x + 1, whose even bytes are then the odd columns.
template <CygmRowRule Rule, CygmRowStore Store>
ZLV_AVX2 size_t CygmRowAvx2(uint8_t* out, const uint8_t* a, const uint8_t* b, const uint8_t*, size_t width)
{
    constexpr bool kWindow2x2 = Rule == CygmRowRule::Window2x2EvenField1 || Rule == CygmRowRule::Window2x2OddField1;
    constexpr bool kOddField1 = Rule == CygmRowRule::Window2x2OddField1;
    return ForEachWindow32(width, [&](size_t x) ZLV_AVX2_STEP {
        uint8_t* const o = out + kCygmStoreBytes<Store> * x;
        if constexpr (kWindow2x2) {
            const cygm::ChannelWeights& weights = kOddField1 ? kCellWeightsSecondNegated : cygm::kCellWeights;
            const __m256i a0 = ByteLoader::Load32(a, x), a1 = ByteLoader::Load32(a, x + 1);
            const __m256i b0 = ByteLoader::Load32(b, x), b1 = ByteLoader::Load32(b, x + 1);
            StoreCygm32<Store>(o, CygmColours16(Cygm2x2CellsOfPairs<kOddField1, true>(a0, b0), weights),
                               CygmColours16(Cygm2x2CellsOfPairs<kOddField1, false>(a1, b1), weights));
        } else {
            const Split32 a0 = LoadSplit32(a, x), a1 = LoadSplit32(a, x + 1);
            const Split32 b0 = LoadSplit32(b, x), b1 = LoadSplit32(b, x + 1);
            StoreCygm32<Store>(o, CygmBinColours<Rule>(a0.even, a0.odd, b0.even, b0.odd),
                               CygmBinColours<Rule>(a1.odd, a1.even, b1.odd, b1.even));
        }
    });
}

// 3x3 rows: 32 pixels from an odd x, the windows reading columns x - 1 to x + 32 through loads at x - 1
// and x + 1. First pixels (odd centres x + 2i) take columns x + 2i - 1, x + 2i, x + 2i + 1: the even
// and odd bytes of the left load and the even bytes of the right one; second pixels (even centres) the
// odd bytes of the left load and both of the right one.
template <int RowClass, CygmRowStore Store>
ZLV_AVX2 size_t CygmRow3x3Avx2(uint8_t* out, const uint8_t* up, const uint8_t* mid, const uint8_t* down,
                               size_t width)
{
    if (width < 34) return 1;
    auto step = [&](size_t x) ZLV_AVX2_STEP {
        const uint8_t* rows[3] = {up, mid, down};
        __m256i first[9], second[9];
        for (int r = 0; r < 3; ++r) {
            const Split32 left = LoadSplit32(rows[r], x - 1), right = LoadSplit32(rows[r], x + 1);
            first[3 * r] = left.even, first[3 * r + 1] = left.odd, first[3 * r + 2] = right.even;
            second[3 * r] = left.odd, second[3 * r + 1] = right.even, second[3 * r + 2] = right.odd;
        }
        StoreCygm32<Store>(out + kCygmStoreBytes<Store> * x,
                           CygmColours16(Cygm3x3Cells<RowClass, true>(first), cygm::kCellWeights),
                           CygmColours16(Cygm3x3Cells<RowClass, false>(second), cygm::kCellWeights));
    };
    return StepsToEnd<32>(1, width - 1, step);
}

template <CygmRowStore Store>
VectorCygmRow CygmRowOf(CygmRowRule rule)
{
    switch (rule) {
    case CygmRowRule::Window2x2EvenField1: return CygmRowAvx2<CygmRowRule::Window2x2EvenField1, Store>;
    case CygmRowRule::Window2x2OddField1: return CygmRowAvx2<CygmRowRule::Window2x2OddField1, Store>;
    case CygmRowRule::BinOuter: return CygmRowAvx2<CygmRowRule::BinOuter, Store>;
    case CygmRowRule::BinInner: return CygmRowAvx2<CygmRowRule::BinInner, Store>;
    default: break;
    }
    if constexpr (Store == CygmRowStore::Yuv422) {
        return nullptr;
    } else {
        switch (rule) {
        case CygmRowRule::Window3x3Class0: return CygmRow3x3Avx2<0, Store>;
        case CygmRowRule::Window3x3Class1: return CygmRow3x3Avx2<1, Store>;
        case CygmRowRule::Window3x3Class2: return CygmRow3x3Avx2<2, Store>;
        default: return CygmRow3x3Avx2<3, Store>;
        }
    }
}

}  // namespace

VectorCygmRow CygmRow(CygmRowRule rule, CygmRowStore store)
{
    if (!CpuHasAvx2()) return nullptr;
    switch (store) {
    case CygmRowStore::Bgr8: return CygmRowOf<CygmRowStore::Bgr8>(rule);
    case CygmRowStore::Rgb8: return CygmRowOf<CygmRowStore::Rgb8>(rule);
    case CygmRowStore::Mono601: return CygmRowOf<CygmRowStore::Mono601>(rule);
    case CygmRowStore::Mono709: return CygmRowOf<CygmRowStore::Mono709>(rule);
    case CygmRowStore::Bgra8: return CygmRowOf<CygmRowStore::Bgra8>(rule);
    case CygmRowStore::Rgba8: return CygmRowOf<CygmRowStore::Rgba8>(rule);
    default: return CygmRowOf<CygmRowStore::Yuv422>(rule);
    }
}

}  // namespace zlv
