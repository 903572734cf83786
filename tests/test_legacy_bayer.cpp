// The legacy Bayer transforms, integer demosaics and Bayer one-calls: their checks in order with their
// codes, the same bytes as the newer family where both serve a code, their own outputs (12p and 10p
// Mono16, odd widths and heights where they convert) against the plain references, the container
// record's fields, the 3x3 zero image, and the scratch memory that cannot be had.
#include <gtest/gtest.h>
#include <zlv/kez.h>
#include <zlv/zlv.h>

#include <cstdint>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "reference/bayer3x3_reference.h"
#include "reference/bayer_integer_reference.h"
#include "reference/bayer_packed_reference.h"
#include "reference/bayer_reference.h"
#include "reference/output_codes.h"
#include "reference/raw16_reference.h"
#include "reference/raw16ex_reference.h"
#include "support/guarded_buffer.h"
#include "support/kernel_harness.h"
#include "support/legacy_codes.h"
#include "support/scratch_limit.h"

namespace {

using namespace zlvtest;
using Bytes = std::vector<uint8_t>;

constexpr uint32_t kAllOnes = 0xFFFFFFFFu;
const uint32_t kPatterns[] = {0, 1, 2, 3, kAllOnes};

// Every function under one shape: (destination, source, width, height, code, pattern). The one-calls
// ignore the code; the container transform builds its record from the pattern (little-endian words, all
// 16 bits used at the top).
using LegacyCall = std::function<KEZ_ResultCode(uint8_t*, uint8_t*, uint32_t, uint32_t, uint32_t, uint32_t)>;
using TwinCall = std::function<int32_t(uint8_t*, uint8_t*, uint32_t, uint32_t, uint32_t, uint32_t)>;

enum class Source { Bytes8, Packed12, P12, P10, Words16 };

size_t SourceBytes(Source source, uint32_t width, uint32_t height)
{
    const size_t pixels = size_t(width) * height;
    switch (source) {
    case Source::Bytes8: return pixels;
    case Source::Packed12: return pixels / 2 * 3;
    case Source::P12: return (pixels * 12 + 7) / 8;
    case Source::P10: return (pixels * 10 + 7) / 8;
    default: return 2 * pixels;
    }
}

size_t PixelBytes(uint32_t code) { return zlvref::OutputBytesPerPixel(code); }

Container16Params PlainRecord(uint32_t pattern) { return Container16Params{0, 0, 16, 0, pattern}; }

struct Function {
    const char* name;
    Source source;
    std::vector<uint32_t> codes;      // served; the one-calls: {1}
    std::vector<uint32_t> twinCodes;  // those the newer twin writes alike
    LegacyCall call;
    TwinCall twin;
    uint32_t unservedCode;  // kAllOnes: the function takes no code
    bool oddWidth;          // converts an odd width (else refuses it)
    bool oddHeight;         // converts an odd height
    bool overwritesSource;
    bool patternInRecord = false;  // the container record's pattern field, which no check tests
};

// Adapters of the exported functions to that shape.
template <class R, class Src>
auto Adapt(R (*f)(void*, Src*, uint32_t, uint32_t, uint32_t, uint32_t))
{
    return [f](uint8_t* d, uint8_t* s, uint32_t w, uint32_t h, uint32_t c, uint32_t p) { return f(d, s, w, h, c, p); };
}
template <class R, class Src>
auto Adapt(R (*f)(void*, Src*, uint32_t, uint32_t, uint32_t))
{
    return [f](uint8_t* d, uint8_t* s, uint32_t w, uint32_t h, uint32_t, uint32_t p) { return f(d, s, w, h, p); };
}
// The newer packed transforms with all bits used.
template <uint32_t BitsUsed>
auto AdaptPacked(ZlvErrorType (*f)(void*, const void*, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t))
{
    return [f](uint8_t* d, uint8_t* s, uint32_t w, uint32_t h, uint32_t c, uint32_t p) {
        return f(d, s, w, h, c, p, BitsUsed);
    };
}
template <class R>
auto AdaptContainer(R (*f)(void*, const void*, uint32_t, uint32_t, uint32_t, const Container16Params*))
{
    return [f](uint8_t* d, uint8_t* s, uint32_t w, uint32_t h, uint32_t c, uint32_t p) {
        const Container16Params record = PlainRecord(p);
        return f(d, s, w, h, c, &record);
    };
}

const std::vector<uint32_t> kOneCall = {1};
const std::vector<uint32_t> kEightBit = {0, 1, 2, 3, 4, 5};
const std::vector<uint32_t> kEightBitAndMono16 = {0, 1, 2, 3, 4, 5, 7, 8};
const std::vector<uint32_t> kRaw8Codes = {0, 1, 2, 3, 4, 5, 6, 7, 8};
const std::vector<uint32_t> kContainerCodes = {0, 1, 2, 3, 4, 5, 7, 8, 9};

// name, source, codes, twin codes, call, twin, unserved code, odd width, odd height, overwrites source
const Function kFunctions[] = {
    {"Raw8ImageTransform", Source::Bytes8, kRaw8Codes, kRaw8Codes, Adapt(KEZ_Raw8ImageTransform),
     Adapt(ZlvRaw8ImageTransform), 9, true, true, false},
    {"Raw8ImageTransform_3x3", Source::Bytes8, kEightBitAndMono16, kEightBitAndMono16,
     Adapt(KEZ_Raw8ImageTransform_3x3), Adapt(ZlvRaw8ImageTransform_3x3), 6, false, true, false},
    {"Raw12ImageTransform", Source::Packed12, kEightBit, kEightBit, Adapt(KEZ_Raw12ImageTransform),
     AdaptPacked<12>(ZlvRaw12ImageTransform), 7, false, true, false},
    {"Raw12pImageTransform", Source::P12, kEightBitAndMono16, kEightBit, Adapt(KEZ_Raw12pImageTransform),
     AdaptPacked<12>(ZlvRaw12pImageTransform), 13, true, true, false},
    {"Raw10pImageTransform", Source::P10, kEightBitAndMono16, kEightBit, Adapt(KEZ_Raw10pImageTransform),
     AdaptPacked<10>(ZlvRaw10pImageTransform), 11, true, true, false},
    {"Raw16ImageTransform", Source::Words16, kEightBit, kEightBit, Adapt(KEZ_Raw16ImageTransform),
     Adapt(ZlvRaw16ImageTransform), 7, true, true, false},
    {"Raw16ImageTransformEx", Source::Words16, kContainerCodes, kContainerCodes,
     AdaptContainer(KEZ_Raw16ImageTransformEx), AdaptContainer(ZlvRaw16ImageTransformEx), 10, true, true, false, true},
    {"Raw8ImageTransform_IntJQRT", Source::Bytes8, kEightBitAndMono16, kEightBitAndMono16,
     Adapt(KEZ_Raw8ImageTransform_IntJQRT), Adapt(ZlvRaw8ImageTransform_IntJQRT), 6, false, false, true},
    {"Raw8ImageTransform_IntJQRTV", Source::Bytes8, kEightBitAndMono16, kEightBitAndMono16,
     Adapt(KEZ_Raw8ImageTransform_IntJQRTV), Adapt(ZlvRaw8ImageTransform_IntJQRTV), 9, false, false, true},
    {"Raw8ImageTransform_IntYUV422", Source::Bytes8, kEightBitAndMono16, kEightBitAndMono16,
     Adapt(KEZ_Raw8ImageTransform_IntYUV422), Adapt(ZlvRaw8ImageTransform_IntYUV422), 6, false, false, true},
    {"Raw8ToBGR_3x3", Source::Bytes8, kOneCall, kOneCall, Adapt(KEZ_Raw8ToBGR_3x3), Adapt(ZlvRaw8ToBGR_3x3), kAllOnes,
     false, true, false},
    {"Raw8ToBGR_mono", Source::Bytes8, kOneCall, kOneCall, Adapt(KEZ_Raw8ToBGR_mono), Adapt(ZlvRaw8ToBGR_mono),
     kAllOnes, true, true, false},
    {"Raw8ToBGR_IntJQRT", Source::Bytes8, kOneCall, kOneCall, Adapt(KEZ_Raw8ToBGR_IntJQRT), Adapt(ZlvRaw8ToBGR_IntJQRT),
     kAllOnes, false, false, true},
    {"Raw8ToBGR_IntJQRTV", Source::Bytes8, kOneCall, kOneCall, Adapt(KEZ_Raw8ToBGR_IntJQRTV),
     Adapt(ZlvRaw8ToBGR_IntJQRTV), kAllOnes, false, false, true},
    {"Raw8ToBGR_IntYUV422", Source::Bytes8, kOneCall, kOneCall, Adapt(KEZ_Raw8ToBGR_IntYUV422),
     Adapt(ZlvRaw8ToBGR_IntYUV422), kAllOnes, false, false, true},
    {"Raw16ToBGR", Source::Words16, kOneCall, kOneCall, Adapt(KEZ_Raw16ToBGR), Adapt(ZlvRaw16ToBGR), kAllOnes, true,
     true, false},
};



struct Size {
    uint32_t width, height;
};

std::string Where(const Function& f, uint32_t code, uint32_t pattern, Size size)
{
    return std::string(f.name) + ", code " + std::to_string(code) + ", pattern " + std::to_string(pattern) + ", " +
           std::to_string(size.width) + "x" + std::to_string(size.height);
}

enum class Teams { All, OneInTurn };

// Runs `call` at every thread count (or at the one whose turn it is, for the large sweeps, which meet
// every count over their cases), the placements taking turns, and compares destination and source
// afterwards with the expected bytes.
template <class Call>
::testing::AssertionResult GivesEverywhere(const Bytes& src, const Bytes& prefill, const Bytes& expectedDst,
                                           const Bytes& expectedSrc, size_t dstRowBytes, size_t turn, Call&& call,
                                           Teams teams = Teams::All)
{
    for (size_t t = 0; t < std::size(kThreadCounts); ++t) {
        if (teams == Teams::OneInTurn && t != turn % std::size(kThreadCounts)) continue;
        ScopedThreadCount team(kThreadCounts[t]);
        const Placement& placement = kPlacements[(t + turn / std::size(kThreadCounts)) % std::size(kPlacements)];
        const GuardedRun run = RunGuarded(src, prefill, placement, call);
        const std::string at = " (" + std::to_string(kThreadCounts[t]) + " threads, " + placement.name + ")";
        if (run.status != kDone) return ::testing::AssertionFailure() << "status " << std::hex << run.status << at;
        if (!run.canariesIntact) return ::testing::AssertionFailure() << "a canary was overwritten" << at;
        auto dst = SameBytes(expectedDst, run.dst(), dstRowBytes);
        if (!dst) return ::testing::AssertionFailure() << "destination: " << dst.message() << at;
        auto left = SameBytes(expectedSrc, run.src);
        if (!left) return ::testing::AssertionFailure() << "source afterwards: " << left.message() << at;
    }
    return ::testing::AssertionSuccess();
}

// Sizes both families take; 36 and 38 columns reach the vector rows, heights 2 and 4 give the integer
// demosaics halves of one and two rows.
const Size kEvenSizes[] = {{2, 2}, {4, 2}, {2, 4}, {6, 4}, {2, 6}, {8, 6}, {36, 4}, {38, 6}};

TEST(LegacyBayer, WritesWhatTheNewerTwinWritesForEverySharedCode)
{
    uint32_t seed = 71000;
    for (const Function& f : kFunctions) {
        for (uint32_t code : f.twinCodes) {
            for (size_t n = 0; n < std::size(kEvenSizes); ++n) {
                const Size size = kEvenSizes[n];
                const uint32_t pattern = kPatterns[(n + code) % std::size(kPatterns)];
                const Bytes src = RandomBytes(SourceBytes(f.source, size.width, size.height), ++seed);
                const Bytes prefill = RandomBytes(size_t(size.width) * size.height * PixelBytes(code), ++seed);
                const GuardedRun twin = RunGuarded(src, prefill, kPlacements[0], [&](uint8_t* d, uint8_t* s) {
                    return f.twin(d, s, size.width, size.height, code, pattern);
                });
                ASSERT_EQ(twin.status, ZlvErrorSuccess) << Where(f, code, pattern, size) << " (the twin)";
                EXPECT_TRUE(GivesEverywhere(
                    src, prefill, twin.dst(), twin.src, size.width * PixelBytes(code), n + code,
                    [&](uint8_t* d, uint8_t* s) { return f.call(d, s, size.width, size.height, code, pattern); },
                    Teams::OneInTurn))
                    << Where(f, code, pattern, size);
                if (!f.overwritesSource) {
                    EXPECT_EQ(twin.src, src) << Where(f, code, pattern, size);
                }
            }
        }
    }
}

// The expected output of one function from the plain references: the destination from its prefill, and
// the source as the call leaves it.
using Expectation =
    std::function<void(Bytes& dst, Bytes& src, uint32_t width, uint32_t height, uint32_t code, uint32_t pattern)>;

void ExpectPacked(zlvref::BayerPacking packing, Bytes& dst, const Bytes& src, uint32_t w, uint32_t h, uint32_t code,
                  uint32_t pattern)
{
    if (code == 7 || code == 8)
        zlvref::RefBitStreamBayerToMono16(dst, src, packing, w, h, code == 8, pattern);
    else
        ASSERT_TRUE(zlvref::RefPackedBayerDemosaic(dst, src, packing, w, h, code, pattern));
}

template <zlvref::intdemosaic::Chroma Chroma>
void ExpectIntegerDemosaic(Bytes& dst, Bytes& src, uint32_t w, uint32_t h, uint32_t code, uint32_t pattern)
{
    ASSERT_TRUE(zlvref::intdemosaic::IntegerDemosaic(dst, src, w, h, code, pattern, Chroma));
}

struct ReferenceCase {
    const char* function;
    Expectation expect;
};

const ReferenceCase kReferenceCases[] = {
    {"Raw8ImageTransform", [](Bytes& d, Bytes& s, uint32_t w, uint32_t h, uint32_t c,
                              uint32_t p) { ASSERT_TRUE(zlvref::RefRaw8Demosaic2x2(d, s, w, h, c, p)); }},
    {"Raw12pImageTransform", [](Bytes& d, Bytes& s, uint32_t w, uint32_t h, uint32_t c,
                                uint32_t p) { ExpectPacked(zlvref::BayerPacking::P12, d, s, w, h, c, p); }},
    {"Raw10pImageTransform", [](Bytes& d, Bytes& s, uint32_t w, uint32_t h, uint32_t c,
                                uint32_t p) { ExpectPacked(zlvref::BayerPacking::P10, d, s, w, h, c, p); }},
    {"Raw16ImageTransform", [](Bytes& d, Bytes& s, uint32_t w, uint32_t h, uint32_t c,
                               uint32_t p) { ASSERT_TRUE(zlvref::RefRaw16Demosaic2x2(d, s, w, h, c, p)); }},
    {"Raw16ImageTransformEx", [](Bytes& d, Bytes& s, uint32_t w, uint32_t h, uint32_t c,
                                 uint32_t p) { ASSERT_TRUE(zlvref::RefRaw16ExDemosaic(d, s, w, h, c, p, 0, false)); }},
    {"Raw8ToBGR_mono", [](Bytes& d, Bytes& s, uint32_t w, uint32_t h, uint32_t,
                          uint32_t p) { zlvref::RefRaw8ToGreyBgr8(d, s, w, h, p); }},
    {"Raw16ToBGR", [](Bytes& d, Bytes& s, uint32_t w, uint32_t h, uint32_t,
                      uint32_t p) { zlvref::RefRaw16FirstByteToBgr8(d, s, w, h, p); }},
    {"Raw8ImageTransform_IntJQRT", ExpectIntegerDemosaic<zlvref::intdemosaic::Chroma::FourMean>},
    {"Raw8ImageTransform_IntJQRTV", ExpectIntegerDemosaic<zlvref::intdemosaic::Chroma::EightMean>},
    {"Raw8ImageTransform_IntYUV422", ExpectIntegerDemosaic<zlvref::intdemosaic::Chroma::PairMean>},
};

// Odd widths and heights beside a few even sizes; 37 and 39 columns reach the vector rows.
const Size kOddSizes[] = {{3, 2}, {5, 3}, {2, 3}, {2, 2}, {7, 7}, {6, 5}, {37, 4}, {39, 5}, {36, 7}};

TEST(LegacyBayer, OwnOutputsOddWidthsAndOddHeightsMatchTheReferences)
{
    uint32_t seed = 72000;
    for (const ReferenceCase& c : kReferenceCases) {
        const Function& f = FindByName(kFunctions, std::string(c.function));
        for (uint32_t code : f.codes) {
            for (size_t n = 0; n < std::size(kOddSizes); ++n) {
                const Size size = kOddSizes[n];
                if (size.width % 2 != 0 && (!f.oddWidth || code == 6)) continue;  // YUV 4:2:2: even widths
                if (size.height % 2 != 0 && !f.oddHeight) continue;
                const uint32_t pattern = kPatterns[(n + code) % std::size(kPatterns)];
                const Bytes src = RandomBytes(SourceBytes(f.source, size.width, size.height), ++seed);
                const Bytes prefill = RandomBytes(size_t(size.width) * size.height * PixelBytes(code), ++seed);
                Bytes expectedDst = prefill, expectedSrc = src;
                c.expect(expectedDst, expectedSrc, size.width, size.height, code, pattern);
                EXPECT_TRUE(GivesEverywhere(
                    src, prefill, expectedDst, expectedSrc, size.width * PixelBytes(code), n + code,
                    [&](uint8_t* d, uint8_t* s) { return f.call(d, s, size.width, size.height, code, pattern); },
                    Teams::OneInTurn))
                    << Where(f, code, pattern, size);
            }
        }
    }
}

// One little-endian word a pixel, the same in all four pixels of a 2 x 2 image.
Bytes FourWords(uint8_t low, uint8_t high) { return {low, high, low, high, low, high, low, high}; }

TEST(LegacyBayer, BitStreamMono16GivesTheWorkedWords)
{
    struct Worked {
        const char* what;
        decltype(&KEZ_Raw12pImageTransform) transform;
        Bytes source;
        uint32_t width, height;
        Bytes mono601, mono709;  // all pixels; for the larger images, the first two only
    };
    const Worked cases[] = {
        {"12p 0x100 0x200 0x200 0x300",
         KEZ_Raw12pImageTransform,
         {0x00, 0x01, 0x20, 0x00, 0x02, 0x30},
         2,
         2,
         FourWords(0x00, 0x1D),
         FourWords(0xC0, 0x1D)},
        {"10p 0x3FF 0x000 0x155 0x2AA",
         KEZ_Raw10pImageTransform,
         {0xFF, 0x03, 0x50, 0x95, 0xAA},
         2,
         2,
         FourWords(0x37, 0x79),
         FourWords(0x93, 0x60)},
        {"12p all 0xFFF", KEZ_Raw12pImageTransform, Bytes(12 * 5 * 3 / 8 + 1, 0xFF), 5, 3, FourWords(0xF0, 0xFF),
         FourWords(0xF0, 0xFF)},
        {"10p all 0x3FF", KEZ_Raw10pImageTransform, Bytes(10 * 5 * 3 / 8 + 1, 0xFF), 5, 3, FourWords(0xC0, 0xFF),
         FourWords(0xC0, 0xFF)},
    };
    for (const Worked& w : cases) {
        for (uint32_t code : {7u, 8u}) {
            SCOPED_TRACE(std::string(w.what) + ", code " + std::to_string(code));
            Bytes dst(size_t(w.width) * w.height * 2, 0x11);
            ASSERT_EQ(w.transform(dst.data(), w.source.data(), w.width, w.height, code, 0), kDone);
            const Bytes& expected = code == 7 ? w.mono601 : w.mono709;
            if (w.width == 2) {
                EXPECT_EQ(dst, expected);
            } else {
                const Bytes word(expected.begin(), expected.begin() + 2);
                for (size_t i = 0; i < dst.size(); i += 2) {
                    EXPECT_EQ(Bytes(dst.begin() + i, dst.begin() + i + 2), word) << "pixel " << i / 2;
                }
            }
        }
    }
}

TEST(LegacyBayer, ContainerRecordGivesShiftByteOrderAndPattern)
{
    struct Record {
        const char* what;
        Container16Params record;
        unsigned shift;
        bool bigEndian;
        uint32_t pattern;  // as the reference reads the field
    };
    const Record records[] = {
        {"alignment 1, 12 bits used: shift 4", {0, 1, 12, 0, 1}, 4, false, 1},
        {"alignment 1, 10 bits used: shift 6, big-endian", {0, 1, 10, 1, 2}, 6, true, 2},
        {"alignment 0 ignores bits used", {7, 0, 3, 1, 0}, 0, true, 0},
        {"pattern field 255 acts as 3", {0, 1, 16, 0, 255}, 0, false, 3},
        {"pattern field 4 acts as 0", {0, 1, 14, 0, 4}, 2, false, 0},
    };
    uint32_t seed = 73000;
    for (const Record& r : records) {
        for (uint32_t code : {0u, 2u, 5u, 8u, 9u}) {
            for (const Size size : {Size{5, 3}, Size{38, 4}}) {
                SCOPED_TRACE(std::string(r.what) + ", code " + std::to_string(code) + ", width " +
                             std::to_string(size.width));
                const Bytes src = RandomBytes(SourceBytes(Source::Words16, size.width, size.height), ++seed);
                const Bytes prefill = RandomBytes(size_t(size.width) * size.height * PixelBytes(code), ++seed);
                Bytes expected = prefill;
                ASSERT_TRUE(zlvref::RefRaw16ExDemosaic(expected, src, size.width, size.height, code, r.pattern, r.shift,
                                                       r.bigEndian));
                EXPECT_TRUE(GivesEverywhere(
                    src, prefill, expected, src, size.width * PixelBytes(code), seed,
                    [&](uint8_t* d, uint8_t* s) {
                        return KEZ_Raw16ImageTransformEx(d, s, size.width, size.height, code, &r.record);
                    },
                    Teams::OneInTurn));
            }
        }
    }
}

// An image of width or height 2 has no interior pixel for the 3x3 interpolation: all of it is zero,
// fourth bytes included.
TEST(LegacyBayer, ThreeByThreeOfWidthOrHeightTwoIsAZeroImage)
{
    for (const Size size : {Size{2, 2}, Size{2, 5}, Size{6, 2}}) {
        for (uint32_t code : {1u, 2u, 4u, 8u}) {
            SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height) + ", code " +
                         std::to_string(code));
            const Bytes src = RandomBytes(size_t(size.width) * size.height, 74000 + code);
            const Bytes prefill(size_t(size.width) * size.height * PixelBytes(code), 0x5A);
            const Bytes zero(prefill.size(), 0);
            EXPECT_TRUE(GivesEverywhere(src, prefill, zero, src, 0, 0, [&](uint8_t* d, uint8_t* s) {
                return KEZ_Raw8ImageTransform_3x3(d, s, size.width, size.height, code, 3);
            }));
            if (code == 1) {
                EXPECT_TRUE(GivesEverywhere(src, prefill, zero, src, 0, 0, [&](uint8_t* d, uint8_t* s) {
                    return KEZ_Raw8ToBGR_3x3(d, s, size.width, size.height, 0);
                })) << "one-call";
            }
        }
    }
}

