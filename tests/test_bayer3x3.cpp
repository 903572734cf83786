// The 3x3 bilinear demosaic of 8-bit Bayer data and the one-call 8-bit Bayer converters (3x3 to BGR8,
// 2x2 grey to BGR8) against their per-pixel references, with their refusals, the interpolation of each
// site class worked by hand, the borders, and the dispatcher's 3x3 route.
#include <gtest/gtest.h>
#include <zlv/zlv.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "reference/bayer3x3_reference.h"
#include "support/bayer_runs.h"
#include "support/guarded_buffer.h"
#include "support/kernel_harness.h"
#include "support/route_harness.h"

namespace {

using namespace zlvtest;
using zlvref::Bytes;

// Checks library converters against per-pixel references by running both on the same generated
// mosaic and the same prefilled destination. A Conversion pairs one library call with its
// reference under a common signature, so a single loop can cover the transform's output codes and
// the one-call forms alike. The prefill matters as much as the source, since four-byte outputs
// leave some bytes uncomputed and refused calls must leave the whole destination as it was. Other
// tests avoid the reference and use hand-worked numbers, uniform images or marker bytes, so a
// mistake shared by library and reference can still show. The tests share just constant tables and
// helpers and pick their own seeds, so they do not depend on running order.
const uint32_t kPatterns[] = {0, 1, 2, 3, 0xFFFFFFFFu};
// Code 6 is absent because the 3x3 transform refuses it. ServedCodes derives its expected status
// from this table, so an entry added here also has to be one the reference can compute.
const uint32_t kServedCodes[] = {0, 1, 2, 3, 4, 5, 7, 8};

struct Size {
    uint32_t width, height;
};

// From images with no interior pixel up; interiors of one vector step of 32 pixels (34), of whole steps
// (66, 130), and of steps with a rest (36, 64, 100), including rows longer than one decoded run of 512
// pixels (546, 1100); heights that spread unevenly over 7 threads; the last image large enough to be
// split among all of them.
const Size kSizes[] = {{2, 2},   {2, 6},   {4, 2},   {4, 4},   {6, 8},   {8, 6},    {18, 10},
                       {34, 4},  {36, 6},  {64, 4},  {66, 12}, {100, 6}, {130, 6},  {322, 8},
                       {546, 4}, {1100, 4}, {258, 70}};

using Call = std::function<int32_t(uint8_t* dst, const uint8_t* src, uint32_t width, uint32_t height,
                                   uint32_t pattern)>;
using Reference = std::function<void(Bytes& dst, const Bytes& src, uint32_t width, uint32_t height,
                                     uint32_t pattern)>;

// Hides the differing argument lists: the transform takes an output code and the one-call forms do
// not. The name is more than a label, because UniformSourceGivesItsValue compares it with literal
// strings to choose its expectations; renaming a conversion changes what that test checks.
struct Conversion {
    std::string name;
    // Sizes the destination and gives the row length in bytes for comparisons, so it has to agree
    // with what both the call and the reference write per pixel.
    size_t bytesPerPixel;
    Call call;
    Reference reference;
};

// Both lambdas capture the code by value, so the returned object stays valid after this function's
// parameter is gone.
Conversion TransformOf(uint32_t code)
{
    return {"3x3 code " + std::to_string(code), zlvref::OutputBytesPerPixel(code),
            [code](uint8_t* d, const uint8_t* s, uint32_t w, uint32_t h, uint32_t p) {
                return ZlvRaw8ImageTransform_3x3(d, s, w, h, code, p);
            },
            [code](Bytes& d, const Bytes& s, uint32_t w, uint32_t h, uint32_t p) {
                zlvref::RefRaw8Demosaic3x3(d, s, w, h, code, p);
            }};
}

// Uses the transform's reference with the code fixed to BGR8, so the one-call form is held to the
// same bytes as code OutputBgr8, images without interior included.
Conversion OneCall3x3()
{
    return {"one-call 3x3", 3,
            [](uint8_t* d, const uint8_t* s, uint32_t w, uint32_t h, uint32_t p) {
                return ZlvRaw8ToBGR_3x3(d, s, w, h, p);
            },
            [](Bytes& d, const Bytes& s, uint32_t w, uint32_t h, uint32_t p) {
                zlvref::RefRaw8Demosaic3x3(d, s, w, h, OutputBgr8, p);
            }};
}

// Needs a reference of its own, as each grey value comes from a 2x2 window. For the same reason a
// 2x2 image gives real output here, where the 3x3 forms give zeros.
Conversion OneCallGrey()
{
    return {"one-call grey", 3,
            [](uint8_t* d, const uint8_t* s, uint32_t w, uint32_t h, uint32_t p) {
                return ZlvRaw8ToBGR_mono(d, s, w, h, p);
            },
            [](Bytes& d, const Bytes& s, uint32_t w, uint32_t h, uint32_t p) {
                zlvref::RefRaw8ToGreyBgr8(d, s, w, h, p);
            }};
}

// Yields ten conversions, the eight served codes and then the two one-call forms. Tests that hold
// for the 3x3 rule alone build their own list instead, leaving the grey form out.
std::vector<Conversion> AllConversions()
{
    std::vector<Conversion> all;
    for (uint32_t code : kServedCodes) all.push_back(TransformOf(code));
    all.push_back(OneCall3x3());
    all.push_back(OneCallGrey());
    return all;
}

// The pattern is printed as an unsigned decimal, so the all-ones pattern reads 4294967295 in a
// failure message.
std::string Where(const std::string& name, uint32_t pattern, uint32_t width, uint32_t height)
{
    return name + ", pattern " + std::to_string(pattern) + ", " + std::to_string(width) + "x" + std::to_string(height);
}

TEST(Raw8Demosaic3x3, MatchesReferenceOnEveryCodePatternSizeAndThreadCount)
{
    // Incremented before each use, so each source and each prefill gets a seed of its own and a
    // rerun repeats the same images. Skipped sizes use up no seed, so changing the size list or
    // the skip rule shifts the data of everything after it.
    uint32_t seed = 3000;
    for (const Conversion& conv : AllConversions()) {
        for (uint32_t pattern : kPatterns) {
            // Limits the output to one report for each conversion and pattern: after the first
            // mismatch the remaining sizes, thread counts and placements of that pair are not run,
            // while the next pattern starts afresh.
            bool failed = false;
            for (const Size& size : kSizes) {
                // The large image is there for the parallel split; patterns 1 and 2 (red at odd rows, at odd
                // columns) suffice for it.
                if (size_t(size.width) * size.height >= kLargeImagePixels && pattern != 1 && pattern != 2) continue;
                // Source, prefill and expected image are made once per size, outside the thread
                // and placement loops. All those runs are therefore held to identical bytes, and a
                // result that depends on the thread count or on buffer placement cannot pass.
                const Bytes src = RandomBytes(size_t(size.width) * size.height, ++seed);
                const Bytes prefill = RandomBytes(size_t(size.width) * size.height * conv.bytesPerPixel, ++seed);
                // Starting from the prefill rather than from zeros lets the reference keep the
                // bytes that a conversion does not compute, such as the fourth byte of interior
                // pixels, and the comparison then covers those too.
                Bytes expected = prefill;
                conv.reference(expected, src, size.width, size.height, pattern);
                for (int threads : kThreadCounts) {
                    for (const Placement& placement : kPlacements) {
                        // Leaves the placement loop only. The outer loops go on, but each later
                        // pass stops here before it calls the library.
                        if (failed) break;
                        if (!WorthRunning(size_t(size.width) * size.height, threads, placement)) continue;
                        // Declared inside the innermost loop and ahead of the run, so the setting
                        // covers exactly one conversion.
                        ScopedThreadCount scoped(threads);
                        const GuardedRun run = RunGuarded(src, prefill, placement, [&](uint8_t* d, const uint8_t* s) {
                            return conv.call(d, s, size.width, size.height, pattern);
                        });
                        const auto same = SameBytes(expected, run.dst(), size.width * conv.bytesPerPixel);
                        if (run.status != 0 || !same || !run.canariesIntact || !run.sourceIntact) {
                            failed = true;
                            ADD_FAILURE() << Where(conv.name, pattern, size.width, size.height) << ", " << threads
                                          << " threads, " << placement.name << ": status " << run.status << ", canary "
                                          << (run.canariesIntact ? "intact" : "overwritten") << ", source "
                                          << (run.sourceIntact ? "intact" : "written") << ", " << same.message();
                        }
                    }
                }
            }
        }
    }
}

// With width 2 or height 2 there is no interior pixel: the 3x3 transform and its one-call form leave a
// wholly zero image, fourth bytes included, whatever the destination held.
TEST(Raw8Demosaic3x3, ImagesWithoutInteriorAreZero)
{
    // Each size has width - 2 or height - 2 equal to zero. Both directions are listed, since a
    // loop over rows and a loop over columns can each be the empty one.
    const Size sizes[] = {{2, 2}, {2, 4}, {2, 10}, {4, 2}, {18, 2}};
    // The grey form is left out because its 2x2 window already fits into these images and gives
    // nonzero pixels.
    std::vector<Conversion> conversions;
    for (uint32_t code : kServedCodes) conversions.push_back(TransformOf(code));
    conversions.push_back(OneCall3x3());
    for (const Conversion& conv : conversions)
        for (const Size& size : sizes)
            for (uint32_t pattern : {0u, 1u, 0xFFFFFFFFu}) {
                const Bytes src = RandomBytes(size_t(size.width) * size.height, 11);
                // A nonzero fill makes any byte that the call fails to clear visible, fourth bytes
                // among them. In larger images the fourth bytes are kept, so this case differs
                // from the general rule.
                const Bytes prefill(size_t(size.width) * size.height * conv.bytesPerPixel, 0xAB);
                const GuardedRun run = RunGuarded(src, prefill, kPlacements[0], [&](uint8_t* d, const uint8_t* s) {
                    return conv.call(d, s, size.width, size.height, pattern);
                });
                const std::string where = Where(conv.name, pattern, size.width, size.height);
                EXPECT_EQ(run.status, ZlvErrorSuccess) << where;
                EXPECT_TRUE(SameBytes(Bytes(prefill.size(), 0), run.dst(), size.width * conv.bytesPerPixel)) << where;
                EXPECT_TRUE(run.canariesIntact) << where;
            }
}

// Every output code: 0 to 5, 7 and 8 convert as the reference says, every other code answers -17 and
// writes nothing.
TEST(Raw8Demosaic3x3, ServedCodes)
{
    const uint32_t width = 6, height = 4;
    for (uint32_t code = 0; code <= 34; ++code) {
        // The last step stands for the all-ones code: the loop tries 0 to 33 and then 0xFFFFFFFF,
        // so both the near neighbours of the served range and the largest value are covered.
        const uint32_t probe = code == 34 ? 0xFFFFFFFFu : code;
        const bool served =
            std::find(std::begin(kServedCodes), std::end(kServedCodes), probe) != std::end(kServedCodes);
        const Bytes src = RandomBytes(size_t(width) * height, 100 + code);
        const Bytes prefill = RandomBytes(zlvref::DestinationBytes(probe, size_t(width) * height), 200 + code);
        // For a refused code this stays equal to the prefill, so the one comparison below proves
        // correct output for served codes and an untouched destination for the others.
        Bytes expected = prefill;
        if (served) zlvref::RefRaw8Demosaic3x3(expected, src, width, height, probe, 1);
        const GuardedRun run = RunGuarded(src, prefill, kPlacements[0], [&](uint8_t* d, const uint8_t* s) {
            return ZlvRaw8ImageTransform_3x3(d, s, width, height, probe, 1);
        });
        EXPECT_EQ(run.status, served ? ZlvErrorSuccess : ZlvErrorNotImplemented) << "code " << probe;
        EXPECT_TRUE(SameBytes(expected, run.dst())) << "code " << probe;
        EXPECT_TRUE(run.canariesIntact && run.sourceIntact) << "code " << probe;
    }
}

// Buffers and sizes, then the pattern (-7), then the code (-17); the one-call forms answer -7 to all of
// theirs. Nothing is written, the source included.
TEST(Raw8Demosaic3x3, RefusalsLeaveBothBuffersAlone)
{
    struct Case {
        bool nullDst, nullSrc;
        uint32_t width, height, code, pattern;
        ZlvErrorType expected;
    };
    // Rows with two faults pin down the order of the checks. Code 6 with pattern 4 has to answer
    // ZlvErrorBadParameter, because the pattern is judged before the code; code 6 with pattern 0
    // has nothing wrong but the code and gives ZlvErrorNotImplemented.
    const Case cases[] = {
        {true, false, 4, 4, 1, 0, ZlvErrorBadParameter},
        {false, true, 4, 4, 1, 0, ZlvErrorBadParameter},
        {true, true, 4, 4, 1, 0, ZlvErrorBadParameter},
        {false, false, 0, 4, 1, 0, ZlvErrorBadParameter},
        {false, false, 4, 0, 1, 0, ZlvErrorBadParameter},
        {false, false, 3, 4, 1, 0, ZlvErrorBadParameter},
        {false, false, 4, 5, 1, 0, ZlvErrorBadParameter},
        {false, false, 1, 1, 1, 0, ZlvErrorBadParameter},
        {false, false, 4, 4, 1, 4, ZlvErrorBadParameter},
        {false, false, 4, 4, 1, 255, ZlvErrorBadParameter},
        {false, false, 4, 4, 1, 0xFFFFFFFEu, ZlvErrorBadParameter},
        {false, false, 4, 4, 6, 4, ZlvErrorBadParameter},
        {false, false, 4, 4, 9, 255, ZlvErrorBadParameter},
        {false, false, 3, 4, 6, 0, ZlvErrorBadParameter},
        {true, false, 4, 4, 0xFFFFFFFFu, 7, ZlvErrorBadParameter},
        {false, false, 4, 4, 6, 0, ZlvErrorNotImplemented},
        {false, false, 4, 4, 9, 3, ZlvErrorNotImplemented},
        {false, false, 4, 4, 31, 0xFFFFFFFFu, ZlvErrorNotImplemented},
        {false, false, 4, 4, 0xFFFFFFFFu, 2, ZlvErrorNotImplemented},
    };
    const Conversion oneCalls[] = {OneCall3x3(), OneCallGrey()};
    for (const Case& c : cases) {
        // Both buffers have room for the largest size in the table, 4x5: 20 source bytes, and 80
        // destination bytes at four per pixel. A null case still allocates them, so a stray write
        // would show there as well.
        const Bytes src = RandomBytes(64, 3);
        const Bytes prefill = RandomBytes(256, 4);
        const std::string where = std::string(c.nullDst ? "null destination, " : "") +
                                  (c.nullSrc ? "null source, " : "") + "code " + std::to_string(c.code) + ", " +
                                  Where("", c.pattern, c.width, c.height);
        const GuardedRun run = RunGuarded(src, prefill, kPlacements[0], [&](uint8_t* d, const uint8_t* s) {
            return ZlvRaw8ImageTransform_3x3(c.nullDst ? nullptr : d, c.nullSrc ? nullptr : s, c.width, c.height,
                                             c.code, c.pattern);
        });
        EXPECT_EQ(run.status, c.expected) << where;
        EXPECT_TRUE(SameBytes(prefill, run.dst())) << where;
        EXPECT_TRUE(run.canariesIntact && run.sourceIntact) << where;
        // The remaining rows have good buffers, sizes and patterns and fail on the code alone. The
        // one-call forms take no code and would convert such an image, so no refusal can be
        // expected of them.
        if (c.expected != ZlvErrorBadParameter) continue;
        // The one-call forms have no code; their refusals are the same buffer, size and pattern cases.
        for (const Conversion& conv : oneCalls) {
            const GuardedRun one = RunGuarded(src, prefill, kPlacements[0], [&](uint8_t* d, const uint8_t* s) {
                return conv.call(c.nullDst ? nullptr : d, c.nullSrc ? nullptr : s, c.width, c.height, c.pattern);
            });
            EXPECT_EQ(one.status, ZlvErrorBadParameter) << conv.name << ", " << where;
            EXPECT_TRUE(SameBytes(prefill, one.dst())) << conv.name << ", " << where;
            EXPECT_TRUE(one.canariesIntact && one.sourceIntact) << conv.name << ", " << where;
        }
    }
}

// One sample set in an otherwise black 6x6 mosaic, and the colours of the interior pixel next to it:
// each site class with its neighbours, for every pattern (the probe is placed by the pattern).
TEST(Raw8Demosaic3x3, InterpolationOfEachSiteClass)
{
    // Greens are split by the row they lie in because this swaps the direction of their
    // neighbours: in a red row red lies left and right and blue above and below, in a blue row the
    // other way round.
    enum Site { Red, Blue, GreenInRedRow, GreenInBlueRow };
    // The offsets dx and dy lead from the inspected pixel to the single lit sample, and r, g and b
    // are the values expected at the inspected pixel. With all other samples black, each row
    // isolates the weight of one neighbour.
    struct Case {
        Site site;
        int dx, dy;
        uint8_t value;
        uint8_t r, g, b;
        const char* what;
    };
    // Each result is value times weight, rounded down. At a green site the two neighbours of a
    // colour weigh a half each, so 201 gives 100. Green there is (2 * site + bottom-left +
    // top-right) / 4: a site of 255 gives 510 / 4 = 127, and a top-right of 203 gives 50. At red
    // and blue sites the four cross samples and the four corners weigh a quarter each, so 7 gives
    // 1 and 3 gives 0.
    const Case cases[] = {
        {GreenInRedRow, -1, 0, 200, 100, 0, 0, "left gives red"},
        {GreenInRedRow, 1, 0, 201, 100, 0, 0, "right gives red, truncated"},
        {GreenInRedRow, 0, -1, 200, 0, 0, 100, "top gives blue"},
        {GreenInRedRow, 0, 1, 3, 0, 0, 1, "bottom gives blue, truncated"},
        {GreenInRedRow, -1, 1, 200, 0, 50, 0, "bottom-left joins the green"},
        {GreenInRedRow, 1, -1, 203, 0, 50, 0, "top-right joins the green, truncated"},
        {GreenInRedRow, 1, 1, 200, 0, 0, 0, "bottom-right is not used"},
        {GreenInRedRow, -1, -1, 200, 0, 0, 0, "top-left is not used"},
        {GreenInRedRow, 0, 0, 255, 0, 127, 0, "the site counts twice"},
        {GreenInBlueRow, 0, -1, 200, 100, 0, 0, "top gives red"},
        {GreenInBlueRow, 0, 1, 200, 100, 0, 0, "bottom gives red"},
        {GreenInBlueRow, -1, 0, 200, 0, 0, 100, "left gives blue"},
        {GreenInBlueRow, 1, 0, 200, 0, 0, 100, "right gives blue"},
        {GreenInBlueRow, 1, -1, 200, 0, 50, 0, "top-right joins the green"},
        {GreenInBlueRow, 1, 1, 200, 0, 0, 0, "bottom-right is not used"},
        {GreenInBlueRow, 0, 0, 200, 0, 100, 0, "the site counts twice"},
        {Red, 0, 0, 200, 200, 0, 0, "red site keeps its red"},
        {Red, -1, 0, 200, 0, 50, 0, "cross gives green"},
        {Red, 0, 1, 7, 0, 1, 0, "cross gives green, truncated"},
        {Red, 1, 1, 200, 0, 0, 50, "corner gives blue"},
        {Red, -1, -1, 3, 0, 0, 0, "corner gives blue, truncated"},
        {Blue, 0, 0, 200, 0, 0, 200, "blue site keeps its blue"},
        {Blue, 1, -1, 200, 50, 0, 0, "corner gives red"},
        {Blue, 0, -1, 200, 0, 50, 0, "cross gives green"},
    };
    const uint32_t width = 6, height = 6;
    for (uint32_t pattern : kPatterns) {
        // Exchanges patterns 1 and 2 so that bit 0 becomes the parity of red's column and bit 1
        // that of its row. Pattern 1 turns into 2, which puts red at even columns and odd rows.
        // The all-ones value has both bits set and so acts like pattern 3.
        const uint32_t c = pattern == 1 ? 2 : pattern == 2 ? 1 : pattern;
        const uint32_t redColumn = c & 1, redRow = (c >> 1) & 1;
        for (const Case& k : cases) {
            const bool inRedRow = k.site == Red || k.site == GreenInRedRow;
            const bool inRedColumn = k.site == Red || k.site == GreenInBlueRow;
            // Probes at columns and rows 2 or 3 keep every neighbour inside the interior's reach.
            const uint32_t y = inRedRow == (redRow == 0) ? 2 : 3;
            // Picks the parity that makes the pixel the wanted site. With pattern 1 red sits at
            // odd rows and even columns, so GreenInRedRow needs an odd row and an odd column and
            // lands on row 3, column 3.
            const uint32_t x = inRedColumn == (redColumn == 0) ? 2 : 3;
            Bytes src(width * height, 0);
            // A negative offset is converted to unsigned and wraps, but the sum wraps back: row 2
            // with dy -1 is row 1. Probes at 2 or 3 with offsets of at most 1 stay within 1 to 4,
            // so the index is inside the 6x6 image. For row 2, column 3, dx 1 and dy -1 it is 1 *
            // 6 + 4 = 10.
            src[(y + k.dy) * width + x + k.dx] = k.value;
            // The fill differs from every expected colour, so an expected 0 passes only if the
            // pixel was really written.
            Bytes dst(width * height * 3, 0xEE);
            ASSERT_EQ(ZlvRaw8ImageTransform_3x3(dst.data(), src.data(), width, height, OutputRgb8, pattern),
                      ZlvErrorSuccess);
            const uint8_t* p = &dst[(y * width + x) * 3];
            EXPECT_EQ(p[0], k.r) << k.what << ", pattern " << pattern;
            EXPECT_EQ(p[1], k.g) << k.what << ", pattern " << pattern;
            EXPECT_EQ(p[2], k.b) << k.what << ", pattern " << pattern;
        }
    }
}

// A uniform mosaic of value v gives v in every channel and in both lumas at every pixel (the 3x3 forms
// from 4 x 4 up, the grey form from 2 x 2 up).
TEST(Raw8Demosaic3x3, UniformSourceGivesItsValue)
{
    // The 2x2 entry serves the grey form alone; the loop skips it for the 3x3 conversions, which
    // would give zeros there instead of the value.
    const Size sizes[] = {{4, 4}, {6, 8}, {2, 2}};
    for (const Conversion& conv : AllConversions()) {
        const bool grey = conv.name == "one-call grey";
        // Codes 7 and 8 store the 8-bit luma unscaled in a two-byte word, low byte first. A value
        // of 77 is expected as the bytes 77, 0.
        const bool words = conv.name == "3x3 code 7" || conv.name == "3x3 code 8";
        for (const Size& size : sizes) {
            if (size.width == 2 && !grey) continue;
            for (uint8_t v : {0, 1, 77, 128, 254, 255}) {
                const Bytes src(size_t(size.width) * size.height, v);
                Bytes dst(src.size() * conv.bytesPerPixel, 0x5A);
                ASSERT_EQ(conv.call(dst.data(), src.data(), size.width, size.height, 3), ZlvErrorSuccess) << conv.name;
                for (size_t i = 0; i < dst.size(); ++i) {
                    const size_t channel = i % conv.bytesPerPixel;
                    // Channel 3 exists in the four-byte outputs only. It keeps the fill even in
                    // border pixels, because what they copy from their neighbours is the same
                    // 0x5A. The second byte of a word is 0, and all other bytes equal the source
                    // value.
                    const uint8_t want = channel == 3 ? 0x5A : words && channel == 1 ? 0 : v;
                    ASSERT_EQ(dst[i], want) << Where(conv.name, 3, size.width, size.height) << ", value " << int(v)
                                            << ", byte " << i;
                }
            }
        }
    }
}

// The fourth byte is never computed: interior pixels keep theirs, columns 0 and width - 1 take those of
// columns 1 and width - 2, and rows 0 and height - 1 those of rows 1 and height - 2.
TEST(Raw8Demosaic3x3, FourthBytesFollowTheBorderCopies)
{
    const uint32_t width = 6, height = 6;
    const Bytes src = RandomBytes(width * height, 9);
    for (uint32_t code : {OutputBgra8, OutputRgba8}) {
        Bytes dst(width * height * 4, 0);
        // Gives each pixel its own marker: x stays below 8, so 8 * y + x is unique, and the
        // largest, 0x40 + 40 + 5 = 109, fits into a byte. A fourth byte copied from the wrong
        // pixel can thus be told apart.
        for (uint32_t y = 0; y < height; ++y)
            for (uint32_t x = 0; x < width; ++x) dst[(y * width + x) * 4 + 3] = static_cast<uint8_t>(0x40 + 8 * y + x);
        ASSERT_EQ(ZlvRaw8ImageTransform_3x3(dst.data(), src.data(), width, height, code, 0), ZlvErrorSuccess);
        for (uint32_t y = 0; y < height; ++y)
            for (uint32_t x = 0; x < width; ++x) {
                // Row and column are redirected independently, so a corner takes its byte from the
                // diagonal interior pixel. Pixel 5 of row 0 maps to row 1, column 4, and must hold
                // 0x40 + 8 + 4 = 0x4C.
                const uint32_t fromRow = y == 0 ? 1 : y == height - 1 ? height - 2 : y;
                const uint32_t fromColumn = x == 0 ? 1 : x == width - 1 ? width - 2 : x;
                EXPECT_EQ(dst[(y * width + x) * 4 + 3], 0x40 + 8 * fromRow + fromColumn)
                    << "code " << code << ", pixel " << x << ", row " << y;
            }
    }
}

// The one-call forms against their siblings: the 3x3 one-call equals the transform's BGR8 for every
// height above 2, and each grey pixel is the 2x2 transform's Mono8 value three times.
TEST(Raw8Demosaic3x3, OneCallFormsMatchTheirTransforms)
{
    const Size sizes[] = {{4, 4}, {34, 6}, {6, 10}};
    for (const Size& size : sizes)
        for (uint32_t pattern : kPatterns) {
            const size_t pixels = size_t(size.width) * size.height;
            // The remainder keeps the seed small for the all-ones pattern. That value leaves 3
            // when divided by 7, so it shares seed 43 with pattern 3.
            const Bytes src = RandomBytes(pixels, 40 + pattern % 7);
            // The two destinations start with different bytes, so a byte that both calls left
            // unwritten would make the comparison fail rather than pass unnoticed.
            Bytes transform(pixels * 3, 0), oneCall(pixels * 3, 1);
            ASSERT_EQ(ZlvRaw8ImageTransform_3x3(transform.data(), src.data(), size.width, size.height, OutputBgr8,
                                                pattern),
                      ZlvErrorSuccess);
            ASSERT_EQ(ZlvRaw8ToBGR_3x3(oneCall.data(), src.data(), size.width, size.height, pattern), ZlvErrorSuccess);
            EXPECT_TRUE(SameBytes(transform, oneCall)) << Where("3x3", pattern, size.width, size.height);

            Bytes mono(pixels, 0), grey(pixels * 3, 0), expected(pixels * 3);
            ASSERT_EQ(ZlvRaw8ImageTransform(mono.data(), src.data(), size.width, size.height, OutputMono8, pattern),
                      ZlvErrorSuccess);
            ASSERT_EQ(ZlvRaw8ToBGR_mono(grey.data(), src.data(), size.width, size.height, pattern), ZlvErrorSuccess);
            // Integer division spreads each luma over the three bytes of its pixel: bytes 3, 4 and
            // 5 all take mono[1].
            for (size_t i = 0; i < expected.size(); ++i) expected[i] = mono[i / 3];
            EXPECT_TRUE(SameBytes(expected, grey)) << Where("grey", pattern, size.width, size.height);
        }
}

// ZlvImageTransform: an 8-bit Bayer source whose first debayer option asks for 3x3 goes to the 3x3
// transform, with the same status and bytes for every output code.
TEST(Raw8Demosaic3x3Route, GivesTheDirectTransformsResult)
{
    ZlvTransformOption mode1, mode0, gamma;
    ASSERT_EQ(ZlvSetDebayerMode(ZlvDebayerMode3x3, &mode1), ZlvErrorSuccess);
    ASSERT_EQ(ZlvSetDebayerMode(ZlvDebayerMode2x2, &mode0), ZlvErrorSuccess);
    ASSERT_EQ(ZlvSetGammaCorrection(0.5f, &gamma), ZlvErrorSuccess);
    // The second list shows that an unrelated option ahead of the debayer mode does not hide it,
    // and the third that of two debayer modes the earlier one decides.
    const std::vector<ZlvTransformOption> optionLists[] = {{mode1}, {gamma, mode1}, {mode1, mode0}};
    const uint32_t width = 34, height = 6;
    const PixelDesc source{8, 8, ZlvPixelLayoutRaw};
    uint32_t seed = 600;
    for (const auto& options : optionLists)
        for (uint32_t code = 0; code <= 30; ++code)
            for (uint32_t pattern : {0u, 1u, 3u, 0xFFFFFFFFu, 4u}) {
                const std::string where = std::to_string(options.size()) + " options, code " + std::to_string(code) +
                                          ", pattern " + std::to_string(pattern);
                const Bytes src = RandomBytes(size_t(width) * height, ++seed);
                const Bytes prefill = RandomBytes(zlvref::DestinationBytes(code, size_t(width) * height), ++seed);
                const GuardedRun routed = RunBayerRoute(src, prefill, width, height, source, pattern, code,
                                                      options.data(), static_cast<uint32_t>(options.size()));
                // Starts from the same source and prefill as the routed run. For refused
                // combinations both destinations must still equal that prefill, so a route that
                // writes before refusing would differ here.
                const GuardedRun direct = RunGuarded(src, prefill, kPlacements[0], [&](uint8_t* d, const uint8_t* s) {
                    return ZlvRaw8ImageTransform_3x3(d, s, width, height, code, pattern);
                });
                EXPECT_EQ(routed.status, direct.status) << where;
                EXPECT_TRUE(SameBytes(direct.dst(), routed.dst())) << where;
                EXPECT_TRUE(routed.canariesIntact && routed.sourceIntact) << where;
            }
}

}  // namespace
