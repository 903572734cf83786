// The AVX2 rows of the 2x2 demosaic: bytes, 16-bit samples, 12Packed pairs and 12p/10p streams into
// every output (bytes also into YUV 4:2:2), and whole samples into 6-byte pixels. Each getter answers
// nullptr where the processor lacks the instructions, and the caller then runs the plain rule.
#include "bayer/demosaic_avx2.h"

#include <array>
#include <type_traits>
#include <utility>

#include "bayer/demosaic2x2.h"
#include "bayer/vector_window.h"
#include "core/pack_step_avx2.h"
#include "core/samples.h"

namespace zlv {
namespace {

// 6-byte pixels of 16-bit words from rows of 16-bit samples: every channel of the window, the green the
// floor of the halved sum, shifted right by `drop` bits.
template <bool Swapped>
ZLV_AVX2 size_t DemosaicWordRow2x2To3WordsAvx2(uint8_t* out, const uint8_t* a, const uint8_t* b, size_t width,
                                               bool firstLeads, unsigned shift, unsigned drop)
{
    const ShiftedWords<Swapped> words{_mm_cvtsi32_si128(static_cast<int>(shift))};
    const __m128i dropCount = _mm_cvtsi32_si128(static_cast<int>(drop));
    if (width < 18) return 0;
    auto step = [&](size_t x) ZLV_AVX2_STEP {
        const __m256i a0 = words.Operand(WordLoader::Load16(a, x)), a1 = words.Operand(WordLoader::Load16(a, x + 1));
        const __m256i b0 = words.Operand(WordLoader::Load16(b, x)), b1 = words.Operand(WordLoader::Load16(b, x + 1));
        const __m256i first = _mm256_srl_epi16(_mm256_blend_epi16(a0, a1, 0xAA), dropCount);
        const __m256i green = _mm256_srl_epi16(
            FloorAverage16(_mm256_blend_epi16(a1, a0, 0xAA), _mm256_blend_epi16(b0, b1, 0xAA)), dropCount);
        const __m256i second = _mm256_srl_epi16(_mm256_blend_epi16(b1, b0, 0xAA), dropCount);
        if (firstLeads)
            StoreInterleaved3(out + 6 * x, first, green, second, kWordScatter);
        else
            StoreInterleaved3(out + 6 * x, second, green, first, kWordScatter);
    };
    // 16 pixels a step while the window stays left of the last column, as for the byte rows.
    return StepsToEnd<16>(0, width - 2, step);
}

// Rows whose samples are unpacked into stack buffers first, kChunkPixels output pixels at a time, for
// the window rows above to run on. A chunk of n pixels from x0 (even) needs samples x0 to x0 + n of both
// rows; a last chunk shorter than one vector step is moved back over pixels already done, which it
// computes again with the same values. Covers pixels [0, width - 2).
constexpr size_t kChunkPixels = 512;
constexpr size_t kChunkLead = 8;    // room before a chunk's first sample, for unpacking from a group start
constexpr size_t kChunkSlack = 40;  // room after its last one, for the vector step that runs past it

template <class Sample, class Unpack, class Window>
ZLV_AVX2 inline size_t ForEachUnpackedChunk(size_t width, const Unpack& unpack, const Window& window)
{
    if (width < 34) return 0;
    alignas(32) Sample bufferA[kChunkLead + kChunkPixels + 1 + kChunkSlack];
    alignas(32) Sample bufferB[kChunkLead + kChunkPixels + 1 + kChunkSlack];
    Sample* const a = bufferA + kChunkLead;
    Sample* const b = bufferB + kChunkLead;
    const size_t total = width - 2;
    for (size_t x0 = 0; x0 < total;) {
        size_t n = total - x0 < kChunkPixels ? total - x0 : kChunkPixels;
        if (n < 32) {
            x0 = total - 32;
            n = 32;
        }
        unpack(a, b, x0, n + 1);
        window(x0, reinterpret_cast<const uint8_t*>(a), reinterpret_cast<const uint8_t*>(b), n + 2);
        x0 += n;
    }
    return total;
}

// Sixteen pixels of a 12p or 10p stream moved to the top of their words, as PackedStreamSamples holds
// them.
template <unsigned Bits>
ZLV_AVX2 inline __m256i UnpackTopAligned16(const uint8_t* low, const uint8_t* high)
{
    const PackedLayout& layout = PackedLayoutOf<Bits>();
    const __m256i words = _mm256_shuffle_epi8(LoadLanes(low, high), Mask(layout.gather));
    const __m256i lifted =
        _mm256_mullo_epi16(words, _mm256_load_si256(reinterpret_cast<const __m256i*>(layout.lift)));
    return _mm256_and_si256(lifted, _mm256_set1_epi16(static_cast<short>(0xFFFFu << (16 - Bits))));
}

// Unpacking steps of 32 samples over [0, count) of a packed row: a step at sample k reads `stepReads`
// bytes from byte k / groupSamples * groupBytes, and only `readable` bytes may be read. Steps start at
// multiples of 32 while their reads stay inside; one more step, moved back to the last start whose reads
// do, covers what it can. Returns the samples done from the first; the caller unpacks the rest one by one.
template <class Step>
ZLV_AVX2 inline size_t ForEachBoundedStep(size_t count, size_t readable, size_t groupBytes, size_t groupSamples,
                                          size_t stepReads, const Step& step)
{
    if (readable < stepReads) return 0;
    const size_t last = (readable - stepReads) / groupBytes * groupSamples;  // the last start that stays inside
    size_t k = 0;
    for (; k < count && k <= last; k += 32) step(k);
    if (k >= count) return count;
    step(last);
    return last + 32 < count ? last + 32 : count;
}

// Samples [first, first + count) of a 12p or 10p stream at the top of their words, out[k] being sample
// first + k. Vector steps start at the group of whole bytes that holds the first sample and read 16 bytes
// per eight samples, none at or past `end`; the rest is read as the plain rule reads it, the two bytes
// that hold each sample.
template <unsigned Bits>
ZLV_AVX2 void UnpackStreamSamples(uint16_t* out, const uint8_t* data, uint64_t first, size_t count,
                                  const uint8_t* end)
{
    constexpr uint64_t kGroup = PackedStreamGroup<Bits>::kPixels;
    const size_t skip = static_cast<size_t>(first % kGroup);
    const uint8_t* p = data + (first - skip) * Bits / 8;
    uint16_t* o = out - skip;
    const size_t total = count + skip;
    const size_t done = ForEachBoundedStep(total, static_cast<size_t>(end - p), Bits, 8, 3 * Bits + 16, [&](size_t k) ZLV_AVX2_STEP {
        const uint8_t* q = p + k / 8 * Bits;
        auto* w = reinterpret_cast<__m256i*>(o + k);
        _mm256_storeu_si256(w, UnpackTopAligned16<Bits>(q, q + Bits));
        _mm256_storeu_si256(w + 1, UnpackTopAligned16<Bits>(q + 2 * Bits, q + 3 * Bits));
    });
    const PackedStreamRow<Bits> rest{{p}, 0};
    for (size_t k = done < skip ? skip : done; k < total; ++k)
        o[k] = static_cast<uint16_t>(PackedStreamSamples<Bits>::At(rest, k));
}

// A chunk of samples at the top of 16-bit words (n + 2 of each row) to n pixels of output `Code`: the
// colour bytes from the word window, lumas and words through the output stage's 16-bit runs `runs`,
// whose luma weighs the whole samples.
template <uint32_t Code>
ZLV_AVX2_INLINE void StoreWordChunk(const VectorPackedRow16& runs, uint8_t* out, const uint8_t* a, const uint8_t* b,
                                    size_t n, bool firstLeads)
{
    if constexpr (IsColorByteOutput(Code))
        DemosaicWordRow2x2ToCodeAvx2<TopAlignedSamples, Code>(out, a, b, n, firstLeads);
    else
        RunPackedRow(runs, out, a, b, n, firstLeads == kOutputFormats[Code].rgbOrder, BytesPerOutputPixel(Code));
}

// 12p and 10p rows to output `Code`, through unpacked chunks of both rows at the top of 16-bit words.
template <unsigned Bits, uint32_t Code>
ZLV_AVX2 size_t DemosaicStreamRow2x2ToCodeAvx2(uint8_t* out, const uint8_t* data, uint64_t firstA,
                                               uint64_t firstB, size_t width, bool firstLeads)
{
    constexpr size_t kBytes = BytesPerOutputPixel(Code);
    const uint8_t* endA = data + ((firstA + width) * Bits + 7) / 8;
    const uint8_t* endB = data + ((firstB + width) * Bits + 7) / 8;
    const VectorPackedRow16 runs{DemosaicWordRow2x2ToRun16(false), SelectPackRun16(Code, 16), 0};
    return ForEachUnpackedChunk<uint16_t>(
        width,
        [&](uint16_t* a, uint16_t* b, size_t x0, size_t count) ZLV_AVX2 {
            UnpackStreamSamples<Bits>(a, data, firstA + x0, count, endA);
            UnpackStreamSamples<Bits>(b, data, firstB + x0, count, endB);
        },
        [&](size_t x0, const uint8_t* a, const uint8_t* b, size_t n) ZLV_AVX2 {
            StoreWordChunk<Code>(runs, out + kBytes * x0, a, b, n, firstLeads);
        });
}

// 12p rows straight into 3-byte pixels, with no unpacked copy. A step of 32 pixels from x (x even) is
// three stores of 32 bytes, each lane one 16-byte chunk of the output (5 or 6 pixels), built from 16
// bytes of each row loaded where that chunk's samples lie. A row's samples alternate between starting at
// bit 0 of a byte (their top 8 bits straddle two bytes) and at bit 4 (their top 8 bits are a whole byte),
// and which comes first is the parity of the row's first sample; x even keeps it for every step. First
// and second colours are whole bytes of the row, or straddling ones of the row moved right by 4 bits in
// 64-bit lanes (right for every byte but the top one of a lane, which the loads keep clear of). Greens
// take the two samples as 16-bit words at the top of their words, the halved sum's top byte being the
// plain rule's (G1 + G2) >> 9. The loads and the greens' words are placed so that firsts, seconds and
// greens sit at different bytes of a lane: blended into one register, one shuffle gives the pixels.
struct P12Step {
    ShuffleMask oddA[3], evenB[3];  // per store: the words of A[x | 1] and B[x + (x & 1)] of its greens
    ShuffleMask second[3], green[3];  // per store: the bytes the seconds and greens replace among the firsts
    ShuffleMask pixels[3];            // per store: the byte of that blend each output byte is
    int fromA[6], fromB[6];           // per chunk: the byte, from the step's start, of its 16-byte load
    int readA, readB;                 // bytes a step reads from the start of each row's step
    bool placed;                      // every chunk found its loads and words
};

constexpr int P12Byte(int i, int parity) { return (12 * i + 4 * parity) / 8; }
constexpr bool P12Straddles(int i, int parity) { return (12 * i + 4 * parity) % 8 == 0; }
// The byte of a 16-byte load from `from` that holds sample i's top 8 bits, once moved where it straddles.
constexpr int P12TopByte(int i, int parity, int from) { return P12Byte(i, parity) + !P12Straddles(i, parity) - from; }

// The step of rows whose first samples have parities `parityA` and `parityB`.
constexpr P12Step MakeP12Step(int parityA, int parityB, bool firstLeads)
{
    P12Step t{};
    t.placed = true;
    enum Role { First, Green, Second };
    auto roleOf = [&](int o) { return o % 3 == 1 ? Green : (o % 3 == 0) == firstLeads ? First : Second; };
    for (int c = 0; c < 6; ++c) {
        // The bytes of each row that the chunk's output bytes need.
        int lowA = 1000, highA = -1, lowB = 1000, highB = -1, greens = 0;
        auto needA = [&](int b) { lowA = b < lowA ? b : lowA; highA = b > highA ? b : highA; };
        auto needB = [&](int b) { lowB = b < lowB ? b : lowB; highB = b > highB ? b : highB; };
        for (int o = 16 * c; o < 16 * c + 16; ++o) {
            const int p = o / 3, even = p + (p & 1), odd = p | 1;
            if (roleOf(o) == First) {
                needA(P12Byte(even, parityA) + 1);
                if (P12Straddles(even, parityA)) needA(P12Byte(even, parityA));
            } else if (roleOf(o) == Second) {
                needB(P12Byte(odd, parityB) + 1);
                if (P12Straddles(odd, parityB)) needB(P12Byte(odd, parityB));
            } else {
                ++greens;
                needA(P12Byte(odd, parityA));
                needA(P12Byte(odd, parityA) + 1);
                needB(P12Byte(even, parityB));
                needB(P12Byte(even, parityB) + 1);
            }
        }
        // The first pair of load starts that hold every byte needed, keep moved bytes off a lane's top
        // byte and keep firsts and seconds apart, with room left at odd bytes for the greens' top bytes.
        bool found = false;
        for (int sA = highA - 15 > 0 ? highA - 15 : 0; sA <= lowA && !found; ++sA)
            for (int sB = highB - 15 > 0 ? highB - 15 : 0; sB <= lowB && !found; ++sB) {
                int owner[16] = {};  // 0 free, 1 a first, 2 a second, 3 a green
                bool fits = true;
                for (int o = 16 * c; o < 16 * c + 16; ++o) {
                    const int p = o / 3, even = p + (p & 1), odd = p | 1;
                    if (roleOf(o) == First) {
                        const int at = P12TopByte(even, parityA, sA);
                        fits = fits && !(P12Straddles(even, parityA) && at % 8 == 7) && owner[at] != 2;
                        owner[at] = 1;
                    } else if (roleOf(o) == Second) {
                        const int at = P12TopByte(odd, parityB, sB);
                        fits = fits && !(P12Straddles(odd, parityB) && at % 8 == 7) && owner[at] != 1;
                        owner[at] = 2;
                    }
                }
                int freeOdd = 0;
                for (int b = 1; b < 16; b += 2) freeOdd += owner[b] == 0;
                if (!fits || freeOdd < greens) continue;
                found = true;
                t.fromA[c] = sA;
                t.fromB[c] = sB;
                t.readA = sA + 16 > t.readA ? sA + 16 : t.readA;
                t.readB = sB + 16 > t.readB ? sB + 16 : t.readB;
                // The masks of this chunk's lane.
                const int k = c / 2, lane = 16 * (c % 2);
                for (int m = lane; m < lane + 16; ++m) {
                    t.oddA[k].bytes[m] = t.evenB[k].bytes[m] = -128;
                    t.second[k].bytes[m] = t.green[k].bytes[m] = 0;
                }
                int word = 0;
                for (int o = 16 * c; o < 16 * c + 16; ++o) {
                    const int p = o / 3, even = p + (p & 1), odd = p | 1;
                    int at = 0;
                    if (roleOf(o) == First) {
                        at = P12TopByte(even, parityA, sA);
                    } else if (roleOf(o) == Second) {
                        at = P12TopByte(odd, parityB, sB);
                        t.second[k].bytes[lane + at] = -128;
                    } else {
                        while (owner[2 * word + 1] != 0) ++word;
                        at = 2 * word + 1;
                        owner[at] = 3;
                        t.oddA[k].bytes[lane + at - 1] = static_cast<int8_t>(P12Byte(odd, parityA) - sA);
                        t.oddA[k].bytes[lane + at] = static_cast<int8_t>(P12Byte(odd, parityA) - sA + 1);
                        t.evenB[k].bytes[lane + at - 1] = static_cast<int8_t>(P12Byte(even, parityB) - sB);
                        t.evenB[k].bytes[lane + at] = static_cast<int8_t>(P12Byte(even, parityB) - sB + 1);
                        t.green[k].bytes[lane + at] = -128;
                    }
                    t.pixels[k].bytes[lane + o - 16 * c] = static_cast<int8_t>(at);
                }
            }
        t.placed = t.placed && found;
    }
    return t;
}

template <int ParityA, int ParityB, bool FirstLeads>
inline constexpr P12Step kP12Step = MakeP12Step(ParityA, ParityB, FirstLeads);

// A 12p sample's 16-bit word moved to the top of it: a straddling one up by 4, the other cut below.
template <bool Straddles>
ZLV_AVX2_INLINE __m256i TopOfWord(__m256i w)
{
    return Straddles ? _mm256_slli_epi16(w, 4) : _mm256_and_si256(w, _mm256_set1_epi16(static_cast<short>(0xFFF0)));
}

// Pixels [0, n) of a row pair, n even and at most width - 2, where every step's reads stay inside the
// bytes of both rows' first `width` samples; 0 where that leaves fewer than 32.
template <int ParityA, int ParityB, bool FirstLeads>
ZLV_AVX2 size_t DemosaicP12RowTo3BytesAvx2(uint8_t* out, const uint8_t* data, uint64_t firstA, uint64_t firstB,
                                           size_t width)
{
    constexpr const P12Step& t = kP12Step<ParityA, ParityB, FirstLeads>;
    static_assert(t.placed, "a chunk whose bytes no pair of 16-byte loads holds apart");
    const uint8_t* const a = data + firstA * 12 / 8;
    const uint8_t* const b = data + firstB * 12 / 8;
    const size_t bytesA = static_cast<size_t>(((firstA + width) * 12 + 7) / 8 - firstA * 12 / 8);
    const size_t bytesB = static_cast<size_t>(((firstB + width) * 12 + 7) / 8 - firstB * 12 / 8);
    const size_t readA = static_cast<size_t>(t.readA), readB = static_cast<size_t>(t.readB);
    if (width < 34 || bytesA < readA || bytesB < readB) return 0;
    // The last step start x whose reads (from byte 3x/2) stay inside both rows.
    const size_t lastA = (bytesA - readA) * 2 / 3, lastB = (bytesB - readB) * 2 / 3;
    const size_t last = (lastA < lastB ? lastA : lastB) & ~size_t{1};
    const size_t n = last + 32 < width - 2 ? last + 32 : width - 2;
    if (n < 32) return 0;
    return StepsToEnd<32>(0, n, [&](size_t x) ZLV_AVX2_STEP {
        const uint8_t* const pa = a + x / 2 * 3;
        const uint8_t* const pb = b + x / 2 * 3;
        for (int k = 0; k < 3; ++k) {
            const __m256i rowA = LoadLanes(pa + t.fromA[2 * k], pa + t.fromA[2 * k + 1]);
            const __m256i rowB = LoadLanes(pb + t.fromB[2 * k], pb + t.fromB[2 * k + 1]);
            const __m256i firsts = ParityA == 0 ? _mm256_srli_epi64(rowA, 4) : rowA;
            const __m256i seconds = ParityB == 1 ? _mm256_srli_epi64(rowB, 4) : rowB;
            const __m256i green = _mm256_avg_epu16(TopOfWord<ParityA == 1>(_mm256_shuffle_epi8(rowA, Mask(t.oddA[k]))),
                                                   TopOfWord<ParityB == 0>(_mm256_shuffle_epi8(rowB, Mask(t.evenB[k]))));
            const __m256i merged = _mm256_blendv_epi8(_mm256_blendv_epi8(firsts, seconds, Mask(t.second[k])), green,
                                                      Mask(t.green[k]));
            const __m256i pixels = _mm256_shuffle_epi8(merged, Mask(t.pixels[k]));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 3 * x + 32 * k), pixels);
        }
    });
}