// One refused call: sizes, code and pattern, and which pointer is null.
struct Refusal {
    const char* what;
    uint32_t width, height;
    uint32_t code;  // kAllOnes: the function's unserved code
    uint32_t pattern;
    bool nullDestination, nullSource;
    KEZ_ResultCode expected;
};

constexpr uint32_t kUnserved = kAllOnes;

// The checks in order (a later check's failure never hides an earlier one), then the sizes. A size that
// gives 0 writes nothing either.
const Refusal kRefusals[] = {
    {"null destination before everything", 0, 1, kUnserved, 4, true, true, kBadDestination},
    {"null source before the pattern", 0, 1, kUnserved, 4, false, true, kBadSource},
    {"pattern 4 before the code", 0, 1, kUnserved, 4, false, false, kBadPattern},
    {"pattern 0xFFFFFFFE", 4, 4, 1, 0xFFFFFFFEu, false, false, kBadPattern},
    {"code before the sizes", 0, 1, kUnserved, 2, false, false, kNotServed},
    {"width 0", 0, 4, 1, 3, false, false, kDone},
    {"height 0", 4, 0, 1, 0, false, false, kDone},
    {"width 1", 1, 4, 1, 1, false, false, kBadWidth},
    {"width 1 before height 1", 1, 1, 1, 1, false, false, kBadWidth},
    {"height 1", 4, 1, 1, 2, false, false, kBadHeight},
};

