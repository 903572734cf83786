// The AVX2 spans of the pixel-count transforms: the red/blue exchange, 3- and 4-byte pixels and YUV
// groups to the codes, 16-bit words to rounded high bytes and 12p/10p mono unpacking.
// Each getter answers nullptr where the processor lacks the instructions.
#include "convert/pixel_spans_avx2.h"

#include <cstring>

#include "convert/grey_spans_avx2.h"
#include "convert/one_call.h"
#include "convert/yuv_tables.h"
#include "core/pack_step_avx2.h"
#include "core/samples.h"
#include "core/vector_helpers.h"

namespace zlv {
namespace {

// Four pixels per 16-byte load; bytes 12-15 are stored back unchanged, so a store never alters a pixel
// that is not yet converted (in place too) and never reaches past the span.
ZLV_SSSE3 size_t SwapRedBlue3Ssse3(uint8_t* out, const uint8_t* in, size_t count)
{
    const __m128i shuffle = _mm_setr_epi8(2, 1, 0, 5, 4, 3, 8, 7, 6, 11, 10, 9, 12, 13, 14, 15);
    size_t i = 0;
    for (; i + 6 <= count; i += 4) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 3 * i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 3 * i), _mm_shuffle_epi8(v, shuffle));
    }
    return i;
}

// Output byte p of a red/blue exchange takes input byte p + 2, p or p - 2 as p mod 3 is 0, 1 or 2. A
// 32-byte block whose first byte has phase f picks its bytes from three shifted loads by these masks.
struct PhaseMasks {
    ShuffleMask fromNext, fromHere, fromPrevious;
};

constexpr PhaseMasks MakePhaseMasks(int phase)
{
    PhaseMasks m{};
    for (int j = 0; j < 32; ++j) {
        const int r = (phase + j) % 3;
        m.fromNext.bytes[j] = static_cast<int8_t>(r == 0 ? -1 : 0);
        m.fromHere.bytes[j] = static_cast<int8_t>(r == 1 ? -1 : 0);
        m.fromPrevious.bytes[j] = static_cast<int8_t>(r == 2 ? -1 : 0);
    }
    return m;
}

// Blocks of 96 bytes start at a pixel, so their three 32-byte parts have phases 0, 2 and 1.
constexpr PhaseMasks kSwapPhases[3] = {MakePhaseMasks(0), MakePhaseMasks(2), MakePhaseMasks(1)};

// Reads two bytes on either side of each block, so it keeps two bytes inside the span at both ends
// and leaves the first pixel and the tail to the plain rule. Not for in-place use.
ZLV_AVX2 size_t SwapRedBlue3Avx2(uint8_t* out, const uint8_t* in, size_t count)
{
    const size_t bytes = 3 * count;
    size_t p = 3;
    for (; p + 96 + 2 <= bytes; p += 96) {
        for (int part = 0; part < 3; ++part) {
            const size_t q = p + 32 * part;
            const __m256i here = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + q));
            const __m256i next = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + q + 2));
            const __m256i previous = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + q - 2));
            const PhaseMasks& m = kSwapPhases[part];
            const __m256i v = _mm256_or_si256(_mm256_and_si256(here, Mask(m.fromHere)),
                                              _mm256_or_si256(_mm256_and_si256(next, Mask(m.fromNext)),
                                                              _mm256_and_si256(previous, Mask(m.fromPrevious))));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + q), v);
        }
    }
    if (p == 3) return 0;
    out[0] = in[2];
    out[1] = in[1];
    out[2] = in[0];
    return p / 3;
}

// The clamped channels of 32 pixels, lane 0 pixels 0-15 and lane 1 pixels 16-31.
struct Pixels32 {
    __m256i r, g, b;
};

