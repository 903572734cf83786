// The five 8-bit transforms (Mono8, RGB8, BGR8, RGBA8, BGRA8 sources) against the per-pixel reference,
// their refusals, their worked numbers and their in-place behaviour.
#include <gtest/gtest.h>
#include <zlv/zlv.h>

#include <cstring>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "reference/convert_reference.h"
#include "support/guarded_buffer.h"
#include "support/count_sweep.h"
#include "support/kernel_harness.h"

namespace {

using namespace zlvtest;
using zlvref::Bytes;
using zlvref::RgbLayout;

using CountReference = bool (*)(Bytes&, const Bytes&, size_t, uint32_t);

struct EightBitTransform {
    const char* name;
    CountTransform fn;
    CountReference ref;
    size_t sourceBytesPerPixel;
};

const EightBitTransform kTransforms[] = {
    {"Y8", ZlvY8ImageTransform, zlvref::RefY8Transform, 1},
    {"RGB8", ZlvRGB8ImageTransform,
     [](Bytes& d, const Bytes& s, size_t n, uint32_t c) { return zlvref::RefRgbFamilyTransform(d, s, n, c, RgbLayout::Rgb8); }, 3},
    {"BGR8", ZlvBGR8ImageTransform,
     [](Bytes& d, const Bytes& s, size_t n, uint32_t c) { return zlvref::RefRgbFamilyTransform(d, s, n, c, RgbLayout::Bgr8); }, 3},
    {"RGBA8", ZlvRGBA8ImageTransform,
     [](Bytes& d, const Bytes& s, size_t n, uint32_t c) { return zlvref::RefRgbFamilyTransform(d, s, n, c, RgbLayout::Rgba8); }, 4},
    {"BGRA8", ZlvBGRA8ImageTransform,
     [](Bytes& d, const Bytes& s, size_t n, uint32_t c) { return zlvref::RefRgbFamilyTransform(d, s, n, c, RgbLayout::Bgra8); }, 4},
};

// Names the transform in test output instead of dumping its bytes.
void PrintTo(const EightBitTransform& t, std::ostream* os) { *os << t.name; }

const EightBitTransform& Find(const std::string& name) { return FindByName(kTransforms, name); }

class EightBitTransforms : public ::testing::TestWithParam<EightBitTransform> {};

// Pixel counts around the usual vector widths, odd ones included, a few hundred and more, and one
// large enough that no size threshold keeps it on one thread.
const size_t kCounts[] = {1, 2, 3, 6, 7, 18, 31, 34, 66, 130, 257, 1001, 65537};

TEST_P(EightBitTransforms, MatchReferenceOnEveryServedCode)
{
    const EightBitTransform& t = GetParam();
    ExpectMatchesReference({t.name, t.fn, t.ref, t.sourceBytesPerPixel}, {std::begin(kCounts), std::end(kCounts)}, 6, 100);
}

TEST_P(EightBitTransforms, RefuseUnservedCodesWithoutWriting)
{
    const EightBitTransform& t = GetParam();
    std::vector<uint32_t> codes;
    for (uint32_t code = 0; code <= 31; ++code) codes.push_back(code);
    codes.push_back(0x80000000u);
    codes.push_back(0xFFFFFFFFu);
    ExpectRefusesUnservedCodes({t.name, t.fn, t.ref, t.sourceBytesPerPixel}, codes, 7);
}

INSTANTIATE_TEST_SUITE_P(Kernel, EightBitTransforms, ::testing::ValuesIn(kTransforms),
                         [](const ::testing::TestParamInfo<EightBitTransform>& info) { return std::string(info.param.name); });

// Null pointers and a zero count, alone and together with a bad code: the pointer test decides first.
TEST(EightBitTransformArguments, RefusalsLeaveTheDestinationAlone)
{
    struct Case {
        const char* transform;
        bool nullDst, nullSrc;
        uint32_t count, code;
        ZlvErrorType expected;
    };
    const Case cases[] = {
        {"Y8", true, false, 8, 1, ZlvErrorBadParameter},
        {"Y8", false, true, 8, 1, ZlvErrorBadParameter},
        {"Y8", false, false, 0, 1, ZlvErrorBadParameter},
        {"Y8", true, false, 8, 9, ZlvErrorBadParameter},
        {"Y8", false, false, 0, 9, ZlvErrorBadParameter},
        {"RGB8", true, false, 8, 1, ZlvErrorBadParameter},
        {"RGB8", false, true, 8, 1, ZlvErrorBadParameter},
        {"RGB8", false, true, 8, 6, ZlvErrorBadParameter},
        {"BGR8", true, false, 8, 7, ZlvErrorBadParameter},
        {"RGBA8", false, true, 8, 4, ZlvErrorBadParameter},
        {"BGRA8", true, true, 8, 2, ZlvErrorBadParameter},
        // A zero count is accepted by the colour family and converts nothing; the code is still checked.
        {"RGB8", false, false, 0, 1, ZlvErrorSuccess},
        {"BGR8", false, false, 0, 0, ZlvErrorSuccess},
        {"RGBA8", false, false, 0, 2, ZlvErrorSuccess},
        {"BGRA8", false, false, 0, 4, ZlvErrorSuccess},
        {"BGRA8", false, false, 0, 2, ZlvErrorSuccess},
        {"RGB8", false, false, 0, 6, ZlvErrorNotImplemented},
    };
    for (const Case& c : cases) {
        const EightBitTransform& t = Find(c.transform);
        ExpectArgumentCase(t.fn, c.transform, c.nullDst, c.nullSrc, c.count, c.code, c.expected, 8 * t.sourceBytesPerPixel);
    }
}

TEST(EightBitTransformWorkedNumbers, GiveTheStatedBytes)
{
    constexpr uint8_t M = 0xEE;  // prefilled marker: a byte the rule must not write
    struct Case {
        const char* transform;
        Bytes src;
        uint32_t count, code;
        Bytes expected;  // the destination is prefilled with M over expected.size() bytes
    };
    const Case cases[] = {
        // Mono8: neutral chroma for YUV 4:2:2; an odd count leaves the last Y1 alone.
        {"Y8", {200, 200}, 2, 6, {128, 200, 128, 200}},
        {"Y8", {200, 201, 202}, 3, 6, {128, 200, 128, 201, 128, 202, 128, M}},
        {"Y8", {0, 77, 255}, 3, 0, {0, 77, 255}},
        {"Y8", {0, 77, 255}, 3, 5, {0, 77, 255}},
        {"Y8", {9}, 1, 1, {9, 9, 9}},
        {"Y8", {9}, 1, 2, {9, 9, 9, M}},
        {"Y8", {9}, 1, 4, {9, 9, 9, M}},
        // Luma: BT.601 truncates, BT.709 rounds.
        {"RGB8", {255, 0, 0}, 1, 0, {76}},
        {"RGB8", {255, 0, 0}, 1, 5, {54}},
        {"RGB8", {0, 255, 0}, 1, 0, {149}},
        {"RGB8", {0, 255, 0}, 1, 5, {183}},
        {"RGB8", {0, 0, 255}, 1, 0, {28}},
        {"RGB8", {0, 0, 255}, 1, 5, {18}},
        {"RGB8", {255, 255, 255}, 1, 0, {255}},
        {"RGB8", {255, 255, 255}, 1, 5, {255}},
        {"BGR8", {0, 0, 255}, 1, 0, {76}},
        {"BGR8", {255, 0, 0}, 1, 5, {18}},
        {"RGBA8", {255, 0, 0, 7}, 1, 0, {76}},
        {"RGBA8", {0, 0, 0, 255}, 1, 0, {0}},
        {"BGRA8", {0, 255, 0, 255}, 1, 5, {183}},
        // Reorders; the alpha byte is copied only between the two four-channel layouts.
        {"RGB8", {1, 2, 3}, 1, 1, {3, 2, 1}},
        {"RGB8", {1, 2, 3}, 1, 2, {3, 2, 1, M}},
        {"RGB8", {1, 2, 3}, 1, 4, {1, 2, 3, M}},
        {"BGR8", {1, 2, 3}, 1, 3, {3, 2, 1}},
        {"BGR8", {1, 2, 3}, 1, 2, {1, 2, 3, M}},
        {"BGR8", {1, 2, 3}, 1, 4, {3, 2, 1, M}},
        {"RGBA8", {1, 2, 3, 7}, 1, 2, {3, 2, 1, 7}},
        {"RGBA8", {1, 2, 3, 7}, 1, 1, {3, 2, 1}},
        {"RGBA8", {1, 2, 3, 7}, 1, 3, {1, 2, 3}},
        {"BGRA8", {1, 2, 3, 7}, 1, 4, {3, 2, 1, 7}},
        {"BGRA8", {1, 2, 3, 7}, 1, 2, {1, 2, 3, 7}},
    };
    for (const Case& c : cases) ExpectWorkedBytes(Find(c.transform).fn, c.transform, c.src, c.count, c.code, c.expected, M);
}

// Same-size reorders read each pixel whole before writing it, so they work with dst == src.
TEST(EightBitTransformInPlace, ReordersOfTheSamePixelSize)
{
    const struct {
        const char* transform;
        uint32_t code;
    } cases[] = {{"RGB8", OutputBgr8}, {"BGR8", OutputRgb8}, {"RGBA8", OutputBgra8}, {"BGRA8", OutputRgba8}};
    uint32_t seed = 500;
    for (const auto& c : cases) {
        const EightBitTransform& t = Find(c.transform);
        for (size_t count : {size_t(1), size_t(7), size_t(130), size_t(1001), size_t(4099)}) {
            for (int threads : kThreadCounts) {
                const Bytes src = RandomBytes(count * t.sourceBytesPerPixel, ++seed);
                Bytes expected = src;
                ASSERT_TRUE(t.ref(expected, src, count, c.code));
                ScopedThreadCount scoped(threads);
                const GuardedRun run = RunInPlace(src, kPlacements[0], [&](uint8_t* image) {
                    return t.fn(image, image, static_cast<uint32_t>(count), c.code);
                });
                EXPECT_EQ(run.status, ZlvErrorSuccess);
                EXPECT_TRUE(SameBytes(expected, run.src))
                    << c.transform << " code " << c.code << " in place, count " << count << ", " << threads << " threads";
            }
        }
    }
}

// The source's own layout with dst == src returns at once: the buffer is read-only, so any write faults.
TEST(EightBitTransformInPlace, OwnLayoutIntoItselfWritesNothing)
{
    const struct {
        const char* transform;
        uint32_t code;
    } cases[] = {{"RGB8", OutputRgb8}, {"BGR8", OutputBgr8}, {"RGBA8", OutputRgba8}, {"BGRA8", OutputBgra8}};
    for (const auto& c : cases) {
        const EightBitTransform& t = Find(c.transform);
        const size_t count = 1000;
        Bytes src = RandomBytes(count * t.sourceBytesPerPixel, 42);
        for (size_t k = 0; k < count && t.sourceBytesPerPixel == 4; ++k) src[4 * k + 3] = 7;
        const GuardedRun run = RunInPlace(
            src, kPlacements[0],
            [&](uint8_t* image) { return t.fn(image, image, static_cast<uint32_t>(count), c.code); },
            SourcePages::ReadOnly);
        EXPECT_EQ(run.status, ZlvErrorSuccess) << c.transform;
        EXPECT_TRUE(SameBytes(src, run.src)) << c.transform;
    }
}

// The copy of the source's own layout is a move: overlapping buffers, either way round, give memmove's bytes.
TEST(EightBitTransformInPlace, OwnLayoutMoveToleratesOverlap)
{
    const struct {
        const char* transform;
        uint32_t code;
    } cases[] = {{"RGB8", OutputRgb8}, {"BGR8", OutputBgr8}, {"RGBA8", OutputRgba8}, {"BGRA8", OutputBgra8}};
    const size_t count = 300, shift = 7;
    for (const auto& c : cases) {
        const EightBitTransform& t = Find(c.transform);
        const size_t bpp = t.sourceBytesPerPixel;
        const Bytes initial = RandomBytes((count + shift) * bpp, 9);
        for (bool forward : {true, false}) {
            Bytes expected = initial;
            uint8_t* e = expected.data();
            std::memmove(forward ? e + shift * bpp : e, forward ? e : e + shift * bpp, count * bpp);
            const GuardedRun run = RunInPlace(initial, kPlacements[0], [&](uint8_t* b) {
                return t.fn(forward ? b + shift * bpp : b, forward ? b : b + shift * bpp, count, c.code);
            });
            EXPECT_EQ(run.status, ZlvErrorSuccess);
            EXPECT_TRUE(SameBytes(expected, run.src)) << c.transform << (forward ? " forward" : " backward");
        }
    }
}

}  // namespace
