// The one-call converters of pixel runs (16-bit words to Mono8 and grey BGR8, the RGB8 and Mono8
// reorders, YUV to BGR8), 12-bit unpacking and field interleaving: against the per-pixel reference,
// their refusals, their worked numbers and their in-place forms.
#include <gtest/gtest.h>
#include <omp.h>
#include <sys/mman.h>
#include <zlv/zlv.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "reference/one_call_reference.h"
#include "support/address_limit.h"
#include "support/guarded_buffer.h"
#include "support/kernel_harness.h"
#include "support/one_call_sweep.h"

namespace {

using namespace zlvtest;
namespace ref = zlvref::onecall;
using ref::Bytes;

using CountFn = ZlvErrorType (*)(void*, const void*, uint32_t);
using CountRef = void (*)(Bytes&, const Bytes&, size_t);
using FlagsFn = ZlvErrorType (*)(void*, const void*, uint32_t, uint32_t, uint32_t, uint32_t);
using FlagsRef = void (*)(Bytes&, const Bytes&, size_t, uint32_t, uint32_t, uint32_t);

// A converter of `count` pixels; the source takes srcNum / srcDen bytes per pixel.
OneCallCase CountCase(const std::string& name, CountFn fn, CountRef reference, size_t srcNum, size_t srcDen,
                      size_t dstBytesPerPixel)
{
    // Source sizes multiply before dividing, so a fractional ratio stays exact: 4 pixels at 3 / 2
    // bytes give 12 / 2 = 6 bytes. The lambdas copy everything they use, so the case outlives this
    // call. The converter receives only the width, while sizes and reference use Pixels(), so
    // shapes for these cases need a height of 1.
    return {name, [=](Shape s) { return s.Pixels() * srcNum / srcDen; },
            [=](Shape s) { return std::vector<size_t>{s.Pixels() * dstBytesPerPixel}; },
            [=](std::vector<Bytes>& d, const Bytes& src, Shape s) { reference(d[0], src, s.Pixels()); },
            [=](const std::vector<uint8_t*>& d, const uint8_t* src, Shape s) { return fn(d[0], src, s.width); }};
}

// The three trailing arguments of the flag converters, in call order. With byteSwapped 1 the words
// are read as big-endian, with 0 as little-endian. The bit count takes effect only when useBits is
// 1, yet a count above 16 is expected to be refused even when useBits is 0.
struct Flags {
    uint32_t byteSwapped, useBits, bits;
};

// Binds one set of flags into a case of 16-bit source words, so that converter and reference get
// the same three values. As in CountCase, only the width reaches the converter.
OneCallCase FlagsCase(const std::string& name, FlagsFn fn, FlagsRef reference, size_t dstBytesPerPixel, Flags f)
{
    // The flags go into the name because the same converter is run with many sets, and a failure
    // has to show which one it was.
    const std::string full = name + " swapped " + std::to_string(f.byteSwapped) + ", useBits " +
                             std::to_string(f.useBits) + ", bits " + std::to_string(f.bits);
    return {full, [](Shape s) { return 2 * s.Pixels(); },
            [=](Shape s) { return std::vector<size_t>{s.Pixels() * dstBytesPerPixel}; },
            [=](std::vector<Bytes>& d, const Bytes& src, Shape s) {
                reference(d[0], src, s.Pixels(), f.byteSwapped, f.useBits, f.bits);
            },
            [=](const std::vector<uint8_t*>& d, const uint8_t* src, Shape s) {
                return fn(d[0], src, s.width, f.byteSwapped, f.useBits, f.bits);
            }};
}

// These two fix the flags at big-endian with no declared bit count. That is the rule of the plain
// converters, and it gives the references the three-argument form CountCase takes.
void Y16Big(Bytes& d, const Bytes& s, size_t n) { ref::Y16ToY8(d, s, n, 1, 0, 0); }
void Y16BgrBig(Bytes& d, const Bytes& s, size_t n) { ref::Y16ToBgr8(d, s, n, 1, 0, 0); }

// The last three numbers are the source ratio and the destination bytes per pixel. YUV 4:1:1 is
// the one fractional ratio: 3 / 2, or 6 bytes for a group of 4 pixels.
const OneCallCase kY16ToY8 = CountCase("ZlvY16ToY8", ZlvY16ToY8, Y16Big, 2, 1, 1);
const OneCallCase kY16ToY8Mmx = CountCase("ZlvY16ToY8_MMX", ZlvY16ToY8_MMX, Y16Big, 2, 1, 1);
const OneCallCase kY16ToBgr = CountCase("ZlvY16ToBGR", ZlvY16ToBGR, Y16BgrBig, 2, 1, 3);
const OneCallCase kY8ToBgr = CountCase("ZlvY8ToBGR", ZlvY8ToBGR, ref::Y8ToBgr8, 1, 1, 3);
const OneCallCase kRgb8ToBgr = CountCase("ZlvRGB8ToBGR", ZlvRGB8ToBGR, ref::Rgb8ToBgr8, 3, 1, 3);
const OneCallCase kRgb8ToY8 = CountCase("ZlvRGB8ToY8", ZlvRGB8ToY8, ref::Rgb8ToY8, 3, 1, 1);
const OneCallCase kYuv411ToBgr = CountCase("ZlvYUV411ToBGR", ZlvYUV411ToBGR, ref::Yuv411ToBgr8, 3, 2, 3);
const OneCallCase kYuv422ToBgr = CountCase("ZlvYUV422ToBGR", ZlvYUV422ToBGR, ref::Yuv422ToBgr8, 2, 1, 3);
const OneCallCase kYuv444ToBgr = CountCase("ZlvYUV444ToBGR", ZlvYUV444ToBGR, ref::Yuv444ToBgr8, 3, 1, 3);

// The height is fixed at 1 so that Pixels() equals the count handed to the converter.
std::vector<Shape> Counts(std::initializer_list<uint32_t> counts)
{
    std::vector<Shape> shapes;
    for (uint32_t n : counts) shapes.push_back({n, 1});
    return shapes;
}

// Around the usual vector widths, odd where the converter allows, a few hundred, and one large count
// that every thread count splits.
const std::vector<Shape> kAnyCounts = Counts({1, 2, 3, 7, 16, 31, 34, 66, 130, 257, 1001, 65537});
// For YUV 4:2:2, where two pixels share one U and one V, so an odd count would split a pair and is
// refused.
const std::vector<Shape> kEvenCounts = Counts({2, 4, 6, 18, 34, 66, 130, 258, 1002, 65538});
// For YUV 4:1:1, where four pixels share one U and one V; counts that are no multiple of 4 are
// refused.
const std::vector<Shape> kQuadCounts = Counts({4, 8, 12, 20, 36, 68, 132, 260, 1004, 65540});
// For ZlvY16ToY8_MMX, which takes only multiples of 8 and refuses 0, unlike ZlvY16ToY8 with the
// same reference.
const std::vector<Shape> kOctetCounts = Counts({8, 16, 24, 40, 136, 264, 1000, 65544});

TEST(OneCallCounts, MatchTheReference)
{
    // Each converter is paired with the count list that its grouping of pixels allows; a wrong
    // pairing would meet a refusal instead of converted bytes.
    const struct {
        const OneCallCase& t;
        const std::vector<Shape>& counts;
    } cases[] = {
        {kY16ToY8, kAnyCounts},     {kY16ToY8Mmx, kOctetCounts},  {kY16ToBgr, kAnyCounts},
        {kY8ToBgr, kAnyCounts},     {kRgb8ToBgr, kAnyCounts},     {kRgb8ToY8, kAnyCounts},
        {kYuv411ToBgr, kQuadCounts}, {kYuv422ToBgr, kEvenCounts}, {kYuv444ToBgr, kAnyCounts},
    };
    // The seed is raised before each call, so the first case gets 2000 and the ninth 10000, which
    // keeps the base seeds apart.
    uint32_t seed = 1000;
    for (const auto& c : cases) ExpectOneCallMatches(c.t, c.counts, seed += 1000);
}

// Both byte orders, the plain 8-bit shift, and every interesting bit count: 16 and 9/10 (the carry
// bits at the bottom), 8 (no shift, no carry), below 8 (all zero), and a count that useBits 0 ignores.
const Flags kFlagSets[] = {
    {0, 0, 0},  {1, 0, 0},  {0, 0, 3},  {1, 0, 16}, {0, 1, 16}, {1, 1, 16}, {0, 1, 15}, {1, 1, 12},
    {0, 1, 11}, {0, 1, 10}, {1, 1, 10}, {0, 1, 9},  {1, 1, 9},  {0, 1, 8},  {0, 1, 5},  {1, 1, 0},
};

TEST(OneCallY16, FlagFormsMatchTheReference)
{
    const std::vector<Shape> counts = Counts({1, 3, 34, 257, 65537});
    uint32_t seed = 20000;
    // Both output forms are run for each set of flags, since grey BGR takes its carry bits by a
    // different rule from Mono8. Seeds run from 20100 in steps of 100 to 23200 for the 32 calls.
    for (const Flags& f : kFlagSets) {
        ExpectOneCallMatches(FlagsCase("ZlvY16ToY8Ex", ZlvY16ToY8Ex, ref::Y16ToY8, 1, f), counts, seed += 100);
        ExpectOneCallMatches(FlagsCase("ZlvY16ToBGREx", ZlvY16ToBGREx, ref::Y16ToBgr8, 3, f), counts, seed += 100);
    }
}

// One hand-computed conversion. The count is passed on to the call as its last argument; entries
// whose converter takes a width and a height ignore it and fix those themselves.
struct Worked {
    const char* what;
    std::function<int32_t(uint8_t* dst, const uint8_t* src, uint32_t n)> call;
    uint32_t count;
    Bytes src;
    Bytes expected;  // the destination is prefilled with a marker over expected.size() bytes
};

void ExpectWorkedNumbers(const std::vector<Worked>& cases)
{
    for (const Worked& c : cases) {
        // The destination has exactly the expected size. No expected table here contains 0xEE, so
        // a byte the converter leaves unwritten shows up as a difference.
        ref::Bytes dst(c.expected.size(), 0xEE);
        EXPECT_EQ(c.call(dst.data(), c.src.data(), c.count), ZlvErrorSuccess) << c.what;
        EXPECT_TRUE(SameBytes(c.expected, dst)) << c.what;
    }
}

// Turns a set of flags into a callable of the three-argument form that Worked holds. The flags are
// captured by value because the argument is a temporary that is gone by the time the call is made.
auto Y8Ex(Flags f)
{
    return [f](uint8_t* d, const uint8_t* s, uint32_t n) { return ZlvY16ToY8Ex(d, s, n, f.byteSwapped, f.useBits, f.bits); };
}
auto BgrEx(Flags f)
{
    return [f](uint8_t* d, const uint8_t* s, uint32_t n) { return ZlvY16ToBGREx(d, s, n, f.byteSwapped, f.useBits, f.bits); };
}

TEST(OneCallY16, WorkedNumbers)
{
    // Mono8 takes the top 8 of the declared bits and adds the highest bit dropped, stopping at
    // 255. With 10 bits, 0x0202 >> 2 is 0x80 and bit 1 is set, giving 0x81; 0x03FF is already 0xFF
    // and stays there. For grey BGR, 0x12C0 has bits 7 and 6 set, so B and R become 0x13 while G
    // stays 0x12.
    ExpectWorkedNumbers({
        // Little-endian words 0x1280, 0x127F, 0xFFFF: the rounding bit 0x80, no carry past 255.
        {"Y8 little-endian", Y8Ex({0, 0, 0}), 3, {0x80, 0x12, 0x7F, 0x12, 0xFF, 0xFF}, {0x13, 0x12, 0xFF}},
        // The plain form reads big-endian words: 12 80 is 0x1280, 80 12 is 0x8012.
        {"ZlvY16ToY8", ZlvY16ToY8, 2, {0x12, 0x80, 0x80, 0x12}, {0x13, 0x80}},
        {"ZlvY16ToY8_MMX", ZlvY16ToY8_MMX, 8,
         {0x12, 0x80, 0x80, 0x12, 0xFF, 0xFF, 0x00, 0x7F, 0x00, 0x80, 0xFE, 0x80, 0x01, 0x00, 0x00, 0x00},
         {0x13, 0x80, 0xFF, 0x00, 0x01, 0xFF, 0x01, 0x00}},
        // 10 bits: 0x03FF, 0x0202 (0x80 raised by bit 1), 0x0400 (bit 10 is above the declared count).
        {"Y8 10 bits little-endian", Y8Ex({0, 1, 10}), 3, {0xFF, 0x03, 0x02, 0x02, 0x00, 0x04}, {0xFF, 0x81, 0x00}},
        {"Y8 10 bits big-endian", Y8Ex({1, 1, 10}), 3, {0x03, 0xFF, 0x02, 0x02, 0x04, 0x00}, {0xFF, 0x81, 0x00}},
        // 9 bits: shift 1, carry bit 0.
        {"Y8 9 bits", Y8Ex({0, 1, 9}), 3, {0xFF, 0x01, 0x01, 0x01, 0x00, 0x01}, {0xFF, 0x81, 0x80}},
        // 8 bits: the low byte unchanged; below 8 bits: zero.
        {"Y8 8 bits", Y8Ex({0, 1, 8}), 3, {0xAB, 0x12, 0xFF, 0xFF, 0x01, 0x00}, {0xAB, 0xFF, 0x01}},
        {"Y8 7 bits", Y8Ex({0, 1, 7}), 2, {0xFF, 0xFF, 0x34, 0x12}, {0x00, 0x00}},
        {"Y8 0 bits", Y8Ex({1, 1, 0}), 2, {0xFF, 0xFF, 0x12, 0x34}, {0x00, 0x00}},
        // 16 bits declared is the plain rule; a bit count with useBits 0 is ignored.
        {"Y8 16 bits", Y8Ex({0, 1, 16}), 2, {0x80, 0x12, 0x7F, 0x12}, {0x13, 0x12}},
        {"Y8 bit count ignored", Y8Ex({0, 0, 4}), 2, {0x80, 0x12, 0x7F, 0x12}, {0x13, 0x12}},
        // Grey BGR: R takes the bit 0x80, B the bit 0x40, G is never raised.
        {"BGR little-endian", BgrEx({0, 0, 0}), 4, {0xC0, 0x12, 0x80, 0x12, 0x40, 0x12, 0xFF, 0xFF},
         {0x13, 0x12, 0x13, 0x12, 0x12, 0x13, 0x13, 0x12, 0x12, 0xFF, 0xFF, 0xFF}},
        {"ZlvY16ToBGR", ZlvY16ToBGR, 2, {0x12, 0xC0, 0xFE, 0xC0}, {0x13, 0x12, 0x13, 0xFF, 0xFE, 0xFF}},
        // 10 bits: R takes bit 1, B bit 0.
        {"BGR 10 bits", BgrEx({0, 1, 10}), 3, {0x03, 0x02, 0x01, 0x02, 0xFF, 0x03},
         {0x81, 0x80, 0x81, 0x81, 0x80, 0x80, 0xFF, 0xFF, 0xFF}},
        // 9 bits: R takes bit 0, B has no carry bit.
        {"BGR 9 bits", BgrEx({1, 1, 9}), 1, {0x01, 0x01}, {0x80, 0x80, 0x81}},
        {"BGR 6 bits", BgrEx({0, 1, 6}), 1, {0xFF, 0xFF}, {0x00, 0x00, 0x00}},
    });
}

TEST(OneCallCounts, WorkedNumbers)
{
    // The YUV rows can be checked through fixed offsets: U = V = 100 adds -49 to B, +29 to G and
    // -39 to R, then clamps. Luma 255 thus gives 206, 284 clamped to 255, and 216. The 4:2:2 row
    // is read as U Y0 V Y1, and the 4:1:1 row as U Y0 Y1 V Y2 Y3, so its luma values are 100, 0,
    // 255 and 128.
    ExpectWorkedNumbers({
        // Weights .21/.72/.07 truncated: white gives 254, greys 1, 128 and 254 give themselves.
        {"ZlvRGB8ToY8", ZlvRGB8ToY8, 4, {255, 255, 255, 1, 1, 1, 128, 128, 128, 254, 254, 254}, {254, 1, 128, 254}},
        {"ZlvRGB8ToBGR", ZlvRGB8ToBGR, 2, {1, 2, 3, 250, 0, 7}, {3, 2, 1, 7, 0, 250}},
        {"ZlvY8ToBGR", ZlvY8ToBGR, 2, {9, 200}, {9, 9, 9, 200, 200, 200}},
        // Packed tables: U Y V 100 100 100 gives B 51, G 129, R 61; all zero gives G 135 (no clamp of
        // the green offset); the table ends show through a luma of 0 or 255.
        {"ZlvYUV444ToBGR", ZlvYUV444ToBGR, 6,
         {100, 100, 100, 0, 0, 0, 0, 255, 128, 255, 0, 128, 128, 255, 0, 128, 0, 255},
         {51, 129, 61, 0, 135, 0, 29, 255, 255, 224, 0, 0, 255, 255, 76, 0, 0, 178}},
        {"ZlvYUV422ToBGR", ZlvYUV422ToBGR, 2, {100, 100, 100, 255}, {51, 129, 61, 206, 255, 216}},
        {"ZlvYUV411ToBGR", ZlvYUV411ToBGR, 4, {100, 100, 0, 100, 255, 128},
         {51, 129, 61, 0, 29, 0, 206, 255, 216, 79, 157, 89}},
    });
}

// The luma's double-precision sum lands next to a whole number for many triples: every one of the 2^24
// is converted at once and compared with the reference.
TEST(OneCallCounts, Rgb8ToY8TakesEveryTriple)
{
    const size_t count = size_t{1} << 24;
    Bytes src(3 * count);
    for (size_t i = 0; i < count; ++i) {
        // The index itself is the colour: bits 16 to 23 are R, 8 to 15 G and 0 to 7 B, with the
        // casts dropping the higher bits. Pixel 0x010203 is therefore R 1, G 2, B 3, and no triple
        // is repeated or left out.
        src[3 * i] = static_cast<uint8_t>(i >> 16);
        src[3 * i + 1] = static_cast<uint8_t>(i >> 8);
        src[3 * i + 2] = static_cast<uint8_t>(i);
    }
    // The two buffers start with different values, 0 and 0xEE, so a pixel that neither side wrote
    // could not pass as equal.
    Bytes expected(count), dst(count, 0xEE);
    ref::Rgb8ToY8(expected, src, count);
    ASSERT_EQ(ZlvRGB8ToY8(dst.data(), src.data(), static_cast<uint32_t>(count)), ZlvErrorSuccess);
    // Only the first differing index is looked for, and it is split back into its triple for the
    // message. If the buffers agree, the scan stops at count.
    size_t first = 0;
    while (first < count && dst[first] == expected[first]) ++first;
    EXPECT_EQ(first, count) << "first difference at R " << (first >> 16) << ", G " << ((first >> 8) & 255) << ", B "
                            << (first & 255);
}

// Count tests first, then nulls; a null pointer is refused even where a count of 0 passes.
std::vector<Refusal> CountRefusals(CountFn fn, std::initializer_list<uint32_t> badCounts)
{
    // The null cases come with a valid count and again with 0. The second pair matters for
    // converters that accept an empty run, since there the pointer alone must cause the refusal.
    std::vector<Refusal> r = {
        {"null destination", [fn](const std::vector<uint8_t*>&, const uint8_t* s, Shape sh) { return fn(nullptr, s, sh.width); }},
        {"null source", [fn](const std::vector<uint8_t*>& d, const uint8_t*, Shape sh) { return fn(d[0], nullptr, sh.width); }},
        {"null destination, count 0", [fn](const std::vector<uint8_t*>&, const uint8_t* s, Shape) { return fn(nullptr, s, 0); }},
        {"null source, count 0", [fn](const std::vector<uint8_t*>& d, const uint8_t*, Shape) { return fn(d[0], nullptr, 0); }},
    };
    // The list holds the counts that this converter refuses with both pointers set. It is empty
    // for converters that take any count, 0 included.
    for (uint32_t n : badCounts)
        r.push_back({"count " + std::to_string(n),
                     [fn, n](const std::vector<uint8_t*>& d, const uint8_t* s, Shape) { return fn(d[0], s, n); }});
    return r;
}

std::vector<Refusal> FlagsRefusals(FlagsFn fn)
{
    // Apart from the count 0 row with bad flags, each row breaks one rule and keeps the other
    // arguments valid, so a check that is not made shows up under its own name. The values 2 and
    // all ones show that the two switches accept 0 and 1 only, not just any nonzero value.
    const struct {
        const char* what;
        bool nullDst, nullSrc;
        uint32_t count;
        Flags f;
    } cases[] = {
        {"null destination", true, false, 16, {0, 0, 0}},
        {"null source", false, true, 16, {1, 1, 10}},
        {"byte order 2", false, false, 16, {2, 0, 0}},
        {"byte order all ones", false, false, 16, {0xFFFFFFFFu, 1, 10}},
        {"bit-count flag 2", false, false, 16, {0, 2, 10}},
        {"bit count 17", false, false, 16, {0, 1, 17}},
        {"bit count 17 with useBits 0", false, false, 16, {1, 0, 17}},
        {"bit count all ones", false, false, 16, {0, 1, 0xFFFFFFFFu}},
        {"count 0", false, false, 0, {0, 0, 0}},
        {"count 0 with bad flags", false, false, 0, {3, 3, 30}},
    };
    std::vector<Refusal> r;
    // Each lambda copies its row, because the array is local and is gone when the returned
    // refusals are run.
    for (const auto& c : cases)
        r.push_back({c.what, [fn, c](const std::vector<uint8_t*>& d, const uint8_t* s, Shape) {
                         return fn(c.nullDst ? nullptr : d[0], c.nullSrc ? nullptr : s, c.count, c.f.byteSwapped,
                                   c.f.useBits, c.f.bits);
                     }});
    return r;
}

TEST(OneCallCounts, RefusalsWriteNothing)
{
    // Sixteen pixels satisfy the pair, group-of-4 and group-of-8 rules alike, so the null cases
    // fail on the pointer and not on the count. The bad counts below are at most 15 and stay
    // within these buffers.
    const Shape buffers{16, 1};
    // An empty list marks a converter that accepts a count of 0; those three are covered by
    // ZeroCountIsAcceptedWhereAllowed.
    ExpectRefusals(kY16ToY8, buffers, CountRefusals(ZlvY16ToY8, {}));
    ExpectRefusals(kY16ToY8Mmx, buffers, CountRefusals(ZlvY16ToY8_MMX, {0, 1, 2, 4, 7, 12, 15}));
    ExpectRefusals(kY16ToBgr, buffers, CountRefusals(ZlvY16ToBGR, {0}));
    ExpectRefusals(kY8ToBgr, buffers, CountRefusals(ZlvY8ToBGR, {0}));
    ExpectRefusals(kRgb8ToY8, buffers, CountRefusals(ZlvRGB8ToY8, {}));
    ExpectRefusals(kRgb8ToBgr, buffers, CountRefusals(ZlvRGB8ToBGR, {}));
    // Both 0 and the counts that leave a group of 4 incomplete are refused, among them 6 and 10,
    // which are even and would suit YUV 4:2:2.
    ExpectRefusals(kYuv411ToBgr, buffers, CountRefusals(ZlvYUV411ToBGR, {0, 1, 2, 3, 6, 10, 15}));
    ExpectRefusals(kYuv422ToBgr, buffers, CountRefusals(ZlvYUV422ToBGR, {0, 1, 3, 5, 7, 15}));
    ExpectRefusals(kYuv444ToBgr, buffers, CountRefusals(ZlvYUV444ToBGR, {0}));
    // The empty flags here only complete the case and its name; the refusals bring their own
    // flags.
    ExpectRefusals(FlagsCase("ZlvY16ToY8Ex", ZlvY16ToY8Ex, ref::Y16ToY8, 1, {}), buffers, FlagsRefusals(ZlvY16ToY8Ex));
    ExpectRefusals(FlagsCase("ZlvY16ToBGREx", ZlvY16ToBGREx, ref::Y16ToBgr8, 3, {}), buffers, FlagsRefusals(ZlvY16ToBGREx));
}

TEST(OneCallCounts, ZeroCountIsAcceptedWhereAllowed)
{
    const struct {
        const OneCallCase& t;
        CountFn fn;
    } cases[] = {{kY16ToY8, ZlvY16ToY8}, {kRgb8ToY8, ZlvRGB8ToY8}, {kRgb8ToBgr, ZlvRGB8ToBGR}};
    for (const auto& c : cases) {
        const CountFn fn = c.fn;
        // The trailing argument replaces the expected refusal status with success, so the same
        // harness covers a call that is accepted but has nothing to convert.
        ExpectRefusals(c.t, {16, 1},
                       {{"count 0", [fn](const std::vector<uint8_t*>& d, const uint8_t* s, Shape) { return fn(d[0], s, 0); }}},
                       ZlvErrorSuccess);
    }
}

// Callers pass one buffer for both: every pixel's U, Y and V are read before its B, G and R are stored.
TEST(OneCallYuv444, InPlaceGivesTheSameBytes)
{
    // Source and destination pixels are both 3 bytes, so a single buffer of 3 * Pixels() serves
    // both. The reference still works from a separate source, which makes it independent of the
    // order of reads and writes.
    const InPlaceCase t{"ZlvYUV444ToBGR", [](Shape s) { return 3 * s.Pixels(); },
                        [](Bytes& d, const Bytes& s, Shape sh) { ref::Yuv444ToBgr8(d, s, sh.Pixels()); },
                        [](uint8_t* b, Shape s) { return ZlvYUV444ToBGR(b, b, s.width); }};
    ExpectInPlaceMatches(t, Counts({1, 2, 7, 34, 130, 1001, 65537}), 30000);
}

// ---- 12-bit unpacking -----------------------------------------------------------------------------

OneCallCase UnpackCase(const std::string& name, ZlvErrorType (*fn)(void*, const void*, uint32_t, uint32_t),
                       void (*reference)(Bytes&, const Bytes&, size_t), size_t dstBytesPerPixel)
{
    // Two pixels share 3 bytes. The division is exact because the widths are even: 6 by 7 is 42
    // pixels and 63 bytes. Rows follow one another without padding, and unlike CountCase the
    // converter gets width and height.
    return {name, [](Shape s) { return s.Pixels() * 3 / 2; },
            [=](Shape s) { return std::vector<size_t>{s.Pixels() * dstBytesPerPixel}; },
            [=](std::vector<Bytes>& d, const Bytes& src, Shape s) { reference(d[0], src, s.Pixels()); },
            [=](const std::vector<uint8_t*>& d, const uint8_t* src, Shape s) { return fn(d[0], src, s.width, s.height); }};
}

const OneCallCase kUnpack8 = UnpackCase("ZlvPacked12BitTo8Bit", ZlvPacked12BitTo8Bit, ref::Unpack12To8, 1);
const OneCallCase kUnpack16 = UnpackCase("ZlvPacked12BitTo16Bit", ZlvPacked12BitTo16Bit, ref::Unpack12To16, 2);

TEST(OneCallUnpack, MatchesTheReference)
{
    // Even widths; odd heights are allowed.
    const std::vector<Shape> shapes = {{2, 1}, {2, 3}, {4, 5}, {6, 7}, {34, 3}, {130, 9}, {258, 5}, {514, 128}};
    ExpectOneCallMatches(kUnpack8, shapes, 40000);
    ExpectOneCallMatches(kUnpack16, shapes, 41000);
}

TEST(OneCallUnpack, WorkedNumbers)
{
    // 32 41 65 holds 0x321 and 0x654; AB CD EF holds 0xABD and 0xEFC.
    const Bytes src = {0x32, 0x41, 0x65, 0xAB, 0xCD, 0xEF};
    // The outer bytes carry the high 8 bits of the two pixels. The middle byte holds the low 4
    // bits of the first pixel in its low half and those of the second in its high half. For 32 41
    // 65 the 8-bit form keeps 32 and 65; the 16-bit form shifts up by 4 and stores the high byte
    // first, so 0x321 becomes 32 10 and 0x654 becomes 65 40. Both calls fix a 2 by 2 image, so the
    // count of 0 is not used.
    ExpectWorkedNumbers({
        {"to 8 bits", [](uint8_t* d, const uint8_t* s, uint32_t) { return ZlvPacked12BitTo8Bit(d, s, 2, 2); }, 0, src,
         {0x32, 0x65, 0xAB, 0xEF}},
        {"to 16 bits", [](uint8_t* d, const uint8_t* s, uint32_t) { return ZlvPacked12BitTo16Bit(d, s, 2, 2); }, 0, src,
         {0x32, 0x10, 0x65, 0x40, 0xAB, 0xD0, 0xEF, 0xC0}},
    });
}

std::vector<Refusal> UnpackRefusals(ZlvErrorType (*fn)(void*, const void*, uint32_t, uint32_t))
{
    using P = const std::vector<uint8_t*>&;
    // Odd widths are refused because a row would end in the middle of a 3-byte pair, even when the
    // total is even, as with 1 by 4 or 3 by 2.
    return {
        {"null destination", [fn](P, const uint8_t* s, Shape sh) { return fn(nullptr, s, sh.width, sh.height); }},
        {"null source", [fn](P d, const uint8_t*, Shape sh) { return fn(d[0], nullptr, sh.width, sh.height); }},
        {"width 1", [fn](P d, const uint8_t* s, Shape) { return fn(d[0], s, 1, 4); }},
        {"width 3", [fn](P d, const uint8_t* s, Shape) { return fn(d[0], s, 3, 2); }},
        {"width 5, null source", [fn](P d, const uint8_t*, Shape) { return fn(d[0], nullptr, 5, 2); }},
    };
}

TEST(OneCallUnpack, RefusalsAndEmptyImagesWriteNothing)
{
    using P = const std::vector<uint8_t*>&;
    for (const auto* t : {&kUnpack8, &kUnpack16}) {
        // The address of the case selects the matching converter; the two have the same signature,
        // so a mix-up would compile.
        const auto fn = t == &kUnpack8 ? ZlvPacked12BitTo8Bit : ZlvPacked12BitTo16Bit;
        // The buffers hold 18 pixels, and the refused sizes ask for at most 10, so they stay
        // within them.
        ExpectRefusals(*t, {6, 3}, UnpackRefusals(fn));
        // A width or height of 0 counts as an empty image and succeeds; 0 is even, so it passes
        // the width rule.
        ExpectRefusals(*t, {6, 3},
                       {{"width 0", [fn](P d, const uint8_t* s, Shape) { return fn(d[0], s, 0, 3); }},
                        {"height 0", [fn](P d, const uint8_t* s, Shape) { return fn(d[0], s, 6, 0); }}},
                       ZlvErrorSuccess);
    }
}

// ---- Field interleaving ---------------------------------------------------------------------------

const OneCallCase kInterlace{
    "ZlvInterlacedToProgressive", [](Shape s) { return s.Pixels(); },
    [](Shape s) { return std::vector<size_t>{s.Pixels()}; },
    [](std::vector<Bytes>& d, const Bytes& src, Shape s) { ref::InterleaveFields(d[0], src, s.width, s.height); },
    [](const std::vector<uint8_t*>& d, const uint8_t* src, Shape s) {
        // The width is a row length in bytes, so the source and the destination have the same size
        // and the conversion only moves whole rows.
        return ZlvInterlacedToProgressive(d[0], src, s.width, s.height);
    }};

// Row lengths in bytes, odd ones included; even row counts.
const std::vector<Shape> kFieldShapes = {{1, 2}, {3, 4}, {5, 2}, {7, 6}, {33, 10}, {301, 8}, {17, 130}, {257, 256}};

TEST(OneCallInterlace, OutOfPlaceMatchesTheReference) { ExpectOneCallMatches(kInterlace, kFieldShapes, 50000); }

TEST(OneCallInterlace, InPlaceGivesTheSameBytes)
{
    // In place, a row can be overwritten before it has been moved, so the result is compared with
    // a reference that reads from a separate source.
    const InPlaceCase t{"ZlvInterlacedToProgressive", [](Shape s) { return s.Pixels(); },
                        [](Bytes& d, const Bytes& s, Shape sh) { ref::InterleaveFields(d, s, sh.width, sh.height); },
                        [](uint8_t* b, Shape s) { return ZlvInterlacedToProgressive(b, b, s.width, s.height); }};
    ExpectInPlaceMatches(t, kFieldShapes, 51000);
}

TEST(OneCallInterlace, WorkedNumbers)
{
    // Four rows of three bytes, fields A (rows A0 A1) then B: the result is B0 A0 B1 A1.
    const Bytes image = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    // The second field supplies rows 0 and 2 of the result, the first field rows 1 and 3. Swapping
    // the roles of the fields would start with 1, 2, 3 instead.
    const Bytes expected = {7, 8, 9, 1, 2, 3, 10, 11, 12, 4, 5, 6};
    Bytes dst(image.size(), 0xEE);
    EXPECT_EQ(ZlvInterlacedToProgressive(dst.data(), image.data(), 3, 4), ZlvErrorSuccess);
    EXPECT_TRUE(SameBytes(expected, dst)) << "out of place";
    // The in-place call works on a copy, since the image must stay intact as the source of the
    // expected bytes.
    Bytes same = image;
    EXPECT_EQ(ZlvInterlacedToProgressive(same.data(), same.data(), 3, 4), ZlvErrorSuccess);
    EXPECT_TRUE(SameBytes(expected, same)) << "in place";
}

TEST(OneCallInterlace, RefusalsAndEmptyImagesWriteNothing)
{
    using P = const std::vector<uint8_t*>&;
    // Heights must be even so that both fields have the same number of rows. The odd height is
    // tried in place as well, because that form has to refuse before it moves a row.
    ExpectRefusals(kInterlace, {5, 4},
                   {
                       {"null destination", [](P, const uint8_t* s, Shape) { return ZlvInterlacedToProgressive(nullptr, s, 5, 4); }},
                       {"null source", [](P d, const uint8_t*, Shape) { return ZlvInterlacedToProgressive(d[0], nullptr, 5, 4); }},
                       {"height 1", [](P d, const uint8_t* s, Shape) { return ZlvInterlacedToProgressive(d[0], s, 5, 1); }},
                       {"height 3", [](P d, const uint8_t* s, Shape) { return ZlvInterlacedToProgressive(d[0], s, 5, 3); }},
                       {"height 3 in place", [](P d, const uint8_t*, Shape) { return ZlvInterlacedToProgressive(d[0], d[0], 5, 3); }},
                   });
    // An empty image succeeds in both forms; the height of 0 passes the even-height rule.
    ExpectRefusals(kInterlace, {5, 4},
                   {
                       {"width 0", [](P d, const uint8_t* s, Shape) { return ZlvInterlacedToProgressive(d[0], s, 0, 4); }},
                       {"height 0", [](P d, const uint8_t* s, Shape) { return ZlvInterlacedToProgressive(d[0], s, 5, 0); }},
                       {"width 0 in place", [](P d, const uint8_t*, Shape) { return ZlvInterlacedToProgressive(d[0], d[0], 0, 4); }},
                   },
                   ZlvErrorSuccess);
}

// Runs in a child process: limits the address space so that the copy of the first field cannot be
// allocated, then expects the resources status and an untouched image.
[[noreturn]] void InterleaveInPlaceUnderMemoryLimit()
{
    // One thread keeps the run from needing stacks for worker threads once the address space is
    // limited.
    omp_set_num_threads(1);
    uint8_t warmUp[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // A tiny in-place run while memory is still available, so that anything set up on first use is
    // already in place before the limit is set.
    ZlvInterlacedToProgressive(warmUp, warmUp, 2, 4);

    const uint32_t width = 4096, height = 8192;  // 32 MiB, so the first field needs 16 MiB
    const size_t bytes = size_t(width) * height;
    // The image is mapped before the limit is set, because 32 MiB could not be obtained
    // afterwards.
    void* mapping = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapping == MAP_FAILED) {
        std::fprintf(stderr, "no memory for the image\n");
        // _Exit ends the child without running exit handlers or static destructors. Code 2 means
        // the setup failed, 3 that the limit had no effect, 1 that the converter gave a wrong
        // result, and 0 that it passed.
        std::_Exit(2);
    }
    uint8_t* image = static_cast<uint8_t*>(mapping);
    // The row number i >> 12 is added because i * 131 repeats every 256 bytes, which divides the
    // row length of 4096, so without it all rows would be equal. With it, moving row 0 into row 1
    // changes every byte of that row. Filling the image also touches its pages before the limit is
    // set.
    for (size_t i = 0; i < bytes; ++i) image[i] = static_cast<uint8_t>(i * 131 + (i >> 12));

    if (!zlvtest::CapAddressSpace(4ul << 20)) std::_Exit(2);
    // Asks for the same 16 MiB that the copy of the first field needs. If this succeeds, the
    // converter could get its copy too and the failure path would not be exercised, so the child
    // stops with its own code.
    void* probe = mmap(nullptr, bytes / 2, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (probe != MAP_FAILED) {
        std::fprintf(stderr, "the address-space limit did not take effect\n");
        std::_Exit(3);
    }

    const ZlvErrorType status = ZlvInterlacedToProgressive(image, image, width, height);
    size_t changed = 0;
    // The pattern is recomputed from the index, so the check needs no second copy of the image,
    // for which there would be no room.
    for (size_t i = 0; i < bytes; ++i) changed += image[i] != static_cast<uint8_t>(i * 131 + (i >> 12));
    // The parent matches this line, so its wording and the pattern in the death test must change
    // together.
    std::fprintf(stderr, "status %d, %zu bytes changed\n", status, changed);
    // The conditional applies to the whole conjunction: the exit code is 0 only if the status is
    // right and no byte has changed.
    std::_Exit(status == ZlvErrorResources && changed == 0 ? 0 : 1);
}

// GoogleTest runs suites whose names end in DeathTest before the others, so the suffix has an
// effect and should stay.
TEST(OneCallInterlaceDeathTest, InPlaceWithoutMemoryForTheCopyLeavesTheImage)
{
    if (zlvtest::RunningUnderAddressSanitizer())
        GTEST_SKIP() << "the address sanitizer reserves more address space than the limit leaves";
    // The threadsafe style starts the test program afresh for the child instead of continuing from
    // a plain fork, which matters because OpenMP may already have started threads in this process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Both conditions must hold: exit code 0 and the message on stderr. The -14 is the numeric
    // value of ZlvErrorResources.
    EXPECT_EXIT(InterleaveInPlaceUnderMemoryLimit(), ::testing::ExitedWithCode(0), "status -14, 0 bytes changed");
}

}  // namespace