// Groups of `GroupPixels` pixels in `GroupBytes` bytes to output `Code`, 32 pixels a step, decoded into
// registers and stored by the output code's writer. A step reads all its bytes before it stores, so a
// same-size output may be the source itself. A 4-byte code reads its destination back for the fourth
// byte, so the steps hint both buffers' lines some steps ahead.
template <size_t GroupPixels, size_t GroupBytes, Pixels32 (*Decode)(const uint8_t*), uint32_t Code>
ZLV_AVX2 size_t PixelStepsAvx2(uint8_t* out, const uint8_t* in, size_t groups)
{
    constexpr size_t kInStep = 32 / GroupPixels * GroupBytes, kOutStep = 32 * BytesPerOutputPixel(Code);
    auto step = [&](size_t s) ZLV_AVX2_STEP {
        const Pixels32 p = Decode(in + kInStep * s);
        PackStep<Code>(out + kOutStep * s, p.r, p.g, p.b);
    };
    const size_t steps = groups * GroupPixels / 32;
    if constexpr (kOutputFormats[Code].channels == 4) {
        StepsFetchingAhead<kInStep, kOutStep>(steps, in, out, step);
    } else {
        for (size_t s = 0; s < steps; ++s) step(s);
    }
    return steps * 32 / GroupPixels;
}

// 32 three-byte pixels with red at byte `Red`.
template <unsigned Red>
ZLV_AVX2 inline Pixels32 Color3Pixels32(const uint8_t* p)
{
    const __m256i c0 = LoadLanes(p, p + 48), c1 = LoadLanes(p + 16, p + 64), c2 = LoadLanes(p + 32, p + 80);
    return {Gather(Red, c0, c1, c2), Gather(1, c0, c1, c2), Gather(2 - Red, c0, c1, c2)};
}

// 32 four-byte pixels with red at byte `Red`: each load of eight pixels is shuffled into its lanes'
// channels (four pixels' reds, greens, blues and fourth bytes as 32-bit units), and the units of the
// four loads are transposed into registers of one channel, whose units are then put in pixel order.
template <unsigned Red>
ZLV_AVX2 inline Pixels32 Color4Pixels32(const uint8_t* p)
{
    constexpr ShuffleMask kChannels = [] {
        ShuffleMask m{};
        for (int lane = 0; lane < 2; ++lane)
            for (int c = 0; c < 4; ++c)
                for (int i = 0; i < 4; ++i) {
                    const int channel = c == 0 ? static_cast<int>(Red) : c == 1 ? 1 : c == 2 ? 2 - static_cast<int>(Red) : 3;
                    m.bytes[16 * lane + 4 * c + i] = static_cast<int8_t>(4 * i + channel);
                }
        return m;
    }();
    __m256i v[4];
    for (int k = 0; k < 4; ++k)
        v[k] = _mm256_shuffle_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32 * k)), Mask(kChannels));
    const __m256i rg01 = _mm256_unpacklo_epi32(v[0], v[1]), rg23 = _mm256_unpacklo_epi32(v[2], v[3]);
    const __m256i b01 = _mm256_unpackhi_epi32(v[0], v[1]), b23 = _mm256_unpackhi_epi32(v[2], v[3]);
    // Units of pixels 0-3, 8-11, 16-19, 24-27 | 4-7, 12-15, 20-23, 28-31.
    const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
    return {_mm256_permutevar8x32_epi32(_mm256_unpacklo_epi64(rg01, rg23), order),
            _mm256_permutevar8x32_epi32(_mm256_unpackhi_epi64(rg01, rg23), order),
            _mm256_permutevar8x32_epi32(_mm256_unpacklo_epi64(b01, b23), order)};
}

// The YUV groups. The packed tables hold trunc(c k) for the centred chroma c, which is
// floor(c |k|) + [c < 0] with the sign of k. A signed 16-bit multiply-high of 4c by m gives
// floor(c m / 2^14), and for each factor some m near |k| 2^14 gives floor(c |k|) for every c in
// -128..127 (found and checked here), so that one compare and a subtraction make the table's term.
constexpr int32_t FloorBy65536(int32_t x) { return x >= 0 ? x / 65536 : -((-x + 65535) / 65536); }