template <bool FirstLeads>
ZLV_AVX2 size_t DemosaicP12RowOfParities(uint8_t* out, const uint8_t* data, uint64_t firstA, uint64_t firstB,
                                         size_t width)
{
    // Rows of an even width all start at even samples; those of an odd width alternate.
    switch ((firstA & 1) << 1 | (firstB & 1)) {
    case 0: return DemosaicP12RowTo3BytesAvx2<0, 0, FirstLeads>(out, data, firstA, firstB, width);
    case 1: return DemosaicP12RowTo3BytesAvx2<0, 1, FirstLeads>(out, data, firstA, firstB, width);
    case 2: return DemosaicP12RowTo3BytesAvx2<1, 0, FirstLeads>(out, data, firstA, firstB, width);
    default: return 0;  // two adjacent rows never both start at odd samples
    }
}

ZLV_AVX2 size_t DemosaicP12Row2x2To3BytesAvx2(uint8_t* out, const uint8_t* data, uint64_t firstA, uint64_t firstB,
                                              size_t width, bool firstLeads)
{
    return firstLeads ? DemosaicP12RowOfParities<true>(out, data, firstA, firstB, width)
                      : DemosaicP12RowOfParities<false>(out, data, firstA, firstB, width);
}

// Samples [first, first + count) (first even) of a row of 12Packed pairs as their high bytes. A vector
// step of 32 samples reads 48 bytes, none at or past `end`.
ZLV_AVX2 inline void UnpackPackedHighBytes(uint8_t* out, const uint8_t* row, size_t first, size_t count,
                                           const uint8_t* end)
{
    const uint8_t* p = row + first / 2 * 3;
    size_t k = ForEachBoundedStep(count, static_cast<size_t>(end - p), 3, 2, 48, [&](size_t k) ZLV_AVX2_STEP {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + k), Packed12HighBytes32(p + k / 2 * 3));
    });
    for (; k < count; ++k) out[k] = p[k / 2 * 3 + 2 * (k % 2)];
}