// Room for the largest image that the refusals describe, in every source and output format.
constexpr size_t kRefusalBytes = 8 * 8 * 8;

::testing::AssertionResult RefusedWithNothingWritten(const Function& f, uint32_t width, uint32_t height, uint32_t code,
                                                     uint32_t pattern, bool nullDestination, bool nullSource,
                                                     KEZ_ResultCode expected)
{
    const Bytes src = RandomBytes(kRefusalBytes, 75000), prefill = RandomBytes(kRefusalBytes, 75001);
    const GuardedRun run = RunGuarded(src, prefill, kPlacements[1], [&](uint8_t* d, uint8_t* s) {
        return f.call(nullDestination ? nullptr : d, nullSource ? nullptr : s, width, height, code, pattern);
    });
    if (run.status != expected)
        return ::testing::AssertionFailure() << "status " << std::hex << run.status << ", expected " << expected;
    if (run.dst() != prefill || !run.canariesIntact)
        return ::testing::AssertionFailure() << "the destination was written";
    if (run.src != src) return ::testing::AssertionFailure() << "the source was written";
    return ::testing::AssertionSuccess();
}

TEST(LegacyBayer, ChecksRunInOrderAndRefusalsWriteNothing)
{
    for (const Function& f : kFunctions) {
        for (const Refusal& r : kRefusals) {
            if (r.expected == kBadPattern && f.patternInRecord) continue;
            uint32_t code = r.code;
            if (code == kUnserved) {
                if (f.unservedCode == kAllOnes && r.expected == kNotServed) continue;  // a one-call takes no code
                code = f.unservedCode == kAllOnes ? 1 : f.unservedCode;
            }
            EXPECT_TRUE(RefusedWithNothingWritten(f, r.width, r.height, code, r.pattern, r.nullDestination,
                                                  r.nullSource, r.expected))
                << f.name << ": " << r.what;
        }
        const uint32_t code = f.codes.back();
        if (!f.oddWidth) {
            EXPECT_TRUE(RefusedWithNothingWritten(f, 5, 4, code, 0, false, false, kBadWidth))
                << f.name << ": odd width";
        }
        if (!f.oddHeight) {
            EXPECT_TRUE(RefusedWithNothingWritten(f, 4, 5, code, 0, false, false, kBadHeight))
                << f.name << ": odd height";
        }
    }
    const Function& raw8 = FindByName(kFunctions, std::string("Raw8ImageTransform"));
    EXPECT_TRUE(RefusedWithNothingWritten(raw8, 5, 4, 6, 0, false, false, kBadWidth)) << "YUV 4:2:2 of an odd width";
    EXPECT_TRUE(RefusedWithNothingWritten(raw8, 1, 4, 6, 0, false, false, kBadWidth)) << "YUV 4:2:2 of width 1";
}

