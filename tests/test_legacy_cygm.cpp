// The legacy CYGM entry points: their checks in order with their codes (the output code before any
// size), the sizes that finish at once or are refused with nothing written, the bytes of the newer twin
// wherever the twin converts, and against the plain references the sizes that only the legacy family
// converts (height 4 of the 3x3 one-call, the grey conversion's odd widths and heights of 2 and 6).
#include <gtest/gtest.h>
#include <zlv/kez.h>
#include <zlv/zlv.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "reference/cygm_reference.h"
#include "support/guarded_buffer.h"
#include "support/kernel_harness.h"
#include "support/legacy_codes.h"
#include "support/legacy_twin.h"
#include "support/scratch_limit.h"

namespace {

using namespace zlvtest;
using Bytes = std::vector<uint8_t>;

// Every function under one shape: (destination, source, width, height, code, sixth argument). The code
// is the pattern for the grey conversion and unused by the BGR8 one-calls; only the 2x2 and 3x3
// transforms take a sixth argument.
using Call = std::function<int64_t(uint8_t*, const uint8_t*, uint32_t, uint32_t, uint32_t, uint32_t)>;
using Twin = std::function<int32_t(uint8_t*, const uint8_t*, uint32_t, uint32_t, uint32_t)>;
using Reference = std::function<void(Bytes&, const Bytes&, uint32_t, uint32_t, uint32_t)>;

enum class Kind { Transform, OneCall, Grey };

struct Function {
    const char* name;
    Kind kind;
    std::vector<uint32_t> codes;  // served codes; the grey conversion: its patterns; the one-calls: {1}
    Call call;
    Twin twin;
    Reference reference;
    uint32_t twinMinimumHeight;  // the twin refuses heights below this one
    uint32_t doneBelowHeight;    // heights below this one give 0 before any size check
};

const std::vector<uint32_t> kSevenCodes = {0, 1, 2, 3, 4, 5, 6};
const std::vector<uint32_t> kSixCodes = {0, 1, 2, 3, 4, 5};
const std::vector<uint32_t> kBgr8 = {1};
const std::vector<uint32_t> kGreyPatterns = {128, 129, 130, 131};

const Function kFunctions[] = {
    {"KEZ_IRaw8CYGMImageTransform", Kind::Transform, kSevenCodes,
     [](uint8_t* d, const uint8_t* s, uint32_t w, uint32_t h, uint32_t c, uint32_t x) {
         return KEZ_IRaw8CYGMImageTransform(d, s, w, h, c, x);
     },
     [](uint8_t* d, const uint8_t* s, uint32_t w, uint32_t h, uint32_t c) {
         return ZlvIRaw8CYGMImageTransform(d, s, w, h, c, 0);
     },
     zlvref::RefCygm2x2, 4, 2},
    {"KEZ_IRaw8CYGMToBGR", Kind::OneCall, kBgr8,
     [](uint8_t* d, const uint8_t* s, uint32_t w, uint32_t h, uint32_t, uint32_t) {
         return KEZ_IRaw8CYGMToBGR(d, s, w, h);
     },
     [](uint8_t* d, const uint8_t* s, uint32_t w, uint32_t h, uint32_t) { return ZlvIRaw8CYGMToBGR(d, s, w, h); },
     [](Bytes& d, const Bytes& s, uint32_t w, uint32_t h, uint32_t) { zlvref::RefCygm2x2OneCall(d, s, w, h); }, 4, 4},
    {"KEZ_IRaw8CYGMImageTransform_3x3", Kind::Transform, kSixCodes,
     [](uint8_t* d, const uint8_t* s, uint32_t w, uint32_t h, uint32_t c, uint32_t x) {
         return KEZ_IRaw8CYGMImageTransform_3x3(d, s, w, h, c, x);
     },
     [](uint8_t* d, const uint8_t* s, uint32_t w, uint32_t h, uint32_t c) {
         return ZlvIRaw8CYGMImageTransform_3x3(d, s, w, h, c, 0);
     },
     zlvref::RefCygm3x3, 4, 0},
    {"KEZ_IRaw8CYGMToBGR_3x3", Kind::OneCall, kBgr8,
     [](uint8_t* d, const uint8_t* s, uint32_t w, uint32_t h, uint32_t, uint32_t) {
         return KEZ_IRaw8CYGMToBGR_3x3(d, s, w, h);
     },
     [](uint8_t* d, const uint8_t* s, uint32_t w, uint32_t h, uint32_t) { return ZlvIRaw8CYGMToBGR_3x3(d, s, w, h); },
     [](Bytes& d, const Bytes& s, uint32_t w, uint32_t h, uint32_t) { zlvref::RefCygm3x3(d, s, w, h, 1); }, 6, 0},
    {"KEZ_IRaw8CYGMImageTransform_Bin", Kind::Transform, kSevenCodes,
     [](uint8_t* d, const uint8_t* s, uint32_t w, uint32_t h, uint32_t c, uint32_t) {
         return KEZ_IRaw8CYGMImageTransform_Bin(d, s, w, h, c);
     },
     [](uint8_t* d, const uint8_t* s, uint32_t w, uint32_t h, uint32_t c) {
         return ZlvIRaw8CYGMImageTransform_Bin(d, s, w, h, c);
     },
     zlvref::RefCygmBin, 4, 0},
    {"KEZ_IRaw8CYGMToBGR_Bin", Kind::OneCall, kBgr8,
     [](uint8_t* d, const uint8_t* s, uint32_t w, uint32_t h, uint32_t, uint32_t) {
         return KEZ_IRaw8CYGMToBGR_Bin(d, s, w, h);
     },
     [](uint8_t* d, const uint8_t* s, uint32_t w, uint32_t h, uint32_t) { return ZlvIRaw8CYGMToBGR_Bin(d, s, w, h); },
     [](Bytes& d, const Bytes& s, uint32_t w, uint32_t h, uint32_t) { zlvref::RefCygmBin(d, s, w, h, 1); }, 4, 0},
    {"KEZ_IRaw8CYGMToMono", Kind::Grey, kGreyPatterns,
     [](uint8_t* d, const uint8_t* s, uint32_t w, uint32_t h, uint32_t p, uint32_t) {
         return KEZ_IRaw8CYGMToMono(d, s, w, h, p);
     },
     [](uint8_t* d, const uint8_t* s, uint32_t w, uint32_t h, uint32_t p) { return ZlvIRaw8CYGMToMono(d, s, w, h, p); },
     [](Bytes& d, const Bytes& s, uint32_t w, uint32_t h, uint32_t) { zlvref::RefCygmGrey(d, s, w, h); }, 6, 0},
};

size_t PixelBytes(const Function& f, uint32_t code)
{
    return f.kind == Kind::Transform ? zlvref::OutputBytesPerPixel(code) : 3;
}

struct Size {
    uint32_t width, height;
};

std::string Where(const Function& f, uint32_t code, Size size)
{
    return std::string(f.name) + ", code " + std::to_string(code) + ", " + std::to_string(size.width) + "x" +
           std::to_string(size.height);
}

// Whether the newer twin converts the frame: even widths (any of at least 2 for the grey conversion),
// heights a multiple of 4 from its minimum up.
bool TwinConverts(const Function& f, Size size)
{
    const bool widthTaken = f.kind == Kind::Grey ? size.width >= 2 : size.width >= 2 && size.width % 2 == 0;
    return widthTaken && size.height % 4 == 0 && size.height >= f.twinMinimumHeight;
}

// The sixth argument takes turns through these; nothing reads it.
const uint32_t kSixthArguments[] = {0, 1, 0x80000000u, 0xFFFFFFFFu};

// Widths of 2 (the 3x3 zero image), 34 and 36 columns for the vector rows, 35 for the grey conversion's
// odd widths; heights that spread unevenly over 7 threads; the last frame large enough to be split among
// all of them.
const Size kTwinSizes[] = {{2, 4}, {2, 8}, {3, 8}, {4, 4}, {6, 8}, {10, 12}, {34, 4}, {35, 12}, {36, 16}, {250, 72}};

TEST(LegacyCygm, WritesWhatTheTwinWritesForEveryCodeWhateverTheSixthArgument)
{
    uint32_t seed = 91000;
    for (const Function& f : kFunctions) {
        for (uint32_t code : f.codes) {
            for (size_t n = 0; n < std::size(kTwinSizes); ++n) {
                const Size size = kTwinSizes[n];
                if (!TwinConverts(f, size)) continue;
                const size_t pixels = size_t(size.width) * size.height;
                const uint32_t sixth = kSixthArguments[(n + code) % std::size(kSixthArguments)];
                ExpectLegacyMatches(
                    Where(f, code, size) + ", sixth argument " + std::to_string(sixth), pixels,
                    {pixels * PixelBytes(f, code)}, pixels,
                    [&](const std::vector<uint8_t*>& d, const uint8_t* s) {
                        return f.call(d[0], s, size.width, size.height, code, sixth);
                    },
                    [&](ByteVectors& d, const Bytes& s) {
                        ASSERT_EQ(f.twin(d[0].data(), s.data(), size.width, size.height, code), ZlvErrorSuccess)
                            << Where(f, code, size) << " (the twin)";
                    },
                    seed += 16);
            }
        }
    }
}

// Frames that only the legacy family converts, against the references: the 3x3 one-call at height 4
// (rows 1 and 2 computed, rows 0 and 3 their copies), the 2x2 one-call at height 4 (rows 0 to 2 as the
// transform computes them, row 3 a copy of row 2), and the grey conversion at odd widths of 3 or more
// and at every even height from 2 up.
TEST(LegacyCygm, SizesOnlyTheLegacyFamilyConvertsMatchTheReferences)
{
    struct Case {
        const char* function;
        Size size;
        uint32_t code;
    };
    const Case cases[] = {
        {"KEZ_IRaw8CYGMToBGR_3x3", {2, 4}, 1},        {"KEZ_IRaw8CYGMToBGR_3x3", {4, 4}, 1},
        {"KEZ_IRaw8CYGMToBGR_3x3", {36, 4}, 1},       {"KEZ_IRaw8CYGMToBGR", {2, 4}, 1},
        {"KEZ_IRaw8CYGMToBGR", {38, 4}, 1},           {"KEZ_IRaw8CYGMToMono", {2, 2}, 128},
        {"KEZ_IRaw8CYGMToMono", {3, 2}, 129},         {"KEZ_IRaw8CYGMToMono", {5, 4}, 130},
        {"KEZ_IRaw8CYGMToMono", {4, 6}, 131},         {"KEZ_IRaw8CYGMToMono", {37, 10}, 128},
        {"KEZ_IRaw8CYGMToMono", {7, 14}, 131},        {"KEZ_IRaw8CYGMToMono", {1031, 6}, 129},
    };
    uint32_t seed = 92000;
    for (const Case& c : cases) {
        const Function& f = FindByName(kFunctions, std::string(c.function));
        const size_t pixels = size_t(c.size.width) * c.size.height;
        ExpectLegacyMatches(
            Where(f, c.code, c.size), pixels, {pixels * 3}, pixels,
            [&](const std::vector<uint8_t*>& d, const uint8_t* s) {
                return f.call(d[0], s, c.size.width, c.size.height, c.code, 0);
            },
            [&](ByteVectors& d, const Bytes& s) { f.reference(d[0], s, c.size.width, c.size.height, c.code); },
            seed += 16);
    }
}

// The 2x2 one-call at height 4 gives exactly what the 2x2 transform gives for BGR8, and both 3x3 forms
// at width 2 give a zero image, fourth bytes included, whatever the destination held.
TEST(LegacyCygm, OneCallAtHeightFourIsTheTransformAndThreeByThreeAtWidthTwoIsZero)
{
    for (uint32_t width : {2u, 6u, 40u}) {
        const size_t pixels = size_t(width) * 4;
        ExpectLegacyMatches(
            "KEZ_IRaw8CYGMToBGR, " + std::to_string(width) + "x4", pixels, {pixels * 3}, pixels,
            [&](const std::vector<uint8_t*>& d, const uint8_t* s) { return KEZ_IRaw8CYGMToBGR(d[0], s, width, 4); },
            [&](ByteVectors& d, const Bytes& s) {
                ASSERT_EQ(KEZ_IRaw8CYGMImageTransform(d[0].data(), s.data(), width, 4, 1, 0), kDone);
            },
            93000 + width);
    }
    struct ZeroCase {
        std::string name;
        size_t bytesPerPixel;
        std::function<int64_t(uint8_t*, const uint8_t*, uint32_t)> call;  // (destination, source, height)
    };
    std::vector<ZeroCase> zeroCases = {{"KEZ_IRaw8CYGMToBGR_3x3", 3, [](uint8_t* d, const uint8_t* s, uint32_t h) {
                                            return KEZ_IRaw8CYGMToBGR_3x3(d, s, 2, h);
                                        }}};
    for (uint32_t code = 0; code <= 5; ++code)
        zeroCases.push_back({"KEZ_IRaw8CYGMImageTransform_3x3 code " + std::to_string(code),
                             zlvref::OutputBytesPerPixel(code), [code](uint8_t* d, const uint8_t* s, uint32_t h) {
                                 return KEZ_IRaw8CYGMImageTransform_3x3(d, s, 2, h, code, 0);
                             }});
    uint32_t seed = 93100;
    for (const ZeroCase& z : zeroCases)
        for (uint32_t height : {4u, 8u, 12u}) {
            const size_t bytes = size_t(2) * height * z.bytesPerPixel;
            ExpectLegacyMatches(
                z.name + ", 2x" + std::to_string(height), 2 * height, {bytes}, 2 * height,
                [&](const std::vector<uint8_t*>& d, const uint8_t* s) { return z.call(d[0], s, height); },
                [&](ByteVectors& d, const Bytes&) { d[0].assign(bytes, 0); }, seed += 16);
        }
}

// One call that must give `expected` with both buffers as they were.
struct Refusal {
    Size size;
    uint32_t code;
    bool nullDestination, nullSource;
    KEZ_ResultCode expected;
};

// Room for every image that a refusal describes; nothing of it may be written.
constexpr size_t kRefusalBytes = 8 * 8 * 4;

void ExpectRefused(const Function& f, const Refusal& r)
{
    const std::string what = Where(f, r.code, r.size) + (r.nullDestination ? ", no destination" : "") +
                             (r.nullSource ? ", no source" : "");
    ExpectLegacyLeavesAlone(
        what, kRefusalBytes, {kRefusalBytes},
        [&](const std::vector<uint8_t*>& d, const uint8_t* s) {
            return f.call(r.nullDestination ? nullptr : d[0], r.nullSource ? nullptr : s, r.size.width, r.size.height,
                          r.code, 0xFFFFFFFFu);
        },
        r.expected);
}

// The pointers first, then the output code (or the grey conversion's pattern), then the sizes: a later
// check's failure never hides an earlier one, and a bad code is reported before any size, even one that
// would give 0.
TEST(LegacyCygm, ChecksRunInOrderAndRefusalsWriteNothing)
{
    for (const Function& f : kFunctions) {
        const bool grey = f.kind == Kind::Grey;
        const uint32_t good = f.codes.back();
        // The first code the function does not take: the next output code, or the pattern below 128 (five
        // above it, 132, is the first one past 131).
        const uint32_t bad = grey ? 127 : f.kind == Kind::Transform ? good + 1 : 0;
        const KEZ_ResultCode badCode = grey ? kBadPattern : kNotServed;
        std::vector<Refusal> refusals = {
            {{4, 8}, bad, true, true, kBadDestination},
            {{0, 0}, bad, true, false, kBadDestination},
            {{3, 1}, bad, false, true, kBadSource},
        };
        if (f.kind != Kind::OneCall) {
            for (uint32_t code : {bad, bad + 5, 0x80000000u, 0xFFFFFFFFu})
                for (Size size : {Size{4, 8}, Size{3, 8}, Size{0, 8}, Size{4, 0}, Size{0, 0}, Size{1, 1}, Size{4, 6}})
                    refusals.push_back({size, code, false, false, badCode});
        }
        // Empty frames are done at once; a width below 2 comes before the height.
        for (Size size : {Size{0, 8}, Size{4, 0}, Size{0, 0}, Size{0, 5}, Size{1, 0}})
            refusals.push_back({size, good, false, false, kDone});
        for (Size size : {Size{1, 8}, Size{1, 6}, Size{1, 5}})
            refusals.push_back({size, good, false, false, kBadWidth});
        if (grey) {
            for (Size size : {Size{4, 5}, Size{3, 7}, Size{2, 1}})
                refusals.push_back({size, good, false, false, kBadHeight});
        } else {
            for (Size size : {Size{3, 8}, Size{5, 4}, Size{3, 6}})
                refusals.push_back({size, good, false, false, kBadWidth});
            for (Size size : {Size{4, 6}, Size{2, 5}, Size{4, 7}, Size{6, 10}})
                refusals.push_back({size, good, false, false, kBadHeight});
            // Heights below the first that any row group of the function can use are done at once, for
            // any width (the 2x2 transform at heights 0 and 1, the 2x2 one-call at 0 to 3); below 4 the
            // others refuse.
            for (uint32_t height = 1; height < 4; ++height) {
                for (uint32_t width : {0u, 1u, 3u, 4u, 5u}) {
                    const bool done = height < f.doneBelowHeight || width == 0;
                    const KEZ_ResultCode expected =
                        done ? kDone : width < 2 || width % 2 != 0 ? kBadWidth : kBadHeight;
                    for (uint32_t code : f.codes) refusals.push_back({{width, height}, code, false, false, expected});
                }
            }
        }
        for (const Refusal& r : refusals) ExpectRefused(f, r);
    }
}

TEST(LegacyCygmDeathTest, LineTableThatCannotBeAllocatedGivesOutOfMemoryWithNothingWritten)
{
    if (RunningUnderAddressSanitizer()) GTEST_SKIP() << "the sanitizer's shadow memory needs the address space";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(CallWithLineTableOutOfReach(4, kOutOfMemory, [](uint8_t* d, const uint8_t* s, uint32_t w, uint32_t h) {
                    return KEZ_IRaw8CYGMImageTransform_3x3(d, s, w, h, 2, 0);
                }),
                ::testing::ExitedWithCode(0), "status " + std::to_string(kOutOfMemory) + ", destination untouched, source untouched");
    EXPECT_EXIT(CallWithLineTableOutOfReach(3, kOutOfMemory, [](uint8_t* d, const uint8_t* s, uint32_t w, uint32_t h) {
                    return KEZ_IRaw8CYGMToBGR_3x3(d, s, w, h);
                }),
                ::testing::ExitedWithCode(0), "status " + std::to_string(kOutOfMemory) + ", destination untouched, source untouched");
}

}  // namespace
