// The buffer utilities described by a camera colour code: bits per pixel, the in-place flips against
// the plain reference (every mode, element size and YUV code, odd and even widths, thread counts,
// buffers against guard pages), the information-block copy with its exact bounds, and the length of a
// resampled scan line.
#include <gtest/gtest.h>
#include <zlv/zlv.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "reference/flip_reference.h"
#include "support/guarded_buffer.h"
#include "support/kernel_harness.h"

namespace {

using namespace zlvtest;
using Bytes = std::vector<uint8_t>;

// ---------------------------------------------------------------------------------------------------
// Bits per pixel

const std::map<uint32_t, uint32_t> kBitsPerPixel = {
    {0, 8},    {9, 8},    {128, 8},  {129, 8},  {130, 8},  {1, 12},  {132, 12}, {134, 12}, {136, 12},
    {144, 12}, {145, 12}, {148, 12}, {149, 12}, {2, 16},   {5, 16},  {7, 16},   {10, 16},  {3, 24},
    {4, 24},   {141, 32}, {133, 36}, {135, 36}, {6, 48},   {8, 48},
};

// The table above is the oracle: a code it lists must answer 0 with its bits, and any other code
// must answer -7 and leave the output alone. Adding a code to the library therefore means adding
// it to the table too.
TEST(BufferBitsPerPixel, AnswersListedCodesAndRefusesTheRest)
{
    std::vector<uint32_t> codes;
    for (uint32_t code = 0; code <= 300; ++code) codes.push_back(code);
    // Large codes catch a lookup that narrows its argument. The low byte of 0x80000000 is 0, a
    // listed code, so a lookup keyed on 8 bits would wrongly answer 8; 0xFFFFFFFF is -1 once taken
    // as signed.
    codes.insert(codes.end(), {1000u, 0x80000000u, 0xFFFFFFFFu});
    for (uint32_t code : codes) {
        SCOPED_TRACE(code);
        // No entry of the table has this value, so finding it afterwards proves that a refusal did
        // not write.
        uint32_t bits = 0xDEADBEEF;
        const auto listed = kBitsPerPixel.find(code);
        if (listed != kBitsPerPixel.end()) {
            EXPECT_EQ(0, ZlvGetBitsPerPixel(code, &bits));
            EXPECT_EQ(listed->second, bits);
        } else {
            EXPECT_EQ(-7, ZlvGetBitsPerPixel(code, &bits));
            EXPECT_EQ(0xDEADBEEFu, bits);
        }
    }
    // Code 0 is listed, so the null output is the one reason left for this refusal.
    EXPECT_EQ(-7, ZlvGetBitsPerPixel(0, nullptr));
}

// ---------------------------------------------------------------------------------------------------
// Vertical flip

TEST(BufferFlipVertical, ExchangesOuterRowsAndKeepsTheMiddle)
{
    // rowBytes counts bytes, not pixels, since this flip knows nothing of a colour code; before
    // and after each hold rowBytes * rows bytes.
    struct Case {
        uint32_t rowBytes, rows;
        Bytes before, after;
    };
    // An odd row count leaves one row without a partner: in 3 rows of 2 bytes, {1, 2} and {5, 6}
    // change places while {3, 4} stays. With 4 rows of 1 byte both pairs exchange, the outer and
    // the inner one.
    const Case cases[] = {
        {2, 3, {1, 2, 3, 4, 5, 6}, {5, 6, 3, 4, 1, 2}},
        {3, 2, {1, 2, 3, 4, 5, 6}, {4, 5, 6, 1, 2, 3}},
        {1, 4, {1, 2, 3, 4}, {4, 3, 2, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rows << " rows of " << c.rowBytes);
        const GuardedRun run =
            RunInPlace(c.before, kPlacements[0], [&](uint8_t* image) { return ZlvFlipVertical(image, c.rowBytes, c.rows); });
        EXPECT_EQ(0, run.status);
        // The flip works in place, so the result is read back from the source buffer of the run.
        EXPECT_EQ(c.after, run.src);
        EXPECT_TRUE(run.canariesIntact);
    }
}

// Fewer than two rows, or rows of no bytes, count as bad arguments and not as a flip with nothing
// to do, so callers must expect -7 for a single-row image.
TEST(BufferFlipVertical, RefusesWithoutWriting)
{
    // The buffer is larger than the 8 bytes that the largest of these shapes describes, so a stray
    // write past the first row also shows in the comparison.
    const Bytes original = RandomBytes(64, 3);
    const uint32_t cases[][2] = {{8, 1}, {8, 0}, {0, 4}, {0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c[1] << " rows of " << c[0]);
        const GuardedRun run =
            RunInPlace(original, kPlacements[0], [&](uint8_t* image) { return ZlvFlipVertical(image, c[0], c[1]); });
        EXPECT_EQ(-7, run.status);
        EXPECT_EQ(original, run.src);
        EXPECT_TRUE(run.canariesIntact);
    }
    // The shape of 4 rows of 8 bytes is valid, which leaves the null pointer as the cause.
    EXPECT_EQ(-7, ZlvFlipVertical(nullptr, 8, 4));
}

TEST(BufferFlipVertical, MatchesReferenceOnGuardedBuffers)
{
    // The seed moves on with every run, so a result left over from one combination cannot pass for
    // that of the next.
    uint32_t seed = 40;
    // Seven threads do not divide any of the small row counts evenly: 2, 3 and 4 rows have fewer
    // rows than threads, and 7 rows have only three pairs to exchange.
    for (int threads : {1, 7})
        for (uint32_t rowBytes : {1u, 3u, 64u, 1001u})
            for (uint32_t rows : {2u, 3u, 4u, 7u, 32u})
                for (const Placement& placement : kPlacements) {
                    ScopedThreadCount scoped(threads);
                    SCOPED_TRACE(testing::Message() << rows << " rows of " << rowBytes << ", " << threads
                                                    << " threads, " << placement.name);
                    // One operand is widened first so that the byte count is computed in size_t.
                    const Bytes original = RandomBytes(size_t(rowBytes) * rows, seed++);
                    const GuardedRun run = RunInPlace(
                        original, placement, [&](uint8_t* image) { return ZlvFlipVertical(image, rowBytes, rows); });
                    // A fatal assertion ends the test at the first bad combination; the trace
                    // above then names its shape, thread count and placement.
                    ASSERT_EQ(0, run.status);
                    ASSERT_TRUE(SameBytes(zlvref::RefFlipRows(original, rowBytes, rows), run.src, rowBytes));
                }
}

// ---------------------------------------------------------------------------------------------------
// Flips by colour code

struct FlipCase {
    const char* name;
    // Width and height are in pixels. Mode 1 mirrors each row left to right, mode 2 exchanges rows
    // top to bottom, and mode 3 does both, which is a half turn.
    uint32_t width, height, mode, code;
    // Both hold the whole image in memory order, row after row, without padding between the rows.
    Bytes before, after;
};

// What a mirror moves as one unit depends on the code. For two 4:2:2 pairs, U 1 V 2 u 3 v 4
// becomes u 4 v 3 U 2 V 1: the pairs change places and the lumas read 4, 3, 2, 1, while each
// chroma keeps its slot within its pair. An odd width has no whole pairs, so the row is reversed
// by 2-byte samples instead.
const FlipCase kFlipWorked[] = {
    {"RGB8 mirror moves 3-byte pixels whole", 2, 2, 1, 4,
     {10, 11, 12, 20, 21, 22, 30, 31, 32, 40, 41, 42}, {20, 21, 22, 10, 11, 12, 40, 41, 42, 30, 31, 32}},
    {"RGB16 mirror moves 6-byte pixels whole", 2, 2, 1, 6,
     {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24},
     {7, 8, 9, 10, 11, 12, 1, 2, 3, 4, 5, 6, 19, 20, 21, 22, 23, 24, 13, 14, 15, 16, 17, 18}},
    {"Mono16 mirror keeps the byte order of a sample", 3, 2, 1, 5,
     {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, {5, 6, 3, 4, 1, 2, 11, 12, 9, 10, 7, 8}},
    // U Y0 V Y1: the pair moves with its chroma in place and its two lumas exchanged.
    {"YUV 4:2:2 mirror of one pair exchanges the lumas", 2, 2, 1, 2,
     {'U', 1, 'V', 2, 'u', 3, 'v', 4}, {'U', 2, 'V', 1, 'u', 4, 'v', 3}},
    {"YUV 4:2:2 mirror of two pairs", 4, 2, 1, 2,
     {'U', 1, 'V', 2, 'u', 3, 'v', 4, 'A', 5, 'B', 6, 'a', 7, 'b', 8},
     {'u', 4, 'v', 3, 'U', 2, 'V', 1, 'a', 8, 'b', 7, 'A', 6, 'B', 5}},
    {"YUV 4:2:2 mirror of an odd row moves 2-byte samples", 3, 2, 1, 2,
     {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, {5, 6, 3, 4, 1, 2, 11, 12, 9, 10, 7, 8}},
    {"YUV 4:2:2 rotation of pairs", 2, 2, 3, 2,
     {'U', 1, 'V', 2, 'u', 3, 'v', 4}, {'u', 4, 'v', 3, 'U', 2, 'V', 1}},
    {"YUV 4:2:2 rotation of an odd width moves 2-byte samples", 3, 2, 3, 2,
     {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, {11, 12, 9, 10, 7, 8, 5, 6, 3, 4, 1, 2}},
    {"YUV 4:2:2 upside down takes rows of 2 bytes a pixel", 2, 2, 2, 2,
     {'U', 1, 'V', 2, 'u', 3, 'v', 4}, {'u', 3, 'v', 4, 'U', 1, 'V', 2}},
    // U Y0 Y1 V Y2 Y3: the group moves with its chroma in place and its four lumas reversed.
    {"YUV 4:1:1 mirror of one group", 4, 2, 1, 1,
     {'U', 1, 2, 'V', 3, 4, 'u', 5, 6, 'v', 7, 8}, {'U', 4, 3, 'V', 2, 1, 'u', 8, 7, 'v', 6, 5}},
    {"YUV 4:1:1 mirror of two groups", 8, 2, 1, 1,
     {'A', 1, 2, 'B', 3, 4, 'C', 5, 6, 'D', 7, 8, 'a', 11, 12, 'b', 13, 14, 'c', 15, 16, 'd', 17, 18},
     {'C', 8, 7, 'D', 6, 5, 'A', 4, 3, 'B', 2, 1, 'c', 18, 17, 'd', 16, 15, 'a', 14, 13, 'b', 12, 11}},
    {"YUV 4:1:1 upside down takes rows of 1.5 bytes a pixel", 4, 2, 2, 1,
     {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, {7, 8, 9, 10, 11, 12, 1, 2, 3, 4, 5, 6}},
    {"YUV 4:1:1 rotation", 4, 2, 3, 1,
     {'U', 1, 2, 'V', 3, 4, 'u', 5, 6, 'v', 7, 8}, {'u', 8, 7, 'v', 6, 5, 'U', 4, 3, 'V', 2, 1}},
    {"YUV 4:4:4 mirror moves 3-byte pixels", 2, 2, 1, 3,
     {'U', 1, 'V', 'u', 2, 'v', 'A', 3, 'B', 'a', 4, 'b'}, {'u', 2, 'v', 'U', 1, 'V', 'a', 4, 'b', 'A', 3, 'B'}},
    {"YUV 4:4:4 upside down takes rows of 3 bytes a pixel", 1, 3, 2, 3,
     {1, 2, 3, 4, 5, 6, 7, 8, 9}, {7, 8, 9, 4, 5, 6, 1, 2, 3}},
    {"Mono8 rotation of an odd count keeps the middle", 3, 3, 3, 0,
     {1, 2, 3, 4, 5, 6, 7, 8, 9}, {9, 8, 7, 6, 5, 4, 3, 2, 1}},
    {"an unlisted code upside down takes rows of width bytes", 3, 2, 2, 200,
     {1, 2, 3, 4, 5, 6}, {4, 5, 6, 1, 2, 3}},
};

// The expected bytes are written out by hand rather than taken from the reference, so an error
// that the library and the reference had in common would still show here.
TEST(BufferFlip, WorkedNumbers)
{
    for (const FlipCase& c : kFlipWorked) {
        SCOPED_TRACE(c.name);
        const GuardedRun run = RunInPlace(c.before, kPlacements[0], [&](uint8_t* image) {
            return ZlvFlip(image, c.width, c.height, c.mode, c.code);
        });
        EXPECT_EQ(0, run.status);
        EXPECT_EQ(c.after, run.src);
    }
}

TEST(BufferFlip, RefusesWithoutWriting)
{
    struct Case {
        const char* name;
        uint32_t width, height, mode, code;
    };
    // A mirror of a single row would be meaningful, yet height 1 is refused in mode 1 as well.
    // Code 200 in mode 2 is served for larger images, as the worked table shows, so in the last
    // entry the height alone causes the refusal.
    std::vector<Case> cases = {
        {"height 1", 4, 1, 1, 0}, {"height 0", 4, 0, 2, 0},     {"width 0", 0, 4, 3, 0},
        {"mode 0", 4, 4, 0, 0},   {"mode 4", 4, 4, 4, 0},       {"mode 2^32-1", 4, 4, 0xFFFFFFFFu, 4},
        {"mode 4 with an unlisted code", 4, 4, 4, 200},         {"height 1 in mode 2", 4, 1, 2, 200},
    };
    // Only the modes that mirror need to know the pixel layout. Mode 2 is left out because the
    // sweep below expects codes such as 11 and 200 to be served there. Code 141 has a listed pixel
    // size of 32 bits and is still refused: a known size does not imply a mirror.
    for (uint32_t mode : {1u, 3u})
        for (uint32_t code : {11u, 12u, 127u, 131u, 141u, 200u, 0xFFFFFFFFu})
            cases.push_back({"a code without a mirror", 4, 4, mode, code});
    // A 4:1:1 group is 4 pixels in 6 bytes. The rule is on whole groups and holds in all three
    // modes: width 2 makes a row of exactly 3 bytes, which could be exchanged upside down, and is
    // refused nevertheless.
    for (uint32_t mode : {1u, 2u, 3u})
        for (uint32_t width : {1u, 2u, 3u, 5u, 6u, 10u})
            cases.push_back({"YUV 4:1:1 with a width that is not a multiple of 4", width, 4, mode, 1});
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << ": " << c.width << "x" << c.height << ", mode " << c.mode
                                        << ", code " << c.code);
        // Six bytes is the largest pixel among the listed codes, and the added column and row keep
        // the buffer from being empty: width 0 with height 4 still gives 1 * 5 * 6 = 30 bytes. A
        // flip that ran by mistake would thus alter bytes that are compared.
        const Bytes original = RandomBytes(size_t(c.width + 1) * (c.height + 1) * 6, c.width * 31 + c.code);
        const GuardedRun run = RunInPlace(original, kPlacements[0], [&](uint8_t* image) {
            return ZlvFlip(image, c.width, c.height, c.mode, c.code);
        });
        EXPECT_EQ(-7, run.status);
        EXPECT_EQ(original, run.src);
        EXPECT_TRUE(run.canariesIntact);
    }
    // The null image is tried both in a mirroring mode and in mode 2, which moves whole rows.
    EXPECT_EQ(-7, ZlvFlip(nullptr, 4, 4, 1, 0));
    EXPECT_EQ(-7, ZlvFlip(nullptr, 4, 4, 2, 0));
}

// Every code with a mirror, and three without one (served upside down only), in every mode; widths odd,
// even, of whole 4:1:1 groups and of whole 16-element blocks; an image large enough to split across
// threads. Flipping twice must give the original back.
TEST(BufferFlip, MatchesReferenceAndUndoesItselfOnGuardedBuffers)
{
    // The last three codes have no mirror, so they take part in mode 2 alone; the reference
    // declines them in the other modes.
    const uint32_t codes[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 128, 129, 130, 11, 131, 200};
    struct Size {
        uint32_t width, height;
    };
    // Widths 4, 8, 12, 64 and 260 are the ones on which code 1 runs. The last size must keep a
    // width that is a multiple of 4, or 4:1:1 would lose its large image.
    const Size sizes[] = {{1, 2}, {2, 2}, {3, 3}, {4, 2}, {5, 4}, {7, 3}, {8, 5}, {12, 2}, {33, 7}, {64, 3}, {97, 2}, {260, 67}};
    uint32_t seed = 900;
    for (int threads : {1, 7})
        for (const Size& size : sizes)
            for (uint32_t code : codes)
                for (uint32_t mode = 1; mode <= 3; ++mode)
                    for (const Placement& placement : kPlacements) {
                        // Of these sizes only 260 x 67, with 17420 pixels, passes the limit; the
                        // next largest, 33 x 7, has 231.
                        const bool large = size.width * size.height > 1000;
                        // The large image is run with 7 threads and the guard behind the buffer
                        // only, while smaller ones take every combination.
                        if (large && (threads != 7 || placement.guard != Guard::After)) continue;
                        // This must come before the row size is asked for, since a 4:1:1 row of 7
                        // pixels would be 10.5 bytes.
                        if (code == 1 && size.width % 4 != 0) continue;  // refused, see above
                        Bytes expected = RandomBytes(zlvref::FlipRowBytes(code, size.width) * size.height, seed++);
                        // The copy has to be taken here, because the reference flips its argument
                        // in place on the next line.
                        const Bytes original = expected;
                        const bool served = zlvref::RefFlip(expected, size.width, size.height, mode, code);
                        if (!served) continue;  // modes 1 and 3 of codes without a mirror, refused above
                        ScopedThreadCount scoped(threads);
                        SCOPED_TRACE(testing::Message() << size.width << "x" << size.height << ", mode " << mode
                                                        << ", code " << code << ", " << threads << " threads, "
                                                        << placement.name);
                        auto flip = [&](uint8_t* image) { return ZlvFlip(image, size.width, size.height, mode, code); };
                        const GuardedRun once = RunInPlace(original, placement, flip);
                        ASSERT_EQ(0, once.status);
                        ASSERT_TRUE(SameBytes(expected, once.src, zlvref::FlipRowBytes(code, size.width)));
                        // The second run starts from the library's own output. Mirroring,
                        // exchanging rows and the half turn are each their own inverse, so the
                        // same call with the same mode must restore the first image.
                        const GuardedRun twice = RunInPlace(once.src, placement, flip);
                        ASSERT_EQ(0, twice.status);
                        ASSERT_TRUE(SameBytes(original, twice.src)) << "flipped twice";
                    }
}

// ---------------------------------------------------------------------------------------------------
// Information block

struct PvxCase {
    const char* name;
    // Width and height are in pixels; the product with the code's bits per pixel gives the image
    // size that bounds the copy.
    uint32_t code, width, height;
    // From 0 upwards this is a row number counted from the top; a negative value counts pixels
    // back from the end of the image. In 100 x 10 at 8 bits, 9 starts at byte 900 and -13 at 1000
    // - 13 = 987.
    int32_t line;
    // Kind 1 copies 12 bytes and kind 2 copies 52; other values are refused.
    uint32_t kind;
    // A copy gives 0, a block that does not lie inside the image gives -1, and unusable arguments
    // give -7.
    int32_t status;
    uint64_t offset;  // first byte copied when the status is 0
};

// An unlisted code gives 0, the same as an empty image, and the test below treats both alike.
uint64_t ImageBytes(uint32_t code, uint32_t width, uint32_t height)
{
    const auto bits = kBitsPerPixel.find(code);
    // The cast comes first because 65536 * 65536 is 0 in 32 bits. The division comes last because
    // 5 x 2 pixels of 12 bits are 120 bits, 15 bytes, whereas 12 / 8 on its own would be cut to 1.
    return bits == kBitsPerPixel.end() ? 0 : uint64_t(width) * height * bits->second / 8;
}

// The block must end before the last byte of the image, not on it: at 8 bits and 1000 bytes, a
// start of 987 ends at 999 and is copied, while 988 ends at 1000 and gives -1. Argument errors win
// over position errors. With code 1 in 8 x 10, line -3 starts at pixel 77, bit 924, which is no
// byte boundary, so it gives -7 although the block would also run past the 120 bytes.
const PvxCase kPvx[] = {
    {"8-bit, 12 before the end reaches it", 0, 100, 10, -12, 1, -1, 0},
    {"8-bit, 13 before the end", 0, 100, 10, -13, 1, 0, 987},
    {"8-bit, the last row", 0, 100, 10, 9, 1, 0, 900},
    {"8-bit, the first row, 52 bytes", 0, 100, 10, 0, 2, 0, 0},
    {"8-bit, 53 before the end, 52 bytes", 0, 100, 10, -53, 2, 0, 947},
    {"8-bit, 52 before the end, 52 bytes", 0, 100, 10, -52, 2, -1, 0},
    {"8-bit, the row after the image", 0, 100, 10, 10, 1, -1, 0},
    {"kind 0", 0, 100, 10, 0, 0, -7, 0},
    {"kind 3", 0, 100, 10, 0, 3, -7, 0},
    {"kind before the image end", 0, 100, 10, 50, 3, -7, 0},
    {"12-bit, an even start pixel", 1, 8, 10, 2, 1, 0, 24},
    {"12-bit, 70 pixels from the end of 80", 1, 8, 10, -10, 1, 0, 105},
    {"12-bit, an odd start pixel", 1, 8, 10, -3, 1, -7, 0},
    {"12-bit, an odd start pixel before the image end", 1, 5, 2, 1, 1, -7, 0},
    {"12-bit, an odd width on an even row", 1, 5, 4, 2, 1, 0, 15},
    {"12-bit, reaching the end", 1, 8, 10, -4, 1, -1, 0},
    {"32-bit, 52 bytes", 141, 4, 8, 3, 2, 0, 48},
    {"32-bit, reaching the end", 141, 4, 8, -1, 1, -1, 0},
    {"48-bit", 6, 3, 5, 2, 1, 0, 36},
    {"36-bit, an odd start pixel", 133, 3, 4, 1, 1, -7, 0},
    {"36-bit, an even start pixel", 133, 3, 4, -6, 1, 0, 27},
    {"36-bit, reaching the end", 133, 3, 4, -2, 1, -1, 0},
    {"unlisted code 11", 11, 100, 10, 0, 1, -7, 0},
    {"unlisted code 131", 131, 100, 10, 0, 1, -7, 0},
    {"width 0", 0, 0, 10, 0, 1, -7, 0},
    {"height 0", 0, 100, 0, 0, 1, -7, 0},
    // Positions far outside the image, which 32-bit arithmetic would wrap back into it.
    {"a start pixel of 2^32", 0, 65536, 2, 65536, 1, -1, 0},
    {"a start bit of 2^32", 141, 4096, 2, 32768, 1, -1, 0},
    {"the last line number", 0, 100, 10, INT32_MAX, 1, -1, 0},
    {"one pixel before the image", 0, 100, 10, -1001, 1, -1, 0},
    {"a start bit of -2^32", 0, 100, 10, -536871912, 1, -1, 0},
    {"the first line number", 0, 100, 10, INT32_MIN, 2, -1, 0},
    {"a start bit before the image off a byte boundary", 1, 8, 10, -81, 1, -7, 0},
    {"a start bit before the image on a byte boundary", 1, 8, 10, -84, 1, -1, 0},
    {"kind before a start before the image", 0, 100, 10, -1001, 5, -7, 0},
    // Images of 2^32 and 2^31 bytes (only their first bytes exist here): their sizes need 64 bits.
    {"an image of 2^32 bytes", 0, 65536, 65536, 0, 1, 0, 0},
    {"an image of 2^34 bits", 141, 16384, 32768, 0, 2, 0, 0},
};

TEST(BufferInformationBlock, CopiesOrRefusesWithExactBounds)
{
    for (const PvxCase& c : kPvx) {
        SCOPED_TRACE(c.name);
        // Refused kinds also get 12 here, which does no harm because the length is used only when
        // a copy is expected.
        const size_t blockBytes = c.kind == 2 ? 52 : 12;
        const uint64_t imageBytes = ImageBytes(c.code, c.width, c.height);
        // The huge images are represented by their first 4096 bytes. That is enough because their
        // blocks start at offset 0; a new huge case must keep its block within these bytes.
        const size_t sourceBytes = size_t(imageBytes < 4096 ? imageBytes : 4096);
        const Bytes pixels = RandomBytes(sourceBytes, c.width + c.height);
        // Room for the larger block, so that a copy of the wrong length shows.
        const Bytes prefill = RandomBytes(52, 5);
        const GuardedRun run = RunGuarded(pixels, prefill, kPlacements[0], [&](uint8_t* d, const uint8_t* s) {
            // With an unlisted code or an empty image there are no pixels to point at. Passing the
            // prefill keeps the source non-null, so the -7 must come from the code or the
            // dimensions.
            const uint8_t* src = sourceBytes != 0 ? s : reinterpret_cast<const uint8_t*>(prefill.data());
            return ZlvGetPVX(d, src, c.width, c.height, c.code, c.line, c.kind);
        });
        EXPECT_EQ(c.status, run.status);
        // Starting from the prefill covers both outcomes: a refusal must leave all 52 bytes as
        // they were, and a 12-byte copy must leave bytes 12 to 51.
        Bytes expected = prefill;
        if (c.status == 0)
            for (size_t i = 0; i < blockBytes; ++i) expected[i] = pixels[c.offset + i];
        EXPECT_EQ(expected, run.dst());
        EXPECT_TRUE(run.canariesIntact);
    }
}

TEST(BufferInformationBlock, RefusesNullBuffers)
{
    const Bytes pixels = RandomBytes(1000, 1);
    Bytes block(52, 0x33);
    // Apart from the null pointer these are the arguments of a valid copy of the first row, 12
    // bytes out of 1000.
    EXPECT_EQ(-7, ZlvGetPVX(nullptr, pixels.data(), 100, 10, 0, 0, 1));
    EXPECT_EQ(-7, ZlvGetPVX(block.data(), nullptr, 100, 10, 0, 0, 1));
    EXPECT_EQ(Bytes(52, 0x33), block);
}

// ---------------------------------------------------------------------------------------------------
// Resampled scan-line length

TEST(BufferResampledLength, WorkedNumbersAndRanges)
{
    const float kNaN = std::numeric_limits<float>::quiet_NaN();
    const float kInf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* name;
        int32_t count;
        // The count is divided by the first factor and multiplied by the second.
        float first, second;
        int32_t status, length;
    };
    // The quotient is cut toward zero, then a length n that is not a multiple of 4 becomes n + 4 -
    // n % 4 with the signed remainder of C++. So 321 gives 321 + 4 - 1 = 324, but -321 has
    // remainder -1 and gives -321 + 5 = -316, and -3 gives -3 + 7 = 4. Results must lie strictly
    // between -2^31 and 2^31 before this step: INT32_MAX becomes 2^31 as a float and is refused,
    // and so is INT32_MIN, although it would fit the output.
    const Case cases[] = {
        {"halved", 640, 2, 1, 0, 320},
        {"320.5 truncated", 641, 2, 1, 0, 320},
        {"321 raised to a multiple of 4", 642, 2, 1, 0, 324},
        {"3 raised", 3, 1, 1, 0, 4},
        {"a quarter truncated to 0", 1, 4, 1, 0, 0},
        {"thirds", 1000, 3, 1, 0, 336},
        {"second factor scales", 640, 1, 0.5f, 0, 320},
        {"a count of 0", 0, 1, 1, 0, 0},
        // The formula truncates toward zero for a negative length too.
        {"negative, a multiple of 4", -640, 2, 1, 0, -320},
        {"negative -321", -642, 2, 1, 0, -316},
        {"negative -5", -5, 1, 1, 0, 0},
        {"negative -3", -3, 1, 1, 0, 4},
        {"the product is single precision", 16777217, 1, 1, 0, 16777216},
        {"an infinite first factor gives 0", 640, kInf, 1, 0, 0},
        {"2^31 - 128", 2147483520, 1, 1, 0, 2147483520},
        {"2^31 - 128 from a half", 1073741760, 0.5f, 1, 0, 2147483520},
        {"-(2^31 - 128)", -2147483520, 1, 1, 0, -2147483520},
        {"2^30 from a tiny first factor", 1, std::ldexp(1.0f, -30), 1, 0, 1073741824},
        {"just below 2^31", 2147483520, std::nextafter(1.0f, 0.0f), 1, -7, 0},
        {"2^31 from a tiny first factor", 1, std::ldexp(1.0f, -31), 1, -7, 0},
        {"the largest count", INT32_MAX, 1, 1, -7, 0},
        {"the smallest count", INT32_MIN, 1, 1, -7, 0},
        {"second 0.0", 640, 2, 0.0f, -7, 0},
        {"second -0.0", 640, 2, -0.0f, -7, 0},
        {"first 0.0", 640, 0.0f, 1, -7, 0},
        {"first -0.0", 640, -0.0f, 1, -7, 0},
        {"0 over 0", 0, 0.0f, 1, -7, 0},
        {"first NaN", 640, kNaN, 1, -7, 0},
        {"second NaN", 640, 1, kNaN, -7, 0},
        {"second infinite", 640, 1, kInf, -7, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // This value is odd, and accepted lengths are multiples of 4, so it cannot be mistaken for
        // a result.
        int32_t length = 0x55555555;
        EXPECT_EQ(c.status, ZlvGetResampledScanlineLength(&length, c.count, c.first, c.second));
        // A refusal must leave the output as it was, so the prefill is expected back whenever the
        // status is not 0.
        EXPECT_EQ(c.status == 0 ? c.length : 0x55555555, length);
    }
    EXPECT_EQ(-7, ZlvGetResampledScanlineLength(nullptr, 640, 2, 1));
}

}  // namespace