constexpr bool MultiplierTruncatesLikeTable(int32_t m, double k)
{
    for (int c = -128; c <= 127; ++c) {
        const int32_t term = FloorBy65536(4 * c * m) + (c < 0 ? 1 : 0);  // trunc(c |k|)
        if ((k < 0 ? -term : term) != static_cast<int32_t>(static_cast<double>(c) * k)) return false;
    }
    return true;
}

// 0 where no multiplier near |k| 2^14 fits a signed word.
constexpr int16_t ChromaMultiplier(double k)
{
    const int32_t guess = static_cast<int32_t>((k < 0 ? -k : k) * 16384.0);
    for (int32_t m = guess - 16; m <= guess + 16 && m < 32768; ++m)
        if (m > 0 && MultiplierTruncatesLikeTable(m, k)) return static_cast<int16_t>(m);
    return 0;
}
constexpr int16_t kUToBlueMultiplier = ChromaMultiplier(kUToBlue), kVToRedMultiplier = ChromaMultiplier(kVToRed);
constexpr int16_t kUToGreenMultiplier = ChromaMultiplier(kUToGreen), kVToGreenMultiplier = ChromaMultiplier(kVToGreen);
static_assert(kUToBlueMultiplier != 0 && kVToRedMultiplier != 0 && kUToGreenMultiplier != 0 &&
                  kVToGreenMultiplier != 0,
              "the vector chroma terms must equal the packed tables");
// Blue and red add their terms, green subtracts the magnitudes of its own.
static_assert(kUToBlue > 0 && kVToRed > 0 && kUToGreen < 0 && kVToGreen < 0, "the vector chroma signs are fixed");

// Within each 32-bit lane, its low word takes word `lowFrom` of the lane and its high word `highFrom`.
constexpr ShuffleMask WordPattern(int lowFrom, int highFrom)
{
    ShuffleMask m{};
    for (int lane = 0; lane < 4; ++lane)
        for (int word = 0; word < 2; ++word)
            for (int byte = 0; byte < 2; ++byte) {
                const int at = 4 * lane + 2 * word + byte;
                const int from = 4 * lane + 2 * (word == 0 ? lowFrom : highFrom) + byte;
                m.bytes[at] = m.bytes[at + 16] = static_cast<int8_t>(from);
            }
    return m;
}
constexpr ShuffleMask kLowWordTwice = WordPattern(0, 0), kHighWordTwice = WordPattern(1, 1);
constexpr ShuffleMask kWordsExchanged = WordPattern(1, 0);

ZLV_AVX2_INLINE __m256i LaneWords(int16_t low, int16_t high)
{
    return _mm256_set1_epi32(static_cast<int>(static_cast<uint32_t>(static_cast<uint16_t>(high)) << 16 |
                                              static_cast<uint16_t>(low)));
}

struct Channels16 {
    __m256i r, g, b;  // 16 pixels as signed 16-bit sums, before the clamp
};

// The chroma terms of 32-bit lanes that hold U in byte 0 and V in byte 2 (the other bytes any value),
// each a 16-bit word repeated in both halves of its lane.
struct ChromaTerms {
    __m256i red, green, blue;
};

ZLV_AVX2 inline ChromaTerms ChromaTermsOf(__m256i v)
{
    // 4U and 4V in the lane's two words (bytes 1 and 3 weighed by 0), centred.
    const __m256i fourC = _mm256_sub_epi16(_mm256_maddubs_epi16(v, _mm256_set1_epi16(4)), _mm256_set1_epi16(512));
    const __m256i negative = _mm256_cmpgt_epi16(_mm256_setzero_si256(), fourC);  // -1 where c < 0
    const __m256i blueRed =
        _mm256_sub_epi16(_mm256_mulhi_epi16(fourC, LaneWords(kUToBlueMultiplier, kVToRedMultiplier)), negative);
    const __m256i greens =  // the magnitudes of both green terms
        _mm256_sub_epi16(_mm256_mulhi_epi16(fourC, LaneWords(kUToGreenMultiplier, kVToGreenMultiplier)), negative);
    const __m256i green = _mm256_add_epi16(greens, _mm256_shuffle_epi8(greens, Mask(kWordsExchanged)));
    return {_mm256_shuffle_epi8(blueRed, Mask(kHighWordTwice)), _mm256_sub_epi16(_mm256_setzero_si256(), green),
            _mm256_shuffle_epi8(blueRed, Mask(kLowWordTwice))};
}

