// The scan-line resampler: its worked numbers, the plain reference on random lines of every element
// size and mode (strides with gaps, negative strides, buffers against guard pages), the refusals and
// their order, ratios out of range, and line offsets beyond 32 bits.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>
#include <zlv/zlv.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "reference/resample_reference.h"
#include "support/guarded_buffer.h"
#include "support/kernel_harness.h"

namespace {

using namespace zlvtest;
using Bytes = std::vector<uint8_t>;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Where the lines of a block lie relative to the pointer passed for line 0, in bytes.
struct LineSpan {
    int64_t lowest;  // offset of the lowest byte touched (0 or below)
    size_t bytes;    // bytes from the lowest to one past the highest
};
LineSpan SpanOf(int32_t count, int32_t stride, int32_t lines, uint32_t bytesPerElement)
{
    if (lines <= 0 || count <= 0) return {0, 0};
    const int64_t last = int64_t(lines - 1) * stride;
    const int64_t low = last < 0 ? last : 0;
    const int64_t high = (last > 0 ? last : 0) + count;
    return {low * int64_t(bytesPerElement), size_t(high - low) * bytesPerElement};
}

struct Block {
    int32_t dstCount, dstStride, srcCount, srcStride, lines;
    uint32_t bytesPerElement, mode;
    float num, den;
};

std::string Describe(const Block& b)
{
    std::ostringstream os;
    os << "mode " << b.mode << ", " << b.bytesPerElement << "-byte elements, src " << b.srcCount << "/stride "
       << b.srcStride << ", dst " << b.dstCount << "/stride " << b.dstStride << ", lines " << b.lines << ", ratio "
       << b.num << "/" << b.den;
    return os.str();
}

struct GuardedResample {
    int32_t status;
    Bytes prefill;  // the destination span before the call
    Bytes after;    // and after it
    Bytes source;
    bool canaryIntact;
};

// Runs the resampler on a source and a canary-guarded destination that span exactly the block's lines.
GuardedResample RunResample(const Block& b, const Placement& placement, uint32_t seed)
{
    const LineSpan srcSpan = SpanOf(b.srcCount, b.srcStride, b.lines, b.bytesPerElement);
    const LineSpan dstSpan = SpanOf(b.dstCount, b.dstStride, b.lines, b.bytesPerElement);
    GuardedResample run;
    run.source = RandomBytes(srcSpan.bytes, seed);
    run.prefill = RandomBytes(dstSpan.bytes, seed ^ 0x5A5A5A5Au);
    const GuardedRun guarded = zlvtest::RunGuarded(run.source, run.prefill, placement, [&](uint8_t* d, uint8_t* s) {
        return ZlvResampleScanlinesEx(d - dstSpan.lowest, s - srcSpan.lowest, b.dstCount, b.dstStride, b.srcCount,
                                      b.srcStride, b.lines, b.bytesPerElement, b.mode, b.num, b.den);
    });
    run.status = int32_t(guarded.status);
    run.after = guarded.dst();
    run.canaryIntact = guarded.canariesIntact;
    return run;
}

Bytes Expected(const Block& b, const GuardedResample& run)
{
    const LineSpan srcSpan = SpanOf(b.srcCount, b.srcStride, b.lines, b.bytesPerElement);
    const LineSpan dstSpan = SpanOf(b.dstCount, b.dstStride, b.lines, b.bytesPerElement);
    Bytes expected = run.prefill;
    zlvref::RefResampleLines(expected.data() - dstSpan.lowest, run.source.data() - srcSpan.lowest, b.dstCount,
                             b.dstStride, b.srcCount, b.srcStride, b.lines, b.bytesPerElement, b.mode, b.num,
                             b.den);
    return expected;
}

// ---------------------------------------------------------------------------------------------------
// Worked numbers

struct WorkedCase {
    const char* name;
    uint32_t mode;
    uint32_t bytesPerElement;
    Bytes source;
    int32_t dstCount;
    float num, den;
    Bytes expected;
};

const WorkedCase kWorked[] = {
    {"nearest, twice as many, the last one limited", 0, 1, {10, 11, 12, 13}, 8, 1, 2,
     {10, 11, 11, 12, 12, 13, 13, 13}},
    {"nearest, every other one", 0, 1, {10, 11, 12, 13, 14, 15, 16, 17}, 4, 2, 1, {10, 12, 14, 16}},
    {"nearest, a negative ratio takes the first then the last", 0, 1, {10, 11, 12, 13}, 4, -1, 1,
     {10, 10, 13, 13}},
    {"nearest, 3-byte elements move whole", 0, 3, {1, 2, 3, 4, 5, 6}, 3, 1, 2, {1, 2, 3, 4, 5, 6, 4, 5, 6}},
    {"linear, halves blend backwards, the end is held", 1, 1, {0, 100, 200, 255}, 8, 1, 2,
     {0, 50, 100, 150, 200, 255, 255, 255}},
    {"linear, three quarters blend both ways", 1, 1, {0, 100, 200, 255}, 4, 3, 4, {0, 75, 150, 213}},
    {"linear, the sign of both factors cancels", 1, 1, {0, 100, 200, 255}, 4, -3, -4, {0, 75, 150, 213}},
    // 0x00FF and 0x0100 blended byte by byte give 0x007F, not the 16-bit mean 0x00FF.
    {"linear, 2-byte elements blend as two bytes", 1, 2, {0xFF, 0x00, 0x00, 0x01, 0x40, 0x40}, 3, 1, 2,
     {0xFF, 0x00, 0x7F, 0x00, 0x00, 0x01}},
    {"linear, a single source element", 1, 1, {77}, 3, 1, 1, {77, 77, 77}},
};

TEST(ResampleWorkedNumbers, MatchTheRules)
{
    for (const WorkedCase& c : kWorked) {
        SCOPED_TRACE(c.name);
        const int32_t srcCount = int32_t(c.source.size() / c.bytesPerElement);
        const Bytes prefill(c.expected.size(), 0xEE);
        const GuardedRun run = RunGuarded(c.source, prefill, kPlacements[0], [&](uint8_t* d, uint8_t* s) {
            return ZlvResampleScanlines(d, s, c.dstCount, srcCount, 1, c.bytesPerElement, c.mode, c.num, c.den);
        });
        EXPECT_EQ(1, run.status);
        EXPECT_EQ(c.expected, run.dst());
        EXPECT_TRUE(run.canariesIntact);
    }
}

// Two lines through the plain form: the strides follow the counts, so the lines sit back to back.
TEST(ResampleWorkedNumbers, PlainFormPacksLinesBackToBack)
{
    const Bytes source = {0, 100, 200, 255, 40, 80, 120, 160};
    const Bytes expected = {0, 75, 150, 213, 40, 70, 100, 130};
    const GuardedRun run = RunGuarded(source, Bytes(expected.size(), 0), kPlacements[0], [](uint8_t* d, uint8_t* s) {
        return ZlvResampleScanlines(d, s, 4, 4, 2, 1, 1, 3.0f, 4.0f);
    });
    EXPECT_EQ(1, run.status);
    EXPECT_EQ(expected, run.dst());
    EXPECT_TRUE(run.canariesIntact);
}

// ---------------------------------------------------------------------------------------------------
// Against the reference

struct Shape {
    int32_t srcCount, dstCount;
    float num, den;
};

// Whole-line ratios up and down, ratios that run past the line end, thirds, and a single element.
const Shape kShapes[] = {
    {17, 40, 17, 40}, {40, 17, 40, 17}, {33, 33, 33, 33}, {64, 100, 64, 100}, {1, 5, 1, 5}, {5, 1, 5, 1},
    {20, 30, 0.37f, 1}, {20, 30, 2.5f, 1}, {13, 29, 1, 3}, {9, 16, 3, 4}, {50, 7, 7, 1}, {7, 9, 1e6f, 1},
    {10, 12, 1, -2},
};

TEST(ResampleReference, RandomLinesEveryElementSizeModeAndStride)
{
    uint32_t seed = 1;
    for (const Shape& s : kShapes)
        for (uint32_t bpe = 1; bpe <= 6; ++bpe)
            for (uint32_t mode = 0; mode <= 1; ++mode) {
                // Strides that match the counts, leave gaps, walk upward, and mix the two directions.
                const int32_t strides[][2] = {{s.dstCount, s.srcCount},
                                              {s.dstCount + 3, s.srcCount + 5},
                                              {-(s.dstCount + 2), -s.srcCount},
                                              {s.dstCount, -(s.srcCount + 1)}};
                for (const auto& stride : strides)
                    for (const Placement& placement : kPlacements) {
                        const Block b{s.dstCount, stride[0], s.srcCount, stride[1], 3, bpe, mode, s.num, s.den};
                        SCOPED_TRACE(Describe(b) + ", " + placement.name);
                        const GuardedResample run = RunResample(b, placement, seed++);
                        ASSERT_EQ(1, run.status);
                        // The span includes the gaps between lines, which must keep their bytes.
                        ASSERT_TRUE(SameBytes(Expected(b, run), run.after));
                        ASSERT_TRUE(run.canaryIntact);
                    }
            }
}

// ---------------------------------------------------------------------------------------------------
// Refusals and the calls that do nothing

struct RefusalCase {
    const char* name;
    bool nullDst, nullSrc;
    int32_t dstCount, srcCount, lines;
    uint32_t bytesPerElement, mode;
    float den;
    int32_t expected;
};

const RefusalCase kRefusals[] = {
    {"null destination", true, false, 4, 4, 2, 1, 0, 1, -7},
    {"null source", false, true, 4, 4, 2, 1, 0, 1, -7},
    {"den 0.0", false, false, 4, 4, 2, 1, 0, 0.0f, -7},
    {"den -0.0", false, false, 4, 4, 2, 1, 1, -0.0f, -7},
    {"0-byte elements", false, false, 4, 4, 2, 0, 0, 1, -7},
    {"7-byte elements", false, false, 4, 4, 2, 7, 1, 1, -7},
    {"2^32-1-byte elements", false, false, 4, 4, 2, 0xFFFFFFFFu, 0, 1, -7},
    {"mode 2", false, false, 4, 4, 2, 1, 2, 1, -7},
    {"mode 2^32-1", false, false, 4, 4, 2, 1, 0xFFFFFFFFu, 1, -7},
    {"source count 0", false, false, 4, 0, 2, 1, 0, 1, -7},
    {"source count -1", false, false, 4, -1, 2, 3, 1, 1, -7},
    {"source count INT32_MIN", false, false, 4, INT32_MIN, 2, 1, 1, 1, -7},
    {"destination count -1", false, false, -1, 4, 2, 1, 0, 1, -14},
    {"destination count INT32_MIN", false, false, INT32_MIN, 4, 2, 6, 1, 1, -14},
    // Order: every -7 test, then the source count, then the negative destination count, then no work.
    {"null destination before a negative destination count", true, false, -1, 4, 2, 1, 0, 1, -7},
    {"den 0.0 before a negative destination count", false, false, -1, 4, 2, 1, 0, 0.0f, -7},
    {"mode before a negative destination count", false, false, -1, 4, 2, 1, 2, 1, -7},
    {"source count before a negative destination count", false, false, -1, 0, 2, 1, 0, 1, -7},
    {"source count before no lines", false, false, 4, 0, 0, 1, 0, 1, -7},
    {"source count before a destination count of 0", false, false, 0, -2, 2, 1, 1, 1, -7},
    {"element size before a destination count of 0", false, false, 0, 4, 2, 7, 0, 1, -7},
    {"null source before no lines", false, true, 4, 4, 0, 1, 0, 1, -7},
    {"den 0.0 before no lines", false, false, 4, 4, 0, 1, 0, 0.0f, -7},
    {"negative destination count before no lines", false, false, -1, 4, 0, 1, 0, 1, -14},
    {"negative destination count before negative lines", false, false, -3, 4, -1, 2, 1, 1, -14},
    // Nothing to do: success, nothing written.
    {"no lines", false, false, 4, 4, 0, 1, 0, 1, 1},
    {"negative lines", false, false, 4, 4, -5, 2, 1, 1, 1},
    {"INT32_MIN lines", false, false, 4, 4, INT32_MIN, 1, 0, 1, 1},
    {"destination count 0", false, false, 0, 4, 2, 3, 1, 1, 1},
    {"a NaN den passes its check", false, false, 4, 4, 0, 1, 0, kNaN, 1},
};

TEST(ResampleArguments, RefusalsAndTheirOrderWriteNothing)
{
    for (const RefusalCase& c : kRefusals)
        for (bool plain : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (plain ? ", plain form" : ", strided form"));
            const Bytes prefill = RandomBytes(256, 7);
            const Bytes src = RandomBytes(256, 8);
            const GuardedRun run = RunGuarded(src, prefill, kPlacements[0], [&](uint8_t* d, uint8_t* s) {
                void* to = c.nullDst ? nullptr : d;
                const void* from = c.nullSrc ? nullptr : s;
                return plain ? ZlvResampleScanlines(to, from, c.dstCount, c.srcCount, c.lines, c.bytesPerElement,
                                                    c.mode, 1.0f, c.den)
                             : ZlvResampleScanlinesEx(to, from, c.dstCount, c.dstCount + 8, c.srcCount,
                                                      c.srcCount + 8, c.lines, c.bytesPerElement, c.mode, 1.0f, c.den);
            });
            EXPECT_EQ(c.expected, run.status);
            EXPECT_EQ(prefill, run.dst());
            EXPECT_TRUE(run.canariesIntact);
        }
}

