// The 2x2 demosaic of 8-bit Bayer data against its per-pixel reference, with its refusals, its worked
// numbers and the border rules checked on their own.
#include <gtest/gtest.h>
#include <zlv/zlv.h>

#include <algorithm>
#include <string>
#include <vector>

#include "reference/bayer_reference.h"
#include "support/guarded_buffer.h"
#include "support/kernel_harness.h"

namespace {

using namespace zlvtest;
using zlvref::Bytes;

const uint32_t kPatterns[] = {0, 1, 2, 3, 0xFFFFFFFFu};

struct Size {
    uint32_t width, height;
};

// Widths that are no multiple of the usual vector widths, from the smallest image up; heights that
// spread unevenly over 7 threads; and one image large enough that no size threshold keeps it on one
// thread.
const Size kSizes[] = {{2, 2},   {2, 16},  {4, 4},    {6, 8},    {18, 30}, {34, 4},
                       {66, 10}, {130, 6}, {322, 12}, {1030, 4}, {642, 110}};

size_t DestinationBytes(uint32_t code, uint32_t width, uint32_t height)
{
    return static_cast<size_t>(width) * height * zlvref::OutputBytesPerPixel(code);
}

TEST(Raw8Demosaic2x2, MatchesReferenceOnEveryCodePatternSizeAndThreadCount)
{
    uint32_t seed = 1000;
    for (uint32_t code = 0; code <= 8; ++code) {
        for (uint32_t pattern : kPatterns) {
            bool failed = false;
            for (const Size& size : kSizes) {
                for (int threads : kThreadCounts) {
                    for (const Placement& placement : kPlacements) {
                        if (failed) break;
                        if (!WorthRunning(size_t(size.width) * size.height, threads, placement)) continue;
                        const Bytes src = RandomBytes(static_cast<size_t>(size.width) * size.height, ++seed);
                        const Bytes prefill = RandomBytes(DestinationBytes(code, size.width, size.height), ++seed);
                        Bytes expected = prefill;
                        ASSERT_TRUE(zlvref::RefRaw8Demosaic2x2(expected, src, size.width, size.height, code, pattern));

                        ScopedThreadCount scoped(threads);
                        const GuardedRun run =
                            RunGuarded(src, prefill, placement, [&](uint8_t* d, const uint8_t* s) {
                                return ZlvRaw8ImageTransform(d, s, size.width, size.height, code, pattern);
                            });
                        const auto same =
                            SameBytes(expected, run.dst(), size.width * zlvref::OutputBytesPerPixel(code));
                        if (run.status != 0 || !same || !run.canariesIntact) {
                            failed = true;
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

// Images of 0 and 255 alone reach the ends of every weighted sum, where a vector lane would saturate or
// wrap first; widths whose vector steps end exactly, a pair short and a pair over.
TEST(Raw8Demosaic2x2, ExtremeSamplesMatchTheReference)
{
    struct Fill {
        const char* what;
        uint8_t (*at)(uint32_t x, uint32_t y, uint32_t seed);
    };
    const Fill fills[] = {
        {"0 or 255 at random", [](uint32_t x, uint32_t y, uint32_t seed) -> uint8_t {
             return ((x * 2654435761u) ^ (y * 40503u) ^ seed) >> 7 & 1 ? 255 : 0;
         }},
        {"even rows 255", [](uint32_t, uint32_t y, uint32_t) -> uint8_t { return y % 2 ? 0 : 255; }},
        {"even columns 255", [](uint32_t x, uint32_t, uint32_t) -> uint8_t { return x % 2 ? 0 : 255; }},
        {"one site of four 255", [](uint32_t x, uint32_t y, uint32_t) -> uint8_t { return x % 2 || y % 2 ? 0 : 255; }},
        {"three sites of four 255", [](uint32_t x, uint32_t y, uint32_t) -> uint8_t { return x % 2 && y % 2 ? 0 : 255; }},
    };
    const uint32_t height = 4;
    for (const Fill& fill : fills) {
        for (uint32_t width : {34u, 36u, 64u, 98u, 100u}) {
            Bytes src(static_cast<size_t>(width) * height);
            for (uint32_t y = 0; y < height; ++y)
                for (uint32_t x = 0; x < width; ++x) src[y * width + x] = fill.at(x, y, width);
            for (uint32_t code = 0; code <= 8; ++code) {
                for (uint32_t pattern : kPatterns) {
                    const Bytes prefill = RandomBytes(DestinationBytes(code, width, height), code + 7 * pattern);
                    Bytes expected = prefill, got = prefill;
                    ASSERT_TRUE(zlvref::RefRaw8Demosaic2x2(expected, src, width, height, code, pattern));
                    ASSERT_EQ(ZlvRaw8ImageTransform(got.data(), src.data(), width, height, code, pattern),
                              ZlvErrorSuccess);
                    EXPECT_TRUE(SameBytes(expected, got, width * zlvref::OutputBytesPerPixel(code)))
                        << fill.what << ", " << width << " wide, code " << code << ", pattern " << pattern;
                }
            }
        }
    }
}

// YUV 4:2:2 of every triple of first colour, green and second colour, with red first and with blue first
// (patterns 0 and 3 put the first colour in row 0). Row 0 holds a triple's first colour at an even column
// and its green at the odd one after it, row 1 the green at the even column and the second colour at the
// odd one: the window at the even column sees the triple itself (its green the floor mean of two equal
// samples), the window at the odd column the next triple's first colour with the same green and second
// colour. The triples run with the first colour fastest, so that both pixels of the pairs meet them all.
TEST(Raw8Demosaic2x2, YuvOfEverySampleTripleMatchesTheReference)
{
    const uint32_t pairs = 1u << 18, chunks = (1u << 24) / pairs, width = 2 * pairs + 2, height = 2;
    Bytes src(static_cast<size_t>(width) * height);
    Bytes expected(DestinationBytes(OutputYuv422, width, height)), got(expected.size());
    for (uint32_t pattern : {0u, 3u}) {
        for (uint32_t chunk = 0; chunk < chunks; ++chunk) {
            for (uint32_t j = 0; j < pairs; ++j) {
                const uint32_t triple = chunk * pairs + j;  // first colour, green, second colour from bit 0
                const uint8_t first = triple & 255, green = (triple >> 8) & 255, second = triple >> 16;
                src[2 * j] = first;
                src[2 * j + 1] = green;
                src[width + 2 * j] = green;
                src[width + 2 * j + 1] = second;
            }
            ASSERT_TRUE(zlvref::RefRaw8Demosaic2x2(expected, src, width, height, OutputYuv422, pattern));
            ASSERT_EQ(ZlvRaw8ImageTransform(got.data(), src.data(), width, height, OutputYuv422, pattern),
                      ZlvErrorSuccess);
            ASSERT_TRUE(SameBytes(expected, got, width * 2)) << "pattern " << pattern << ", triples from "
                                                             << chunk * pairs;
        }
    }
}

// Every refusal: -7 for buffers, sizes and patterns, before -17 for the output code; nothing written.
TEST(Raw8Demosaic2x2, RefusalsLeaveTheDestinationAlone)
{
    struct Case {
        bool nullDst, nullSrc;
        uint32_t width, height, code, pattern;
        ZlvErrorType expected;
    };
    const Case cases[] = {
        {true, false, 4, 4, 1, 0, ZlvErrorBadParameter},
        {false, true, 4, 4, 1, 0, ZlvErrorBadParameter},
        {false, false, 0, 4, 1, 0, ZlvErrorBadParameter},
        {false, false, 4, 0, 1, 0, ZlvErrorBadParameter},
        {false, false, 3, 4, 1, 0, ZlvErrorBadParameter},
        {false, false, 4, 3, 1, 0, ZlvErrorBadParameter},
        {false, false, 1, 4, 1, 0, ZlvErrorBadParameter},
        {false, false, 4, 1, 1, 0, ZlvErrorBadParameter},
        {false, false, 4, 4, 1, 4, ZlvErrorBadParameter},
        {false, false, 4, 4, 1, 255, ZlvErrorBadParameter},
        {false, false, 4, 4, 1, 0xFFFFFFFEu, ZlvErrorBadParameter},
        {false, false, 4, 4, 9, 4, ZlvErrorBadParameter},
        {false, false, 3, 4, 9, 0, ZlvErrorBadParameter},
        {true, false, 4, 4, 9, 0, ZlvErrorBadParameter},
        {false, false, 4, 4, 9, 0, ZlvErrorNotImplemented},
        {false, false, 4, 4, 30, 3, ZlvErrorNotImplemented},
        {false, false, 4, 4, 31, 0xFFFFFFFFu, ZlvErrorNotImplemented},
        {false, false, 4, 4, 0xFFFFFFFFu, 1, ZlvErrorNotImplemented},
    };
    for (const Case& c : cases) {
        const Bytes src = RandomBytes(64, 3);
        const Bytes prefill = RandomBytes(256, 4);
        const GuardedRun run = RunGuarded(src, prefill, kPlacements[0], [&](uint8_t* d, uint8_t* s) {
            return ZlvRaw8ImageTransform(c.nullDst ? nullptr : d, c.nullSrc ? nullptr : s, c.width, c.height, c.code,
                                         c.pattern);
        });
        const std::string where = std::string("dst ") + (c.nullDst ? "null" : "set") + ", src " +
                                  (c.nullSrc ? "null" : "set") + ", " + std::to_string(c.width) + "x" +
                                  std::to_string(c.height) + ", code " + std::to_string(c.code) + ", pattern " +
                                  std::to_string(c.pattern);
        EXPECT_EQ(run.status, c.expected) << where;
        EXPECT_TRUE(SameBytes(prefill, run.dst())) << where;
        EXPECT_TRUE(run.canariesIntact) << where;
    }
}

// Hand-worked images: the pattern exchange, the roles of odd columns, the last column, the YUV store rule.
TEST(Raw8Demosaic2x2, WorkedImages)
{
    struct Case {
        const char* what;
        uint32_t width, height, code, pattern;
        Bytes src;
        Bytes firstRow;  // the second (last) row repeats it
    };
    const Case cases[] = {
        // One window (top-left 10, top-right 20, bottom-left 30, bottom-right 40): four equal pixels.
        {"RGGB", 2, 2, OutputBgr8, 0, {10, 20, 30, 40}, {40, 25, 10, 40, 25, 10}},
        {"GBRG: red at odd rows, even columns", 2, 2, OutputBgr8, 1, {10, 20, 30, 40}, {20, 25, 30, 20, 25, 30}},
        {"GRBG: red at even rows, odd columns", 2, 2, OutputBgr8, 2, {10, 20, 30, 40}, {30, 25, 20, 30, 25, 20}},
        {"BGGR", 2, 2, OutputBgr8, 3, {10, 20, 30, 40}, {10, 25, 40, 10, 25, 40}},
        {"all ones acts as BGGR", 2, 2, OutputRgb8, 0xFFFFFFFFu, {10, 20, 30, 40}, {40, 25, 10, 40, 25, 10}},
        // 4x2: an odd column takes red from the column to its right; the last column repeats column 2.
        {"RGGB 4x2", 4, 2, OutputBgr8, 0, {10, 20, 30, 40, 50, 60, 70, 80},
         {60, 35, 10, 60, 45, 30, 80, 55, 30, 80, 55, 30}},
        {"GBRG 4x2", 4, 2, OutputBgr8, 1, {10, 20, 30, 40, 50, 60, 70, 80},
         {20, 35, 50, 20, 45, 70, 40, 55, 70, 40, 55, 70}},
        // Mono16 holds the 8-bit luma, unscaled, in a little-endian word.
        {"Mono16 of white", 2, 2, OutputMono16, 0, {255, 255, 255, 255}, {0xFF, 0x00, 0xFF, 0x00}},
        {"Mono16 BT.709 of white", 2, 2, OutputMono16Bt709, 2, {255, 255, 255, 255}, {0xFF, 0x00, 0xFF, 0x00}},
        {"Mono8 of white", 2, 2, OutputMono8, 1, {255, 255, 255, 255}, {255, 255}},
        {"Mono8 BT.709 of white", 2, 2, OutputMono8Bt709, 3, {255, 255, 255, 255}, {255, 255}},
        {"Mono8 of red", 2, 2, OutputMono8, 0, {255, 0, 0, 0}, {76, 76}},
        {"Mono8 BT.709 of red", 2, 2, OutputMono8Bt709, 0, {255, 0, 0, 0}, {54, 54}},
        {"YUV of white", 2, 2, OutputYuv422, 0, {255, 255, 255, 255}, {128, 235, 128, 235}},
        {"YUV of 128", 4, 2, OutputYuv422, 3, Bytes(8, 128), {128, 126, 128, 126, 128, 126, 128, 126}},
        // Pixel 0 is black, pixels 1 to 3 pure red (Y 82, Cb -38 rounded down, Cr 112): the first group
        // averages its chroma, the last group is one window twice.
        {"YUV chroma mean", 4, 2, OutputYuv422, 0, {0, 0, 255, 0, 0, 0, 0, 0}, {109, 16, 184, 82, 90, 82, 240, 82}},
    };
    for (const Case& c : cases) {
        Bytes expected = c.firstRow;
        expected.insert(expected.end(), c.firstRow.begin(), c.firstRow.end());
        Bytes dst(expected.size(), 0xEE);
        EXPECT_EQ(ZlvRaw8ImageTransform(dst.data(), c.src.data(), c.width, c.height, c.code, c.pattern), ZlvErrorSuccess)
            << c.what;
        EXPECT_TRUE(SameBytes(expected, dst, expected.size() / 2)) << c.what;
    }
}

// Four-byte outputs never write the fourth byte; the last row takes the row above whole, fourth bytes too.
TEST(Raw8Demosaic2x2, FourthByteKeptAndLastRowCopiedWhole)
{
    const uint32_t width = 34, height = 6;
    const Bytes src(static_cast<size_t>(width) * height, 255);
    const size_t rowBytes = width * 4;
    for (uint32_t code : {OutputBgra8, OutputRgba8}) {
        // Rows 0 to height - 2 carry the marker 0x5A, the last row another one.
        Bytes dst(rowBytes * height, 0x5A);
        std::fill(dst.end() - rowBytes, dst.end(), 0xC3);
        ASSERT_EQ(ZlvRaw8ImageTransform(dst.data(), src.data(), width, height, code, 0), ZlvErrorSuccess);
        Bytes expected(rowBytes * height, 255);
        for (size_t i = 3; i < expected.size(); i += 4) expected[i] = 0x5A;
        EXPECT_TRUE(SameBytes(expected, dst, rowBytes)) << "code " << code;
    }
}

// The border rules on the library's own output: the last column equals the one before it and the last
// row the row above, byte for byte; in YUV 4:2:2 the last group of a row holds one luma twice.
TEST(Raw8Demosaic2x2, LastColumnAndLastRowRepeatTheirNeighbours)
{
    const uint32_t width = 66, height = 10;
    const Bytes src = RandomBytes(static_cast<size_t>(width) * height, 21);
    for (uint32_t code = 0; code <= 8; ++code) {
        for (uint32_t pattern : kPatterns) {
            const size_t bpp = zlvref::OutputBytesPerPixel(code);
            const size_t rowBytes = width * bpp;
            Bytes dst(rowBytes * height, 0);
            ASSERT_EQ(ZlvRaw8ImageTransform(dst.data(), src.data(), width, height, code, pattern), ZlvErrorSuccess);
            const std::string where = "code " + std::to_string(code) + ", pattern " + std::to_string(pattern);
            EXPECT_TRUE(std::equal(dst.end() - rowBytes, dst.end(), dst.end() - 2 * rowBytes)) << where;
            for (uint32_t y = 0; y < height; ++y) {
                const uint8_t* row = &dst[y * rowBytes];
                if (code == OutputYuv422) {
                    EXPECT_EQ(row[rowBytes - 1], row[rowBytes - 3]) << where << ", row " << y;
                } else {
                    EXPECT_TRUE(std::equal(row + rowBytes - bpp, row + rowBytes, row + rowBytes - 2 * bpp))
                        << where << ", row " << y;
                }
            }
        }
    }
}

// The all-ones pattern gives BGGR's bytes.
TEST(Raw8Demosaic2x2, AllOnesPatternIsBggr)
{
    const uint32_t width = 18, height = 6;
    const Bytes src = RandomBytes(static_cast<size_t>(width) * height, 31);
    auto convert = [&](uint32_t pattern) {
        Bytes dst(static_cast<size_t>(width) * height * 3, 0);
        EXPECT_EQ(ZlvRaw8ImageTransform(dst.data(), src.data(), width, height, OutputRgb8, pattern), ZlvErrorSuccess);
        return dst;
    };
    EXPECT_TRUE(SameBytes(convert(3), convert(0xFFFFFFFFu)));
}

}  // namespace
