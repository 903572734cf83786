// The integer demosaics of 8-bit Bayer data (2x2 into YUV 4:4:4, chroma subsampling of each half
// image, conversion of the pairs) against their plain reference: outputs and the source buffer that
// they leave holding the lower half's U Y0 V Y1 data, refusals, worked numbers, the one-call forms, the
// dispatcher's routes and a scratch allocation that fails.
#include <gtest/gtest.h>
#include <zlv/zlv.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "reference/bayer_integer_reference.h"
#include "support/guarded_buffer.h"
#include "support/kernel_harness.h"
#include "support/route_harness.h"
#include "support/scratch_limit.h"

namespace {

using namespace zlvtest;
namespace ref = zlvref::intdemosaic;
using ref::Bytes;
using ref::Chroma;

using Transform = ZlvErrorType (*)(void*, void*, uint32_t, uint32_t, uint32_t, uint32_t);
using OneCall = ZlvErrorType (*)(void*, void*, uint32_t, uint32_t, uint32_t);

struct Variant {
    const char* name;
    Chroma chroma;
    Transform transform;
    OneCall oneCall;
    uint32_t debayerMode;
    int32_t badPatternStatus;  // of the transform; the one-calls answer -7
};

const Variant kVariants[] = {
    {"JQRT", Chroma::FourMean, ZlvRaw8ImageTransform_IntJQRT, ZlvRaw8ToBGR_IntJQRT, ZlvDebayerModeJqrt, -7},
    {"JQRTV", Chroma::EightMean, ZlvRaw8ImageTransform_IntJQRTV, ZlvRaw8ToBGR_IntJQRTV, ZlvDebayerModeJqrtv, -7},
    {"YUV422", Chroma::PairMean, ZlvRaw8ImageTransform_IntYUV422, ZlvRaw8ToBGR_IntYUV422, ZlvDebayerModeYuv422, -17},
};

const uint32_t kCodes[] = {0, 1, 2, 3, 4, 5, 7, 8};
const uint32_t kPatterns[] = {0, 1, 2, 3, 0xFFFFFFFFu};

struct Size {
    uint32_t width, height;
};

// Heights 2 and 4 give half images of one and two rows, 6 the smallest one with the eight-value window
// everywhere; widths up to a few hundred, most not a multiple of 16, and two rows long enough to be
// worked in several pieces (1026 and 2054). Widths 32 and 160 are one whole row step and five, so that
// the last step meets the row's end without moving back. The last image is split among 7 threads and
// runs once per case.
const Size kSizes[] = {{2, 2},  {4, 2},    {34, 2},  {2, 4},   {6, 4},    {18, 4},   {2, 6},
                       {4, 6},  {10, 6},   {2, 8},   {14, 8},  {66, 10},  {130, 4},  {254, 12},
                       {302, 6}, {6, 22},  {32, 6},  {160, 4}, {1026, 8}, {2054, 6}, {642, 52}};

size_t OutputBytes(uint32_t code, uint32_t width, uint32_t height)
{
    return size_t(width) * height * ref::PixelBytes(code);
}

std::string Where(const char* what, uint32_t code, uint32_t pattern, const Size& size)
{
    return std::string(what) + ", code " + std::to_string(code) + ", pattern " + std::to_string(pattern) + ", " +
           std::to_string(size.width) + "x" + std::to_string(size.height);
}



// Every thread count must give `expectedDst` and leave `expectedSrc` in the source; the first mismatch
// is reported. The two placements take turns over the thread counts (`turn` shifts them from image to
// image); a large image runs once, at 7 threads.
template <class Call>
::testing::AssertionResult MatchesEverywhere(const Bytes& src, const Bytes& prefill, const Bytes& expectedDst,
                                             const Bytes& expectedSrc, size_t dstRowBytes, size_t srcRowBytes,
                                             size_t turn, Call&& call)
{
    const bool large = src.size() >= kLargeImagePixels;
    for (size_t t = 0; t < std::size(kThreadCounts); ++t) {
        const int threads = kThreadCounts[t];
        if (large && threads != 7) continue;
        const Placement& placement = large ? kPlacements[0] : kPlacements[(t + turn) % std::size(kPlacements)];
        ScopedThreadCount team(threads);
        const GuardedRun run = RunGuarded(src, prefill, placement, call);
        const std::string at = std::string(" (") + std::to_string(threads) + " threads, " + placement.name + ")";
        if (run.status != 0) return ::testing::AssertionFailure() << "status " << run.status << at;
        if (!run.canariesIntact) return ::testing::AssertionFailure() << "a canary was overwritten" << at;
        auto dst = SameBytes(expectedDst, run.dst(), dstRowBytes);
        if (!dst) return ::testing::AssertionFailure() << "destination: " << dst.message() << at;
        auto left = SameBytes(expectedSrc, run.src, srcRowBytes);
        if (!left) return ::testing::AssertionFailure() << "source afterwards: " << left.message() << at;
    }
    return ::testing::AssertionSuccess();
}

TEST(BayerIntegerReference, PackedTablesAndPairConversionGiveTheWorkedNumbers)
{
    struct Terms {
        uint8_t byte;
        int uHigh, uLow, vHigh, vLow;
    };
    for (const Terms& t : {Terms{0, -226, 44, -179, 91}, Terms{128, 0, 0, 0, 0}, Terms{255, 224, -43, 178, -90}}) {
        SCOPED_TRACE(int(t.byte));
        EXPECT_EQ(ref::PackedUTerms(t.byte).high, t.uHigh);
        EXPECT_EQ(ref::PackedUTerms(t.byte).low, t.uLow);
        EXPECT_EQ(ref::PackedVTerms(t.byte).high, t.vHigh);
        EXPECT_EQ(ref::PackedVTerms(t.byte).low, t.vLow);
    }
    // One pair U 0, Y0 255, V 0, Y1 0 and single pixels, through each output code.
    const uint8_t pair[4] = {0, 255, 0, 0};
    uint8_t bgr[6], mono[2], mono709[2], words[4];
    ref::ConvertPairs(bgr, pair, 2, 1);
    ref::ConvertPairs(mono, pair, 2, 0);
    ref::ConvertPairs(mono709, pair, 2, 5);
    ref::ConvertPairs(words, pair, 2, 7);
    EXPECT_EQ(Bytes(bgr, bgr + 6), (Bytes{29, 255, 76, 0, 135, 0}));
    EXPECT_EQ(Bytes(mono, mono + 2), (Bytes{175, 79}));
    EXPECT_EQ(Bytes(mono709, mono709 + 2), (Bytes{201, 97}));
    EXPECT_EQ(Bytes(words, words + 4), (Bytes{175, 0, 79, 0}));
    const ref::Rgb clamped = ref::YuvToRgb(16, 128, 240), truncated = ref::YuvToRgb(100, 100, 100);
    EXPECT_EQ((std::vector<int>{clamped.r, clamped.g, clamped.b}), (std::vector<int>{173, 0, 16}));
    EXPECT_EQ((std::vector<int>{truncated.r, truncated.g, truncated.b}), (std::vector<int>{61, 129, 51}));
}

TEST(BayerInteger, TransformsMatchReferenceOnEveryCodePatternSizeAndThreadCount)
{
    uint32_t seed = 41000;
    for (const Variant& v : kVariants) {
        for (uint32_t code : kCodes) {
            // The pattern acts in the first pass, the code in the last: every pattern meets every size
            // under BGR8, the other codes take one pattern per size in turn.
            const size_t patternRuns = code == 1 ? std::size(kPatterns) : 1;
            for (size_t p = 0; p < patternRuns; ++p) {
                for (size_t n = 0; n < std::size(kSizes); ++n) {
                    const Size& size = kSizes[n];
                    const uint32_t pattern = kPatterns[code == 1 ? p : (n + code) % std::size(kPatterns)];
                    const Bytes src = RandomBytes(size_t(size.width) * size.height, ++seed);
                    const Bytes prefill = RandomBytes(OutputBytes(code, size.width, size.height), ++seed);
                    Bytes expectedDst = prefill, expectedSrc = src;
                    ASSERT_TRUE(ref::IntegerDemosaic(expectedDst, expectedSrc, size.width, size.height, code, pattern,
                                                     v.chroma));
                    EXPECT_TRUE(MatchesEverywhere(src, prefill, expectedDst, expectedSrc,
                                                  size.width * ref::PixelBytes(code), size.width * size_t(2), seed / 2,
                                                  [&](void* d, void* s) {
                                                      return v.transform(d, s, size.width, size.height, code, pattern);
                                                  }))
                        << Where(v.name, code, pattern, size);
                }
            }
        }
    }
}

TEST(BayerInteger, OneCallsMatchReferenceBgr8OnEveryPatternSizeAndThreadCount)
{
    uint32_t seed = 42000;
    for (const Variant& v : kVariants) {
        for (uint32_t pattern : kPatterns) {
            for (const Size& size : kSizes) {
                const Bytes src = RandomBytes(size_t(size.width) * size.height, ++seed);
                // The one-calls use the destination as scratch: none of its old bytes survive.
                const Bytes prefill = RandomBytes(OutputBytes(1, size.width, size.height), ++seed);
                Bytes expectedDst = prefill, expectedSrc = src;
                ASSERT_TRUE(ref::IntegerDemosaic(expectedDst, expectedSrc, size.width, size.height, 1, pattern,
                                                 v.chroma));
                EXPECT_TRUE(MatchesEverywhere(src, prefill, expectedDst, expectedSrc, size.width * size_t(3),
                                              size.width * size_t(2), seed / 2, [&](void* d, void* s) {
                                                  return v.oneCall(d, s, size.width, size.height, pattern);
                                              }))
                    << Where(v.name, 1, pattern, size) << " (one-call)";
            }
        }
    }
}

// A 2x2 mosaic of one 255 sample among zeros: its single window is pure red, pure green at half value
// or pure blue, depending on where the sample sits for the pattern. Every pixel of the output then holds
// that window's colour through Y, U, V and back.
TEST(BayerInteger, SingleWindowGivesTheWorkedColours)
{
    struct Colour {
        uint8_t b, g, r, mono601, mono709;
        Bytes pairAfter;  // the lower half's U Y0 V Y1 left in the source
    };
    const Colour red{0, 0, 254, 76, 54, {85, 76, 255, 76}};
    const Colour green{0, 126, 0, 73, 91, {85, 74, 74, 74}};  // G = (255 + 0) >> 1
    const Colour blue{252, 0, 0, 28, 18, {255, 28, 107, 28}};  // red -1 and green 0 clamped
    struct Case {
        int position;  // 0: top-left sample, 1: top-right
        uint32_t pattern;
        const Colour* colour;
    };
    const Case cases[] = {
        {0, 0, &red},   {0, 1, &green}, {0, 2, &green}, {0, 3, &blue},  {0, 0xFFFFFFFFu, &blue},
        {1, 0, &green}, {1, 1, &blue},  {1, 2, &red},   {1, 3, &green}, {1, 0xFFFFFFFFu, &green},
    };
    for (const Variant& v : kVariants) {
        for (const Case& c : cases) {
            Bytes raw(4, 0);
            raw[c.position] = 255;
            const Colour& k = *c.colour;
            for (uint32_t code : kCodes) {
                SCOPED_TRACE(Where(v.name, code, c.pattern, {2, 2}) + ", sample " + std::to_string(c.position));
                const size_t bpp = ref::PixelBytes(code);
                // Built whole for each code: assigning a list into an empty vector leaves the compiler a
                // copy into its null storage to warn about.
                const Bytes pixel = [&]() -> Bytes {
                    switch (code) {
                    case 0: return {k.mono601};
                    case 5: return {k.mono709};
                    case 1: return {k.b, k.g, k.r};
                    case 2: return {k.b, k.g, k.r, 0xC3};
                    case 3: return {k.r, k.g, k.b};
                    case 4: return {k.r, k.g, k.b, 0xC3};
                    case 7: return {k.mono601, 0};
                    case 8: return {k.mono709, 0};
                    default: return {};
                    }
                }();
                Bytes expected;
                for (int i = 0; i < 4; ++i) expected.insert(expected.end(), pixel.begin(), pixel.end());
                const GuardedRun run = RunGuarded(raw, Bytes(4 * bpp, 0xC3), kPlacements[0], [&](void* d, void* s) {
                    return v.transform(d, s, 2, 2, code, c.pattern);
                });
                EXPECT_EQ(run.status, 0);
                EXPECT_EQ(run.dst(), expected);
                EXPECT_EQ(run.src, k.pairAfter);
            }
        }
    }
}

// All samples v: Y = v, U = V = 128, so every variant and code reproduces v.
TEST(BayerInteger, UniformGreyStaysGrey)
{
    for (const Variant& v : kVariants) {
        for (uint8_t grey : {0, 1, 128, 255}) {
            for (const Size& size : {Size{2, 2}, Size{6, 6}, Size{10, 8}}) {
                const size_t pixels = size_t(size.width) * size.height;
                const Bytes raw(pixels, grey);
                Bytes pairs;
                for (size_t i = 0; i < pixels / 4; ++i) pairs.insert(pairs.end(), {128, grey, 128, grey});
                for (uint32_t code : kCodes) {
                    SCOPED_TRACE(Where(v.name, code, 3, size) + ", grey " + std::to_string(grey));
                    const size_t bpp = ref::PixelBytes(code);
                    Bytes expected;
                    for (size_t i = 0; i < pixels; ++i) {
                        if (code == 7 || code == 8) {
                            expected.insert(expected.end(), {grey, 0});
                        } else {
                            expected.insert(expected.end(), std::min<size_t>(bpp, 3), grey);
                            if (bpp == 4) expected.push_back(0x3C);
                        }
                    }
                    const GuardedRun run = RunGuarded(raw, Bytes(pixels * bpp, 0x3C), kPlacements[0],
                                                   [&](void* d, void* s) {
                                                       return v.transform(d, s, size.width, size.height, code, 3);
                                                   });
                    EXPECT_EQ(run.status, 0);
                    EXPECT_TRUE(SameBytes(expected, run.dst(), size.width * bpp));
                    EXPECT_TRUE(SameBytes(pairs, run.src, size.width * size_t(2)));
                }
                const GuardedRun oneCall = RunGuarded(raw, Bytes(pixels * 3, 0x3C), kPlacements[0],
                                                   [&](void* d, void* s) {
                                                       return v.oneCall(d, s, size.width, size.height, 0);
                                                   });
                EXPECT_EQ(oneCall.status, 0);
                EXPECT_TRUE(SameBytes(Bytes(pixels * 3, grey), oneCall.dst())) << v.name << " one-call";
                EXPECT_TRUE(SameBytes(pairs, oneCall.src)) << v.name << " one-call";
            }
        }
    }
}

// Facts that need no reference: at height 2 both halves are the same demosaiced row, so both output
// rows are equal; and half images of one or two rows are subsampled by the JQRT filter, so JQRTV gives
// JQRT's bytes at heights 2 and 4, source included.
TEST(BayerInteger, ShortImagesTieTheVariantsTogether)
{
    uint32_t seed = 43000;
    for (const Size& size : {Size{2, 2}, Size{8, 2}, Size{46, 2}, Size{2, 4}, Size{4, 4}, Size{38, 4}}) {
        for (uint32_t code : {0u, 1u, 2u, 8u}) {
            SCOPED_TRACE(Where("JQRT and JQRTV", code, 2, size));
            const Bytes raw = RandomBytes(size_t(size.width) * size.height, ++seed);
            // One fill value, so that the fourth bytes of both rows match too.
            const Bytes prefill(OutputBytes(code, size.width, size.height), 0x96);
            auto run = [&](Transform t) {
                return RunGuarded(raw, prefill, kPlacements[1], [&](void* d, void* s) {
                    return t(d, s, size.width, size.height, code, 2);
                });
            };
            const GuardedRun jqrt = run(ZlvRaw8ImageTransform_IntJQRT), jqrtv = run(ZlvRaw8ImageTransform_IntJQRTV);
            EXPECT_EQ(jqrtv.status, 0);
            EXPECT_TRUE(SameBytes(jqrt.dst(), jqrtv.dst(), size.width * ref::PixelBytes(code)));
            EXPECT_TRUE(SameBytes(jqrt.src, jqrtv.src));
            if (size.height == 2) {
                for (const Variant& v : kVariants) {
                    const GuardedRun o = run(v.transform);
                    const size_t row = size.width * ref::PixelBytes(code);
                    EXPECT_TRUE(Bytes(o.dst().begin(), o.dst().begin() + row) == Bytes(o.dst().begin() + row, o.dst().end()))
                        << v.name << ": the two rows differ";
                }
            }
        }
        const Bytes raw = RandomBytes(size_t(size.width) * size.height, ++seed);
        const Bytes prefill(size_t(size.width) * size.height * 3, 0);
        auto oneCall = [&](OneCall c) {
            return RunGuarded(raw, prefill, kPlacements[0],
                              [&](void* d, void* s) { return c(d, s, size.width, size.height, 1); });
        };
        const GuardedRun jqrt = oneCall(ZlvRaw8ToBGR_IntJQRT), jqrtv = oneCall(ZlvRaw8ToBGR_IntJQRTV);
        EXPECT_EQ(jqrtv.status, 0);
        EXPECT_TRUE(SameBytes(jqrt.dst(), jqrtv.dst())) << size.width << "x" << size.height << " one-call";
        EXPECT_TRUE(SameBytes(jqrt.src, jqrtv.src)) << size.width << "x" << size.height << " one-call";
    }
}

// Refusals come in the order null, size, pattern, code, and write nothing: neither the destination nor
// the source.
TEST(BayerInteger, RefusalsInOrderWriteNothing)
{
    struct Refusal {
        const char* what;
        bool nullDst, nullSrc;
        uint32_t width, height, code, pattern;
        int32_t transform;  // JQRT and JQRTV; YUV422 differs only where the pattern decides
        bool oneCallRefuses;
    };
    const uint32_t ones = 0xFFFFFFFFu;
    const Refusal cases[] = {
        {"null destination", true, false, 4, 4, 1, 0, -7, true},
        {"null source", false, true, 4, 4, 1, 0, -7, true},
        {"null destination, bad pattern and code", true, false, 4, 4, 9, 4, -7, true},
        {"null source, bad pattern", false, true, 4, 4, 1, 7, -7, true},
        {"width 0", false, false, 0, 4, 1, 0, -7, true},
        {"height 0", false, false, 4, 0, 1, 0, -7, true},
        {"width 0, bad pattern", false, false, 0, 4, 1, 4, -7, true},
        {"odd width", false, false, 5, 4, 1, 0, -7, true},
        {"odd height", false, false, 4, 3, 1, 0, -7, true},
        {"odd height, bad pattern and code", false, false, 4, 3, 6, 4, -7, true},
        {"odd width 1", false, false, 1, 2, 1, 0, -7, true},
        {"pattern 4", false, false, 4, 4, 1, 4, -7, true},
        {"pattern 255", false, false, 4, 4, 0, 255, -7, true},
        {"pattern all ones but one", false, false, 4, 4, 1, ones - 1, -7, true},
        {"pattern 4 and code 9", false, false, 4, 4, 9, 4, -7, true},
        {"pattern 4 and code 6", false, false, 4, 4, 6, 4, -7, true},
        {"code 6", false, false, 4, 4, 6, 0, -17, false},
        {"code 6, pattern all ones", false, false, 4, 4, 6, ones, -17, false},
        {"code 9", false, false, 4, 4, 9, 1, -17, false},
        {"code 30", false, false, 6, 2, 30, 2, -17, false},
        {"code all ones", false, false, 4, 4, ones, 3, -17, false},
    };
    uint32_t seed = 44000;
    for (const Variant& v : kVariants) {
        for (const Refusal& c : cases) {
            const bool patternDecides = c.pattern > 3 && c.pattern != ones && c.transform == -7 && !c.nullDst &&
                                        !c.nullSrc && c.width != 0 && c.height != 0 && c.width % 2 == 0 &&
                                        c.height % 2 == 0;
            const int32_t expected = patternDecides ? v.badPatternStatus : c.transform;
            const size_t pixels = std::max<size_t>(size_t(c.width) * c.height, 1);
            const Bytes src = RandomBytes(pixels, ++seed), prefill = RandomBytes(pixels * 4, ++seed);
            for (bool oneCall : {false, true}) {
                if (oneCall && !c.oneCallRefuses) continue;
                SCOPED_TRACE(std::string(v.name) + (oneCall ? " one-call, " : ", ") + c.what);
                const GuardedRun run = RunGuarded(src, prefill, kPlacements[0], [&](void* d, void* s) {
                    void* dst = c.nullDst ? nullptr : d;
                    void* source = c.nullSrc ? nullptr : s;
                    return oneCall ? v.oneCall(dst, source, c.width, c.height, c.pattern)
                                   : v.transform(dst, source, c.width, c.height, c.code, c.pattern);
                });
                EXPECT_EQ(run.status, oneCall ? -7 : expected);
                EXPECT_TRUE(run.dst() == prefill) << "destination written";
                EXPECT_TRUE(run.src == src) << "source written";
                EXPECT_TRUE(run.canariesIntact);
            }
        }
    }
}

// ZlvImageTransform with debayer modes 2 to 4 reaches the transforms: same status, same destination,
// same source afterwards as the direct call; refusals come through unchanged.
TEST(BayerInteger, DispatcherModesGiveTheDirectCallsBytes)
{
    struct RouteCase {
        Size size;
        uint32_t code, pattern;
    };
    const RouteCase cases[] = {
        {{2, 2}, 1, 0},        {{6, 4}, 0, 1},     {{34, 10}, 2, 2}, {{18, 6}, 4, 3},
        {{10, 8}, 8, 0xFFFFFFFFu}, {{4, 2}, 7, 2}, {{12, 6}, 6, 0},   // code 6: YUV 4:2:2 destination
        {{8, 4}, 1, 4},        {{8, 4}, 6, 4},     {{8, 4}, 3, 255},  // bad patterns
    };
    uint32_t seed = 45000;
    for (const Variant& v : kVariants) {
        ZlvTransformOption options[2];
        std::memset(options, 0, sizeof options);
        ASSERT_EQ(ZlvSetGammaCorrection(2.2f, &options[0]), 0);  // options of other kinds change nothing
        ASSERT_EQ(ZlvSetDebayerMode(v.debayerMode, &options[1]), 0);
        for (const RouteCase& c : cases) {
            SCOPED_TRACE(Where(v.name, c.code, c.pattern, c.size) + " through the dispatcher");
            const size_t pixels = size_t(c.size.width) * c.size.height;
            const Bytes src = RandomBytes(pixels, ++seed);
            const Bytes prefill = RandomBytes(pixels * 4, ++seed);
            const GuardedRun routed = RunGuarded(src, prefill, kPlacements[0], [&](void* d, void* s) {
                ZlvImageRecord in = ImageRecord(s, c.size.width, c.size.height, PixelDesc{8, 8, ZlvPixelLayoutRaw});
                in.ImageInfo.PixelInfo.BayerPattern = c.pattern;
                ZlvImageRecord out = ImageRecord(d, c.size.width, c.size.height, DestinationFor(c.code));
                return ZlvImageTransform(&in, &out, options, 2);
            });
            const GuardedRun direct = RunGuarded(src, prefill, kPlacements[0], [&](void* d, void* s) {
                return v.transform(d, s, c.size.width, c.size.height, c.code, c.pattern);
            });
            const bool badPattern = c.pattern > 3 && c.pattern != 0xFFFFFFFFu;
            const int32_t expected = badPattern ? v.badPatternStatus : (ref::CodeServed(c.code) ? 0 : -17);
            EXPECT_EQ(routed.status, expected);
            EXPECT_EQ(direct.status, expected);
            EXPECT_TRUE(routed.canariesIntact);
            EXPECT_TRUE(SameBytes(direct.dst(), routed.dst()));
            EXPECT_TRUE(SameBytes(direct.src, routed.src));
            if (expected != 0) {
                EXPECT_TRUE(routed.dst() == prefill) << "destination written";
                EXPECT_TRUE(routed.src == src) << "source written";
            }
        }
    }
}

TEST(BayerIntegerDeathTest, ScratchThatCannotBeAllocatedGivesResourcesWithNothingWritten)
{
    if (RunningUnderAddressSanitizer()) GTEST_SKIP() << "the sanitizer's shadow memory needs the address space";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const Variant& v : kVariants) {
        SCOPED_TRACE(v.name);
        EXPECT_EXIT(CallWithScratchOutOfReach([&](void* d, void* s, uint32_t w, uint32_t h) {
                        return v.transform(d, s, w, h, OutputMono8, ZlvBayerPatternBggr);
                    }, ZlvErrorResources),
                    ::testing::ExitedWithCode(0), "status -14, destination untouched, source untouched");
        EXPECT_EXIT(CallWithScratchOutOfReach([&](void* d, void* s, uint32_t w, uint32_t h) {
                        ZlvTransformOption option;
                        ZlvSetDebayerMode(v.debayerMode, &option);
                        ZlvImageRecord in = ImageRecord(s, w, h, PixelDesc{8, 8, ZlvPixelLayoutRaw});
                        in.ImageInfo.PixelInfo.BayerPattern = ZlvBayerPatternRggb;
                        ZlvImageRecord out = ImageRecord(d, w, h, DestinationFor(OutputMono8));
                        return ZlvImageTransform(&in, &out, &option, 1);
                    }, ZlvErrorResources),
                    ::testing::ExitedWithCode(0), "status -14, destination untouched, source untouched")
            << "through the dispatcher";
    }
}

}  // namespace