// ---------------------------------------------------------------------------------------------------
// Ratios whose positions leave every integer range: any bytes may come out, but only inside the lines.

TEST(ResampleArguments, OutOfRangeRatiosStayInsideTheLines)
{
    const float ratios[][2] = {{kNaN, 1},  {1, kNaN},    {kInf, 1},   {-kInf, 1},   {1e30f, 1},
                               {-1e30f, 1}, {1, 1e-45f}, {3e9f, 1},   {-3e9f, 1},   {5e9f, 1},
                               {1e19f, 1},  {-1e19f, 1}, {2147483648.0f, 1}, {kInf, kInf}, {1e38f, 1e-38f}};
    const int32_t shapes[][4] = {{9, 12, 7, 10}, {9, -12, 7, -7}, {1, 3, 1, 2}};
    uint32_t seed = 100;
    for (const auto& ratio : ratios)
        for (const auto& shape : shapes)
            for (uint32_t bpe : {1u, 3u, 6u})
                for (uint32_t mode = 0; mode <= 1; ++mode)
                    for (const Placement& placement : kPlacements) {
                        const Block b{shape[0], shape[1], shape[2], shape[3], 3, bpe, mode, ratio[0], ratio[1]};
                        SCOPED_TRACE(Describe(b) + ", " + placement.name);
                        const GuardedResample run = RunResample(b, placement, seed++);
                        EXPECT_EQ(1, run.status);
                        ASSERT_TRUE(run.canaryIntact);
                        // Bytes outside the lines' elements (the gaps of a wide stride) keep their value.
                        const LineSpan span = SpanOf(b.dstCount, b.dstStride, b.lines, bpe);
                        std::vector<bool> inLine(run.after.size(), false);
                        for (int64_t line = 0; line < b.lines; ++line)
                            for (int64_t k = 0; k < int64_t(b.dstCount) * bpe; ++k)
                                inLine[size_t(line * b.dstStride * int64_t(bpe) + k - span.lowest)] = true;
                        for (size_t i = 0; i < run.after.size(); ++i) {
                            if (!inLine[i]) {
                                ASSERT_EQ(run.prefill[i], run.after[i]) << "gap byte " << i;
                            }
                        }
                    }
}