// YUV 4:2:2 from the window of 32 pixels from x (x even), one pair of pixels 2j and 2j+1 in each 16-bit
// lane. A pixel's first colour and its green share a lane as its low and high byte, f + 256 g: A[2j] with
// g0 = (A[2j+1] + B[2j]) >> 1, and A[2j+2] with g1 = (A[2j+1] + B[2j+2]) >> 1. The word average of
// 256 A[2j+1] and 256 B[2j] is 128 (A[2j+1] + B[2j]) (the average keeps the seventeenth bit of the sum,
// and the sum is even), whose high byte is g0; the blend puts A[2j] below it. The pair's second colour
// B[2j+1] is the same for both pixels: the high byte of B's lane at x. Rows are read at x and x + 2 (A), x
// and x + 1 (B); A at x + 2 ends at x + 33, inside the row while the window is.
struct Yuv422Window {
    __m256i first0, first1;  // the (f, g) bytes of pixels 2j and 2j+1
    __m256i second;          // B[2j] and B[2j+1]: the second colour in the high byte
};

ZLV_AVX2_INLINE Yuv422Window LoadYuv422Window(const uint8_t* a, const uint8_t* b, size_t x)
{
    const __m256i high = Fill16(0xFF00);
    const __m256i a0 = ByteLoader::Load32(a, x), a2 = ByteLoader::Load32(a, x + 2);
    const __m256i b0 = ByteLoader::Load32(b, x), b1 = ByteLoader::Load32(b, x + 1);
    const __m256i middle = _mm256_and_si256(a0, high);  // 256 A[2j+1]
    const __m256i green0 = _mm256_avg_epu16(middle, _mm256_slli_epi16(b0, 8));
    const __m256i green1 = _mm256_avg_epu16(middle, _mm256_and_si256(b1, high));
    return {_mm256_blendv_epi8(a0, green0, high), _mm256_blendv_epi8(a2, green1, high), b0};
}

