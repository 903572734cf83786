// The legacy image utilities: bits per pixel, the information-block copy, the flips and scan-line
// resampling, with their own check order and codes, against their twins of the newer family.
#include <gtest/gtest.h>
#include <zlv/kez.h>
#include <zlv/zlv.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "support/guarded_buffer.h"
#include "support/kernel_harness.h"
#include "support/legacy_twin.h"

namespace {

using namespace zlvtest;
using Bytes = std::vector<uint8_t>;

// The number in a kBad name is the code minus 0x88000001, so kBad10 is 0x8800000B. In several
// checks it is also the position of the refused argument: KEZ_GetPVX answers kBad7 for its
// seventh, the kind. It is not a strict rule, since KEZ_Flip answers kBad3 for a zero width, its
// second argument. The resampling calls report success as 1, not 0, hence kResampled.
constexpr int64_t kUnclassified = 0x88000001, kBad1 = 0x88000002, kBad2 = 0x88000003, kBad3 = 0x88000004,
                  kBad4 = 0x88000005, kBad5 = 0x88000006, kBad7 = 0x88000008, kBad10 = 0x8800000B,
                  kBad11 = 0x8800000C, kOutOfMemory = 0x8800001A, kResampled = 1;

// ---- Bits per pixel ----

// The legacy query answers as the newer one, except for the later 12-bit codes.
TEST(LegacyBitsPerPixel, AnswersAsTheTwinWithoutTheLaterCodes)
{
    // The range runs past the known codes so that refusals are covered as well. Both results start
    // at 0xDEAD, which lets the refusal branch prove that the legacy query did not touch its
    // output.
    for (uint32_t code = 0; code <= 300; ++code) {
        uint32_t bits = 0xDEAD, twinBits = 0xDEAD;
        // The twin knows these four codes, so asking it alone would expect success; the legacy
        // query must refuse them like unknown ones.
        const bool later = code == 144 || code == 145 || code == 148 || code == 149;
        const bool twinKnows = ZlvGetBitsPerPixel(code, &twinBits) == ZlvErrorSuccess;
        if (twinKnows && !later) {
            EXPECT_EQ(KEZ_GetBitsPerPixel(code, &bits), 0) << code;
            EXPECT_EQ(bits, twinBits) << code;
        } else {
            EXPECT_EQ(KEZ_GetBitsPerPixel(code, &bits), kBad1) << code;
            EXPECT_EQ(bits, 0xDEADu) << code;
        }
    }
    // Fixed answers that do not depend on the twin, so an error shared by both families would
    // still show here.
    uint32_t bits = 0;
    EXPECT_EQ(KEZ_GetBitsPerPixel(141, &bits), 0);
    EXPECT_EQ(bits, 32u);
    EXPECT_EQ(KEZ_GetBitsPerPixel(144, nullptr), kBad2);  // the result pointer is tested first
    EXPECT_EQ(KEZ_GetBitsPerPixel(0, nullptr), kBad2);
}

// ---- Information block ----

struct PvxCase {
    const char* what;
    uint32_t width, height, code;
    // Zero or more is a row index. A negative value counts pixels, not rows, back from the end of
    // the image: -100 in a 640 x 480 image of 8 bits starts at byte 307200 - 100.
    int32_t line;
    // Selects the block size: 1 copies 12 bytes and 2 copies 52; other values are refused.
    uint32_t kind;
    int64_t status;
    size_t offset;  // where the copied block starts, when the call succeeds
};

// The source is exactly the image, flush against a guard page; the block goes to a 52-byte destination.
void ExpectPvx(const PvxCase& c)
{
    // The query leaves its result alone when it refuses a code, so the cases with a bad code still
    // get a source buffer sized at 8 bits per pixel.
    uint32_t bits = 8;
    KEZ_GetBitsPerPixel(c.code, &bits);
    // The product is taken in bits before the division, because 12-bit pixels have no whole byte
    // size. The widening to size_t comes first, so the multiplication is not done in 32 bits.
    const size_t imageBytes = size_t{c.width} * c.height * bits / 8;
    const size_t block = c.kind == 2 ? 52 : 12;
    ExpectLegacyMatches(
        c.what, imageBytes, {52}, 0,
        [&](const std::vector<uint8_t*>& d, const uint8_t* s) {
            return KEZ_GetPVX(d[0], s, c.width, c.height, c.code, c.line, c.kind);
        },
        [&](ByteVectors& d, const Bytes& s) {
            // On a refusal the expected bytes stay as they were handed in, so a call that writes
            // before it refuses fails the comparison.
            if (c.status == 0) std::memcpy(d[0].data(), s.data() + c.offset, block);
        },
        0x9F5, c.status);
}

// Together the cases fix this order: destination, source, width, height, pixel code, an offset
// that is not a whole byte, kind, and last the bounds of the block. A case named "before" breaks
// two rules at once and expects the code of the earlier one.
TEST(LegacyGetPVX, CopiesTheBlockOrRefusesInOrder)
{
    const PvxCase cases[] = {
        {"100 pixels before the end", 640, 480, 0, -100, 1, 0, 640 * 480 - 100},
        {"line 2", 640, 480, 0, 2, 2, 0, 1280},
        {"12 bits per pixel, line 1", 640, 480, 1, 1, 1, 0, 960},
        {"RGB16, line 3", 16, 8, 6, 3, 2, 0, 3 * 16 * 6},
        {"a block ending at the last byte", 640, 480, 0, -12, 1, kUnclassified, 0},
        {"a block one byte short of the end", 640, 480, 0, -13, 1, 0, 640 * 480 - 13},
        {"the last pixel", 640, 480, 0, -1, 1, kUnclassified, 0},
        {"a line beyond the image", 640, 480, 0, 480, 1, kUnclassified, 0},
        {"a start before the image", 4, 4, 0, -17, 1, kUnclassified, 0},
        {"the largest line", 64, 64, 0, std::numeric_limits<int32_t>::max(), 1, kUnclassified, 0},
        {"the smallest line", 64, 64, 0, std::numeric_limits<int32_t>::min(), 1, kUnclassified, 0},
        {"an offset inside a byte", 641, 480, 1, 1, 1, kBad2, 0},
        {"an offset inside a byte before a bad kind", 641, 480, 1, 1, 3, kBad2, 0},
        {"kind 0", 640, 480, 0, 0, 0, kBad7, 0},
        {"kind 3 before a block outside", 640, 480, 0, -1, 3, kBad7, 0},
        {"a later code", 640, 480, 144, 0, 1, kBad5, 0},
        {"an unknown code", 640, 480, 200, 0, 1, kBad5, 0},
        {"height 0 before a bad code", 640, 0, 200, 0, 1, kBad4, 0},
        {"width 0 before height 0", 0, 0, 0, 0, 1, kBad3, 0},
    };
    for (const PvxCase& c : cases) ExpectPvx(c);
    // Everything after the pointers is invalid too, so only a pointer test that runs first can
    // give this code; the next call does the same for the source.
    ExpectLegacyLeavesAlone("KEZ_GetPVX no destination", 64, {52},
                            [](const std::vector<uint8_t*>&, const uint8_t* s) { return KEZ_GetPVX(nullptr, s, 0, 0, 200, 0, 9); },
                            kBad1);
    ExpectLegacyLeavesAlone("KEZ_GetPVX no source", 64, {52},
                            [](const std::vector<uint8_t*>& d, const uint8_t*) { return KEZ_GetPVX(d[0], nullptr, 0, 0, 200, 0, 9); },
                            kBad2);
}

// ---- Flips ----

TEST(LegacyFlipVertical, ExchangesRowsAndChecksInOrder)
{
    // An odd number of rows, so the middle row has no partner and must stay: the result is 7 8 9,
    // 4 5 6, 1 2 3.
    const Bytes image = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    ExpectLegacyMatches(
        "KEZ_FlipVertical 3 rows", 0, {image.size()}, 0,
        [](const std::vector<uint8_t*>& d, const uint8_t*) { return KEZ_FlipVertical(d[0], 3, 3); },
        [](ByteVectors& d, const Bytes&) {
            Bytes& b = d[0];
            for (size_t x = 0; x < 3; ++x) std::swap(b[x], b[6 + x]);
        },
        0xF11);
    // The inner lambda captures by value because it outlives this call; references to rowBytes and
    // rows would dangle.
    const auto flip = [](uint32_t rowBytes, uint32_t rows) {
        return [=](const std::vector<uint8_t*>& d, const uint8_t*) { return KEZ_FlipVertical(d[0], rowBytes, rows); };
    };
    ExpectLegacyLeavesAlone("one row", 0, {16}, flip(16, 1), kBad3);
    ExpectLegacyLeavesAlone("no bytes per row before one row", 0, {16}, flip(0, 1), kBad2);
    ExpectLegacyLeavesAlone("no buffer", 0, {16},
                            [](const std::vector<uint8_t*>&, const uint8_t*) { return KEZ_FlipVertical(nullptr, 0, 0); },
                            kBad1);
}

// Every accepted mode, code and shape flips as the twin does, YUV in groups, in place.
TEST(LegacyFlip, FlipsAsTheTwinDoes)
{
    // Advanced by 8 for each run, so every combination starts from its own seed.
    uint32_t seed = 0xF1;
    // One code of each element size, the three YUV codes, and a code that only mode 2 takes.
    for (uint32_t code : {0u, 1u, 2u, 3u, 4u, 5u, 6u, 200u}) {
        for (int32_t mode : {1, 2, 3}) {
            for (const auto& [w, h] : {std::pair<uint32_t, uint32_t>{1, 2}, {3, 3}, {4, 2}, {5, 4}, {12, 7}, {260, 129}}) {
                // Mode 2 only exchanges rows and needs no knowledge of the pixel, which is why
                // code 200 passes there but not in the modes that mirror.
                const bool mirrors = mode != 2;
                if ((mirrors && code == 200) || (code == 1 && w % 4)) continue;  // refusals, below
                // Bytes per element, not always per pixel. Code 1 counts as 2 here and is scaled
                // by 3/4 in the next statement to 1.5 bytes per pixel, so 12 x 7 gives 84 * 2 * 3
                // / 4 = 126 bytes.
                const size_t elementBytes = code == 4 || code == 3 ? 3 : code == 6 || code == 8 ? 6
                                            : code == 0 || code == 9 || code >= 128 ? 1 : 2;
                const size_t bytes = size_t{w} * h * elementBytes * (code == 1 ? 3 : 4) / 4;
                const std::string what = "KEZ_Flip code " + std::to_string(code) + ", mode " + std::to_string(mode) + ", " +
                                         std::to_string(w) + "x" + std::to_string(h);
                ExpectLegacyMatches(
                    what, 0, {code == 3 ? size_t{w} * h * 3 : bytes}, size_t{w} * h,
                    [&](const std::vector<uint8_t*>& d, const uint8_t*) { return KEZ_Flip(d[0], w, h, mode, code); },
                    [&](ByteVectors& d, const Bytes&) {
                        // The twin flips the expected buffer in place, so both functions must
                        // start from the same bytes. ASSERT_EQ returns from the enclosing
                        // function, which is allowed here because the lambda returns void.
                        ASSERT_EQ(ZlvFlip(d[0].data(), w, h, static_cast<uint32_t>(mode), code), ZlvErrorSuccess);
                    },
                    seed += 8);
            }
        }
    }
    // A half turn of 2 x 2 single-byte pixels reverses the whole buffer, a result that can be
    // checked without the twin.
    Bytes image = {'a', 'b', 'c', 'd'};
    EXPECT_EQ(KEZ_Flip(image.data(), 2, 2, 3, 0), 0);
    EXPECT_EQ(std::string(image.begin(), image.end()), "dcba");
}

// The order fixed here is buffer, sizes, mode, then code. Width and height share kBad3, and so
// does a code 1 width that is not a multiple of four, even in mode 2, which does not mirror.
TEST(LegacyFlip, ChecksInOrder)
{
    struct Case {
        const char* what;
        uint32_t width, height;
        int32_t mode;
        uint32_t code;
        int64_t status;
    };
    const Case cases[] = {
        {"height 1", 4, 1, 1, 0, kBad3},
        {"width 0", 0, 4, 1, 0, kBad3},
        {"width 0 before a bad mode", 0, 4, 0, 200, kBad3},
        {"mode 0", 4, 4, 0, 0, kBad4},
        {"mode -1", 4, 4, -1, 0, kBad4},
        {"mode 4 before a bad code", 4, 4, 4, 200, kBad4},
        {"mirror of an unknown code", 4, 4, 1, 200, kBad5},
        {"half turn of an unknown code", 4, 4, 3, 11, kBad5},
        {"4:1:1 width 6, mirrored", 6, 4, 1, 1, kBad3},
        {"4:1:1 width 6, upside down", 6, 4, 2, 1, kBad3},
        {"4:1:1 width 6, half turn", 6, 4, 3, 1, kBad3},
    };
    for (const Case& c : cases)
        ExpectLegacyLeavesAlone(std::string("KEZ_Flip ") + c.what, 0, {512},
                                [&](const std::vector<uint8_t*>& d, const uint8_t*) {
                                    return KEZ_Flip(d[0], c.width, c.height, c.mode, c.code);
                                },
                                c.status);
    ExpectLegacyLeavesAlone("KEZ_Flip no buffer", 0, {16},
                            [](const std::vector<uint8_t*>&, const uint8_t*) { return KEZ_Flip(nullptr, 0, 0, 0, 200); },
                            kBad1);
}

// ---- Resampled length ----

TEST(LegacyResampledLength, RoundsUpToFourAndRefusesWhatLeaves32Bits)
{
    struct Case {
        int32_t count;
        float sourceFactor, destinationFactor;
        int64_t status;
        int32_t length;
    };
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    // The length is count * destinationFactor / sourceFactor, brought to a multiple of four.
    // Rounding up is done by adding 3 and cutting towards zero, so 10 gives 13 and then 12, but
    // -10 gives -7 and then -4, not -8. An infinite source factor yields a valid 0, whereas 0 / 0
    // is NaN and is refused. The largest int32_t becomes 2^31 as a float and no longer fits;
    // 2147483392 is exact as a float and does.
    const Case cases[] = {
        {640, 2, 1, 0, 320},   {640, 2, 3, 0, 960},         {10, 1, 1, 0, 12},
        {-10, 1, 1, 0, -4},    {640, 1, 0, 0, 0},           {640, 0, 1, kBad3, 0},
        {0, 0, 1, kBad3, 0},   {640, nan, 1, kBad3, 0},     {640, 1, nan, kBad3, 0},
        {640, 1, inf, kBad3, 0}, {640, inf, 1, 0, 0},        {std::numeric_limits<int32_t>::max(), 1, 1, kBad3, 0},
        {2147483392, 1, 1, 0, 2147483392},                  {-2147483392, 1, 1, 0, -2147483392},
    };
    for (const Case& c : cases) {
        // A recognisable value that a refused call must leave in place.
        int32_t length = 0x5A5A5A5A;
        const std::string what = std::to_string(c.count) + " x " + std::to_string(c.destinationFactor) + " / " +
                                 std::to_string(c.sourceFactor);
        EXPECT_EQ(KEZ_GetResampledScanlineLength(&length, c.count, c.sourceFactor, c.destinationFactor), c.status) << what;
        EXPECT_EQ(length, c.status == 0 ? c.length : 0x5A5A5A5A) << what;
    }
    EXPECT_EQ(KEZ_GetResampledScanlineLength(nullptr, 640, 0, 1), kBad1);
}

// ---- Resampling ----

struct ResampleShape {
    // Counts and strides are in elements, not bytes; a stride larger than its count leaves padding
    // between lines.
    int32_t dstCount, dstStride, srcCount, srcStride, lines;
    // The step through the source for each destination element is sourceFactor /
    // destinationFactor, so 1 and 2 double a line and 2 and 1 halve it.
    float sourceFactor, destinationFactor;
};

size_t LineBytes(int32_t count, int32_t stride, int32_t lines, uint32_t bytes)
{
    // The last line carries no padding, so the buffer ends right after its last element and an
    // access to a full final stride falls outside. Count 3, stride 4 and 3 lines give 4 * 2 + 3 =
    // 11 elements. Without the test for lines <= 0 the conversion to size_t would turn a negative
    // number into a huge size.
    return lines <= 0 ? 0 : (size_t(stride) * size_t(lines - 1) + size_t(count)) * bytes;
}

// Every element size and both modes, against the twin (whose factors come last and in the same order).
TEST(LegacyResampleScanlines, ResamplesAsTheTwinDoes)
{
    // The set covers doubling, halving with padding on both sides, a step of 0.3 that binary
    // floats cannot hold exactly, a long line, a plain copy from a padded source, and a source of
    // a single element.
    const ResampleShape shapes[] = {
        {6, 6, 3, 3, 2, 1, 2},       {3, 4, 6, 7, 3, 2, 1},        {11, 13, 5, 5, 4, 0.3f, 1},
        {640, 640, 1000, 1000, 3, 1000, 640}, {7, 7, 7, 9, 1, 1, 1},  {9, 9, 1, 1, 2, 1, 3},
    };
    uint32_t seed = 0x5CA;
    for (const ResampleShape& s : shapes) {
        for (uint32_t bytes = 1; bytes <= 6; ++bytes) {
            for (uint32_t mode : {0u, 1u}) {
                const std::string what = "dst " + std::to_string(s.dstCount) + " of src " + std::to_string(s.srcCount) +
                                         ", " + std::to_string(bytes) + " bytes, mode " + std::to_string(mode);
                ExpectLegacyMatches(
                    what, LineBytes(s.srcCount, s.srcStride, s.lines, bytes),
                    {LineBytes(s.dstCount, s.dstStride, s.lines, bytes)}, 0,
                    [&](const std::vector<uint8_t*>& d, const uint8_t* src) {
                        return KEZ_ResampleScanlinesEx(d[0], src, s.dstCount, s.dstStride, s.srcCount, s.srcStride,
                                                       s.sourceFactor, s.destinationFactor, s.lines, bytes, mode);
                    },
                    [&](ByteVectors& d, const Bytes& src) {
                        ASSERT_EQ(ZlvResampleScanlinesEx(d[0].data(), src.data(), s.dstCount, s.dstStride, s.srcCount,
                                                         s.srcStride, s.lines, bytes, mode, s.sourceFactor,
                                                         s.destinationFactor),
                                  1);
                    },
                    seed += 8, kResampled);
                // KEZ_ResampleScanlines takes no strides and treats lines as packed, so shapes
                // with padding on either side cannot be expressed through it.
                if (s.dstStride != s.dstCount || s.srcStride != s.srcCount) continue;
                ExpectLegacyMatches(
                    "KEZ_ResampleScanlines " + what, LineBytes(s.srcCount, s.srcStride, s.lines, bytes),
                    {LineBytes(s.dstCount, s.dstStride, s.lines, bytes)}, 0,
                    [&](const std::vector<uint8_t*>& d, const uint8_t* src) {
                        return KEZ_ResampleScanlines(d[0], src, s.dstCount, s.srcCount, s.sourceFactor,
                                                     s.destinationFactor, s.lines, bytes, mode);
                    },
                    [&](ByteVectors& d, const Bytes& src) {
                        ASSERT_EQ(ZlvResampleScanlines(d[0].data(), src.data(), s.dstCount, s.srcCount, s.lines, bytes,
                                                       mode, s.sourceFactor, s.destinationFactor),
                                  1);
                    },
                    seed += 8, kResampled);
            }
        }
    }
}

// Linear, ratio 0.5: a b c becomes a, (a + b) / 2, b, c, c, c.
TEST(LegacyResampleScanlines, WorkedLinearLine)
{
    // The second element lies at 0.5: (10 + 21) / 2 is 15.5 and is cut to 15. The fourth lies at
    // 1.5 yet is expected to be 40, the last source element, and not the mean of 21 and 40;
    // positions past the end repeat 40 too.
    const Bytes src = {10, 21, 40};
    Bytes dst(6, 0);
    EXPECT_EQ(KEZ_ResampleScanlines(dst.data(), src.data(), 6, 3, 1, 2, 1, 1, 1), kResampled);
    EXPECT_TRUE(SameBytes({10, 15, 21, 40, 40, 40}, dst));
}

// Factors that give no usable ratio still return 1 and read nothing outside the source lines.
TEST(LegacyResampleScanlines, PositionsStayInTheSourceLine)
{
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    // The quotients cover infinity, NaN, negative steps that walk back before the line, and
    // magnitudes too large for a float, such as 1e30 / 1e-30. Converting such a position to an
    // index without limiting it would reach outside the source.
    for (const auto& [sourceFactor, destinationFactor] :
         {std::pair<float, float>{1, 0}, {0, 0}, {nan, 1}, {1, nan}, {inf, 1}, {-1, 1}, {1, -3}, {1e30f, 1e-30f}, {-1e30f, 1e-30f}}) {
        for (uint32_t mode : {0u, 1u}) {
            for (uint32_t bytes : {1u, 3u, 6u}) {
                for (const Placement& placement : kPlacements) {
                    const Bytes src = RandomBytes(5 * bytes * 2, bytes);
                    const GuardedRun run =
                        RunGuarded(src, ByteVectors{Bytes(9 * bytes * 2, 0)}, placement, SourcePages::ReadOnly,
                                   [&](const std::vector<uint8_t*>& d, const uint8_t* s) {
                            return KEZ_ResampleScanlinesEx(d[0], s, 9, 9, 5, 5, sourceFactor, destinationFactor, 2, bytes, mode);
                        });
                    // Only the status and the bytes around the destination are checked; the
                    // resampled values themselves are not pinned for these factors.
                    EXPECT_EQ(run.status, kResampled) << sourceFactor << " / " << destinationFactor << ", mode " << mode;
                    EXPECT_TRUE(run.canariesIntact);
                }
            }
        }
    }
}

// The order fixed here is pointers, element size, mode, a negative destination count, nothing to
// do, and then the source count. A negative destination count gives the out-of-memory code, while
// zero destination elements, or zero or fewer lines, count as success with 1 even when the source
// is empty as well.
TEST(LegacyResampleScanlines, ChecksInOrder)
{
    struct Case {
        const char* what;
        int32_t dstCount, srcCount, lines;
        uint32_t bytes, mode;
        int64_t status;
    };
    const Case cases[] = {
        {"7 bytes before a bad mode", 4, 4, 1, 7, 2, kBad10},
        {"0 bytes", 4, 4, 1, 0, 0, kBad10},
        {"mode 2", 4, 4, 1, 1, 2, kBad11},
        {"a negative destination count before no source elements", -1, 0, 1, 1, 0, kOutOfMemory},
        {"no destination elements before no source elements", 0, 0, 1, 1, 1, kResampled},
        {"no lines before no source elements", 4, 0, 0, 1, 0, kResampled},
        {"negative lines", 4, 4, -3, 2, 1, kResampled},
        {"no source elements", 4, 0, 1, 1, 0, kBad5},
        {"negative source elements", 4, -2, 1, 3, 1, kBad5},
    };
    for (const Case& c : cases)
        ExpectLegacyLeavesAlone(std::string("KEZ_ResampleScanlinesEx ") + c.what, 64, {64},
                                [&](const std::vector<uint8_t*>& d, const uint8_t* s) {
                                    return KEZ_ResampleScanlinesEx(d[0], s, c.dstCount, 4, c.srcCount, 4, 1, 1, c.lines,
                                                                   c.bytes, c.mode);
                                },
                                c.status);
    // The element size and mode of 9 would both be refused, so these two calls show that the
    // pointers are tested before either.
    ExpectLegacyLeavesAlone("KEZ_ResampleScanlines no destination", 64, {64},
                            [](const std::vector<uint8_t*>&, const uint8_t* s) {
                                return KEZ_ResampleScanlines(nullptr, s, 4, 4, 1, 1, 1, 9, 9);
                            },
                            kBad1);
    ExpectLegacyLeavesAlone("KEZ_ResampleScanlines no source", 64, {64},
                            [](const std::vector<uint8_t*>& d, const uint8_t*) {
                                return KEZ_ResampleScanlines(d[0], nullptr, 4, 4, 1, 1, 1, 9, 9);
                            },
                            kBad2);
}

}  // namespace