// ---------------------------------------------------------------------------------------------------
// Line offsets beyond 32 bits: two lines 2.4 GB apart in a reserved address range, only their pages
// accessible, so an offset that wraps in 32 bits lands on an inaccessible page and faults.

class SparseLines {
public:
    static constexpr size_t kReserved = size_t(8) << 30;

    SparseLines()
    {
        void* p = mmap(nullptr, kReserved, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        base_ = p == MAP_FAILED ? nullptr : static_cast<uint8_t*>(p);
    }
    ~SparseLines()
    {
        if (base_) munmap(base_, kReserved);
    }
    SparseLines(const SparseLines&) = delete;
    SparseLines& operator=(const SparseLines&) = delete;

    bool ok() const { return base_ != nullptr; }
    uint8_t* middle() { return base_ + kReserved / 2; }
    // Makes [p, p + n) accessible.
    bool Open(uint8_t* p, size_t n)
    {
        const uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE));
        const uintptr_t begin = reinterpret_cast<uintptr_t>(p) / page * page;
        const uintptr_t end = (reinterpret_cast<uintptr_t>(p) + n + page - 1) / page * page;
        return mprotect(reinterpret_cast<void*>(begin), end - begin, PROT_READ | PROT_WRITE) == 0;
    }

private:
    uint8_t* base_ = nullptr;
};