constexpr bool GreenIsTheWordAverageHighByte()
{
    for (uint32_t p = 0; p < 256; ++p)
        for (uint32_t q = 0; q < 256; ++q)
            if ((256 * p + 256 * q + 1) >> 1 > 0xFFFF || ((256 * p + 256 * q + 1) >> 1) >> 8 != (p + q) >> 1)
                return false;
    return true;
}
static_assert(GreenIsTheWordAverageHighByte(), "the window's green is the high byte of a word average");

// Each weighted sum of a pixel is one multiply-add of its (f, g) bytes plus the pair's one multiply-add
// of B's lane (its low byte weighed 0), which both pixels share with the bias. Luma's green weight 129 is
// past a signed byte: luma weighs the pair by (kf - 1, kg - 256) and adds the lane itself, f + 256 g. The
// chroma of a pair is the rounding-up byte average of the two pixels' sums, the second one's bias 256
// less, as in StoreYuv422Pairs. Every multiply-add stays inside a signed word; the words add modulo 2^16
// to the sums that FitsYuv422Lanes bounds. A step takes 9 multiply-adds and 30 other operations where
// StoreYuv422Pairs on the window's pixel pairs took 6 multiply-adds, 4 multiplies and 35 others.
constexpr bool FitsYuv422Window(const StudioWeights& k, bool firstIsRed, bool luma)
{
    const int32_t first = firstIsRed ? k.red : k.blue, second = firstIsRed ? k.blue : k.red;
    return (luma ? FitsPairMultiplyAdd(first - 1, k.green - 256) : FitsPairMultiplyAdd(first, k.green)) &&
           FitsPairMultiplyAdd(0, second);
}
static_assert(FitsYuv422Window(kStudioY, true, true) && FitsYuv422Window(kStudioY, false, true) &&
                  FitsYuv422Window(kStudioCb, true, false) && FitsYuv422Window(kStudioCb, false, false) &&
                  FitsYuv422Window(kStudioCr, true, false) && FitsYuv422Window(kStudioCr, false, false),
              "the studio weights must fit the window's multiply-adds");

