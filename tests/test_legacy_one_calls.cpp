// The legacy one-call converters of mono, RGB and YUV runs, planes, 12-bit unpacking and interlace:
// their checks and codes, their output against their twins', and the sizes that only they accept.
#include <gtest/gtest.h>
#include <zlv/kez.h>
#include <zlv/zlv.h>

#include <omp.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "reference/one_call_reference.h"
#include "support/address_limit.h"
#include "support/kernel_harness.h"
#include "support/legacy_twin.h"

namespace {

using namespace zlvtest;
using Bytes = std::vector<uint8_t>;

// Tests converters that take a whole run or image in one call, comparing each with a Zlv twin or,
// for interlace, with a reference function. kRuns and kPlanes feed the parameterized suites and
// local tables serve others; the legacy call and a functor giving the expected bytes go to
// ExpectLegacyMatches, while ExpectLegacyLeavesAlone takes the refusals. Where a twin refuses a
// size, the functor gives it the largest part it accepts and leaves the rest of the destination at
// its prefill. kBadN is 0x88000001 + N and stands for the Nth parameter.
constexpr int64_t kBad1 = 0x88000002, kBad2 = 0x88000003, kBad3 = 0x88000004, kBad4 = 0x88000005,
                  kBad5 = 0x88000006, kBad6 = 0x88000007;

using KezRun = KEZ_ResultCode (*)(void*, const void*, uint32_t);
using ZlvRun = ZlvErrorType (*)(void*, const void*, uint32_t);

// A converter of `count` pixels; the source takes srcNum / srcDen bytes a pixel. The twin converts
// twinCount(count) pixels: the counts it refuses convert as the largest one below that it accepts.
struct RunCase {
    const char* name;
    KezRun fn;
    ZlvRun twin;
    // Two integers keep 1.5 bytes a pixel exact, as 3 / 2 for 4:1:1; the run test rounds the
    // quotient up when it sizes its source.
    size_t srcNum, srcDen, dstBytesPerPixel;
    size_t (*twinCount)(size_t);
};

size_t Same(size_t n) { return n; }
size_t Pairs(size_t n) { return n / 2 * 2; }
size_t Quads(size_t n) { return n / 4 * 4; }
size_t Eights(size_t n) { return n / 8 * 8; }

// KEZ_Y16ToY8_MMX is the one row whose legacy form refuses counts as well. The comparison test
// skips those counts, so Eights has nothing left to round there.
const RunCase kRuns[] = {
    {"KEZ_Y8ToBGR", KEZ_Y8ToBGR, ZlvY8ToBGR, 1, 1, 3, Same},
    {"KEZ_Y16ToBGR", KEZ_Y16ToBGR, ZlvY16ToBGR, 2, 1, 3, Same},
    {"KEZ_Y16ToY8", KEZ_Y16ToY8, ZlvY16ToY8, 2, 1, 1, Same},
    {"KEZ_Y16ToY8_MMX", KEZ_Y16ToY8_MMX, ZlvY16ToY8_MMX, 2, 1, 1, Eights},
    {"KEZ_RGB8ToBGR", KEZ_RGB8ToBGR, ZlvRGB8ToBGR, 3, 1, 3, Same},
    {"KEZ_RGB8ToY8", KEZ_RGB8ToY8, ZlvRGB8ToY8, 3, 1, 1, Same},
    {"KEZ_YUV411ToBGR", KEZ_YUV411ToBGR, ZlvYUV411ToBGR, 3, 2, 3, Quads},
    {"KEZ_YUV422ToBGR", KEZ_YUV422ToBGR, ZlvYUV422ToBGR, 2, 1, 3, Pairs},
    {"KEZ_YUV444ToBGR", KEZ_YUV444ToBGR, ZlvYUV444ToBGR, 3, 1, 3, Same},
};

class LegacyRunOneCalls : public ::testing::TestWithParam<RunCase> {};

TEST_P(LegacyRunOneCalls, WriteWhatTheTwinWritesAtEveryCount)
{
    const RunCase& t = GetParam();
    uint32_t seed = 0x0C;
    // 16392 = 8 * 2049 is the long count that each row converts whole; 16395 leaves 1 pixel over
    // pairs and 3 over groups of four or eight.
    for (size_t count : {size_t{0}, size_t{1}, size_t{2}, size_t{5}, size_t{7}, size_t{8}, size_t{16}, size_t{67},
                         size_t{16392}, size_t{16395}}) {
        if (t.fn == KEZ_Y16ToY8_MMX && count % 8) continue;  // refused, below
        // Rounded up: 5 pixels of 4:1:1 get (15 + 1) / 2 = 8 source bytes, though only the first
        // 6, one whole group, are converted.
        const size_t srcBytes = (count * t.srcNum + t.srcDen - 1) / t.srcDen;
        ExpectLegacyMatches(
            std::string(t.name) + " count " + std::to_string(count), srcBytes, {count * t.dstBytesPerPixel}, count,
            [&](const std::vector<uint8_t*>& d, const uint8_t* s) { return t.fn(d[0], s, static_cast<uint32_t>(count)); },
            [&](ByteVectors& d, const Bytes& s) {
                // For 5 pixels of 4:2:2 the twin converts 4 and the fifth keeps its prefill in the
                // expected bytes, so a legacy call that wrote it would fail.
                const size_t n = t.twinCount(count);
                if (n == 0) return;
                ASSERT_EQ(t.twin(d[0].data(), s.data(), static_cast<uint32_t>(n)), ZlvErrorSuccess);
            },
            seed += 8);
    }
}

TEST_P(LegacyRunOneCalls, RefuseMissingBuffersInOrder)
{
    const RunCase& t = GetParam();
    const std::string name = t.name;
    // The MMX form accepts a count of 8 too, so the pointer is the sole cause of refusal in each
    // row. 48 bytes cover 8 pixels at up to 3 bytes on either side.
    ExpectLegacyLeavesAlone(name + " no destination", 48, {48},
                            [&](const std::vector<uint8_t*>&, const uint8_t* s) { return t.fn(nullptr, s, 8); }, kBad1);
    ExpectLegacyLeavesAlone(name + " no source", 48, {48},
                            [&](const std::vector<uint8_t*>& d, const uint8_t*) { return t.fn(d[0], nullptr, 8); }, kBad2);
    ExpectLegacyLeavesAlone(name + " neither", 48, {48},
                            [&](const std::vector<uint8_t*>&, const uint8_t*) { return t.fn(nullptr, nullptr, 8); }, kBad1);
}

INSTANTIATE_TEST_SUITE_P(Legacy, LegacyRunOneCalls, ::testing::ValuesIn(kRuns),
                         [](const ::testing::TestParamInfo<RunCase>& info) { return std::string(info.param.name).substr(4); });

TEST(LegacyY16OneCalls, CountsNotMultiplesOfEightAreRefusedByTheMmxForm)
{
    // None of these is a multiple of 8. The buffers would hold even 17 pixels, 34 source and 17
    // destination bytes, so the refusal is down to the count, the third parameter.
    for (uint32_t count : {1u, 4u, 12u, 17u})
        ExpectLegacyLeavesAlone("KEZ_Y16ToY8_MMX count " + std::to_string(count), 64, {32},
                                [&](const std::vector<uint8_t*>& d, const uint8_t* s) { return KEZ_Y16ToY8_MMX(d[0], s, count); },
                                kBad3);
}

using KezFlags = KEZ_ResultCode (*)(void*, const void*, uint32_t, uint32_t, uint32_t, uint32_t);
using ZlvFlags = ZlvErrorType (*)(void*, const void*, uint32_t, uint32_t, uint32_t, uint32_t);

TEST(LegacyY16OneCalls, ExFormsMatchTheTwinAndCheckTheirFlagsInOrder)
{
    struct Ex {
        const char* name;
        KezFlags fn;
        ZlvFlags twin;
        size_t dstBytesPerPixel;
    };
    const Ex forms[] = {{"KEZ_Y16ToY8Ex", KEZ_Y16ToY8Ex, ZlvY16ToY8Ex, 1}, {"KEZ_Y16ToBGREx", KEZ_Y16ToBGREx, ZlvY16ToBGREx, 3}};
    struct Flags {
        uint32_t byteOrder, useBits, bits;
    };
    uint32_t seed = 0xE7;
    for (const Ex& f : forms) {
        // With useBits 0 the bit count is given as 0; with useBits 1 the values tried here, from 3
        // to 16, convert, and 17 is refused below.
        for (const Flags flags : {Flags{0, 0, 0}, Flags{1, 0, 0}, Flags{1, 1, 12}, Flags{0, 1, 10}, Flags{0, 1, 8},
                                  Flags{1, 1, 3}, Flags{0, 1, 16}}) {
            for (size_t count : {size_t{1}, size_t{9}, size_t{16387}}) {
                const std::string what = std::string(f.name) + " order " + std::to_string(flags.byteOrder) + ", use bits " +
                                         std::to_string(flags.useBits) + ", bits " + std::to_string(flags.bits) +
                                         ", count " + std::to_string(count);
                ExpectLegacyMatches(
                    what, 2 * count, {count * f.dstBytesPerPixel}, count,
                    [&](const std::vector<uint8_t*>& d, const uint8_t* s) {
                        return f.fn(d[0], s, static_cast<uint32_t>(count), flags.byteOrder, flags.useBits, flags.bits);
                    },
                    [&](ByteVectors& d, const Bytes& s) {
                        ASSERT_EQ(f.twin(d[0].data(), s.data(), static_cast<uint32_t>(count), flags.byteOrder,
                                         flags.useBits, flags.bits),
                                  ZlvErrorSuccess);
                    },
                    seed += 8);
            }
        }
        // The status must name the first bad argument: {2, 2, 17} spoils all three and reports the
        // byte order, {0, 2, 17} reports the flag, {1, 1, 17} the bits.
        struct Refusal {
            Flags flags;
            int64_t status;
        };
        // The byte order is tested before the flag, the flag before the bit count.
        for (const Refusal r : {Refusal{{2, 0, 0}, kBad4}, Refusal{{2, 2, 17}, kBad4}, Refusal{{0, 2, 17}, kBad5},
                                Refusal{{1, 1, 17}, kBad6}})
            ExpectLegacyLeavesAlone(std::string(f.name) + " refusal", 32, {48},
                                    [&](const std::vector<uint8_t*>& d, const uint8_t* s) {
                                        return f.fn(d[0], s, 8, r.flags.byteOrder, r.flags.useBits, r.flags.bits);
                                    },
                                    r.status);
        ExpectLegacyLeavesAlone(std::string(f.name) + " no source before bad flags", 32, {48},
                                [&](const std::vector<uint8_t*>& d, const uint8_t*) { return f.fn(d[0], nullptr, 8, 2, 2, 17); },
                                kBad2);
        ExpectLegacyLeavesAlone(std::string(f.name) + " count 0", 32, {48},
                                [&](const std::vector<uint8_t*>& d, const uint8_t* s) { return f.fn(d[0], s, 0, 1, 1, 12); },
                                0);
    }
}

// ---- Colour planes ----

using KezPlanesY = KEZ_ResultCode (*)(uint8_t*, uint8_t*, uint8_t*, uint8_t*, const void*, uint32_t, uint32_t);
using ZlvPlanesY = ZlvErrorType (*)(uint8_t*, uint8_t*, uint8_t*, uint8_t*, const void*, uint32_t, uint32_t);
using KezPlanes = KEZ_ResultCode (*)(uint8_t*, uint8_t*, uint8_t*, const void*, uint32_t, uint32_t);
using ZlvPlanes = ZlvErrorType (*)(uint8_t*, uint8_t*, uint8_t*, const void*, uint32_t, uint32_t);

// One source format of the plane tests. noY and twinNoY are set or null together, and the tests
// look at noY alone before calling either.
struct PlanesCase {
    const char* name;
    KezPlanesY withY;
    ZlvPlanesY twinWithY;
    KezPlanes noY;  // null for RGB8, which has no form without a Y plane
    ZlvPlanes twinNoY;
    size_t srcNum, srcDen;
};

const PlanesCase kPlanes[] = {
    {"RGB8", KEZ_RGB8ToRGBYPlanes, ZlvRGB8ToRGBYPlanes, nullptr, nullptr, 3, 1},
    {"YUV411", KEZ_YUV411ToRGBYPlanes, ZlvYUV411ToRGBYPlanes, KEZ_YUV411ToRGBPlanes, ZlvYUV411ToRGBPlanes, 3, 2},
    {"YUV422", KEZ_YUV422ToRGBYPlanes, ZlvYUV422ToRGBYPlanes, KEZ_YUV422ToRGBPlanes, ZlvYUV422ToRGBPlanes, 2, 1},
    {"YUV444", KEZ_YUV444ToRGBYPlanes, ZlvYUV444ToRGBYPlanes, KEZ_YUV444ToRGBPlanes, ZlvYUV444ToRGBPlanes, 3, 1},
};

class LegacyPlanes : public ::testing::TestWithParam<PlanesCase> {};

// Shapes every twin accepts; the Y plane present, absent, and (for the forms without one) not asked for.
TEST_P(LegacyPlanes, WriteWhatTheTwinWrites)
{
    const PlanesCase& t = GetParam();
    uint32_t seed = 0x91A;
    // The widths are multiples of 4, so rows hold whole 4:1:1 groups and the division in srcBytes
    // is exact: 4 x 2 pixels take 8 * 3 / 2 = 12 bytes.
    for (const auto& [w, h] : {std::pair<uint32_t, uint32_t>{4, 2}, {8, 3}, {12, 5}, {132, 128}}) {
        const size_t pixels = size_t{w} * h, srcBytes = pixels * t.srcNum / t.srcDen;
        const std::string shape = std::string(t.name) + " " + std::to_string(w) + "x" + std::to_string(h);
        for (bool withLuma : {true, false}) {
            // The parentheses matter: they make 3 or 4 entries of value pixels, where braces would
            // mean a list of the two numbers.
            const std::vector<size_t> planes(withLuma ? 4 : 3, pixels);
            ExpectLegacyMatches(
                shape + (withLuma ? " with Y" : " Y null"), srcBytes, planes, pixels,
                [&](const std::vector<uint8_t*>& d, const uint8_t* s) {
                    // d[3] exists only when four planes were asked for, so withLuma has to be
                    // tested before the vector is indexed.
                    return t.withY(d[0], d[1], d[2], withLuma ? d[3] : nullptr, s, w, h);
                },
                [&](ByteVectors& d, const Bytes& s) {
                    ASSERT_EQ(t.twinWithY(d[0].data(), d[1].data(), d[2].data(), withLuma ? d[3].data() : nullptr,
                                          s.data(), w, h),
                              ZlvErrorSuccess);
                },
                seed += 8);
        }
        if (!t.noY) continue;
        ExpectLegacyMatches(
            shape + " without Y", srcBytes, {pixels, pixels, pixels}, pixels,
            [&](const std::vector<uint8_t*>& d, const uint8_t* s) { return t.noY(d[0], d[1], d[2], s, w, h); },
            [&](ByteVectors& d, const Bytes& s) {
                ASSERT_EQ(t.twinNoY(d[0].data(), d[1].data(), d[2].data(), s.data(), w, h), ZlvErrorSuccess);
            },
            seed += 8);
    }
}

// The source is the fifth parameter of the forms with a Y plane, the fourth of those without; widths
// the twins refuse convert whole groups within the buffers.
TEST_P(LegacyPlanes, ChecksInOrderAndAcceptsAnyShape)
{
    const PlanesCase& t = GetParam();
    const std::string name = t.name;
    // Four planes of 64 bytes fit 8 x 8 pixels, and 192 source bytes are the 3 a pixel that RGB8
    // and 4:4:4 need.
    const std::vector<size_t> four(4, 64);
    // Green and blue are null as well, and the first one must be named. The next two calls also
    // leave the following pointer null, so each status fixes the order against the parameter
    // behind it.
    ExpectLegacyLeavesAlone(name + " no red", 192, four, [&](const std::vector<uint8_t*>& d, const uint8_t* s) {
        return t.withY(nullptr, nullptr, nullptr, d[3], s, 8, 8);
    }, kBad1);
    ExpectLegacyLeavesAlone(name + " no green", 192, four, [&](const std::vector<uint8_t*>& d, const uint8_t* s) {
        return t.withY(d[0], nullptr, nullptr, d[3], s, 8, 8);
    }, kBad2);
    ExpectLegacyLeavesAlone(name + " no blue", 192, four, [&](const std::vector<uint8_t*>& d, const uint8_t*) {
        return t.withY(d[0], d[1], nullptr, d[3], nullptr, 8, 8);
    }, kBad3);
    // A null Y plane is allowed, so the fourth parameter is passed over and the source, the fifth,
    // is the one reported.
    ExpectLegacyLeavesAlone(name + " no source", 192, four, [&](const std::vector<uint8_t*>& d, const uint8_t*) {
        return t.withY(d[0], d[1], d[2], nullptr, nullptr, 8, 8);
    }, kBad5);
    if (t.noY) {
        ExpectLegacyLeavesAlone(name + " no source, no Y plane", 192, four,
                                [&](const std::vector<uint8_t*>& d, const uint8_t*) {
                                    return t.noY(d[0], d[1], d[2], nullptr, 8, 8);
                                },
                                kBad4);
        ExpectLegacyLeavesAlone(name + " no blue, no Y plane", 192, four,
                                [&](const std::vector<uint8_t*>& d, const uint8_t*) {
                                    return t.noY(d[0], d[1], nullptr, nullptr, 8, 8);
                                },
                                kBad3);
    }
    // Odd, short and empty shapes: nothing is read or written outside the buffers.
    for (const auto& [w, h] : {std::pair<uint32_t, uint32_t>{3, 3}, {1, 1}, {5, 2}, {0, 7}, {6, 1}}) {
        const size_t pixels = size_t{w} * h;
        // Rounded down here: 3 x 3 pixels of 4:1:1 get 9 * 3 / 2 = 13 bytes, enough for two whole
        // groups of 6. Reading a third group would leave the buffer.
        const Bytes src = RandomBytes(pixels * t.srcNum / t.srcDen, w + h);
        const ByteVectors prefills(4, Bytes(pixels, 0x5A));
        for (const Placement& placement : kPlacements) {
            // The converted bytes are not compared, as the twins refuse some of these shapes. What
            // is checked is the status and the canaries, with the source handed over as read-only.
            const GuardedRun run = RunGuarded(src, prefills, placement, SourcePages::ReadOnly, [&](const std::vector<uint8_t*>& d, const uint8_t* s) {
                return t.withY(d[0], d[1], d[2], d[3], s, w, h);
            });
            EXPECT_EQ(run.status, 0) << name << " " << w << "x" << h;
            EXPECT_TRUE(run.canariesIntact) << name << " " << w << "x" << h;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Legacy, LegacyPlanes, ::testing::ValuesIn(kPlanes),
                         [](const ::testing::TestParamInfo<PlanesCase>& info) { return std::string(info.param.name); });

// ---- 12-bit unpacking and interlace ----

using KezImage = KEZ_ResultCode (*)(void*, const void*, uint32_t, uint32_t);
using ZlvImage = ZlvErrorType (*)(void*, const void*, uint32_t, uint32_t);

TEST(LegacyImageOneCalls, UnpackingMatchesTheTwinAndTakesOddWidths)
{
    struct Unpack {
        const char* name;
        KezImage fn;
        ZlvImage twin;
        size_t dstBytesPerPixel;
    };
    const Unpack forms[] = {{"KEZ_Packed12BitTo16Bit", KEZ_Packed12BitTo16Bit, ZlvPacked12BitTo16Bit, 2},
                            {"KEZ_Packed12BitTo8Bit", KEZ_Packed12BitTo8Bit, ZlvPacked12BitTo8Bit, 1}};
    uint32_t seed = 0x12B;
    for (const Unpack& f : forms) {
        // 0 x 4 is an empty image, 3 x 3 and 5 x 1 leave an odd pixel, and 130 x 127 = 16510
        // pixels is the long run.
        for (const auto& [w, h] : {std::pair<uint32_t, uint32_t>{2, 1}, {6, 3}, {3, 3}, {5, 1}, {0, 4}, {130, 127}}) {
            // Pairs run on across row ends: 3 x 3 pixels are a run of 9 in (27 + 1) / 2 = 14
            // bytes. The twin converts 8 of them and the ninth destination pixel keeps its
            // prefill, unlike in the packed KEZ_Y12 transforms, which store an odd last pixel.
            const size_t pixels = size_t{w} * h;
            // The twin refuses odd widths; it converts the same whole pairs of the run as a 1-row image.
            ExpectLegacyMatches(
                std::string(f.name) + " " + std::to_string(w) + "x" + std::to_string(h), (3 * pixels + 1) / 2,
                {pixels * f.dstBytesPerPixel}, pixels,
                [&](const std::vector<uint8_t*>& d, const uint8_t* s) { return f.fn(d[0], s, w, h); },
                [&](ByteVectors& d, const Bytes& s) {
                    if (pixels < 2) return;
                    ASSERT_EQ(f.twin(d[0].data(), s.data(), static_cast<uint32_t>(pixels / 2 * 2), 1), ZlvErrorSuccess);
                },
                seed += 8);
        }
        ExpectLegacyLeavesAlone(std::string(f.name) + " no destination", 12, {16},
                                [&](const std::vector<uint8_t*>&, const uint8_t* s) { return f.fn(nullptr, s, 4, 2); }, kBad1);
        ExpectLegacyLeavesAlone(std::string(f.name) + " no source", 12, {16},
                                [&](const std::vector<uint8_t*>& d, const uint8_t*) { return f.fn(d[0], nullptr, 4, 2); }, kBad2);
    }
}

// The second field starts at byte floor(W x H / 2), also for an odd width; rows 0 to 2 floor(H / 2) - 1
// are written; in place gives the bytes of out of place.
TEST(LegacyImageOneCalls, InterlacedToProgressiveReadsTheSecondFieldAtHalfTheImage)
{
    uint32_t seed = 0x1A7;
    // 3 x 5 shows both roundings: the second field starts at byte 15 / 2 = 7, inside a row, and
    // rows 0 to 3 are written while row 4 is left. 7 x 1 writes no row at all.
    for (const auto& [w, h] : {std::pair<uint32_t, uint32_t>{4, 4}, {3, 4}, {5, 6}, {3, 5}, {7, 1}, {0, 4}, {257, 130}}) {
        const size_t bytes = size_t{w} * h;
        const std::string shape = std::to_string(w) + "x" + std::to_string(h);
        const auto reference = [&](Bytes& dst, const Bytes& src) { zlvref::onecall::InterleaveFields(dst, src, w, h); };
        ExpectLegacyMatches(
            "KEZ_InterlacedToProgressive " + shape, bytes, {bytes}, bytes,
            [&](const std::vector<uint8_t*>& d, const uint8_t* s) { return KEZ_InterlacedToProgressive(d[0], s, w, h); },
            [&](ByteVectors& d, const Bytes& s) { reference(d[0], s); }, seed += 8);
        for (int threads : kThreadCounts) {
            const Bytes image = RandomBytes(bytes, ++seed);
            // Starts as a copy of the image, because in place the rows that are not written must
            // keep their source bytes; the out-of-place run expects the prefill there instead.
            Bytes expected = image;
            // Reads from image, not from expected, since rows written early would overwrite field
            // bytes that are still to be read.
            reference(expected, image);
            ScopedThreadCount scoped(threads);
            const GuardedRun run =
                RunInPlace(image, kPlacements[0], [&](uint8_t* p) { return KEZ_InterlacedToProgressive(p, p, w, h); });
            EXPECT_EQ(run.status, 0) << shape;
            EXPECT_TRUE(SameBytes(expected, run.src, w)) << "in place " << shape << ", " << threads << " threads";
        }
    }
    ExpectLegacyLeavesAlone("KEZ_InterlacedToProgressive no destination", 16, {16},
                            [&](const std::vector<uint8_t*>&, const uint8_t* s) { return KEZ_InterlacedToProgressive(nullptr, s, 4, 4); },
                            kBad1);
    ExpectLegacyLeavesAlone("KEZ_InterlacedToProgressive no source", 16, {16},
                            [&](const std::vector<uint8_t*>& d, const uint8_t*) { return KEZ_InterlacedToProgressive(d[0], nullptr, 4, 4); },
                            kBad2);
}

#if !defined(__SANITIZE_ADDRESS__)
// In a child process: a 32 MiB image, then an address space capped 4 MiB above what is mapped, so that
// the in-place copy cannot be had. Exits 0 only for "Out of memory" with the image as it was.
[[noreturn]] void InterlaceInPlaceWithoutMemory()
{
    // With a single thread the conversion has no further thread stacks to find once the address
    // space is capped.
    omp_set_num_threads(1);
    const uint32_t width = 4096, height = 8192;
    const size_t bytes = size_t(width) * height;
    GuardedBuffer image(bytes);
    // For a width of 4096, i >> 12 is the row number. Without it all rows would be alike, as 131 *
    // 4096 is a multiple of 256, and misplaced rows would go unseen in the count below.
    for (size_t i = 0; i < bytes; ++i) image.data()[i] = static_cast<uint8_t>(i * 131 + (i >> 12));
    // 4 MiB of headroom cannot hold a copy of the 32 MiB image. Exit code 2 tells a failed setup
    // apart from a wrong result, which exits with 1.
    if (!CapAddressSpace(size_t(4) << 20)) {
        std::fprintf(stderr, "could not cap the address space\n");
        _exit(2);
    }
    const int64_t status = KEZ_InterlacedToProgressive(image.data(), image.data(), width, height);
    size_t changed = 0;
    for (size_t i = 0; i < bytes; ++i) changed += image.data()[i] != static_cast<uint8_t>(i * 131 + (i >> 12));
    // The death test matches this text against its pattern, where the status stands in lower-case
    // hex as %llx prints it, so the two have to change together.
    std::fprintf(stderr, "status 0x%llx, %zu bytes changed\n", static_cast<unsigned long long>(status), changed);
    // Both conditions are needed: the out-of-memory status and not one changed byte. _exit ends
    // the process at once, without destructors or exit handlers.
    _exit(status == 0x8800001A && changed == 0 ? 0 : 1);
}
#endif

TEST(LegacyImageOneCallsDeathTest, InterlaceInPlaceWithoutMemoryIsOutOfMemoryAndLeavesTheImage)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer reserves more address space than the cap leaves";
#else
    // Warm the thread pool and the tables before the cap.
    uint8_t warmUp[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    ASSERT_EQ(KEZ_InterlacedToProgressive(warmUp, warmUp, 2, 4), 0);
    // The threadsafe style starts the test program afresh for the child, which runs this test from
    // its top, so the warm-up above happens there too, ahead of the cap.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(InterlaceInPlaceWithoutMemory(), ::testing::ExitedWithCode(0), "status 0x8800001a, 0 bytes changed");
#endif
}

}  // namespace