// 16 pixels from their lumas in 16-bit lanes and the chroma of 32-bit lane j / 2 for pixel j.
ZLV_AVX2 inline Channels16 AddSharedChroma(__m256i y, const ChromaTerms& t)
{
    return {_mm256_add_epi16(y, t.red), _mm256_add_epi16(y, t.green), _mm256_add_epi16(y, t.blue)};
}

// YUV 4:1:1: four groups of 6 bytes, two to a lane (the second lane loaded from byte 8, so that it ends
// at the fourth group's end). Each group's U and V go to two 32-bit lanes, one for each of its pixel
// pairs, and its four lumas to 16-bit lanes.
constexpr ShuffleMask Yuv411Mask(bool lumas)
{
    ShuffleMask m{};
    for (int lane = 0; lane < 2; ++lane)
        for (int j = 0; j < 8; ++j) {
            const int group = j / 4, offset = 4 * lane, at = 6 * group + offset;
            constexpr int kLuma[4] = {1, 2, 4, 5};
            // In the chroma layout, 16-bit lane j is half of 32-bit lane j / 2: U in its byte 0, V in byte 2.
            const int low = lumas ? at + kLuma[j % 4] : j % 2 == 0 ? at : at + 3;
            m.bytes[16 * lane + 2 * j] = static_cast<int8_t>(low);
            m.bytes[16 * lane + 2 * j + 1] = -128;
        }
    return m;
}
constexpr ShuffleMask kYuv411Chroma = Yuv411Mask(false), kYuv411Lumas = Yuv411Mask(true);

ZLV_AVX2 inline Channels16 Yuv411ToChannels16(const uint8_t* in)
{
    const __m256i v = LoadLanes(in, in + 8);
    return AddSharedChroma(_mm256_shuffle_epi8(v, Mask(kYuv411Lumas)),
                           ChromaTermsOf(_mm256_shuffle_epi8(v, Mask(kYuv411Chroma))));
}

// YUV 4:4:4: eight pixels U Y V to a register, four to a lane (the second loaded from byte 8), each
// pixel in a 32-bit lane as U Y V 0.
constexpr ShuffleMask kYuv444Lanes = [] {
    ShuffleMask m{};
    for (int lane = 0; lane < 2; ++lane)
        for (int i = 0; i < 4; ++i)
            for (int k = 0; k < 4; ++k)
                m.bytes[16 * lane + 4 * i + k] = static_cast<int8_t>(k == 3 ? -128 : 4 * lane + 3 * i + k);
    return m;
}();

// The unclamped channels of eight pixels in 32-bit lanes.
ZLV_AVX2 inline ChromaTerms Yuv444ToChannels8(const uint8_t* in)
{
    const __m256i v = _mm256_shuffle_epi8(LoadLanes(in, in + 8), Mask(kYuv444Lanes));
    const ChromaTerms t = ChromaTermsOf(v);
    // Each lane's low word is Y plus the term; the shifts widen it to the lane.
    const __m256i y = _mm256_srli_epi32(_mm256_and_si256(v, _mm256_set1_epi32(0xFF00)), 8);
    const auto channel = [&](__m256i term) ZLV_AVX2_STEP {
        return _mm256_srai_epi32(_mm256_slli_epi32(_mm256_add_epi16(y, term), 16), 16);
    };
    return {channel(t.red), channel(t.green), channel(t.blue)};
}

ZLV_AVX2_INLINE __m256i JoinHalves(__m256i x, __m256i y)
{
    return _mm256_permute4x64_epi64(_mm256_packs_epi32(x, y), 0xD8);
}

// 16 pixels (48 bytes) in pixel order within each lane: the packs interleave the halves' lanes, the
// permutation restores pixels 0-7 | 8-15.
ZLV_AVX2 inline Channels16 Yuv444ToChannels16(const uint8_t* in)
{
    const ChromaTerms a = Yuv444ToChannels8(in), b = Yuv444ToChannels8(in + 24);
    return {JoinHalves(a.red, b.red), JoinHalves(a.green, b.green), JoinHalves(a.blue, b.blue)};
}