// The pair sums of a window: the high bytes of u and v are the pairs' U and V, of y0 and y1 the lumas.
struct Yuv422Highs {
    __m256i u, y0, v, y1;
};

template <bool FirstIsRed>
ZLV_AVX2_INLINE Yuv422Highs WeighYuv422Window(const Yuv422Window& w)
{
    auto firstOf = [](const StudioWeights& k) { return FirstIsRed ? k.red : k.blue; };
    auto secondOf = [](const StudioWeights& k) { return FirstIsRed ? k.blue : k.red; };
    auto shared = [&](const StudioWeights& k, int32_t bias) ZLV_AVX2_STEP {
        return _mm256_add_epi16(_mm256_maddubs_epi16(w.second, PairWeights(0, secondOf(k))), Fill16(bias));
    };
    const __m256i lumaShared = shared(kStudioY, kYuv422LumaBias);
    const __m256i lumaWeights = PairWeights(firstOf(kStudioY) - 1, kStudioY.green - 256);
    auto luma = [&](__m256i pixel) ZLV_AVX2_STEP {
        return _mm256_add_epi16(_mm256_add_epi16(_mm256_maddubs_epi16(pixel, lumaWeights), pixel), lumaShared);
    };
    auto chroma = [&](const StudioWeights& k) ZLV_AVX2_STEP {
        const __m256i both = shared(k, kYuv422ChromaBias);
        const __m256i weights = PairWeights(firstOf(k), k.green);
        const __m256i sum0 = _mm256_add_epi16(_mm256_maddubs_epi16(w.first0, weights), both);
        const __m256i sum1 =
            _mm256_add_epi16(_mm256_maddubs_epi16(w.first1, weights), _mm256_add_epi16(both, Fill16(-256)));
        return _mm256_avg_epu8(sum0, sum1);
    };
    return {chroma(kStudioCb), luma(w.first0), chroma(kStudioCr), luma(w.first1)};
}