TEST(LegacyBayer, ContainerRecordRefusalsComeInOrderAndWriteNothing)
{
    struct Case {
        const char* what;
        bool nullRecord;
        Container16Params record;
        uint32_t code;
        uint32_t width;
        KEZ_ResultCode expected;
    };
    const Case cases[] = {
        {"null record", true, {}, 6, 0, kBadRecord},
        {"alignment 2 before the code", false, {0, 2, 16, 2, 0}, 6, 4, kNotServed},
        {"code 6", false, {0, 0, 16, 0, 0}, 6, 4, kNotServed},
        {"code 10", false, {0, 0, 16, 0, 0}, 10, 4, kNotServed},
        {"byte order 2", false, {0, 0, 16, 2, 0}, 1, 4, kNotServed},
        {"11 bits used: shift 5", false, {0, 1, 11, 0, 0}, 1, 4, kNotServed},
        {"17 bits used: shift above 16", false, {0, 1, 17, 0, 0}, 1, 4, kNotServed},
        {"9 bits used: shift 7, before the width of 0", false, {0, 1, 9, 0, 0}, 1, 0, kNotServed},
        {"width 1", false, {0, 1, 12, 1, 0}, 1, 1, kBadWidth},
    };
    for (const Case& c : cases) {
        const Bytes src = RandomBytes(kRefusalBytes, 76000), prefill = RandomBytes(kRefusalBytes, 76001);
        const GuardedRun run = RunGuarded(src, prefill, kPlacements[0], [&](uint8_t* d, uint8_t* s) {
            return KEZ_Raw16ImageTransformEx(d, s, c.width, 4, c.code, c.nullRecord ? nullptr : &c.record);
        });
        EXPECT_EQ(run.status, c.expected) << c.what;
        EXPECT_EQ(run.dst(), prefill) << c.what;
        EXPECT_TRUE(run.canariesIntact) << c.what;
        EXPECT_EQ(run.src, src) << c.what;
    }
}

TEST(LegacyBayerDeathTest, ScratchThatCannotBeAllocatedGivesOutOfMemoryWithNothingWritten)
{
    if (RunningUnderAddressSanitizer()) GTEST_SKIP() << "the sanitizer's shadow memory needs the address space";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const char* name :
         {"Raw8ImageTransform_IntJQRT", "Raw8ImageTransform_IntJQRTV", "Raw8ImageTransform_IntYUV422"}) {
        const Function& f = FindByName(kFunctions, std::string(name));
        EXPECT_EXIT(CallWithScratchOutOfReach(
                        [&](void* d, void* s, uint32_t w, uint32_t h) {
                            return f.call(static_cast<uint8_t*>(d), static_cast<uint8_t*>(s), w, h, 0, 3);
                        },
                        kOutOfMemory),
                    ::testing::ExitedWithCode(0),
                    "status " + std::to_string(kOutOfMemory) + ", destination untouched, source untouched")
            << name;
    }
}

}  // namespace