// Clamps two blocks of 16 pixels to bytes in pixel order.
ZLV_AVX2 inline __m256i ClampToBytes(__m256i first, __m256i second)
{
    return _mm256_permute4x64_epi64(_mm256_packus_epi16(first, second), 0xD8);
}

// 4:4:4 and 4:1:1: two blocks of 16 pixels, each from its own bytes.
template <Channels16 (*Channels)(const uint8_t*), size_t BlockBytes>
ZLV_AVX2 inline Pixels32 BlockPixels32(const uint8_t* p)
{
    const Channels16 lo = Channels(p), hi = Channels(p + BlockBytes);
    return {ClampToBytes(lo.r, hi.r), ClampToBytes(lo.g, hi.g), ClampToBytes(lo.b, hi.b)};
}

// 4:2:2: 16 pairs, loaded as lanes of pairs 0-3 | 8-11 and 4-7 | 12-15, so that the clamping packs
// leave the pixels in order.
ZLV_AVX2 inline Pixels32 Yuv422Pixels32(const uint8_t* p)
{
    const __m256i v0 = LoadLanes(p, p + 32), v1 = LoadLanes(p + 16, p + 48);
    const Channels16 lo = AddSharedChroma(_mm256_srli_epi16(v0, 8), ChromaTermsOf(v0));
    const Channels16 hi = AddSharedChroma(_mm256_srli_epi16(v1, 8), ChromaTermsOf(v1));
    return {_mm256_packus_epi16(lo.r, hi.r), _mm256_packus_epi16(lo.g, hi.g), _mm256_packus_epi16(lo.b, hi.b)};
}

template <uint32_t Code>
VectorSpan YuvGroupsSpanOf(unsigned groupPixels)
{
    switch (groupPixels) {
    case 1: return PixelStepsAvx2<1, 3, BlockPixels32<Yuv444ToChannels16, 48>, Code>;
    case 2: return PixelStepsAvx2<2, 4, Yuv422Pixels32, Code>;
    case 4: return PixelStepsAvx2<4, 6, BlockPixels32<Yuv411ToChannels16, 24>, Code>;
    default: return nullptr;
    }
}

// 3-byte pixels with red at byte `Red` to four bytes in red-first order or not, the fourth byte kept.
// Each 128-bit lane shuffles four pixels from the twelve bytes at its offset 0 or 4; the shuffle's zero
// fourth byte takes the destination's back.
constexpr ShuffleMask SpreadMask(unsigned red, bool rgbOrder, int lowOffset, int highOffset)
{
    ShuffleMask m{};
    for (int lane = 0; lane < 2; ++lane)
        for (int p = 0; p < 4; ++p)
            for (int k = 0; k < 4; ++k) {
                const int first = static_cast<int>(rgbOrder ? red : 2 - red);
                const int channel = k == 0 ? first : k == 1 ? 1 : 2 - first;
                const int offset = lane == 0 ? lowOffset : highOffset;
                m.bytes[16 * lane + 4 * p + k] = static_cast<int8_t>(k == 3 ? -128 : offset + 3 * p + channel);
            }
    return m;
}

template <unsigned Red, bool RgbOrder>
struct SpreadMasks {
    static constexpr ShuffleMask kLow0 = SpreadMask(Red, RgbOrder, 0, 4);
    static constexpr ShuffleMask kHigh0 = SpreadMask(Red, RgbOrder, 4, 0);
    static constexpr ShuffleMask kBoth4 = SpreadMask(Red, RgbOrder, 4, 4);
};