// The steps of ForEachWindow32 (32 pixels from 0, the last moved back to end at width - 2), overlapped: a
// step's loads and window go a step ahead of its sums and its stores a step behind, so that the window of
// one step fills the multipliers' gaps in the sums of the one before.
template <bool FirstIsRed>
ZLV_AVX2_SCHEDULED size_t Yuv422PairsRow(uint8_t* out, const uint8_t* a, const uint8_t* b, size_t width)
{
    if (width < 34) return 0;
    const size_t last = width - 34, steps = (last + 31) / 32 + 1;
    auto at = [last](size_t k) { return 32 * k < last ? 32 * k : last; };
    Yuv422Window window = LoadYuv422Window(a, b, 0);
    Yuv422Highs sums = WeighYuv422Window<FirstIsRed>(window);
    if (steps > 1) {
        window = LoadYuv422Window(a, b, at(1));
        for (size_t k = 1; k + 1 < steps; ++k) {
            const Yuv422Window next = LoadYuv422Window(a, b, at(k + 1));
            const Yuv422Highs nextSums = WeighYuv422Window<FirstIsRed>(window);
            StoreYuv422Highs(out + 2 * at(k - 1), sums.u, sums.y0, sums.v, sums.y1);
            sums = nextSums;
            window = next;
        }
        StoreYuv422Highs(out + 2 * at(steps - 2), sums.u, sums.y0, sums.v, sums.y1);
        sums = WeighYuv422Window<FirstIsRed>(window);
    }
    StoreYuv422Highs(out + 2 * at(steps - 1), sums.u, sums.y0, sums.v, sums.y1);
    return width - 2;
}

