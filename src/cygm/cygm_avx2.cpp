// The AVX2 rows of the CYGM demosaics: the 2x2, binned and 3x3 windows into the 8-bit outputs and
// YUV 4:2:2. The getter answers nullptr where the processor lacks the instructions.
#include "cygm/cygm_avx2.h"

#include "core/pack_step_avx2.h"
#include "core/vector_helpers.h"
#include "cygm/cygm_model.h"

namespace zlv {
namespace {

// CYGM rows, 32 pixels a step. Lane i of a 16-bit vector holds pixel x + 2i of the step ("first"
// pixels) or pixel x + 2i + 1 ("second" pixels), so that each vector has one column parity and one set
// of window places. A rule gives each pixel's luma Y and a word pair (p, q) from which its two chroma
// values are signed picks, c1 = ±p or ±q and c2 the other; the picks fold into the channel weights.
struct CygmCells16 {
    __m256i y;
    __m256i p, q;  // 16 times the values picked as chroma
};

// How a pixel's chroma values are picked from its pair: c1 = sign1 * (swap ? q : p), c2 = sign2 * (swap ? p : q).
struct ChromaPick {
    bool swap;
    int8_t sign1, sign2;
};

// The weights of each channel on p and q (in r1, r2 and so on) for chroma picked by `pick`.
constexpr cygm::ChannelWeights WeightsOnPair(const cygm::ChannelWeights& w, ChromaPick pick)
{
    auto onP = [&](int16_t k1, int16_t k2) { return static_cast<int16_t>(pick.swap ? k2 * pick.sign2 : k1 * pick.sign1); };
    auto onQ = [&](int16_t k1, int16_t k2) { return static_cast<int16_t>(pick.swap ? k1 * pick.sign1 : k2 * pick.sign2); };
    return {onP(w.r1, w.r2), onQ(w.r1, w.r2), onP(w.g1, w.g2), onQ(w.g1, w.g2), onP(w.b1, w.b2), onQ(w.b1, w.b2)};
}

// Every rule's chroma values lie within ±127: a 2x2 or 3x3 difference of at most 510 or 2040 over 4
// or 16, a binned one of at most 255 over 2.
constexpr int32_t kMaxChroma = 127;

// A channel is Y + floor((k1 c1 + k2 c2) / 1024), since 1024 Y is a multiple of 1024. One multiply-add
// of the words (16 p, 16 q) with (4 k1', 4 k2') gives 64 (k1 c1 + k2 c2) in 32 bits, whose upper word
// is that floor. The limits: both factors fit signed 16 bits and the sum of products fits 32.
constexpr bool FitsPairLanes(const cygm::ChannelWeights& w)
{
    auto fits = [](int32_t k1, int32_t k2) {
        auto mag = [](int32_t k) { return k < 0 ? -k : k; };
        return 4 * mag(k1) <= 32767 && 4 * mag(k2) <= 32767 && 16 * kMaxChroma <= 32767 &&
               int64_t{64} * kMaxChroma * (mag(k1) + mag(k2)) <= 2147483647 &&
               255 + kMaxChroma * (mag(k1) + mag(k2)) / 1024 + 1 <= 32767;
    };
    return fits(w.r1, w.r2) && fits(w.g1, w.g2) && fits(w.b1, w.b2);
}
static_assert(FitsPairLanes(cygm::kCellWeights) && FitsPairLanes(cygm::kBinWeights),
              "the CYGM weights must fit the vector multiply-adds");

ZLV_AVX2_INLINE __m256i PairFactors(int16_t k1, int16_t k2)
{
    const uint32_t lo = static_cast<uint16_t>(4 * k1), hi = static_cast<uint16_t>(4 * k2);
    return _mm256_set1_epi32(static_cast<int>(lo | hi << 16));
}

// 16 trunc(n / 16): the magnitude's lower four bits cleared, the sign put back.
ZLV_AVX2_INLINE __m256i Trunc16(__m256i n)
{
    return _mm256_sign_epi16(_mm256_and_si256(_mm256_abs_epi16(n), _mm256_set1_epi16(~15)), n);
}

// The word pairs of the step's first and second pixels, and their lumas in pixel order.
struct CygmPairs {
    __m256i firstLo, firstHi, secondLo, secondHi;
    __m256i yLo, yHi;  // pixels 0-7 | 16-23 and 8-15 | 24-31 of the step
};

// The pairs of the first pixels' lanes 0-3 | 8-11 and 4-7 | 12-15, the second pixels' likewise.
ZLV_AVX2_INLINE CygmPairs PairsOf(const CygmCells16& first, const CygmCells16& second)
{
    return {_mm256_unpacklo_epi16(first.p, first.q),  _mm256_unpackhi_epi16(first.p, first.q),
            _mm256_unpacklo_epi16(second.p, second.q), _mm256_unpackhi_epi16(second.p, second.q),
            _mm256_unpacklo_epi16(first.y, second.y),  _mm256_unpackhi_epi16(first.y, second.y)};
}

// One channel of the step's 32 pixels as words, not yet clamped: lo holds pixels 0-7 | 16-23, hi pixels
// 8-15 | 24-31, in order.
struct ChannelWords {
    __m256i lo, hi;
};

// One channel's words. The first pixels' sums move down to the lower words and the second pixels' keep
// the upper ones, so the blend alternates them as the pixels do.
ZLV_AVX2_INLINE ChannelWords CygmChannel(const CygmPairs& s, int16_t f1, int16_t f2, int16_t s1, int16_t s2)
{
    const __m256i kf = PairFactors(f1, f2), ks = PairFactors(s1, s2);
    const __m256i lo = _mm256_blend_epi16(_mm256_srli_epi32(_mm256_madd_epi16(s.firstLo, kf), 16),
                                          _mm256_madd_epi16(s.secondLo, ks), 0xAA);
    const __m256i hi = _mm256_blend_epi16(_mm256_srli_epi32(_mm256_madd_epi16(s.firstHi, kf), 16),
                                          _mm256_madd_epi16(s.secondHi, ks), 0xAA);
    return {_mm256_add_epi16(lo, s.yLo), _mm256_add_epi16(hi, s.yHi)};
}

// The 3-byte pixels of the step from its channels' words, in the order they are stored (first, green,
// last). The saturating packs clamp the words to bytes, in each lane
//   ff  = packus(first.lo, first.hi): first 0-15
//   gl0 = packus(green.lo, last.lo):  green 0-7, last 0-7
//   gl1 = packus(green.hi, last.hi):  green 8-15, last 8-15
// (pixels 16-31 in the upper lane). A lane's 48 bytes are three chunks of 16: pixels 0-5 take bytes of ff
// and gl0, pixels 10-15 of ff and gl1, and pixels 5-10 of ff and of gl0's dwords 1 and 3 with gl1's
// dwords 0 and 2, which one blend joins; so each chunk is two shuffles and an or.
enum : int { kFromFirst, kFromGreenLast };
constexpr int kGreenLastSource[3] = {0, 2, 1};  // gl0, both, gl1
constexpr ShuffleMask Pixels3Mask(int chunk, int source)
{
    ShuffleMask m{};
    for (int j = 0; j < 16; ++j) {
        const int byte = 16 * chunk + j, p = byte / 3, channel = byte % 3;
        int at = -128;
        if (source == kFromFirst) {
            if (channel == 0) at = p;
        } else if (channel != 0) {
            at = (p & 7) + (channel == 2 ? 8 : 0);
        }
        m.bytes[j] = m.bytes[j + 16] = static_cast<int8_t>(at);
    }
    return m;
}
constexpr ShuffleMask kPixels3[3][2] = {
    {Pixels3Mask(0, kFromFirst), Pixels3Mask(0, kFromGreenLast)},
    {Pixels3Mask(1, kFromFirst), Pixels3Mask(1, kFromGreenLast)},
    {Pixels3Mask(2, kFromFirst), Pixels3Mask(2, kFromGreenLast)},
};
// The green and last bytes that each chunk takes come from gl0 (pixels 0-7) or gl1 (8-15), and the
// middle chunk's from gl0 in dwords 1 and 3 only, from gl1 in dwords 0 and 2 only.
constexpr bool GreenLastPlaced()
{
    for (int chunk = 0; chunk < 3; ++chunk)
        for (int j = 0; j < 16; ++j) {
            const int byte = 16 * chunk + j, p = byte / 3, channel = byte % 3;
            if (channel == 0) continue;
            const int at = kPixels3[chunk][kFromGreenLast].bytes[j];
            const int from = p < 8 ? 0 : 1;
            const int wanted = kGreenLastSource[chunk] == 2 ? ((at / 4) % 2 == 1 ? 0 : 1) : kGreenLastSource[chunk];
            if (from != wanted) return false;
        }
    return true;
}
static_assert(GreenLastPlaced(), "each chunk's green and last bytes must lie where its source holds them");

ZLV_AVX2_INLINE __m256i ShuffleBy(__m256i v, const ShuffleMask& m) { return _mm256_shuffle_epi8(v, Mask(m)); }

ZLV_AVX2_INLINE void StorePixels3(uint8_t* out, const ChannelWords& first, const ChannelWords& green,
                                  const ChannelWords& last)
{
    const __m256i ff = _mm256_packus_epi16(first.lo, first.hi);
    const __m256i gl0 = _mm256_packus_epi16(green.lo, last.lo), gl1 = _mm256_packus_epi16(green.hi, last.hi);
    const __m256i mid = _mm256_blend_epi32(gl0, gl1, 0x55);
    const __m256i c0 = _mm256_or_si256(ShuffleBy(ff, kPixels3[0][kFromFirst]), ShuffleBy(gl0, kPixels3[0][kFromGreenLast]));
    const __m256i c1 = _mm256_or_si256(ShuffleBy(ff, kPixels3[1][kFromFirst]), ShuffleBy(mid, kPixels3[1][kFromGreenLast]));
    const __m256i c2 = _mm256_or_si256(ShuffleBy(ff, kPixels3[2][kFromFirst]), ShuffleBy(gl1, kPixels3[2][kFromGreenLast]));
    // Lane 0 holds bytes 0-47, lane 1 bytes 48-95; bytes 32-63 are already in their lanes.
    Store32(out, _mm256_permute2x128_si256(c0, c1, 0x20));
    Store32(out + 32, _mm256_blend_epi32(c2, c0, 0xF0));
    Store32(out + 64, _mm256_permute2x128_si256(c1, c2, 0x31));
}

// The step's pixels in output `Code`.
template <uint32_t Code>
ZLV_AVX2_INLINE void StoreCygmStep(uint8_t* out, const ChannelWords& r, const ChannelWords& g, const ChannelWords& b)
{
    constexpr OutputFormat f = kOutputFormats[Code];
    if constexpr (Code != OutputYuv422 && f.channels == 3 && f.bits == 8) {
        if constexpr (f.rgbOrder)
            StorePixels3(out, r, g, b);
        else
            StorePixels3(out, b, g, r);
    } else {
        PackStep<Code>(out, _mm256_packus_epi16(r.lo, r.hi), _mm256_packus_epi16(g.lo, g.hi),
                       _mm256_packus_epi16(b.lo, b.hi));
    }
}

// The cells of a step's first and second pixels.
struct CygmStepCells {
    CygmCells16 first, second;
};

// Steps of 32 pixels over [first, end) (at least 32 pixels), as StepsToEnd takes them, their chroma
// picked by weights `wf` and `ws` on the first and second pixels' pairs. Two steps go together: a single
// step is one long chain of dependent instructions, too little for the processor to overlap on its own.
// Where `Apart`, each step's channels are stored before the next step's are computed, which leaves fewer
// registers live (the 2x2 and binned rows gain by it); otherwise the two steps' stages go side by side
// (the 3x3 rows, whose cells take longer, gain by that).
template <uint32_t Code, bool Apart, class Cells>
ZLV_AVX2_INLINE size_t StoreStepsToEnd(uint8_t* out, size_t first, size_t end, const Cells& cells,
                                       const cygm::ChannelWeights& wf, const cygm::ChannelWeights& ws)
{
    constexpr size_t kBytes = BytesPerOutputPixel(Code);
    auto channels = [&](const CygmPairs& s, ChannelWords& r, ChannelWords& g, ChannelWords& b) ZLV_AVX2_STEP {
        r = CygmChannel(s, wf.r1, wf.r2, ws.r1, ws.r2);
        g = CygmChannel(s, wf.g1, wf.g2, ws.g1, ws.g2);
        b = CygmChannel(s, wf.b1, wf.b2, ws.b1, ws.b2);
    };
    auto one = [&](size_t x) ZLV_AVX2_STEP {
        const CygmStepCells c = cells(x);
        ChannelWords r, g, b;
        channels(PairsOf(c.first, c.second), r, g, b);
        StoreCygmStep<Code>(out + kBytes * x, r, g, b);
    };
    size_t x = first;
    for (; x + 64 <= end; x += 64) {
        const CygmStepCells c0 = cells(x), c1 = cells(x + 32);
        ChannelWords r0, g0, b0, r1, g1, b1;
        if constexpr (Apart) {
            channels(PairsOf(c0.first, c0.second), r0, g0, b0);
            StoreCygmStep<Code>(out + kBytes * x, r0, g0, b0);
            channels(PairsOf(c1.first, c1.second), r1, g1, b1);
            StoreCygmStep<Code>(out + kBytes * (x + 32), r1, g1, b1);
        } else {
            const CygmPairs s0 = PairsOf(c0.first, c0.second), s1 = PairsOf(c1.first, c1.second);
            r0 = CygmChannel(s0, wf.r1, wf.r2, ws.r1, ws.r2), r1 = CygmChannel(s1, wf.r1, wf.r2, ws.r1, ws.r2);
            g0 = CygmChannel(s0, wf.g1, wf.g2, ws.g1, ws.g2), g1 = CygmChannel(s1, wf.g1, wf.g2, ws.g1, ws.g2);
            b0 = CygmChannel(s0, wf.b1, wf.b2, ws.b1, ws.b2), b1 = CygmChannel(s1, wf.b1, wf.b2, ws.b1, ws.b2);
            StoreCygmStep<Code>(out + kBytes * x, r0, g0, b0);
            StoreCygmStep<Code>(out + kBytes * (x + 32), r1, g1, b1);
        }
    }
    if (x + 32 <= end) {
        one(x);
        x += 32;
    }
    // The last step moved back to end at `end`, over pixels already stored with the same values.
    if (x < end) one(end - 32);
    return end;
}

// Both pixels' cells of a 2x2 step from the rows' loads at x (a0, b0) and x + 1 (a1, b1), whose 16-bit
// units hold each first or second pixel's left and right column: multiply-adds of the byte pairs give each
// row's difference of the two and their sum without splitting the bytes. With field-1 row differences Da
// (right less left column) and field-2 ones Db, p = 16 trunc((Da + Db) / 4) and q = 16 trunc((Da - Db) /
// 4). An even field-1 row's first pixels take c1 = p and c2 = q and its second pixels, whose columns trade
// places, the negations; an odd field-1 row's trade the two as well. So the second pixels' differences
// are taken the other way round (left less right column), which negates their p and q, and they weigh
// them as the first pixels do. Their sum of four is the first pixels' moved one column on, gaining both
// rows' column x + 2i + 2 and losing column x + 2i: 4 S' is 4 S plus the first pixels' 4 (Da + Db) and
// the second pixels' (unnegated), so only the first pixels' sums are multiplied out. The sums stay below
// 4 * 1020 and the differences within 4 * 510.
static_assert(4 * 255 + 4 * 255 <= 32767 && 4 * 1020 + 2 * (4 * 510) <= 32767,
              "the 2x2 cells' byte-pair products, sums of four and differences must fit signed words");
ZLV_AVX2_INLINE CygmStepCells Cygm2x2StepCells(__m256i a0, __m256i a1, __m256i b0, __m256i b1)
{
    const __m256i rightLess = _mm256_set1_epi16(static_cast<short>(4 << 8 | (-4 & 0xFF)));
    const __m256i leftLess = _mm256_set1_epi16(static_cast<short>((-4 & 0xFF) << 8 | 4));
    const __m256i four = _mm256_set1_epi8(4);
    const __m256i da0 = _mm256_maddubs_epi16(a0, rightLess), db0 = _mm256_maddubs_epi16(b0, rightLess);
    const __m256i da1 = _mm256_maddubs_epi16(a1, leftLess), db1 = _mm256_maddubs_epi16(b1, leftLess);
    const __m256i sum0 = _mm256_add_epi16(_mm256_maddubs_epi16(a0, four), _mm256_maddubs_epi16(b0, four));
    const __m256i p0 = _mm256_add_epi16(da0, db0), p1 = _mm256_add_epi16(da1, db1);
    const __m256i sum1 = _mm256_add_epi16(sum0, _mm256_sub_epi16(p0, p1));
    return {{_mm256_srli_epi16(sum0, 4), Trunc16(p0), Trunc16(_mm256_sub_epi16(da0, db0))},
            {_mm256_srli_epi16(sum1, 4), Trunc16(p1), Trunc16(_mm256_sub_epi16(da1, db1))}};
}

// Both pixels' binned cells of a step from the rows' loads at x (u0, l0) and x + 1 (u1, l1), with upper
// row differences Du and lower ones Dl: p = 16 trunc(Du / 2), q = 16 trunc(Dl / 2). As in the 2x2 step, the
// second pixels' differences are taken the other way round, negating their p and q, whose weights are the
// first pixels' negated.
ZLV_AVX2_INLINE CygmStepCells CygmBinStepCells(__m256i u0, __m256i u1, __m256i l0, __m256i l1)
{
    const __m256i rightLess = _mm256_set1_epi16(static_cast<short>(8 << 8 | (-8 & 0xFF)));
    const __m256i leftLess = _mm256_set1_epi16(static_cast<short>((-8 & 0xFF) << 8 | 8));
    const __m256i ones = _mm256_set1_epi8(1);
    auto y = [&](__m256i u, __m256i l) ZLV_AVX2_STEP {
        return _mm256_srli_epi16(_mm256_add_epi16(_mm256_maddubs_epi16(u, ones), _mm256_maddubs_epi16(l, ones)), 2);
    };
    return {{y(u0, l0), Trunc16(_mm256_maddubs_epi16(u0, rightLess)), Trunc16(_mm256_maddubs_epi16(l0, rightLess))},
            {y(u1, l1), Trunc16(_mm256_maddubs_epi16(u1, leftLess)), Trunc16(_mm256_maddubs_epi16(l1, leftLess))}};
}

// The picks of the first and second pixels of each 2x2 and binned rule, and the 3x3 rules' own.
constexpr ChromaPick kPickFirst[4] = {{false, 1, 1}, {true, -1, -1}, {false, -1, 1}, {true, -1, 1}};
constexpr ChromaPick kPickSecond[4] = {{false, -1, -1}, {true, 1, 1}, {false, 1, -1}, {true, 1, -1}};
constexpr cygm::ChannelWeights kFirstWeights[4] = {
    WeightsOnPair(cygm::kCellWeights, kPickFirst[0]), WeightsOnPair(cygm::kCellWeights, kPickFirst[1]),
    WeightsOnPair(cygm::kBinWeights, kPickFirst[2]), WeightsOnPair(cygm::kBinWeights, kPickFirst[3])};
constexpr cygm::ChannelWeights kSecondWeights[4] = {
    WeightsOnPair(cygm::kCellWeights, kPickSecond[0]), WeightsOnPair(cygm::kCellWeights, kPickSecond[1]),
    WeightsOnPair(cygm::kBinWeights, kPickSecond[2]), WeightsOnPair(cygm::kBinWeights, kPickSecond[3])};
static_assert(static_cast<int>(CygmRowRule::Window2x2EvenField1) == 0 && static_cast<int>(CygmRowRule::BinInner) == 3,
              "the 2x2 and binned rules index the pick tables");
constexpr bool Negated(const cygm::ChannelWeights& a, const cygm::ChannelWeights& b)
{
    return a.r1 == -b.r1 && a.r2 == -b.r2 && a.g1 == -b.g1 && a.g2 == -b.g2 && a.b1 == -b.b1 && a.b2 == -b.b2;
}
static_assert(Negated(kFirstWeights[0], kSecondWeights[0]) && Negated(kFirstWeights[1], kSecondWeights[1]) &&
                  Negated(kFirstWeights[2], kSecondWeights[2]) && Negated(kFirstWeights[3], kSecondWeights[3]),
              "the second pixels of the 2x2 and binned rules weigh their pairs as the first pixels do, negated");

// The 3x3 window of one centre parity from its nine samples (rows up, middle, down; columns left,
// centre, right): kind sums by place (centre, sides, up, down, upper corners, lower corners, as the
// plain rule places them), then 16 trunc(C1 / 16) and 16 trunc(C2 / 16) as p and q.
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
    return {_mm256_srli_epi16(sum, 4), Trunc16(_mm256_sub_epi16(k12, k03)),
            Trunc16(_mm256_sub_epi16(_mm256_add_epi16(k02, k02), sum))};
}

// The even and odd bytes of the 32 samples from column x of a row.
struct Split32 {
    __m256i even, odd;
};
ZLV_AVX2_INLINE Split32 LoadSplit32(const uint8_t* row, size_t x)
{
    const __m256i v = ByteLoader::Load32(row, x);
    return {_mm256_and_si256(v, _mm256_set1_epi16(0x00FF)), _mm256_srli_epi16(v, 8)};
}

// 2x2 and binned rows: 32 pixels from an even x, the windows reading columns x to x + 32. First pixels
// (even) take columns x + 2i and x + 2i + 1, the units of the load at x; second pixels (odd) columns
// x + 2i + 1 and x + 2i + 2, the units of the load at x + 1.
template <CygmRowRule Rule, uint32_t Code>
ZLV_AVX2 size_t CygmRowAvx2(uint8_t* out, const uint8_t* a, const uint8_t* b, const uint8_t*, size_t width)
{
    constexpr int kRule = static_cast<int>(Rule);
    constexpr bool kWindow2x2 = Rule == CygmRowRule::Window2x2EvenField1 || Rule == CygmRowRule::Window2x2OddField1;
    // Pixels [0, width - 2): the last window and its repeat are left to the plain rule.
    if (width < 34) return 0;
    auto cells = [a, b](size_t x) ZLV_AVX2_STEP {
        const __m256i a0 = ByteLoader::Load32(a, x), a1 = ByteLoader::Load32(a, x + 1);
        const __m256i b0 = ByteLoader::Load32(b, x), b1 = ByteLoader::Load32(b, x + 1);
        if constexpr (kWindow2x2)
            return Cygm2x2StepCells(a0, a1, b0, b1);
        else
            return CygmBinStepCells(a0, a1, b0, b1);
    };
    // The cells give the second pixels their chroma values negated, so they take the first pixels' weights.
    return StoreStepsToEnd<Code, true>(out, 0, width - 2, cells, kFirstWeights[kRule], kFirstWeights[kRule]);
}

// 3x3 rows: 32 pixels from an odd x, the windows reading columns x - 1 to x + 32 through loads at x - 1
// and x + 1. First pixels (odd centres x + 2i) take columns x + 2i - 1, x + 2i, x + 2i + 1: the even
// and odd bytes of the left load and the even bytes of the right one; second pixels (even centres) the
// odd bytes of the left load and both of the right one.
template <int RowClass, uint32_t Code>
ZLV_AVX2 size_t CygmRow3x3Avx2(uint8_t* out, const uint8_t* up, const uint8_t* mid, const uint8_t* down,
                               size_t width)
{
    if (width < 34) return 1;
    auto cells = [up, mid, down](size_t x) ZLV_AVX2_STEP {
        const uint8_t* rows[3] = {up, mid, down};
        __m256i first[9], second[9];
        for (int r = 0; r < 3; ++r) {
            const Split32 left = LoadSplit32(rows[r], x - 1), right = LoadSplit32(rows[r], x + 1);
            first[3 * r] = left.even, first[3 * r + 1] = left.odd, first[3 * r + 2] = right.even;
            second[3 * r] = left.odd, second[3 * r + 1] = right.even, second[3 * r + 2] = right.odd;
        }
        return CygmStepCells{Cygm3x3Cells<RowClass, true>(first), Cygm3x3Cells<RowClass, false>(second)};
    };
    return StoreStepsToEnd<Code, false>(out, 1, width - 1, cells, cygm::kCellWeights, cygm::kCellWeights);
}

template <uint32_t Code>
VectorCygmRow CygmRowOf(CygmRowRule rule)
{
    switch (rule) {
    case CygmRowRule::Window2x2EvenField1: return CygmRowAvx2<CygmRowRule::Window2x2EvenField1, Code>;
    case CygmRowRule::Window2x2OddField1: return CygmRowAvx2<CygmRowRule::Window2x2OddField1, Code>;
    case CygmRowRule::BinOuter: return CygmRowAvx2<CygmRowRule::BinOuter, Code>;
    case CygmRowRule::BinInner: return CygmRowAvx2<CygmRowRule::BinInner, Code>;
    default: break;
    }
    // The 3x3 rows start at an odd pixel, where no YUV 4:2:2 pair starts.
    if constexpr (Code == OutputYuv422) {
        return nullptr;
    } else {
        switch (rule) {
        case CygmRowRule::Window3x3Class0: return CygmRow3x3Avx2<0, Code>;
        case CygmRowRule::Window3x3Class1: return CygmRow3x3Avx2<1, Code>;
        case CygmRowRule::Window3x3Class2: return CygmRow3x3Avx2<2, Code>;
        default: return CygmRow3x3Avx2<3, Code>;
        }
    }
}

}  // namespace

VectorCygmRow CygmRow(CygmRowRule rule, uint32_t code)
{
    VectorCygmRow row = nullptr;
    if (!CpuHasAvx2()) return row;
    WithOutputCode<IsByteOrYuv422Output>(code, [&](auto outputCode) { row = CygmRowOf<decltype(outputCode)::value>(rule); });
    return row;
}

}  // namespace zlv