// 32 pixels a step, their 96 bytes read in four loads that stay inside them: pixels 0-7 from bytes 0
// and 8, 8-15 and 16-23 from one load 4 bytes before them, 24-31 from bytes 68 and 80.
template <unsigned Red, bool RgbOrder>
ZLV_AVX2 size_t Color3To4BytesAvx2(uint8_t* out, const uint8_t* in, size_t count)
{
    using M = SpreadMasks<Red, RgbOrder>;
    const __m256i fourth = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    const size_t steps = count / 32;
    StepsFetchingAhead<96, 128>(steps, in, out, [&](size_t s) ZLV_AVX2_STEP {
        const uint8_t* p = in + 96 * s;
        uint8_t* o = out + 128 * s;
        StoreKeeping(o, _mm256_shuffle_epi8(LoadLanes(p, p + 8), Mask(M::kLow0)), fourth);
        StoreKeeping(o + 32, _mm256_shuffle_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 20)), Mask(M::kHigh0)),
                     fourth);
        StoreKeeping(o + 64, _mm256_shuffle_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 44)), Mask(M::kHigh0)),
                     fourth);
        StoreKeeping(o + 96, _mm256_shuffle_epi8(LoadLanes(p + 68, p + 80), Mask(M::kBoth4)), fourth);
    });
    return 32 * steps;
}

// Groups of 10p or 12p pixels, 32 a step; each step reads up to 16 bytes from a lane's start, so it
// stops while the spare groups of the span lie beyond what the step uses.
template <unsigned Bits, bool Bytes>
ZLV_AVX2 size_t UnpackPackedAvx2(uint8_t* out, const uint8_t* in, size_t groups)
{
    constexpr size_t kGroupPixels = PackedStreamGroup<Bits>::kPixels, kGroupBytes = PackedStreamGroup<Bits>::kBytes;
    constexpr size_t kStepGroups = 32 / kGroupPixels;
    size_t g = 0;
    for (; g + kStepGroups + kPackedSpareGroups <= groups; g += kStepGroups)
        StoreUnpacked32<Bits, Bytes>(out + g * kGroupPixels * (Bytes ? 1 : 2), in + g * kGroupBytes);
    return g;
}
// The high byte of each 16-bit word, raised by one when bit `Carry` of the word is set (0 leaves it);
// the bytes' pack saturates the one case that reaches 256, so 255 stays. `Swapped`: the first byte in
// memory is the high one.
template <bool Swapped, int Carry>
ZLV_AVX2_INLINE __m256i RoundedHighBytes16(__m256i w)
{
    const __m256i high = Swapped ? _mm256_and_si256(w, _mm256_set1_epi16(0xFF)) : _mm256_srli_epi16(w, 8);
    if constexpr (Carry == 0) return high;
    const __m256i carry = _mm256_and_si256(_mm256_srli_epi16(w, Swapped ? Carry + 8 : Carry), _mm256_set1_epi16(1));
    return _mm256_add_epi16(high, carry);
}

// 32 words at `in` as their bytes by RoundedHighBytes16, in order.
template <bool Swapped, int Carry>
ZLV_AVX2_INLINE __m256i RoundedHighBytes32(const uint8_t* in)
{
    const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in));
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + 32));
    return _mm256_permute4x64_epi64(
        _mm256_packus_epi16(RoundedHighBytes16<Swapped, Carry>(a), RoundedHighBytes16<Swapped, Carry>(b)), 0xD8);
}

template <bool Swapped>
ZLV_AVX2 size_t WordsToRoundedHighBytesAvx2(uint8_t* out, const uint8_t* in, size_t count)
{
    size_t i = 0;
    for (; i + 32 <= count; i += 32)
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), RoundedHighBytes32<Swapped, 7>(in + 2 * i));
    return i;
}

// Words to the planes of their colour: green the high byte, red and blue the high byte rounded by bits
// 7 and 6 of the word.
template <bool Swapped>
ZLV_AVX2 void DecodeRoundedWordsAvx2(DecodedRun& run, const uint8_t* in, size_t n)
{
    StepsToEnd<kDecodeStep>(0, n, [&](size_t i) ZLV_AVX2_STEP {
        const uint8_t* p = in + 2 * i;
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(run.r + i), RoundedHighBytes32<Swapped, 7>(p));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(run.g + i), RoundedHighBytes32<Swapped, 0>(p));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(run.b + i), RoundedHighBytes32<Swapped, 6>(p));
    });
}