// Rows of bytes into YUV 4:2:2; `firstLeads` as for the other codes (the first colour is red where it
// agrees with the code's channel order).
ZLV_AVX2_SCHEDULED size_t DemosaicRow2x2ToYuv422Avx2(uint8_t* out, const uint8_t* a, const uint8_t* b, size_t width,
                                                     bool firstLeads)
{
    return firstLeads == kOutputFormats[OutputYuv422].rgbOrder ? Yuv422PairsRow<true>(out, a, b, width)
                                                                : Yuv422PairsRow<false>(out, a, b, width);
}

// Rows of bytes into output `Code` of 8-bit channels: the window's red, green and blue bytes of 32 pixels
// go straight to the output stage's vector writer. `firstLeads` keeps its meaning for the code's channel
// order, so the window's first colour is red where it agrees with that order.
template <uint32_t Code>
ZLV_AVX2 size_t DemosaicRow2x2ToCodeAvx2(uint8_t* out, const uint8_t* a, const uint8_t* b, size_t width,
                                         bool firstLeads)
{
    constexpr size_t kBytes = BytesPerOutputPixel(Code);
    // One loop for each order, so that no step chooses.
    auto row = [&](auto firstIsRed) ZLV_AVX2_STEP {
        return ForEachWindow32(width, [&](size_t x) ZLV_AVX2_STEP {
            if constexpr (kOutputFormats[Code].channels == 4)
                HintKeptStepAhead<4>(out, x, width);  // the stores read the destination back
            const Window32 w = LoadWindow32<ByteLoader>(a, b, x);
            if constexpr (decltype(firstIsRed)::value)
                PackStep<Code>(out + kBytes * x, w.first, w.green, w.second);
            else
                PackStep<Code>(out + kBytes * x, w.second, w.green, w.first);
        });
    };
    return firstLeads == kOutputFormats[Code].rgbOrder ? row(std::true_type{}) : row(std::false_type{});
}

// Samples [first, first + count) (first even) of a row of 12Packed pairs at the top of 16-bit words. A
// vector step of 32 samples reads 48 bytes, none at or past `end`.
ZLV_AVX2 inline void UnpackPacked12Words(uint16_t* out, const uint8_t* row, size_t first, size_t count,
                                         const uint8_t* end)
{
    const uint8_t* p = row + first / 2 * 3;
    size_t k = ForEachBoundedStep(count, static_cast<size_t>(end - p), 3, 2, 48, [&](size_t k) ZLV_AVX2_STEP {
        const uint8_t* q = p + k / 2 * 3;
        auto* w = reinterpret_cast<__m256i*>(out + k);
        _mm256_storeu_si256(w, _mm256_slli_epi16(Packed12Words16(q), 4));
        _mm256_storeu_si256(w + 1, _mm256_slli_epi16(Packed12Words16(q + 24), 4));
    });
    for (; k < count; ++k) out[k] = static_cast<uint16_t>(Packed12Samples::At(p, k));
}

// Bayer rows of 12Packed pairs to output `Code` through unpacked chunks: the 8-bit outputs take the
// high bytes as 8-bit samples, the word outputs (`Words`) the samples at the top of 16-bit words.
template <uint32_t Code, bool Words>
ZLV_AVX2 size_t DemosaicPacked12Row2x2ToCodeAvx2(uint8_t* out, const uint8_t* a, const uint8_t* b, size_t width,
                                                 bool firstLeads)
{
    using Sample = std::conditional_t<Words, uint16_t, uint8_t>;
    const size_t rowBytes = width / 2 * 3;
    const VectorPackedRow16 runs{Words ? DemosaicWordRow2x2ToRun16(false) : nullptr, SelectPackRun16(Code, 16), 0};
    return ForEachUnpackedChunk<Sample>(
        width,
        [&](Sample* ua, Sample* ub, size_t x0, size_t count) ZLV_AVX2 {
            if constexpr (Words) {
                UnpackPacked12Words(ua, a, x0, count, a + rowBytes);
                UnpackPacked12Words(ub, b, x0, count, b + rowBytes);
            } else {
                UnpackPackedHighBytes(ua, a, x0, count, a + rowBytes);
                UnpackPackedHighBytes(ub, b, x0, count, b + rowBytes);
            }
        },
        [&](size_t x0, const uint8_t* ua, const uint8_t* ub, size_t n) ZLV_AVX2 {
            uint8_t* const o = out + BytesPerOutputPixel(Code) * x0;
            if constexpr (Words)
                StoreWordChunk<Code>(runs, o, ua, ub, n, firstLeads);
            else
                DemosaicRow2x2ToCodeAvx2<Code>(o, ua, ub, n, firstLeads);
        });
}