TEST(ResampleArguments, LineOffsetsBeyond32Bits)
{
    const int32_t srcCount = 11, dstCount = 17, stride = 400000000;
    const uint32_t bpe = 6;
    const int64_t lineBytes = int64_t(stride) * bpe;  // 2.4e9
    for (uint32_t mode = 0; mode <= 1; ++mode) {
        SCOPED_TRACE(mode);
        SparseLines srcSpace, dstSpace;
        ASSERT_TRUE(srcSpace.ok() && dstSpace.ok());
        // The source walks downward in memory from its first line, the destination upward.
        uint8_t* src0 = srcSpace.middle() + lineBytes / 2;
        uint8_t* src1 = src0 - lineBytes;
        uint8_t* dst0 = dstSpace.middle() - lineBytes / 2;
        uint8_t* dst1 = dst0 + lineBytes;
        ASSERT_TRUE(srcSpace.Open(src0, srcCount * bpe) && srcSpace.Open(src1, srcCount * bpe));
        ASSERT_TRUE(dstSpace.Open(dst0, dstCount * bpe) && dstSpace.Open(dst1, dstCount * bpe));
        const Bytes line0 = RandomBytes(srcCount * bpe, 21), line1 = RandomBytes(srcCount * bpe, 22);
        std::memcpy(src0, line0.data(), line0.size());
        std::memcpy(src1, line1.data(), line1.size());

        ASSERT_EQ(1, ZlvResampleScanlinesEx(dst0, src0, dstCount, stride, srcCount, -stride, 2, bpe, mode,
                                            float(srcCount), float(dstCount)));
        for (int line = 0; line < 2; ++line) {
            Bytes expected(dstCount * bpe);
            zlvref::RefResampleLines(expected.data(), (line == 0 ? line0 : line1).data(), dstCount, dstCount,
                                     srcCount, srcCount, 1, bpe, mode, float(srcCount), float(dstCount));
            const uint8_t* out = line == 0 ? dst0 : dst1;
            EXPECT_TRUE(SameBytes(expected, Bytes(out, out + dstCount * bpe))) << "line " << line;
        }
    }
}

}  // namespace

namespace {

// Lines that overlap are resampled in order, as one pass over them: a copy of each line into the next
// one carries the first line down the whole block.
TEST(ResampleArguments, OverlappingLinesRunInOrder)
{
    const int32_t count = 24, lines = 64;
    for (uint32_t mode = 0; mode <= 1; ++mode) {
        SCOPED_TRACE(mode);
        Bytes block = RandomBytes(size_t(count) * (lines + 1), 31);
        const Bytes first(block.begin(), block.begin() + count);
        ASSERT_EQ(1, ZlvResampleScanlinesEx(block.data() + count, block.data(), count, count, count, count, lines, 1,
                                            mode, 1.0f, 1.0f));
        for (int32_t line = 0; line <= lines; ++line)
            ASSERT_TRUE(SameBytes(first, Bytes(block.begin() + line * count, block.begin() + (line + 1) * count)))
                << "line " << line;
    }
}

}  // namespace
