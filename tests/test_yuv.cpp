// The YUV 4:2:2, 4:1:1 and 4:4:4 transforms against the per-pixel reference, the order of their checks,
// their worked numbers, 4:4:4 in place, and the dispatcher's routes to them.
#include <gtest/gtest.h>
#include <zlv/zlv.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "reference/convert_reference.h"
#include "reference/yuv_reference.h"
#include "support/count_sweep.h"
#include "support/guarded_buffer.h"
#include "support/kernel_harness.h"
#include "support/count_sweep.h"
#include "support/route_harness.h"

namespace {

using namespace zlvtest;
using zlvref::Bytes;

struct YuvTransform {
    const char* name;
    CountTransform fn;
    bool (*ref)(Bytes&, const Bytes&, size_t, uint32_t);
    SourceBytesOf sourceBytes;
    size_t wholeBytesPerPixel;   // 0 when a pixel takes a fraction of a byte
    std::vector<size_t> counts;  // counts the transform accepts: whole groups
    size_t refusalCount;
};

size_t Yuv422Bytes(size_t n) { return 2 * n; }
size_t Yuv411Bytes(size_t n) { return 6 * (n / 4); }
size_t Yuv444Bytes(size_t n) { return 3 * n; }

// Counts of whole groups, some no multiple of the usual vector widths, a few hundred, and one large
// enough to be split across threads.
const YuvTransform kTransforms[] = {
    {"YUV422", ZlvYUV422ImageTransform, zlvref::RefYuv422Transform, Yuv422Bytes, 2,
     {2, 4, 6, 18, 30, 34, 66, 130, 258, 1002, 65538}, 18},
    {"YUV411", ZlvYUV411ImageTransform, zlvref::RefYuv411Transform, Yuv411Bytes, 0,
     {4, 8, 12, 20, 36, 68, 132, 260, 1004, 65540}, 20},
    {"YUV444", ZlvYUV444ImageTransform, zlvref::RefYuv444Transform, Yuv444Bytes, 3,
     {1, 2, 3, 7, 18, 31, 34, 66, 130, 257, 1001, 65537}, 18},
};

void PrintTo(const YuvTransform& t, std::ostream* os) { *os << t.name; }

const YuvTransform& Find(const std::string& name) { return FindByName(kTransforms, name); }

class YuvTransforms : public ::testing::TestWithParam<YuvTransform> {};

TEST_P(YuvTransforms, MatchReferenceOnEveryServedCode)
{
    const YuvTransform& t = GetParam();
    if (t.wholeBytesPerPixel != 0)
        ExpectMatchesReference({t.name, t.fn, t.ref, t.wholeBytesPerPixel}, t.counts, 30, 400);
    else
        ExpectMatchesReference({t.name, t.fn, t.ref, 0, t.sourceBytes}, t.counts, 30, 400);
}

TEST_P(YuvTransforms, RefuseUnservedCodesWithoutWriting)
{
    const YuvTransform& t = GetParam();
    std::vector<uint32_t> codes;
    for (uint32_t code = 6; code <= 31; ++code) codes.push_back(code);
    codes.insert(codes.end(), {255u, 0x80000000u, 0xFFFFFFFFu});
    if (t.wholeBytesPerPixel != 0)
        ExpectRefusesUnservedCodes({t.name, t.fn, t.ref, t.wholeBytesPerPixel}, codes, 7);
    else
        ExpectRefusesUnservedCodes({t.name, t.fn, t.ref, 0, t.sourceBytes}, codes, 7, t.refusalCount);
}

INSTANTIATE_TEST_SUITE_P(Kernel, YuvTransforms, ::testing::ValuesIn(kTransforms),
                         [](const ::testing::TestParamInfo<YuvTransform>& info) { return std::string(info.param.name); });

// Pointers, then the count, then the code; a 4:4:4 count of 0 is accepted and writes nothing.
TEST(YuvTransformArguments, ChecksInOrderLeaveTheDestinationAlone)
{
    constexpr int32_t kBad = ZlvErrorBadParameter, kNot = ZlvErrorNotImplemented;
    struct Case {
        const char* transform;
        bool nullDst, nullSrc;
        uint32_t count, code;
        int32_t expected;
    };
    const Case cases[] = {
        {"YUV422", true, false, 4, 0, kBad},  {"YUV422", false, true, 4, 1, kBad},
        {"YUV422", true, true, 4, 6, kBad},   {"YUV422", false, false, 3, 0, kBad},
        {"YUV422", false, false, 5, 6, kBad}, {"YUV422", false, false, 1, 1, kBad},
        {"YUV422", false, false, 0, 0, kBad}, {"YUV422", false, false, 0, 99, kBad},
        {"YUV422", false, false, 4, 6, kNot}, {"YUV422", false, false, 2, 0xFFFFFFFFu, kNot},
        {"YUV411", true, false, 4, 0, kBad},  {"YUV411", false, true, 4, 3, kBad},
        {"YUV411", false, false, 6, 0, kBad}, {"YUV411", false, false, 2, 0, kBad},
        {"YUV411", false, false, 1, 0, kBad}, {"YUV411", false, false, 0, 0, kBad},
        {"YUV411", false, false, 3, 6, kBad}, {"YUV411", false, false, 10, 7, kBad},
        {"YUV411", false, false, 4, 6, kNot}, {"YUV411", false, false, 8, 0xFFFFFFFFu, kNot},
        {"YUV444", true, false, 4, 0, kBad},  {"YUV444", false, true, 0, 6, kBad},
        {"YUV444", false, false, 0, 6, kNot}, {"YUV444", false, false, 3, 30, kNot},
        {"YUV444", false, false, 0, 1, 0},    {"YUV444", false, false, 0, 0, 0},
    };
    for (const Case& c : cases)
        ExpectArgumentCase(Find(c.transform).fn, c.transform, c.nullDst, c.nullSrc, c.count, c.code, c.expected);
}

TEST(YuvTransformWorkedNumbers, GiveTheStatedBytes)
{
    constexpr uint8_t M = 0xEE;  // prefilled marker: a byte the rule must not write
    struct Case {
        const char* transform;
        Bytes src;
        uint32_t count, code;
        Bytes expected;  // the destination is prefilled with M over expected.size() bytes
    };
    // U 0, V 0: red -179, green +135, blue -226 around Y.
    const Bytes pair = {0, 255, 0, 0};
    const Case cases[] = {
        {"YUV422", pair, 2, 1, {29, 255, 76, 0, 135, 0}},
        {"YUV422", pair, 2, 3, {76, 255, 29, 0, 135, 0}},
        {"YUV422", pair, 2, 2, {29, 255, 76, M, 0, 135, 0, M}},
        {"YUV422", pair, 2, 4, {76, 255, 29, M, 0, 135, 0, M}},
        // Mono outputs are the luma of the clamped colour, not the Y byte.
        {"YUV422", pair, 2, 0, {175, 79}},
        {"YUV422", pair, 2, 5, {201, 97}},
        // Green below 0 clamps; the truncated chroma terms are added to Y, not the other way round.
        {"YUV422", {128, 16, 240, 16}, 2, 1, {16, 0, 173, 16, 0, 173}},
        {"YUV444", {128, 16, 240}, 1, 3, {173, 0, 16}},
        {"YUV444", {100, 100, 100}, 1, 3, {61, 129, 51}},
        {"YUV444", {100, 100, 100, 128, 16, 240}, 2, 2, {51, 129, 61, M, 16, 0, 173, M}},
        // The end entries of the chroma terms, each seen through a Y that keeps it unclamped: U 0 gives
        // blue -226 and green +44, U 255 blue +224 and green -43, V 0 red -179 and green +91, V 255
        // red +178 and green -90.
        {"YUV444",
         {0, 240, 128, 0, 200, 128, 255, 20, 128, 255, 100, 128, 128, 200, 0, 128, 100, 0, 128, 50, 255, 128, 150, 255},
         8, 3,
         {240, 255, 14, 200, 244, 0, 20, 0, 244, 100, 57, 255, 21, 255, 200, 0, 191, 100, 228, 0, 50, 255, 60, 150}},
        // One quad U Y0 Y1 V Y2 Y3 with U = V = 100: red Y - 39, green Y + 29, blue Y - 49.
        {"YUV411", {100, 10, 100, 100, 200, 255}, 4, 3, {0, 39, 0, 61, 129, 51, 161, 229, 151, 216, 255, 206}},
        {"YUV411", {0, 255, 0, 0, 255, 0}, 4, 0, {175, 79, 175, 79}},
    };
    for (const Case& c : cases) ExpectWorkedBytes(Find(c.transform).fn, c.transform, c.src, c.count, c.code, c.expected, M);
}

// Neutral chroma gives R = G = B = Y, so every code reproduces the Y byte, the mono codes included.
TEST(YuvTransformWorkedNumbers, NeutralChromaReproducesLuma)
{
    const size_t count = 256;
    for (const YuvTransform& t : kTransforms) {
        Bytes src(t.sourceBytes(count), 128);
        static const size_t kQuadLuma[] = {1, 2, 4, 5};
        for (size_t i = 0; i < count; ++i) {
            const size_t at = t.wholeBytesPerPixel == 2   ? 2 * i + 1
                              : t.wholeBytesPerPixel == 3 ? 3 * i + 1
                                                          : 6 * (i / 4) + kQuadLuma[i % 4];
            src[at] = static_cast<uint8_t>(i);
        }
        for (uint32_t code = 0; code <= 5; ++code) {
            const size_t bpp = zlvref::OutputBytesPerPixel(code);
            Bytes dst(count * bpp, 0xEE), expected(count * bpp, 0xEE);
            for (size_t i = 0; i < count; ++i)
                for (size_t c = 0; c < (bpp == 1 ? 1 : 3); ++c) expected[i * bpp + c] = static_cast<uint8_t>(i);
            EXPECT_EQ(t.fn(dst.data(), src.data(), count, code), ZlvErrorSuccess) << t.name << " code " << code;
            EXPECT_TRUE(SameBytes(expected, dst)) << t.name << " code " << code;
        }
    }
}

// Callers pass one buffer as both source and destination for the same-size 4:4:4 outputs: each pixel's
// U, Y and V must be read before its B, G and R are stored, on every thread.
TEST(Yuv444InPlace, SameBufferForTheThreeByteCodes)
{
    const size_t counts[] = {1, 7, 66, 1001, 65537};
    uint32_t seed = 900;
    for (uint32_t code : {1u, 3u}) {
        for (size_t count : counts) {
            for (int threads : kThreadCounts) {
                for (const Placement& placement : kPlacements) {
                    if (!WorthRunning(count, threads, placement)) continue;
                    const Bytes src = RandomBytes(3 * count, ++seed);
                    Bytes expected = src;
                    zlvref::RefYuv444Transform(expected, src, count, code);
                    ScopedThreadCount scoped(threads);
                    const GuardedRun run = RunInPlace(src, placement, [&](uint8_t* image) {
                        return ZlvYUV444ImageTransform(image, image, static_cast<uint32_t>(count), code);
                    });
                    const std::string where = "code " + std::to_string(code) + ", count " + std::to_string(count) +
                                              ", " + std::to_string(threads) + " threads, " + placement.name;
                    EXPECT_EQ(run.status, ZlvErrorSuccess) << where;
                    EXPECT_TRUE(SameBytes(expected, run.src)) << where;
                }
            }
        }
    }
}

// --- Routes of ZlvImageTransform ----------------------------------------------------------------

struct YuvRoute {
    const char* name;
    uint32_t layout;
    uint32_t bitsPerPixel;  // the nominal storage size; the routes do not look at it
    CountTransform direct;
    SourceBytesOf sourceBytes;
};

const YuvRoute kRoutes[] = {
    {"YUV411", ZlvPixelLayoutYuv411, 12, ZlvYUV411ImageTransform, Yuv411Bytes},
    {"YUV422", ZlvPixelLayoutYuv422, 16, ZlvYUV422ImageTransform, Yuv422Bytes},
    {"YUV444", ZlvPixelLayoutYuv444, 24, ZlvYUV444ImageTransform, Yuv444Bytes},
};

std::function<int32_t(void*, const void*)> DirectCall(CountTransform fn, uint32_t count, uint32_t code)
{
    return [=](void* d, const void* s) { return fn(d, s, count, code); };
}

// Every code that a destination record selects reaches the transform with W x H pixels: the served
// codes convert as the direct call does, the others are the transform's -17.
TEST(YuvRoutes, MatchTheDirectTransforms)
{
    const uint32_t sizes[][2] = {{4, 1}, {12, 5}, {36, 3}};
    uint32_t seed = 1000;
    for (const YuvRoute& r : kRoutes) {
        for (const auto& size : sizes) {
            const uint32_t w = size[0], h = size[1], n = w * h;
            for (uint32_t code = 0; code <= 30; ++code) {
                const int32_t expected = code <= 5 ? ZlvErrorSuccess : ZlvErrorNotImplemented;
                for (uint32_t bpp : {r.bitsPerPixel, 0u, 99u}) {
                    ExpectRouteGives(std::string(r.name) + ", BitsPerPixel " + std::to_string(bpp),
                                     PixelDesc{bpp, bpp, r.layout}, w, h, r.sourceBytes(n), code, expected,
                                     DirectCall(r.direct, n, code), seed += 2);
                    if (code > 5) break;
                }
            }
        }
    }
}

// 4:1:1 images of a count that is no multiple of 4 still get 1.5 bytes a pixel.
size_t SourceBytesOfAnyCount(const YuvRoute& r, uint32_t n)
{
    return r.layout == ZlvPixelLayoutYuv411 ? (3 * size_t(n) + 1) / 2 : r.sourceBytes(n);
}

// The width tests stand in front of the 4:1:1 and 4:2:2 routes, so they refuse widths whose pixel
// count the transform itself would accept; an empty image reaches the transform, which decides.
TEST(YuvRoutes, WidthChecksAndEmptyImages)
{
    constexpr int32_t kBad = ZlvErrorBadParameter;
    struct Case {
        const char* what;
        size_t route;
        uint32_t width, height;
        int32_t expected;
        bool reachesTransform;
    };
    const Case cases[] = {
        {"4:1:1 width 6, 12 pixels", 0, 6, 2, kBad, false},
        {"4:1:1 width 2, 4 pixels", 0, 2, 2, kBad, false},
        {"4:1:1 width 10, 40 pixels", 0, 10, 4, kBad, false},
        {"4:1:1 width 8, one row", 0, 8, 1, 0, true},
        {"4:1:1 width 0", 0, 0, 2, kBad, true},
        {"4:2:2 width 5, 10 pixels", 1, 5, 2, kBad, false},
        {"4:2:2 width 1, 2 pixels", 1, 1, 2, kBad, false},
        {"4:2:2 width 2, one row", 1, 2, 1, 0, true},
        {"4:2:2 width 0", 1, 0, 2, kBad, true},
        {"4:4:4 width 5", 2, 5, 3, 0, true},
        {"4:4:4 width 0", 2, 0, 3, 0, true},
    };
    uint32_t seed = 2000;
    for (const Case& c : cases) {
        const YuvRoute& r = kRoutes[c.route];
        const uint32_t n = c.width * c.height;
        for (uint32_t code : {0u, 1u}) {
            ExpectRouteGives(c.what, PixelDesc{r.bitsPerPixel, r.bitsPerPixel, r.layout}, c.width, c.height,
                             SourceBytesOfAnyCount(r, n), code, c.expected,
                             c.reachesTransform ? DirectCall(r.direct, n, code) : nullptr, seed += 2);
        }
    }
}

}  // namespace