// A one-call luma of 32 pixels: the weighted sum in double precision, four pixels a register, in the
// plain rule's order of operations (the build contracts no multiply and add), truncated to an integer.
template <const RgbWeights& W>
ZLV_AVX2 inline __m256i DoubleLuma32(const Pixels32& p)
{
    alignas(32) uint8_t channels[3][32];
    _mm256_store_si256(reinterpret_cast<__m256i*>(channels[0]), p.r);
    _mm256_store_si256(reinterpret_cast<__m256i*>(channels[1]), p.g);
    _mm256_store_si256(reinterpret_cast<__m256i*>(channels[2]), p.b);
    auto four = [&](int c, int k) ZLV_AVX2_STEP {
        int32_t bytes;
        std::memcpy(&bytes, channels[c] + 4 * k, 4);
        return _mm256_cvtepi32_pd(_mm_cvtepu8_epi32(_mm_cvtsi32_si128(bytes)));
    };
    const __m256d wr = _mm256_set1_pd(W.r), wg = _mm256_set1_pd(W.g), wb = _mm256_set1_pd(W.b);
    __m128i luma[8];
    for (int k = 0; k < 8; ++k) {
        const __m256d sum = _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(four(0, k), wr), _mm256_mul_pd(four(1, k), wg)),
                                          _mm256_mul_pd(four(2, k), wb));
        luma[k] = _mm256_cvttpd_epi32(sum);
    }
    const __m128i low = _mm_packus_epi16(_mm_packs_epi32(luma[0], luma[1]), _mm_packs_epi32(luma[2], luma[3]));
    const __m128i high = _mm_packus_epi16(_mm_packs_epi32(luma[4], luma[5]), _mm_packs_epi32(luma[6], luma[7]));
    return _mm256_set_m128i(high, low);
}

ZLV_AVX2 size_t Rgb8ToY8Avx2(uint8_t* out, const uint8_t* in, size_t count)
{
    size_t i = 0;
    for (; i + 32 <= count; i += 32) Store32(out + i, DoubleLuma32<kY8Weights>(Color3Pixels32<0>(in + 3 * i)));
    return i;
}

// RGB8 into planes, the Y plane (where there is one) by kPlaneLumaWeights.
ZLV_AVX2 size_t Rgb8ToPlanesAvx2(const ColorPlanes& planes, const uint8_t* in, size_t count)
{
    size_t i = 0;
    for (; i + 32 <= count; i += 32) {
        const Pixels32 p = Color3Pixels32<0>(in + 3 * i);
        Store32(planes.red + i, p.r);
        Store32(planes.green + i, p.g);
        Store32(planes.blue + i, p.b);
        if (planes.luma) Store32(planes.luma + i, DoubleLuma32<kPlaneLumaWeights>(p));
    }
    return i;
}

// YUV 4:2:2 pairs into planes by the packed-table conversion, the Y plane (where there is one) taking
// the source's Y bytes.
ZLV_AVX2 size_t Yuv422ToPlanesAvx2(const ColorPlanes& planes, const uint8_t* in, size_t count)
{
    size_t i = 0;
    for (; i + 32 <= count; i += 32) {
        const uint8_t* src = in + 2 * i;
        const Pixels32 p = Yuv422Pixels32(src);
        Store32(planes.red + i, p.r);
        Store32(planes.green + i, p.g);
        Store32(planes.blue + i, p.b);
        if (planes.luma) {
            const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src));
            const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + 32));
            const __m256i y = _mm256_packus_epi16(_mm256_srli_epi16(a, 8), _mm256_srli_epi16(b, 8));
            Store32(planes.luma + i, _mm256_permute4x64_epi64(y, 0xD8));
        }
    }
    return i;
}