// Rows of bytes into grey BGR8: the BT.601 luma of the window's colours in all three bytes of a pixel;
// `firstLeads`: the window's first colour is blue.
ZLV_AVX2 size_t DemosaicRow2x2ToGreyBgr8Avx2(uint8_t* out, const uint8_t* a, const uint8_t* b, size_t width,
                                             bool firstLeads)
{
    return ForEachWindow32(width, [&](size_t x) ZLV_AVX2_STEP {
        const Window32 w = LoadWindow32<ByteLoader>(a, b, x);
        const __m256i luma =
            firstLeads ? Luma32<false>(w.second, w.green, w.first) : Luma32<false>(w.first, w.green, w.second);
        PackStep<OutputBgr8>(out + 3 * x, luma, luma, luma);
    });
}

template <uint32_t Code>
constexpr VectorDemosaicRow CodeRowOf()
{
    if constexpr (Code == OutputYuv422)
        return DemosaicRow2x2ToYuv422Avx2;
    else if constexpr (IsByteOrYuv422Output(Code))
        return DemosaicRow2x2ToCodeAvx2<Code>;
    else
        return nullptr;
}

template <size_t... Codes>
constexpr std::array<VectorDemosaicRow, sizeof...(Codes)> MakeCodeRows(std::index_sequence<Codes...>)
{
    return {CodeRowOf<static_cast<uint32_t>(Codes)>()...};
}
constexpr auto kCodeRows = MakeCodeRows(std::make_index_sequence<kOutputFormatCount>{});

}  // namespace

VectorDemosaicRow DemosaicRow2x2ToCode(uint32_t code)
{
    return CpuHasAvx2() && code < kOutputFormatCount ? kCodeRows[code] : nullptr;
}

VectorDemosaicRow DemosaicRow2x2ToGreyBgr8() { return CpuHasAvx2() ? DemosaicRow2x2ToGreyBgr8Avx2 : nullptr; }

VectorDemosaicRow DemosaicWordRow2x2ToCode(uint32_t code)
{
    VectorDemosaicRow row = nullptr;
    if (CpuHasAvx2())
        WithOutputCode<IsColorByteOutput>(code,
                                          [&](auto c) { row = DemosaicWordRow2x2ToCodeAvx2<WholeSamples, decltype(c)::value>; });
    return row;
}

VectorDemosaicStreamRow DemosaicStreamRow2x2ToCode(unsigned bits, uint32_t code)
{
    VectorDemosaicStreamRow row = nullptr;
    if (!CpuHasAvx2() || (bits != 10 && bits != 12)) return row;
    // 12p rows have a fused row into three bytes, measured faster than the unpacked chunks.
    if (bits == 12 && IsByteOutput(code) && kOutputFormats[code].channels == 3) return DemosaicP12Row2x2To3BytesAvx2;
    WithOutputCode<IsPixelOutput>(code, [&](auto c) {
        constexpr uint32_t kCode = decltype(c)::value;
        row = bits == 10 ? DemosaicStreamRow2x2ToCodeAvx2<10, kCode> : DemosaicStreamRow2x2ToCodeAvx2<12, kCode>;
    });
    return row;
}

VectorDemosaicRow DemosaicPacked12Row2x2ToCode(uint32_t code)
{
    VectorDemosaicRow row = nullptr;
    if (CpuHasAvx2())
        WithOutputCode<IsByteOutput>(code, [&](auto c) { row = DemosaicPacked12Row2x2ToCodeAvx2<decltype(c)::value, false>; });
    return row;
}

VectorDemosaicRow DemosaicPacked12WordsRow2x2ToCode(uint32_t code)
{
    VectorDemosaicRow row = nullptr;
    if (CpuHasAvx2())
        WithOutputCode<IsPixelOutput>(code, [&](auto c) { row = DemosaicPacked12Row2x2ToCodeAvx2<decltype(c)::value, true>; });
    return row;
}

VectorDemosaicWordRow DemosaicWordRow2x2To3Words(unsigned shift, bool swapped, unsigned drop)
{
    if (!CpuHasAvx2()) return {};
    return {swapped ? DemosaicWordRow2x2To3WordsAvx2<true> : DemosaicWordRow2x2To3WordsAvx2<false>, shift, drop};
}

}  // namespace zlv
