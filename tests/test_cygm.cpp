// The CYGM demosaics (2x2, 3x3, binned, grey) against their per-pixel references, with the worked cells
// of the colour rules, the borders and tails, the refusals and their order, and the sizes that have no
// window to convert.
#include <gtest/gtest.h>
#include <zlv/zlv.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "reference/cygm_reference.h"
#include "support/guarded_buffer.h"
#include "support/kernel_harness.h"
#include "support/scratch_limit.h"

namespace {

using namespace zlvtest;
using zlvref::Bytes;

using Call = std::function<int32_t(uint8_t* dst, const uint8_t* src, uint32_t width, uint32_t height)>;
using Reference = std::function<void(Bytes& dst, const Bytes& src, uint32_t width, uint32_t height)>;

struct Conversion {
    std::string name;
    size_t bytesPerPixel;
    Call call;
    Reference reference;
    uint32_t minimumHeight = 4;
    bool oddWidths = false;
};

std::vector<Conversion> AllConversions()
{
    std::vector<Conversion> all;
    for (uint32_t code = 0; code <= 6; ++code) {
        const size_t bpp = zlvref::OutputBytesPerPixel(code);
        const std::string c = std::to_string(code);
        all.push_back({"2x2 code " + c, bpp,
                       [code](uint8_t* d, const uint8_t* s, uint32_t w, uint32_t h) {
                           return ZlvIRaw8CYGMImageTransform(d, s, w, h, code, 0xFFFFFFFFu - code);
                       },
                       [code](Bytes& d, const Bytes& s, uint32_t w, uint32_t h) { zlvref::RefCygm2x2(d, s, w, h, code); }});
        all.push_back({"binned code " + c, bpp,
                       [code](uint8_t* d, const uint8_t* s, uint32_t w, uint32_t h) {
                           return ZlvIRaw8CYGMImageTransform_Bin(d, s, w, h, code);
                       },
                       [code](Bytes& d, const Bytes& s, uint32_t w, uint32_t h) { zlvref::RefCygmBin(d, s, w, h, code); }});
        if (code == 6) continue;
        all.push_back({"3x3 code " + c, bpp,
                       [code](uint8_t* d, const uint8_t* s, uint32_t w, uint32_t h) {
                           return ZlvIRaw8CYGMImageTransform_3x3(d, s, w, h, code, 17 * code);
                       },
                       [code](Bytes& d, const Bytes& s, uint32_t w, uint32_t h) { zlvref::RefCygm3x3(d, s, w, h, code); }});
    }
    all.push_back({"2x2 one-call", 3, ZlvIRaw8CYGMToBGR,
                   [](Bytes& d, const Bytes& s, uint32_t w, uint32_t h) { zlvref::RefCygm2x2OneCall(d, s, w, h); }});
    all.push_back({"binned one-call", 3, ZlvIRaw8CYGMToBGR_Bin,
                   [](Bytes& d, const Bytes& s, uint32_t w, uint32_t h) { zlvref::RefCygmBin(d, s, w, h, 1); }});
    all.push_back({"3x3 one-call", 3, ZlvIRaw8CYGMToBGR_3x3,
                   [](Bytes& d, const Bytes& s, uint32_t w, uint32_t h) { zlvref::RefCygm3x3(d, s, w, h, 1); }, 8});
    all.push_back({"grey", 3,
                   [](uint8_t* d, const uint8_t* s, uint32_t w, uint32_t h) {
                       // The pattern does not change the image.
                       return ZlvIRaw8CYGMToMono(d, s, w, h, 128 + (w + h) % 4);
                   },
                   [](Bytes& d, const Bytes& s, uint32_t w, uint32_t h) { zlvref::RefCygmGrey(d, s, w, h); }, 8,
                   true});
    return all;
}

struct Size {
    uint32_t width, height;
};

// From the smallest frames up; widths that are no multiple of the usual vector widths, some just wide
// enough for one vector step and some whose last step overlaps the one before, and rows longer than the
// grey conversion's stretch; heights that spread unevenly over 7 threads; the last frame large enough
// to be split among all of them.
const Size kSizes[] = {{2, 4},   {2, 8},   {3, 8},   {4, 4},   {5, 12},  {6, 8},   {18, 12}, {34, 4},
                       {35, 16}, {50, 12}, {66, 20}, {100, 8}, {1030, 8}, {1031, 8}, {250, 72}};

std::string Where(const std::string& name, uint32_t width, uint32_t height)
{
    return name + ", " + std::to_string(width) + "x" + std::to_string(height);
}

GuardedRun RunGuarded(const Conversion& conv, const Bytes& src, const Bytes& prefill, uint32_t width,
                      uint32_t height, const Placement& placement = kPlacements[0])
{
    return RunGuarded(src, prefill, placement,
                               [&](uint8_t* d, const uint8_t* s) { return conv.call(d, s, width, height); });
}

TEST(Cygm, EveryConversionMatchesReferenceOnEverySizeAndThreadCount)
{
    uint32_t seed = 6000;
    for (const Conversion& conv : AllConversions()) {
        bool failed = false;
        for (const Size& size : kSizes) {
            if (size.height < conv.minimumHeight || (size.width % 2 == 1 && !conv.oddWidths)) continue;
            const size_t pixels = size_t(size.width) * size.height;
            const Bytes src = RandomBytes(pixels, ++seed);
            const Bytes prefill = RandomBytes(pixels * conv.bytesPerPixel, ++seed);
            Bytes expected = prefill;
            conv.reference(expected, src, size.width, size.height);
            for (int threads : kThreadCounts) {
                for (const Placement& placement : kPlacements) {
                    if (failed || !WorthRunning(pixels, threads, placement)) continue;
                    ScopedThreadCount scoped(threads);
                    const GuardedRun run = RunGuarded(conv, src, prefill, size.width, size.height, placement);
                    const auto same = SameBytes(expected, run.dst(), size.width * conv.bytesPerPixel);
                    if (run.status != 0 || !same || !run.canariesIntact || !run.sourceIntact) {
                        failed = true;
                        ADD_FAILURE() << Where(conv.name, size.width, size.height) << ", " << threads << " threads, "
                                      << placement.name << ": status " << run.status << ", canary "
                                      << (run.canariesIntact ? "intact" : "overwritten") << ", source "
                                      << (run.sourceIntact ? "intact" : "written") << ", " << same.message();
                    }
                }
            }
        }
    }
}

// Frames whose samples are all v give v in every channel and both lumas, and YUV with U = V = 128.
TEST(Cygm, UniformMosaicGivesItsValueEverywhere)
{
    const uint32_t width = 6, height = 8;
    for (const Conversion& conv : AllConversions())
        for (int v : {0, 1, 128, 254, 255}) {
            const Bytes src(size_t(width) * height, uint8_t(v));
            const GuardedRun run = RunGuarded(conv, src, Bytes(size_t(width) * height * conv.bytesPerPixel, 0x5A),
                                              width, height);
            ASSERT_EQ(run.status, 0) << conv.name;
            const bool yuv = conv.name.find("code 6") != std::string::npos;
            const bool alpha = conv.bytesPerPixel == 4;
            const int y = ((220 * v + 128) >> 8) + 16;
            for (size_t i = 0; i < run.dst().size(); ++i) {
                const int expected = yuv ? (i % 2 == 1 ? y : 128) : alpha && i % 4 == 3 ? 0x5A : v;
                ASSERT_EQ(run.dst()[i], expected) << conv.name << ", v " << v << ", byte " << i;
            }
        }
}

// Samples of only 0 and 255 drive every difference and channel sum to its ends, where a vector lane
// would saturate or wrap before the plain rule does; the widths take several vector steps and a tail.
TEST(Cygm, ExtremeSamplesMatchTheReference)
{
    for (const Conversion& conv : AllConversions())
        for (uint32_t width : {66u, 100u}) {
            const uint32_t height = 8;
            Bytes src = RandomBytes(size_t(width) * height, width + 31);
            for (uint8_t& s : src) s = s & 1 ? 255 : 0;
            const Bytes prefill = RandomBytes(src.size() * conv.bytesPerPixel, width);
            Bytes expected = prefill;
            conv.reference(expected, src, width, height);
            const GuardedRun run = RunGuarded(conv, src, prefill, width, height);
            ASSERT_EQ(run.status, 0) << Where(conv.name, width, height);
            EXPECT_TRUE(SameBytes(expected, run.dst(), width * conv.bytesPerPixel)) << Where(conv.name, width, height);
        }
}

// Every pair of column differences (Da, Db), each from -255 to 255, in the windows of one frame: in a
// 2x4 frame per pair, field-1 row 0 and field-2 row 1 rise by Da from their left column to their right
// one and field-1 row 1 and field-2 row 0 by Db, from left columns spread over what the difference
// leaves. So the 2x2 rows of both field-1 parities see every (Da, Db) and (Db, Da) in their even pixels,
// and the binned rows of both fields every pair of row differences: every chroma pair of the cells, and
// the lumas around it.
TEST(Cygm, EveryPairOfColumnDifferencesMatchesTheReference)
{
    constexpr int kSpan = 511;
    const uint32_t width = 2 * kSpan * kSpan, height = 4;
    Bytes src(size_t(width) * height);
    uint8_t* rows[4] = {&src[0], &src[width], &src[2 * size_t(width)], &src[3 * size_t(width)]};
    uint32_t state = 12345;
    auto left = [&state](int d) {
        state = state * 1103515245u + 12345u;
        const int low = d < 0 ? -d : 0, high = d < 0 ? 255 : 255 - d;
        return low + int((state >> 8) % uint32_t(high - low + 1));
    };
    for (int i = 0; i < kSpan * kSpan; ++i) {
        const int da = i / kSpan - 255, db = i % kSpan - 255;
        const int diffs[4] = {da, db, db, da};  // field 1 rows 0 and 1, field 2 rows 0 and 1
        for (int r = 0; r < 4; ++r) {
            const int l = left(diffs[r]);
            rows[r][2 * i] = uint8_t(l);
            rows[r][2 * i + 1] = uint8_t(l + diffs[r]);
        }
    }
    for (const Conversion& conv : AllConversions()) {
        if (conv.name.find("3x3") != std::string::npos || conv.name == "grey") continue;
        const Bytes prefill(src.size() * conv.bytesPerPixel, 0x5A);
        Bytes expected = prefill;
        conv.reference(expected, src, width, height);
        const GuardedRun run = RunGuarded(conv, src, prefill, width, height);
        ASSERT_EQ(run.status, 0) << conv.name;
        EXPECT_TRUE(SameBytes(expected, run.dst(), size_t(width) * conv.bytesPerPixel)) << conv.name;
    }
}

// A 4x4 frame whose every 2x2 window holds the cell (s0, s1, s2, s3): field-2 rows s0 s1 s0 s1, even
// field-1 rows s3 s2 s3 s2 and odd field-1 rows s2 s3 s2 s3.
Bytes CellFrame(uint8_t s0, uint8_t s1, uint8_t s2, uint8_t s3)
{
    const Bytes field1 = {s3, s2, s3, s2, s2, s3, s2, s3};
    const Bytes field2 = {s0, s1, s0, s1, s0, s1, s0, s1};
    Bytes frame = field1;
    frame.insert(frame.end(), field2.begin(), field2.end());
    return frame;
}

TEST(Cygm, WorkedCellsOfTheTwoByTwoRule)
{
    struct Case {
        uint8_t s0, s1, s2, s3;
        uint32_t code;
        Bytes firstPixel;
    };
    const Case cases[] = {
        {120, 80, 60, 90, 1, {111, 100, 51}},  // Y 87, C1 -17 (-70 / 4 truncated), C2 2
        {120, 80, 60, 90, 3, {51, 100, 111}},
        {120, 80, 60, 90, 0, {86}},
        {120, 80, 60, 90, 5, {90}},
        {120, 80, 60, 90, 6, {140, 90, 106, 90}},
        {255, 0, 0, 255, 1, {245, 240, 0}},  // red below 0 clamps to 0
        {10, 10, 10, 13, 1, {10, 10, 10}},   // chroma sums of -3 truncate to 0
        {10, 10, 10, 14, 1, {7, 12, 8}},     // and of -4 to -1: Y 11, C1 = C2 = -1
    };
    for (const Case& c : cases) {
        const Bytes src = CellFrame(c.s0, c.s1, c.s2, c.s3);
        const size_t bpp = zlvref::OutputBytesPerPixel(c.code);
        const GuardedRun run = RunGuarded(src, Bytes(16 * bpp, 0), kPlacements[0], [&](uint8_t* d, const uint8_t* s) {
            return ZlvIRaw8CYGMImageTransform(d, s, 4, 4, c.code, 0);
        });
        ASSERT_EQ(run.status, 0);
        const Bytes first(run.dst().begin(), run.dst().begin() + c.firstPixel.size());
        EXPECT_EQ(first, c.firstPixel) << "cell " << int(c.s0) << " " << int(c.s1) << " " << int(c.s2) << " "
                                       << int(c.s3) << ", code " << c.code;
        // The reference agrees with the worked bytes for the colour codes.
        if (c.code == 1) {
            const zlvref::CygmRgb rgb = zlvref::RefCygmCellColour(c.s0, c.s1, c.s2, c.s3);
            EXPECT_EQ(Bytes({uint8_t(rgb.b), uint8_t(rgb.g), uint8_t(rgb.r)}), c.firstPixel);
        }
    }
}

// The binned window U = (120, 80), L = (60, 90) on an outer row (row 0: field-2 rows 0 and 1) and an
// inner row (row 1: field-1 rows 0 and 1); U = (100, 103), L = (100, 100) truncates t1 = -3/2 to -1.
TEST(Cygm, WorkedWindowsOfTheBinnedRule)
{
    struct Case {
        Bytes upper, lower;
        Bytes outer, inner;
    };
    const Case cases[] = {
        {{120, 80}, {60, 90}, {177, 12, 198}, {29, 161, 0}},
        {{100, 103}, {100, 100}, {94, 102, 97}, {}},
    };
    for (const Case& c : cases) {
        // 2x4: field 1 rows 0 and 1, then field 2 rows 0 and 1, each set to the window's rows.
        Bytes src = c.upper;
        for (const Bytes* part : {&c.lower, &c.upper, &c.lower}) src.insert(src.end(), part->begin(), part->end());
        for (bool oneCall : {false, true}) {
            const GuardedRun run = RunGuarded(src, Bytes(24, 0), kPlacements[0], [&](uint8_t* d, const uint8_t* s) {
                return oneCall ? ZlvIRaw8CYGMToBGR_Bin(d, s, 2, 4) : ZlvIRaw8CYGMImageTransform_Bin(d, s, 2, 4, 1);
            });
            ASSERT_EQ(run.status, 0);
            EXPECT_EQ(Bytes(run.dst().begin(), run.dst().begin() + 3), c.outer);
            EXPECT_EQ(Bytes(run.dst().begin() + 3, run.dst().begin() + 6), c.outer) << "pixel 1 repeats pixel 0";
            if (!c.inner.empty()) {
                EXPECT_EQ(Bytes(run.dst().begin() + 6, run.dst().begin() + 9), c.inner);
                for (size_t row = 2; row < 4; ++row)
                    EXPECT_EQ(Bytes(run.dst().begin() + 6 * row, run.dst().begin() + 6 * row + 6),
                              Bytes(run.dst().begin() + 6, run.dst().begin() + 12))
                        << "row " << row << " repeats row 1";
            }
        }
    }
}

TEST(Cygm, WorkedWindowOfTheGreyConversion)
{
    // Field-2 row 0 (10, 20), field-1 row 0 (30, 41): 101 / 4 gives 25 in row 0.
    Bytes src(2 * 8, 0);
    src[0] = 30, src[1] = 41;    // field 1, row 0
    src[8] = 10, src[9] = 20;    // field 2, row 0
    const GuardedRun run = RunGuarded(src, Bytes(2 * 8 * 3, 0xEE), kPlacements[0], [](uint8_t* d, const uint8_t* s) {
        return ZlvIRaw8CYGMToMono(d, s, 2, 8, 130);
    });
    ASSERT_EQ(run.status, 0);
    EXPECT_EQ(Bytes(run.dst().begin(), run.dst().begin() + 6), Bytes(6, 25));
}

// The one-call conversions give the bytes of their transforms: the 3x3 wholly, the 2x2 in rows 0 to H-5
// and, at H = 4 (which has no row H-5), in every row.
TEST(Cygm, OneCallsAgreeWithTheirTransforms)
{
    struct Case {
        uint32_t width, height;
    };
    for (const Case& c : {Case{2, 4}, Case{10, 4}, Case{10, 8}, Case{12, 16}}) {
        const Bytes src = RandomBytes(size_t(c.width) * c.height, c.width * 100 + c.height);
        const Bytes prefill = RandomBytes(size_t(c.width) * c.height * 3, 7);
        auto run = [&](auto call) {
            return RunGuarded(src, prefill, kPlacements[0], call).dst();
        };
        const Bytes transform = run([&](uint8_t* d, const uint8_t* s) { return ZlvIRaw8CYGMImageTransform(d, s, c.width, c.height, 1, 0); });
        const Bytes oneCall = run([&](uint8_t* d, const uint8_t* s) { return ZlvIRaw8CYGMToBGR(d, s, c.width, c.height); });
        const size_t computed = c.height == 4 ? transform.size() : size_t(c.width) * 3 * (c.height - 4);
        EXPECT_TRUE(SameBytes(Bytes(transform.begin(), transform.begin() + computed),
                              Bytes(oneCall.begin(), oneCall.begin() + computed), c.width * 3))
            << c.width << "x" << c.height;
        if (c.height < 8) continue;
        const Bytes t3 = run([&](uint8_t* d, const uint8_t* s) { return ZlvIRaw8CYGMImageTransform_3x3(d, s, c.width, c.height, 1, 0); });
        const Bytes o3 = run([&](uint8_t* d, const uint8_t* s) { return ZlvIRaw8CYGMToBGR_3x3(d, s, c.width, c.height); });
        EXPECT_TRUE(SameBytes(t3, o3, c.width * 3)) << c.width << "x" << c.height;
    }
}

// At width 2 the 3x3 interpolation has no interior column: every byte becomes 0, fourth bytes
// included, instead of handing back what the destination held.
TEST(Cygm, ThreeByThreeAtWidthTwoIsZero)
{
    for (uint32_t code = 0; code <= 5; ++code)
        for (uint32_t height : {4u, 8u, 12u}) {
            const size_t bytes = 2 * height * zlvref::OutputBytesPerPixel(code);
            const GuardedRun run = RunGuarded(RandomBytes(2 * height, code), Bytes(bytes, 0xAB), kPlacements[0],
                                                       [&](uint8_t* d, const uint8_t* s) {
                                                           return ZlvIRaw8CYGMImageTransform_3x3(d, s, 2, height, code, 0);
                                                       });
            EXPECT_EQ(run.status, 0);
            EXPECT_EQ(run.dst(), Bytes(bytes, 0)) << "code " << code << ", height " << height;
        }
    const GuardedRun run = RunGuarded(RandomBytes(16, 1), Bytes(48, 0xAB), kPlacements[0],
                                               [](uint8_t* d, const uint8_t* s) { return ZlvIRaw8CYGMToBGR_3x3(d, s, 2, 8); });
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.dst(), Bytes(48, 0));
}