// 12Packed pairs to big-endian words of each value moved up by 4, 16 pairs a step from their 48 bytes.
ZLV_AVX2 size_t Packed12ToBigEndianWordsAvx2(uint8_t* out, const uint8_t* in, size_t pairs)
{
    size_t i = 0;
    for (; i + 16 <= pairs; i += 16) {
        const uint8_t* p = in + 3 * i;
        auto* o = reinterpret_cast<__m256i*>(out + 4 * i);
        const __m256i swap = Mask(kSwapBytePairs);
        _mm256_storeu_si256(o, _mm256_shuffle_epi8(_mm256_slli_epi16(Packed12Words16(p), 4), swap));
        _mm256_storeu_si256(o + 1, _mm256_shuffle_epi8(_mm256_slli_epi16(Packed12Words16(p + 24), 4), swap));
    }
    return i;
}

}  // namespace

VectorSpan Rgb8ToY8Span() { return CpuHasAvx2() ? Rgb8ToY8Avx2 : nullptr; }

PlanesSpan Rgb8ToPlanesSpan() { return CpuHasAvx2() ? Rgb8ToPlanesAvx2 : nullptr; }

PlanesSpan Yuv422ToPlanesSpan() { return CpuHasAvx2() ? Yuv422ToPlanesAvx2 : nullptr; }

VectorSpan Packed12ToBigEndianWordsSpan() { return CpuHasAvx2() ? Packed12ToBigEndianWordsAvx2 : nullptr; }

VectorSpan SwapRedBlue3Span(bool inPlace)
{
    if (!inPlace && CpuHasAvx2()) return SwapRedBlue3Avx2;
    return CpuHasSsse3() ? SwapRedBlue3Ssse3 : nullptr;
}

VectorSpan ColorPixelsSpan(unsigned bytes, unsigned red, uint32_t code)
{
    VectorSpan span = nullptr;
    if (!CpuHasAvx2() || (bytes != 3 && bytes != 4) || (red != 0 && red != 2)) return span;
    WithOutputCode<IsByteOutput>(code, [&](auto c) {
        constexpr uint32_t kCode = decltype(c)::value;
        if (bytes == 3)
            span = red == 0 ? PixelStepsAvx2<1, 3, Color3Pixels32<0>, kCode> : PixelStepsAvx2<1, 3, Color3Pixels32<2>, kCode>;
        else
            span = red == 0 ? PixelStepsAvx2<1, 4, Color4Pixels32<0>, kCode> : PixelStepsAvx2<1, 4, Color4Pixels32<2>, kCode>;
    });
    return span;
}

VectorSpan WordsToRoundedHighBytesSpan(bool swapped)
{
    if (!CpuHasAvx2()) return nullptr;
    return swapped ? WordsToRoundedHighBytesAvx2<true> : WordsToRoundedHighBytesAvx2<false>;
}

DecodeSpan DecodeRoundedWordsSpan(bool swapped)
{
    if (!CpuHasAvx2()) return nullptr;
    return swapped ? DecodeRoundedWordsAvx2<true> : DecodeRoundedWordsAvx2<false>;
}

VectorSpan UnpackPackedSpan(unsigned bits, bool bytes)
{
    if (!CpuHasAvx2()) return nullptr;
    switch (bits) {
    case 10: return bytes ? UnpackPackedAvx2<10, true> : UnpackPackedAvx2<10, false>;
    case 12: return bytes ? UnpackPackedAvx2<12, true> : UnpackPackedAvx2<12, false>;
    default: return nullptr;
    }
}

VectorSpan YuvGroupsSpan(unsigned groupPixels, uint32_t code)
{
    VectorSpan span = nullptr;
    if (CpuHasAvx2())
        WithOutputCode<IsByteOrMono16Output>(code, [&](auto c) { span = YuvGroupsSpanOf<decltype(c)::value>(groupPixels); });
    return span;
}

VectorSpan Color3To4BytesSpan(unsigned red, bool rgbOrder)
{
    if (!CpuHasAvx2()) return nullptr;
    if (red == 0) return rgbOrder ? Color3To4BytesAvx2<0, true> : Color3To4BytesAvx2<0, false>;
    return rgbOrder ? Color3To4BytesAvx2<2, true> : Color3To4BytesAvx2<2, false>;
}

}  // namespace zlv
