// The 2x2 demosaic of Bayer samples in whole 16-bit words, its twin export, the one-call BGR8 form that
// reads the first byte of each word, and the route of ZlvImageTransform that reaches the transform.
#include <gtest/gtest.h>
#include <zlv/zlv.h>

#include <functional>
#include <string>
#include <vector>

#include "reference/raw16_reference.h"
#include "support/guarded_buffer.h"
#include "support/kernel_harness.h"
#include "support/route_harness.h"

namespace {

using namespace zlvtest;
using zlvref::Bytes;

const uint32_t kPatterns[] = {0, 1, 2, 3, 0xFFFFFFFFu};
const uint32_t kServedCodes[] = {0, 1, 2, 3, 4, 5, 7, 8, 9, 10, 23, 30};

struct Size {
    uint32_t width, height;
};

// Widths that are no multiple of the usual vector widths, from the smallest image up; heights that
// spread unevenly over 7 threads; one image large enough to be split between threads.
const std::vector<Size> kSizes = {{2, 2},   {2, 16},  {4, 4},   {6, 8},    {18, 30},
                                  {34, 4},  {66, 10}, {130, 6}, {322, 12}, {642, 110}};
const std::vector<Size> kFewSizes = {{2, 2}, {18, 30}, {130, 6}, {642, 110}};

using Call = std::function<int32_t(void*, const void*, uint32_t width, uint32_t height, uint32_t code,
                                   uint32_t pattern)>;
using Reference = std::function<void(Bytes& dst, const Bytes& src, uint32_t width, uint32_t height, uint32_t code,
                                     uint32_t pattern)>;

const Call kTransform = [](void* d, const void* s, uint32_t w, uint32_t h, uint32_t code, uint32_t pattern) {
    return ZlvRaw16ImageTransform(d, s, w, h, code, pattern);
};
const Call kTwin = [](void* d, const void* s, uint32_t w, uint32_t h, uint32_t code, uint32_t pattern) {
    return ZlvRaw16ImageTransform_CC(d, s, w, h, code, pattern);
};
// The one-call form has no code; its sweeps pass OutputBgr8 for the destination size.
const Call kOneCall = [](void* d, const void* s, uint32_t w, uint32_t h, uint32_t, uint32_t pattern) {
    return ZlvRaw16ToBGR(d, s, w, h, pattern);
};

const Reference kTransformReference = [](Bytes& dst, const Bytes& src, uint32_t w, uint32_t h, uint32_t code,
                                         uint32_t pattern) {
    ASSERT_TRUE(zlvref::RefRaw16Demosaic2x2(dst, src, w, h, code, pattern));
};
const Reference kOneCallReference = [](Bytes& dst, const Bytes& src, uint32_t w, uint32_t h, uint32_t,
                                       uint32_t pattern) { zlvref::RefRaw16FirstByteToBgr8(dst, src, w, h, pattern); };

size_t DestinationBytes(uint32_t code, uint32_t width, uint32_t height)
{
    return static_cast<size_t>(width) * height * zlvref::Raw16OutputBytesPerPixel(code);
}

// Random words and a random destination (so fourth channels carry old bytes) on guarded buffers, the
// source read-only, for every code, pattern, size, thread count and placement; the first failure of
// each code and pattern is reported. One source per size and one destination per size and code serve
// every pattern.
void ExpectMatchesReference(const Call& call, const Reference& reference, const std::vector<uint32_t>& codes,
                            const std::vector<Size>& sizes, uint32_t seed)
{
    std::vector<Bytes> sources;
    for (const Size& size : sizes) sources.push_back(RandomBytes(2 * size_t(size.width) * size.height, ++seed));
    for (uint32_t code : codes) {
        bool failed[5] = {};
        for (size_t i = 0; i < sizes.size(); ++i) {
            const Size& size = sizes[i];
            const Bytes& src = sources[i];
            const size_t pixels = size_t(size.width) * size.height;
            const Bytes prefill = RandomBytes(DestinationBytes(code, size.width, size.height), ++seed);
            for (size_t p = 0; p < 5; ++p) {
                const uint32_t pattern = kPatterns[p];
                Bytes expected = prefill;
                reference(expected, src, size.width, size.height, code, pattern);
                for (int threads : kThreadCounts) {
                    for (const Placement& placement : kPlacements) {
                        if (failed[p]) break;
                        if (!WorthRunning(pixels, threads, placement)) continue;
                        ScopedThreadCount scoped(threads);
                        const GuardedRun run = RunGuarded(
                            src, prefill, placement,
                            [&](uint8_t* d, const uint8_t* s) { return call(d, s, size.width, size.height, code, pattern); },
                            SourcePages::ReadOnly);
                        const auto same =
                            SameBytes(expected, run.dst(), size.width * zlvref::Raw16OutputBytesPerPixel(code));
                        if (run.status != 0 || !same || !run.canariesIntact) {
                            failed[p] = true;
                            ADD_FAILURE() << "code " << code << ", pattern " << pattern << ", " << size.width << "x"
                                          << size.height << ", " << threads << " threads, " << placement.name
                                          << ": status " << run.status << ", canary "
                                          << (run.canariesIntact ? "intact" : "overwritten") << ", " << same.message();
                        }
                    }
                }
            }
        }
    }
}

const std::vector<uint32_t> kAllServed(std::begin(kServedCodes), std::end(kServedCodes));

TEST(Raw16Demosaic2x2, MatchesReferenceOnEveryCodePatternSizeAndThreadCount)
{
    ExpectMatchesReference(kTransform, kTransformReference, kAllServed, kSizes, 5000);
}

TEST(Raw16Demosaic2x2, TwinExportGivesTheSameBytes)
{
    ExpectMatchesReference(kTwin, kTransformReference, kAllServed, kFewSizes, 7000);
}

TEST(Raw16OneCall, MatchesFirstByteReference)
{
    ExpectMatchesReference(kOneCall, kOneCallReference, {OutputBgr8}, kSizes, 9000);
}

struct Refusal {
    bool nullDst, nullSrc;
    uint32_t width, height, code, pattern;
    int32_t expected;
};

std::string Describe(const Refusal& c)
{
    return std::string("dst ") + (c.nullDst ? "null" : "set") + ", src " + (c.nullSrc ? "null" : "set") + ", " +
           std::to_string(c.width) + "x" + std::to_string(c.height) + ", code " + std::to_string(c.code) +
           ", pattern " + std::to_string(c.pattern);
}

// Each refusal returns its status with the destination byte-identical and its canaries intact.
void ExpectRefusals(const char* what, const Call& call, const std::vector<Refusal>& cases)
{
    const Bytes src = RandomBytes(2 * 64, 3);
    const Bytes prefill = RandomBytes(8 * 64, 4);
    for (const Refusal& c : cases) {
        const GuardedRun run = RunGuarded(src, prefill, kPlacements[0], [&](uint8_t* d, uint8_t* s) {
            return call(c.nullDst ? nullptr : d, c.nullSrc ? nullptr : s, c.width, c.height, c.code, c.pattern);
        });
        const std::string where = std::string(what) + ": " + Describe(c);
        EXPECT_EQ(run.status, c.expected) << where;
        EXPECT_TRUE(SameBytes(prefill, run.dst())) << where;
        EXPECT_TRUE(run.canariesIntact) << where;
        EXPECT_TRUE(run.src == src) << where << ": source written";
    }
}

// Buffers, sizes and the pattern give -7 before the code is looked at; every code outside the twelve
// gives -17, but -7 when the pattern is bad too.
std::vector<Refusal> TransformRefusals()
{
    const int32_t bad = ZlvErrorBadParameter, none = ZlvErrorNotImplemented;
    std::vector<Refusal> cases = {
        {true, false, 4, 4, 1, 0, bad},      {false, true, 4, 4, 1, 0, bad},      {true, true, 4, 4, 1, 0, bad},
        {false, false, 0, 4, 1, 0, bad},     {false, false, 4, 0, 1, 0, bad},     {false, false, 0, 0, 1, 0, bad},
        {false, false, 3, 4, 1, 0, bad},     {false, false, 4, 3, 1, 0, bad},     {false, false, 1, 4, 1, 0, bad},
        {false, false, 4, 1, 1, 0, bad},     {false, false, 4, 4, 1, 4, bad},     {false, false, 4, 4, 1, 255, bad},
        {false, false, 4, 4, 1, 0xFFFFFFFEu, bad},
        {false, false, 3, 4, 6, 0, bad},     {true, false, 4, 4, 31, 0, bad},     {false, false, 4, 0, 9999, 0, bad},
    };
    std::vector<uint32_t> unserved = {6, 31, 32, 255, 0xFFFFFFFFu};
    for (uint32_t code = 11; code <= 29; ++code)
        if (code != 23) unserved.push_back(code);
    uint32_t i = 0;
    for (uint32_t code : unserved) {
        cases.push_back({false, false, 4, 4, code, kPatterns[i++ % 5], none});
        cases.push_back({false, false, 4, 4, code, 4, bad});
    }
    return cases;
}

TEST(Raw16Demosaic2x2, RefusalsLeaveTheDestinationAlone)
{
    const std::vector<Refusal> cases = TransformRefusals();
    ExpectRefusals("ZlvRaw16ImageTransform", kTransform, cases);
    ExpectRefusals("ZlvRaw16ImageTransform_CC", kTwin, cases);
}

TEST(Raw16OneCall, RefusalsLeaveTheDestinationAlone)
{
    const int32_t bad = ZlvErrorBadParameter;
    ExpectRefusals("ZlvRaw16ToBGR", kOneCall,
                   {{true, false, 4, 4, 1, 0, bad},
                    {false, true, 4, 4, 1, 0, bad},
                    {false, false, 3, 4, 1, 0, bad},
                    {false, false, 4, 1, 1, 0, bad},
                    {false, false, 4, 0, 1, 0, bad},
                    {false, false, 0, 4, 1, 0, bad},
                    {false, false, 0, 0, 1, 0, bad},
                    {false, false, 4, 4, 1, 4, bad},
                    {false, false, 4, 4, 1, 0xFFFFFFFEu, bad}});
}

// Hand-worked images, written as the first row's computed pixels (0 to width - 2); the last column
// repeats the last of them and the last row repeats the first. The destination starts filled with
// 0x5A, which every fourth channel keeps.
TEST(Raw16Demosaic2x2, WorkedImages)
{
    const uint8_t M = 0x5A;
    enum Via { Transform, OneCall };
    struct Case {
        const char* what;
        Via via;
        uint32_t width, code, pattern;
        std::vector<uint16_t> words;  // two rows
        Bytes pixels;
    };
    const std::vector<uint16_t> white(4, 0xFFFF);
    // Red 0x1234, greens 0x01FF and 0x0001, blue 0xABCD (RGGB): G = 0x0100.
    const std::vector<uint16_t> mixed = {0x1234, 0x01FF, 0x0001, 0xABCD};
    const std::vector<uint16_t> corners = {0x1000, 0x2000, 0x3000, 0x4000};
    const Case cases[] = {
        {"white Mono8", Transform, 2, OutputMono8, 0, white, {255}},
        {"white Mono8 BT.709", Transform, 2, OutputMono8Bt709, 1, white, {255}},
        {"white Mono16", Transform, 2, OutputMono16, 2, white, {0xFF, 0xFF}},
        {"white Mono16 BT.709: (256 x 65535 + 128) >> 8", Transform, 2, OutputMono16Bt709, 3, white, {0xFF, 0xFF}},
        {"white BGR8", Transform, 2, OutputBgr8, 0, white, {255, 255, 255}},
        {"white RGBA8", Transform, 2, OutputRgba8, 0, white, {255, 255, 255, M}},
        {"white RGB16", Transform, 2, OutputRgb16, 0, white, Bytes(6, 0xFF)},
        {"white BGRA16", Transform, 2, OutputBgra16, 0xFFFFFFFFu, white, {255, 255, 255, 255, 255, 255, M, M}},
        // The 8-bit green is the sum of the greens >> 9, not the mean of their high bytes.
        {"BGR8 green from the sum", Transform, 2, OutputBgr8, 0, mixed, {0xAB, 0x01, 0x12}},
        {"BGRA8 green from the sum", Transform, 2, OutputBgra8, 0, mixed, {0xAB, 0x01, 0x12, M}},
        {"RGB8 green from the sum", Transform, 2, OutputRgb8, 0, mixed, {0x12, 0x01, 0xAB}},
        {"Mono8", Transform, 2, OutputMono8, 0, mixed, {25}},
        {"Mono8 BT.709", Transform, 2, OutputMono8Bt709, 0, mixed, {16}},
        {"Mono16", Transform, 2, OutputMono16, 0, mixed, {0x85, 0x19}},
        {"Mono16 BT.709", Transform, 2, OutputMono16Bt709, 0, mixed, {0xA3, 0x10}},
        {"BGR16", Transform, 2, OutputBgr16, 0, mixed, {0xCD, 0xAB, 0x00, 0x01, 0x34, 0x12}},
        {"RGBA16", Transform, 2, OutputRgba16, 0, mixed, {0x34, 0x12, 0x00, 0x01, 0xCD, 0xAB, M, M}},
        // The one-call form reads the low byte (first in memory): 0xCD, (0xFF + 0x01) >> 1, 0x34.
        {"one call reads the first byte", OneCall, 2, OutputBgr8, 0, mixed, {0xCD, 0x80, 0x34}},
        // BT.709 rounds by 128 before the shift by 16: 0x80FF gives 128, where 32768 would give 129.
        {"Mono8 BT.709 rounding", Transform, 2, OutputMono8Bt709, 0, std::vector<uint16_t>(4, 0x80FF), {128}},
        {"Mono16 BT.709 rounding", Transform, 2, OutputMono16Bt709, 0, std::vector<uint16_t>(4, 0x80FF), {0xFF, 0x80}},
        // Greens 0 and 7 average to 3 before weighting: 450 >> 8 = 1 (3.5 would give 2).
        {"green truncated before the weights", Transform, 2, OutputMono16, 0, {0, 0, 7, 0}, {1, 0}},
        // Window top-left 0x1000, top-right 0x2000, bottom-left 0x3000, bottom-right 0x4000.
        {"RGGB", Transform, 2, OutputBgr16, 0, corners, {0x00, 0x40, 0x00, 0x28, 0x00, 0x10}},
        {"GBRG: red at odd rows, even columns", Transform, 2, OutputBgr16, 1, corners,
         {0x00, 0x20, 0x00, 0x28, 0x00, 0x30}},
        {"GRBG: red at even rows, odd columns", Transform, 2, OutputBgr16, 2, corners,
         {0x00, 0x30, 0x00, 0x28, 0x00, 0x20}},
        {"BGGR", Transform, 2, OutputBgr16, 3, corners, {0x00, 0x10, 0x00, 0x28, 0x00, 0x40}},
        {"all ones acts as BGGR", Transform, 2, OutputBgr16, 0xFFFFFFFFu, corners,
         {0x00, 0x10, 0x00, 0x28, 0x00, 0x40}},
        {"one call, GBRG", OneCall, 2, OutputBgr8, 1, {0x0110, 0x0120, 0x0130, 0x0140}, {0x20, 0x28, 0x30}},
        // 4x2: an odd column takes its red from the column to its right.
        {"RGGB 4x2", Transform, 4, OutputRgb16, 0, {10, 20, 30, 40, 50, 60, 70, 80},
         {10, 0, 35, 0, 60, 0, 30, 0, 45, 0, 60, 0, 30, 0, 55, 0, 80, 0}},
        {"GBRG 4x2", Transform, 4, OutputRgb16, 1, {10, 20, 30, 40, 50, 60, 70, 80},
         {50, 0, 35, 0, 20, 0, 70, 0, 45, 0, 20, 0, 70, 0, 55, 0, 40, 0}},
    };
    for (const Case& c : cases) {
        const size_t bpp = zlvref::Raw16OutputBytesPerPixel(c.code);
        ASSERT_EQ(c.pixels.size(), (c.width - 1) * bpp) << c.what;
        Bytes row = c.pixels;
        row.insert(row.end(), c.pixels.end() - bpp, c.pixels.end());
        Bytes expected = row;
        expected.insert(expected.end(), row.begin(), row.end());
        Bytes src;
        for (uint16_t w : c.words) {
            src.push_back(static_cast<uint8_t>(w & 0xFF));
            src.push_back(static_cast<uint8_t>(w >> 8));
        }
        Bytes dst(expected.size(), M);
        const int32_t status = c.via == Transform
                                   ? ZlvRaw16ImageTransform(dst.data(), src.data(), c.width, 2, c.code, c.pattern)
                                   : ZlvRaw16ToBGR(dst.data(), src.data(), c.width, 2, c.pattern);
        EXPECT_EQ(status, ZlvErrorSuccess) << c.what;
        EXPECT_TRUE(SameBytes(expected, dst, row.size())) << c.what;
    }
}

// A Bayer source of 16 bits per pixel for ZlvImageTransform, and the direct call it should equal.
ZlvImageRecord BayerRecord(void* data, uint32_t width, uint32_t height, uint32_t bitsUsed, uint32_t alignment,
                           uint32_t endianness, uint32_t pattern)
{
    PixelDesc desc{16, bitsUsed, ZlvPixelLayoutRaw};
    desc.alignment = alignment;
    desc.endianness = endianness;
    ZlvImageRecord r = ImageRecord(data, width, height, desc);
    r.ImageInfo.PixelInfo.BayerPattern = pattern;
    return r;
}

GuardedRun RunRoute(const Bytes& src, const Bytes& prefill, uint32_t width, uint32_t height, uint32_t code,
                    uint32_t bitsUsed, uint32_t alignment, uint32_t endianness, uint32_t pattern,
                    const ZlvTransformOption* options, uint32_t optionCount)
{
    const GuardedRun run = RunGuarded(src, prefill, kPlacements[0], [&](uint8_t* out, uint8_t* in) {
        const ZlvImageRecord s = BayerRecord(in, width, height, bitsUsed, alignment, endianness, pattern);
        ZlvImageRecord d = ImageRecord(out, width, height, DestinationFor(code));
        return ZlvImageTransform(&s, &d, options, optionCount);
    });
    EXPECT_TRUE(run.sourceIntact) << "source written";
    return run;
}

// 16 bits used, little-endian, any code but 9: the route gives the plain transform's status and bytes
// (-17 and nothing written for the codes it does not serve), whatever the alignment and a debayer
// option say.
TEST(Raw16Route, GivesThePlainTransformsResult)
{
    const uint32_t width = 34, height = 6;
    ZlvTransformOption mode3x3, mode7;
    ASSERT_EQ(ZlvSetDebayerMode(ZlvDebayerMode3x3, &mode3x3), ZlvErrorSuccess);
    ASSERT_EQ(ZlvSetDebayerMode(7, &mode7), ZlvErrorSuccess);
    struct Extra {
        uint32_t alignment;
        const ZlvTransformOption* option;
        const char* what;
    };
    const Extra extras[] = {{1, nullptr, "no option"}, {0, nullptr, "alignment 0"}, {1, &mode3x3, "3x3 option"},
                            {1, &mode7, "debayer mode 7"}};
    uint32_t seed = 300;
    for (uint32_t code = 0; code <= 30; ++code) {
        if (code == OutputBgr16) continue;
        const bool served = zlvref::Raw16OutputBytesPerPixel(code) != 0;
        for (uint32_t pattern : kPatterns) {
            for (const Extra& extra : extras) {
                const std::string where = std::string(extra.what) + ", code " + std::to_string(code) +
                                          ", pattern " + std::to_string(pattern);
                const Bytes src = RandomBytes(2 * width * height, ++seed);
                const Bytes prefill = RandomBytes(zlvref::DestinationBytes(code, width * height), ++seed);
                const GuardedRun routed = RunRoute(src, prefill, width, height, code, 16, extra.alignment, 0, pattern,
                                               extra.option, extra.option ? 1 : 0);
                Bytes direct = prefill;
                const int32_t status = ZlvRaw16ImageTransform(direct.data(), src.data(), width, height, code, pattern);
                ASSERT_EQ(status, served ? ZlvErrorSuccess : ZlvErrorNotImplemented) << where;
                EXPECT_EQ(routed.status, status) << where;
                EXPECT_TRUE(routed.canariesIntact) << where;
                EXPECT_TRUE(SameBytes(direct, routed.dst())) << where;
            }
        }
    }
}

// Code 9, another bit count and the other byte order go to the container transform instead, with the
// source record's alignment, bit count, byte order and pattern.
TEST(Raw16Route, OtherCasesGoToTheContainerTransform)
{
    struct Case {
        uint32_t code, bitsUsed, alignment, endianness, pattern;
        const char* what;
    };
    const Case cases[] = {
        {OutputBgr16, 16, 1, 0, 0, "BGR16 destination"},
        {OutputBgr16, 16, 0, 0, 2, "BGR16 destination, alignment 0"},
        {OutputBgr8, 12, 1, 0, 1, "12 bits used"},
        {OutputMono8, 12, 0, 0, 3, "12 bits used, high end"},
        {OutputBgr8, 16, 1, 1, 0, "big-endian"},
        {OutputRgb16, 16, 1, 1, 0xFFFFFFFFu, "big-endian, RGB16"},
        {OutputMono16, 10, 1, 1, 2, "10 bits used, big-endian"},
    };
    const uint32_t width = 34, height = 6;
    uint32_t seed = 40;
    for (const Case& c : cases) {
        const Bytes src = RandomBytes(2 * width * height, ++seed);
        const Bytes prefill = RandomBytes(zlvref::DestinationBytes(c.code, width * height), ++seed);
        const GuardedRun routed = RunRoute(src, prefill, width, height, c.code, c.bitsUsed, c.alignment, c.endianness,
                                       c.pattern, nullptr, 0);
        Bytes direct = prefill;
        const Container16Params params{0, c.alignment, c.bitsUsed, c.endianness, c.pattern};
        const int32_t status = ZlvRaw16ImageTransformEx(direct.data(), src.data(), width, height, c.code, &params);
        EXPECT_EQ(routed.status, status) << c.what;
        EXPECT_TRUE(SameBytes(direct, routed.dst())) << c.what;
        EXPECT_TRUE(routed.canariesIntact) << c.what;
    }
}

}  // namespace