enum class Export { Transform, ToBgr, Transform3x3, ToBgr3x3, TransformBin, ToBgrBin, ToMono };

int32_t CallExport(Export which, uint8_t* d, const uint8_t* s, uint32_t w, uint32_t h, uint32_t code)
{
    switch (which) {
    case Export::Transform: return ZlvIRaw8CYGMImageTransform(d, s, w, h, code, 0);
    case Export::ToBgr: return ZlvIRaw8CYGMToBGR(d, s, w, h);
    case Export::Transform3x3: return ZlvIRaw8CYGMImageTransform_3x3(d, s, w, h, code, 0);
    case Export::ToBgr3x3: return ZlvIRaw8CYGMToBGR_3x3(d, s, w, h);
    case Export::TransformBin: return ZlvIRaw8CYGMImageTransform_Bin(d, s, w, h, code);
    case Export::ToBgrBin: return ZlvIRaw8CYGMToBGR_Bin(d, s, w, h);
    case Export::ToMono: return ZlvIRaw8CYGMToMono(d, s, w, h, code);
    }
    return 1;
}

// Refusals, and the empty frames that succeed without writing: in every case neither buffer changes.
// Every size check comes before the code check.
TEST(Cygm, RefusalsAndEmptyFramesLeaveBothBuffersAlone)
{
    struct Case {
        Export which;
        bool nullDst, nullSrc;
        uint32_t width, height, code;  // code: the pattern for ToMono
        int32_t expected;
    };
    const int32_t bad = ZlvErrorBadParameter, notImpl = ZlvErrorNotImplemented;
    const Case cases[] = {
        {Export::Transform, true, false, 4, 4, 1, bad},
        {Export::Transform, false, true, 4, 4, 1, bad},
        {Export::Transform, true, false, 4, 4, 7, bad},
        {Export::Transform, false, false, 0, 4, 1, bad},
        {Export::Transform, false, false, 4, 0, 1, bad},
        {Export::Transform, false, false, 3, 4, 1, bad},
        {Export::Transform, false, false, 4, 6, 1, bad},
        {Export::Transform, false, false, 0, 4, 7, bad},
        {Export::Transform, false, false, 4, 4, 7, notImpl},
        {Export::Transform, false, false, 4, 4, 0xFFFFFFFFu, notImpl},
        {Export::ToBgr, true, false, 4, 8, 0, bad},
        {Export::ToBgr, false, true, 4, 8, 0, bad},
        {Export::ToBgr, false, false, 3, 8, 0, bad},
        {Export::ToBgr, false, false, 4, 6, 0, bad},
        {Export::ToBgr, false, false, 0, 8, 0, 0},  // empty: nothing written
        {Export::ToBgr, false, false, 4, 0, 0, 0},
        {Export::ToBgr, false, false, 0, 0, 0, 0},
        {Export::Transform3x3, true, false, 4, 4, 1, bad},
        {Export::Transform3x3, false, true, 4, 4, 1, bad},
        {Export::Transform3x3, false, false, 0, 4, 1, bad},
        {Export::Transform3x3, false, false, 4, 0, 1, bad},
        {Export::Transform3x3, false, false, 5, 4, 6, bad},
        {Export::Transform3x3, false, false, 4, 10, 1, bad},
        {Export::Transform3x3, false, false, 4, 4, 6, notImpl},
        {Export::ToBgr3x3, true, false, 4, 8, 0, bad},
        {Export::ToBgr3x3, false, true, 4, 8, 0, bad},
        {Export::ToBgr3x3, false, false, 0, 8, 0, bad},
        {Export::ToBgr3x3, false, false, 3, 8, 0, bad},
        {Export::ToBgr3x3, false, false, 4, 4, 0, bad},  // below 6
        {Export::ToBgr3x3, false, false, 4, 10, 0, bad},
        {Export::TransformBin, true, false, 4, 4, 1, bad},
        {Export::TransformBin, false, true, 4, 4, 1, bad},
        {Export::TransformBin, false, false, 0, 4, 1, bad},
        {Export::TransformBin, false, false, 4, 0, 1, bad},
        {Export::TransformBin, false, false, 3, 4, 7, bad},
        {Export::TransformBin, false, false, 4, 2, 1, bad},
        {Export::TransformBin, false, false, 4, 6, 1, bad},
        {Export::TransformBin, false, false, 4, 4, 7, notImpl},
        {Export::ToBgrBin, true, false, 4, 4, 0, bad},
        {Export::ToBgrBin, false, true, 4, 4, 0, bad},
        {Export::ToBgrBin, false, false, 0, 4, 0, bad},  // no pixel to start a row from
        {Export::ToBgrBin, false, false, 3, 4, 0, bad},
        {Export::ToBgrBin, false, false, 4, 2, 0, bad},
        {Export::ToBgrBin, false, false, 4, 6, 0, bad},
        {Export::ToBgrBin, false, false, 4, 0, 0, bad},
        {Export::ToMono, true, false, 4, 8, 128, bad},
        {Export::ToMono, false, true, 4, 8, 128, bad},
        {Export::ToMono, false, false, 4, 8, 127, bad},
        {Export::ToMono, false, false, 4, 8, 132, bad},
        {Export::ToMono, false, false, 4, 4, 128, bad},  // below 6
        {Export::ToMono, false, false, 4, 10, 128, bad},
        {Export::ToMono, false, false, 0, 8, 128, bad},  // no window in a row
        {Export::ToMono, false, false, 1, 8, 128, bad},
    };
    const Bytes src = RandomBytes(256, 5);
    const Bytes prefill = RandomBytes(512, 6);
    for (const Case& c : cases) {
        const GuardedRun run = RunGuarded(src, prefill, kPlacements[0], [&](uint8_t* d, const uint8_t* s) {
            return CallExport(c.which, c.nullDst ? nullptr : d, c.nullSrc ? nullptr : s, c.width, c.height, c.code);
        });
        const std::string where = "export " + std::to_string(int(c.which)) + ", " + std::to_string(c.width) + "x" +
                                  std::to_string(c.height) + ", code " + std::to_string(c.code) +
                                  (c.nullDst ? ", null destination" : "") + (c.nullSrc ? ", null source" : "");
        EXPECT_EQ(run.status, c.expected) << where;
        EXPECT_TRUE(SameBytes(prefill, run.dst())) << where;
        EXPECT_TRUE(run.canariesIntact && run.sourceIntact) << where;
    }
}

TEST(CygmDeathTest, LineTableThatCannotBeAllocatedGivesResourcesWithNothingWritten)
{
    if (RunningUnderAddressSanitizer()) GTEST_SKIP() << "the sanitizer's shadow memory needs the address space";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(CallWithLineTableOutOfReach(1, ZlvErrorResources, [](uint8_t* d, const uint8_t* s, uint32_t w, uint32_t h) {
                    return ZlvIRaw8CYGMImageTransform_3x3(d, s, w, h, OutputMono8, 0);
                }),
                ::testing::ExitedWithCode(0), "status -14, destination untouched, source untouched");
    EXPECT_EXIT(CallWithLineTableOutOfReach(3, ZlvErrorResources, [](uint8_t* d, const uint8_t* s, uint32_t w, uint32_t h) {
                    return ZlvIRaw8CYGMToBGR_3x3(d, s, w, h);
                }),
                ::testing::ExitedWithCode(0), "status -14, destination untouched, source untouched");
}

}  // namespace
