// The 2x2 demosaics of packed Bayer data (12Packed pairs, 12p and 10p bit streams) against their
// per-pixel reference, with their refusals, worked numbers, border rules and the dispatcher's routes.
#include <gtest/gtest.h>
#include <zlv/kez.h>
#include <zlv/zlv.h>

#include <algorithm>
#include <string>
#include <vector>

#include "reference/bayer_packed_reference.h"
#include "support/bayer_runs.h"
#include "support/guarded_buffer.h"
#include "support/kernel_harness.h"
#include "support/route_harness.h"

namespace {

using namespace zlvtest;
using zlvref::BayerPacking;
using zlvref::Bytes;

using PackedTransform = ZlvErrorType (*)(void*, const void*, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t);

struct PackingCase {
    BayerPacking packing;
    const char* name;
    PackedTransform transform;
    uint32_t colourBits;          // the bits used that the colour word codes need
    uint32_t colourCodes[4];      // those codes
    uint32_t otherColourCode;     // a colour code of the other depth: not served
};

const PackingCase kPackings[] = {
    {BayerPacking::Packed12, "12Packed", ZlvRaw12ImageTransform, 12, {18, 21, 25, 28}, 17},
    {BayerPacking::P12, "12p", ZlvRaw12pImageTransform, 12, {18, 21, 25, 28}, 17},
    {BayerPacking::P10, "10p", ZlvRaw10pImageTransform, 10, {17, 20, 24, 27}, 18},
};

const uint32_t kPatterns[] = {0, 1, 2, 3, 0xFFFFFFFFu};

struct Size {
    uint32_t width, height;
};

// Widths from the smallest image up, none a multiple of the usual vector widths; widths of 2 modulo 4
// start every odd 10p row inside a byte; rows of several column chunks, the last one short. Heights
// spread unevenly over 7 threads; the last image is large enough to be split among all of them.
const Size kSizes[] = {{2, 2},  {2, 8},  {4, 4},   {6, 2},   {6, 6},   {12, 4},  {18, 10},  {44, 6},
                       {62, 4}, {100, 2}, {130, 8}, {322, 6}, {530, 4}, {1042, 4}, {258, 70}};
// The narrowest bit-stream rows with a vector step.
const Size kStreamSizes[] = {{34, 4}, {36, 6}};

bool IsColourWordCode(const PackingCase& p, uint32_t code)
{
    return std::find(std::begin(p.colourCodes), std::end(p.colourCodes), code) != std::end(p.colourCodes);
}

// Bytes per output pixel of a served code: words from code 11 on.
size_t PixelBytes(uint32_t code) { return zlvref::OutputBytesPerPixel(code); }

size_t ImageBytes(uint32_t code, uint32_t width, uint32_t height)
{
    return static_cast<size_t>(width) * height * PixelBytes(code);
}

std::string Where(const PackingCase& p, uint32_t code, uint32_t pattern, uint32_t width, uint32_t height)
{
    return std::string(p.name) + ", code " + std::to_string(code) + ", pattern " + std::to_string(pattern) + ", " +
           std::to_string(width) + "x" + std::to_string(height);
}

// Every served code, pattern, size, thread count and buffer placement of one packing against the
// reference.
void ExpectMatchesReference(const PackingCase& p, uint32_t seed)
{
    for (uint32_t code = 0; code <= 28; ++code) {
        if (!zlvref::BayerPackedCodeServed(p.packing, code)) continue;
        for (uint32_t pattern : kPatterns) {
            bool failed = false;
            std::vector<Size> sizes(std::begin(kSizes), std::end(kSizes));
            if (p.packing != BayerPacking::Packed12) sizes.insert(sizes.end(), std::begin(kStreamSizes), std::end(kStreamSizes));
            for (const Size& size : sizes) {
                // The large image is there for the parallel split; patterns 1 and 2 (red at odd rows, at odd
                // columns) suffice for it.
                if (size_t(size.width) * size.height >= kLargeImagePixels && pattern != 1 && pattern != 2) continue;
                const Bytes src = RandomBytes(zlvref::BayerPackedBytes(p.packing, size.width, size.height), ++seed);
                const Bytes prefill = RandomBytes(ImageBytes(code, size.width, size.height), ++seed);
                Bytes expected = prefill;
                ASSERT_TRUE(zlvref::RefPackedBayerDemosaic(expected, src, p.packing, size.width, size.height, code,
                                                           pattern));
                for (int threads : kThreadCounts) {
                    for (const Placement& placement : kPlacements) {
                        if (failed) break;
                        if (!WorthRunning(size_t(size.width) * size.height, threads, placement)) continue;
                        ScopedThreadCount scoped(threads);
                        const GuardedRun run =
                            RunGuarded(src, prefill, placement, [&](uint8_t* d, const uint8_t* s) {
                                return p.transform(d, s, size.width, size.height, code, pattern, p.colourBits);
                            });
                        const auto same = SameBytes(expected, run.dst(), size.width * PixelBytes(code));
                        if (run.status != 0 || !same || !run.canariesIntact || !run.sourceIntact) {
                            failed = true;
                            ADD_FAILURE() << Where(p, code, pattern, size.width, size.height) << ", " << threads
                                          << " threads, " << placement.name << ": status " << run.status
                                          << ", canary " << (run.canariesIntact ? "intact" : "overwritten")
                                          << ", source " << (run.sourceIntact ? "intact" : "written") << ", "
                                          << same.message();
                        }
                    }
                }
            }
        }
    }
}

TEST(PackedBayerDemosaic, Packed12MatchesReferenceOnEveryCodePatternSizeAndThreadCount)
{
    ExpectMatchesReference(kPackings[0], 7000);
}

TEST(PackedBayerDemosaic, P12MatchesReferenceOnEveryCodePatternSizeAndThreadCount)
{
    ExpectMatchesReference(kPackings[1], 17000);
}

TEST(PackedBayerDemosaic, P10MatchesReferenceOnEveryCodePatternSizeAndThreadCount)
{
    ExpectMatchesReference(kPackings[2], 27000);
}

// Odd widths, which only the legacy entries take: a 12p row then starts at either half of a byte and a
// 10p row at any bit of its group, and rows of both kinds meet in one window.
TEST(PackedBayerDemosaic, BitStreamsOfOddWidthsMatchReference)
{
    struct Stream {
        BayerPacking packing;
        const char* name;
        decltype(&KEZ_Raw12pImageTransform) transform;
    };
    const Stream streams[] = {{BayerPacking::P12, "12p", KEZ_Raw12pImageTransform},
                              {BayerPacking::P10, "10p", KEZ_Raw10pImageTransform}};
    const Size sizes[] = {{35, 4}, {37, 3}, {67, 5}, {99, 8}, {301, 3}, {1001, 4}};
    uint32_t seed = 37000;
    for (const Stream& stream : streams)
        for (uint32_t code = 0; code <= 5; ++code)
            for (uint32_t pattern : kPatterns)
                for (const Size& size : sizes) {
                    const size_t bits = size_t(size.width) * size.height * zlvref::BayerPackingDepth(stream.packing);
                    const Bytes src = RandomBytes((bits + 7) / 8, ++seed);
                    const Bytes prefill = RandomBytes(ImageBytes(code, size.width, size.height), ++seed);
                    Bytes expected = prefill;
                    ASSERT_TRUE(zlvref::RefPackedBayerDemosaic(expected, src, stream.packing, size.width, size.height,
                                                               code, pattern));
                    for (int threads : {1, 3}) {
                        ScopedThreadCount scoped(threads);
                        const GuardedRun run = RunGuarded(src, prefill, kPlacements[threads == 1 ? 0 : 1],
                                                          [&](uint8_t* d, const uint8_t* s) {
                                                              return stream.transform(d, s, size.width, size.height,
                                                                                      code, pattern);
                                                          });
                        const auto same = SameBytes(expected, run.dst(), size.width * PixelBytes(code));
                        EXPECT_TRUE(run.status == 0 && same && run.canariesIntact && run.sourceIntact)
                            << stream.name << ", code " << code << ", pattern " << pattern << ", " << size.width
                            << "x" << size.height << ", " << threads << " threads: status " << run.status << ", "
                            << same.message();
                    }
                }
}

// Every output code against every bits-used value: only the colour word codes look at the bits used.
// A served code converts exactly as the reference says; any other answer -17 and writes nothing.
TEST(PackedBayerDemosaic, ServedCodesAndBitsUsed)
{
    const uint32_t width = 6, height = 4;
    const uint32_t bitsUsedValues[] = {0, 8, 10, 11, 12, 16, 0xFFFFFFFFu};
    uint32_t seed = 500;
    for (const PackingCase& p : kPackings) {
        for (uint32_t code = 0; code <= 34; ++code) {
            const uint32_t probe = code == 34 ? 0xFFFFFFFFu : code;
            const bool served = zlvref::BayerPackedCodeServed(p.packing, probe);
            for (uint32_t bitsUsed : bitsUsedValues) {
                const ZlvErrorType expectedStatus =
                    !served || (IsColourWordCode(p, probe) && bitsUsed != p.colourBits) ? ZlvErrorNotImplemented
                                                                                       : ZlvErrorSuccess;
                const Bytes src = RandomBytes(zlvref::BayerPackedBytes(p.packing, width, height), ++seed);
                const Bytes prefill = RandomBytes(zlvref::DestinationBytes(probe, size_t(width) * height), ++seed);
                Bytes expected = prefill;
                if (expectedStatus == ZlvErrorSuccess)
                    zlvref::RefPackedBayerDemosaic(expected, src, p.packing, width, height, probe, 2);
                const GuardedRun run = RunGuarded(src, prefill, kPlacements[0], [&](uint8_t* d, const uint8_t* s) {
                    return p.transform(d, s, width, height, probe, 2, bitsUsed);
                });
                const std::string where = Where(p, probe, 2, width, height) + ", bits used " + std::to_string(bitsUsed);
                EXPECT_EQ(run.status, expectedStatus) << where;
                EXPECT_TRUE(SameBytes(expected, run.dst())) << where;
                EXPECT_TRUE(run.canariesIntact) << where;
                EXPECT_TRUE(run.sourceIntact) << where;
            }
        }
    }
}

// The order of the refusals: buffers and sizes, then the pattern (-7), then the code, then the bits used
// (-17). Nothing is written, the source included.
TEST(PackedBayerDemosaic, RefusalOrderLeavesBothBuffersAlone)
{
    // Codes as roles, resolved per packing.
    enum : uint32_t { Colour8 = 1000, ColourWord, Unserved };
    struct Case {
        bool nullDst, nullSrc;
        uint32_t width, height, code, pattern, bitsUsed;
        ZlvErrorType expected;
    };
    const uint32_t good = 0xC0DEu;  // stands for the packing's colour bits
    const Case cases[] = {
        {true, false, 4, 4, Colour8, 0, good, ZlvErrorBadParameter},
        {false, true, 4, 4, Colour8, 0, good, ZlvErrorBadParameter},
        {true, true, 4, 4, Colour8, 0, good, ZlvErrorBadParameter},
        {false, false, 0, 4, Colour8, 0, good, ZlvErrorBadParameter},
        {false, false, 4, 0, Colour8, 0, good, ZlvErrorBadParameter},
        {false, false, 3, 4, Colour8, 0, good, ZlvErrorBadParameter},
        {false, false, 4, 5, Colour8, 0, good, ZlvErrorBadParameter},
        {false, false, 1, 1, Colour8, 0, good, ZlvErrorBadParameter},
        {false, false, 4, 4, Colour8, 4, good, ZlvErrorBadParameter},
        {false, false, 4, 4, Colour8, 255, good, ZlvErrorBadParameter},
        {false, false, 4, 4, Colour8, 0xFFFFFFFEu, good, ZlvErrorBadParameter},
        // -7 wins over every -17.
        {false, false, 4, 4, Unserved, 4, good, ZlvErrorBadParameter},
        {false, false, 4, 4, 0xFFFFFFFFu, 7, good, ZlvErrorBadParameter},
        {false, false, 4, 4, ColourWord, 4, 11, ZlvErrorBadParameter},
        {false, false, 6, 3, Unserved, 0, good, ZlvErrorBadParameter},
        {false, false, 6, 3, ColourWord, 0, 11, ZlvErrorBadParameter},
        {true, false, 4, 4, ColourWord, 9, 11, ZlvErrorBadParameter},
        // Then the code, then the bits used of a colour word code.
        {false, false, 4, 4, Unserved, 0, good, ZlvErrorNotImplemented},
        {false, false, 4, 4, Unserved, 0xFFFFFFFFu, 11, ZlvErrorNotImplemented},
        {false, false, 4, 4, 6, 3, good, ZlvErrorNotImplemented},
        {false, false, 4, 4, 31, 1, good, ZlvErrorNotImplemented},
        {false, false, 4, 4, 0xFFFFFFFFu, 2, good, ZlvErrorNotImplemented},
        {false, false, 4, 4, ColourWord, 0, 11, ZlvErrorNotImplemented},
        {false, false, 4, 4, ColourWord, 0xFFFFFFFFu, 16, ZlvErrorNotImplemented},
    };
    for (const PackingCase& p : kPackings) {
        for (const Case& c : cases) {
            const uint32_t code =
                c.code == Colour8      ? 1
                : c.code == ColourWord ? p.colourCodes[0]
                : c.code == Unserved   ? p.otherColourCode
                                       : c.code;
            const uint32_t bitsUsed = c.bitsUsed == good ? p.colourBits : c.bitsUsed;
            const Bytes src = RandomBytes(64, 3);
            const Bytes prefill = RandomBytes(512, 4);
            const GuardedRun run = RunGuarded(src, prefill, kPlacements[0], [&](uint8_t* d, const uint8_t* s) {
                return p.transform(c.nullDst ? nullptr : d, c.nullSrc ? nullptr : s, c.width, c.height, code,
                                   c.pattern, bitsUsed);
            });
            const std::string where = Where(p, code, c.pattern, c.width, c.height) + ", bits used " +
                                      std::to_string(bitsUsed) + (c.nullDst ? ", null destination" : "") +
                                      (c.nullSrc ? ", null source" : "");
            EXPECT_EQ(run.status, c.expected) << where;
            EXPECT_TRUE(SameBytes(prefill, run.dst())) << where;
            EXPECT_TRUE(run.canariesIntact) << where;
            EXPECT_TRUE(run.sourceIntact) << where;
        }
    }
}

// Hand-worked images: the unpacking of each packing, the four patterns, the arithmetic of each output
// depth and the mid-byte start of a 10p row. Each image has two rows, the second repeating the first.
TEST(PackedBayerDemosaic, WorkedImages)
{
    struct Case {
        const char* what;
        BayerPacking packing;
        uint32_t width, code, pattern;
        Bytes src;
        std::vector<unsigned> firstRow;  // channel values, bytes or words as the code says
    };
    const Bytes six = {0x12, 0x34, 0x56, 0x78, 0x9A, 0xCD};
    const Bytes five = {0x12, 0x34, 0x56, 0x78, 0x9A};
    // 10p, 6 x 2: only pixel 6 (row 1, column 0, bits 60 to 69) or only pixel 7 (bits 70 to 79) is 0x3FF.
    Bytes pixel6(15, 0), pixel7(15, 0);
    pixel6[7] = 0xF0, pixel6[8] = 0x3F;
    pixel7[8] = 0xC0, pixel7[9] = 0xFF;
    // Greens 0x01F and 0x001 in 12p and in 12Packed; greens 0x010 and 0x00F in 12p.
    const Bytes greens1F01 = {0x00, 0xF0, 0x01, 0x01, 0x00, 0x00};
    const Bytes packedGreens1F01 = {0x00, 0xF0, 0x01, 0x00, 0x01, 0x00};
    const Bytes greens100F = {0x00, 0x00, 0x01, 0x0F, 0x00, 0x00};
    const BayerPacking Packed12 = BayerPacking::Packed12, P12 = BayerPacking::P12, P10 = BayerPacking::P10;
    const Case cases[] = {
        // 12p: A = 0x412, B = 0x563 (row 0), C = 0xA78, D = 0xCD9 (row 1).
        {"12p RGGB", P12, 2, OutputRgb12, 0, six, {0x412, 0x7ED, 0xCD9, 0x412, 0x7ED, 0xCD9}},
        {"12p GBRG", P12, 2, OutputRgb12, 1, six, {0xA78, 0x875, 0x563, 0xA78, 0x875, 0x563}},
        {"12p GRBG", P12, 2, OutputRgb12, 2, six, {0x563, 0x875, 0xA78, 0x563, 0x875, 0xA78}},
        {"12p BGGR", P12, 2, OutputBgr12, 3, six, {0x412, 0x7ED, 0xCD9, 0x412, 0x7ED, 0xCD9}},
        {"12p all ones", P12, 2, OutputRgb12, 0xFFFFFFFFu, six, {0xCD9, 0x7ED, 0x412, 0xCD9, 0x7ED, 0x412}},
        {"12p RGB8: top bytes of 16-bit results", P12, 2, OutputRgb8, 0, six, {0x41, 0x7E, 0xCD, 0x41, 0x7E, 0xCD}},
        {"12p Mono12", P12, 2, OutputMono12, 0, six, {1875, 1875}},
        {"12p Mono12 BT.709", P12, 2, OutputMono12Bt709, 0, six, {1909, 1909}},
        {"12p Mono8", P12, 2, OutputMono8, 0, six, {117, 117}},
        {"12p Mono8 BT.709", P12, 2, OutputMono8Bt709, 0, six, {119, 119}},
        // 12Packed of the same bytes: A = 0x124, B = 0x563, C = 0x78A, D = 0xCD9; high bytes 0x12, 0x56, 0x78, 0xCD.
        {"12Packed RGB12", Packed12, 2, OutputRgb12, 0, six, {0x124, 0x676, 0xCD9, 0x124, 0x676, 0xCD9}},
        {"12Packed BGGR", Packed12, 2, OutputRgb12, 3, six, {0xCD9, 0x676, 0x124, 0xCD9, 0x676, 0x124}},
        {"12Packed RGB8: high bytes", Packed12, 2, OutputRgb8, 0, six, {0x12, 0x67, 0xCD, 0x12, 0x67, 0xCD}},
        {"12Packed Mono8", Packed12, 2, OutputMono8, 0, six, {88, 88}},
        {"12Packed Mono8 BT.709", Packed12, 2, OutputMono8Bt709, 0, six, {92, 92}},
        {"12Packed Mono12", Packed12, 2, OutputMono12, 0, six, {1429, 1429}},
        {"12Packed Mono12 BT.709", Packed12, 2, OutputMono12Bt709, 0, six, {1482, 1482}},
        // 10p: A = 18, B = 397, C = 901, D = 617 in five bytes.
        {"10p RGGB", P10, 2, OutputRgb10, 0, five, {18, 649, 617, 18, 649, 617}},
        {"10p GBRG", P10, 2, OutputRgb10, 1, five, {901, 317, 397, 901, 317, 397}},
        {"10p GRBG", P10, 2, OutputBgr10, 2, five, {901, 317, 397, 901, 317, 397}},
        {"10p BGGR", P10, 2, OutputRgb10, 3, five, {617, 649, 18, 617, 649, 18}},
        {"10p RGB8", P10, 2, OutputRgb8, 0, five, {4, 162, 154, 4, 162, 154}},
        {"10p Mono10", P10, 2, OutputMono10, 0, five, {455, 455}},
        {"10p Mono10 BT.709", P10, 2, OutputMono10Bt709, 0, five, {513, 513}},
        {"10p Mono8", P10, 2, OutputMono8, 0, five, {113, 113}},
        {"10p row 1 from bit 60, red", P10, 6, OutputMono10, 1, pixel6, {307, 0, 0, 0, 0, 0}},
        {"10p row 1 from bit 60, BT.709", P10, 6, OutputMono10Bt709, 1, pixel6, {215, 0, 0, 0, 0, 0}},
        {"10p row 1, blue at column 1", P10, 6, OutputRgb10, 0, pixel7,
         {0, 0, 1023, 0, 0, 1023, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        // 12p takes the top byte of the greens' 16-bit sum, 12Packed the mean of their high bytes.
        {"12p green rounding up", P12, 2, OutputBgr8, 0, greens1F01, {0, 1, 0, 0, 1, 0}},
        {"12p green rounding down", P12, 2, OutputBgr8, 0, greens100F, {0, 0, 0, 0, 0, 0}},
        {"12Packed green of high bytes", Packed12, 2, OutputBgr8, 0, packedGreens1F01, {0, 0, 0, 0, 0, 0}},
        {"12Packed green of 12 bits", Packed12, 2, OutputBgr12, 0, packedGreens1F01, {0, 16, 0, 0, 16, 0}},
    };
    for (const Case& c : cases) {
        const bool words = c.code >= 11;
        Bytes row;
        for (unsigned v : c.firstRow) {
            row.push_back(static_cast<uint8_t>(v & 0xFF));
            if (words) row.push_back(static_cast<uint8_t>(v >> 8));
        }
        ASSERT_EQ(row.size(), c.width * PixelBytes(c.code)) << c.what;
        Bytes expected = row;
        expected.insert(expected.end(), row.begin(), row.end());
        const PackingCase& p = kPackings[static_cast<int>(c.packing)];
        const GuardedRun run = RunGuarded(c.src, Bytes(expected.size(), 0xEE), kPlacements[0],
                                            [&](uint8_t* d, const uint8_t* s) {
                                                return p.transform(d, s, c.width, 2, c.code, c.pattern, p.colourBits);
                                            });
        EXPECT_EQ(run.status, ZlvErrorSuccess) << c.what;
        EXPECT_TRUE(SameBytes(expected, run.dst(), row.size())) << c.what;
    }
}

// All samples at their maximum: every channel of every served output at the maximum of its depth.
TEST(PackedBayerDemosaic, SaturatedSamples)
{
    const uint32_t width = 10, height = 4;
    for (const PackingCase& p : kPackings) {
        const Bytes src(zlvref::BayerPackedBytes(p.packing, width, height), 0xFF);
        for (uint32_t code = 0; code <= 28; ++code) {
            if (!zlvref::BayerPackedCodeServed(p.packing, code)) continue;
            const size_t bpp = PixelBytes(code);
            const bool words = code >= 11;
            const unsigned top = !words ? 255 : (1u << p.colourBits) - 1;
            const size_t channels = words ? bpp / 2 : bpp;
            Bytes dst(ImageBytes(code, width, height), 0x3C);
            ASSERT_EQ(p.transform(dst.data(), src.data(), width, height, code, 1, p.colourBits), ZlvErrorSuccess);
            for (size_t pixel = 0; pixel < size_t(width) * height; ++pixel)
                for (size_t ch = 0; ch < std::min<size_t>(channels, 3); ++ch) {
                    const size_t at = pixel * bpp + ch * (words ? 2 : 1);
                    const unsigned v = words ? dst[at] | (dst[at + 1] << 8) : dst[at];
                    ASSERT_EQ(v, top) << Where(p, code, 1, width, height) << ", pixel " << pixel << ", channel " << ch;
                }
        }
    }
}

// 12Packed: the 8-bit outputs read only the high bytes of each pair, the 12-bit outputs the low nibbles
// too.
TEST(PackedBayerDemosaic, Packed12EightBitOutputsIgnoreTheLowNibbles)
{
    const uint32_t width = 34, height = 6;
    const PackingCase& p = kPackings[0];
    const Bytes src = RandomBytes(zlvref::BayerPackedBytes(p.packing, width, height), 77);
    Bytes nibbles = src;
    for (size_t i = 1; i < nibbles.size(); i += 3) nibbles[i] ^= 0x5A;
    for (uint32_t code : {0u, 1u, 2u, 3u, 4u, 5u, 13u, 14u, 18u, 21u, 25u, 28u}) {
        Bytes a(ImageBytes(code, width, height), 0), b = a;
        ASSERT_EQ(p.transform(a.data(), src.data(), width, height, code, 0, 12), ZlvErrorSuccess);
        ASSERT_EQ(p.transform(b.data(), nibbles.data(), width, height, code, 0, 12), ZlvErrorSuccess);
        if (code <= 5)
            EXPECT_TRUE(SameBytes(a, b)) << "code " << code;
        else
            EXPECT_FALSE(a == b) << "code " << code;
    }
}

// The fourth channel is never computed. 12Packed's 8-bit outputs compute the last column again, so it
// keeps its own fourth byte; every other output copies the whole pixel width - 2 into the last column.
// The last row takes row height - 2 whole.
TEST(PackedBayerDemosaic, FourthChannelAndBorders)
{
    const uint32_t width = 6, height = 4;
    for (const PackingCase& p : kPackings) {
        for (uint32_t code : {2u, 4u, p.colourCodes[1], p.colourCodes[3]}) {
            const bool words = code >= 11;
            const size_t bpp = PixelBytes(code), unit = words ? 2 : 1;
            const bool recomputedLastColumn = p.packing == BayerPacking::Packed12 && !words;
            // The fourth channel of pixel (x, y) starts out as 0x40 + 8 y + x; the rest is 0.
            Bytes dst(ImageBytes(code, width, height), 0);
            auto fourth = [&](uint32_t x, uint32_t y) { return &dst[(size_t(y) * width + x) * bpp + 3 * unit]; };
            for (uint32_t y = 0; y < height; ++y)
                for (uint32_t x = 0; x < width; ++x) fourth(x, y)[0] = static_cast<uint8_t>(0x40 + 8 * y + x);
            const Bytes src = RandomBytes(zlvref::BayerPackedBytes(p.packing, width, height), 5);
            ASSERT_EQ(p.transform(dst.data(), src.data(), width, height, code, 0, p.colourBits), ZlvErrorSuccess);
            const size_t rowBytes = width * bpp;
            for (uint32_t y = 0; y < height; ++y) {
                const uint32_t fromRow = y == height - 1 ? height - 2 : y;
                for (uint32_t x = 0; x < width; ++x) {
                    const uint32_t fromColumn = x == width - 1 && !recomputedLastColumn ? width - 2 : x;
                    EXPECT_EQ(fourth(x, y)[0], 0x40 + 8 * fromRow + fromColumn)
                        << Where(p, code, 0, width, height) << ", pixel " << x << ", row " << y;
                    if (words) {
                        EXPECT_EQ(fourth(x, y)[1], 0) << Where(p, code, 0, width, height);
                    }
                }
                const uint8_t* row = &dst[y * rowBytes];
                EXPECT_TRUE(std::equal(row + rowBytes - bpp, row + rowBytes - unit, row + rowBytes - 2 * bpp))
                    << Where(p, code, 0, width, height) << ": last column, row " << y;
            }
            EXPECT_TRUE(std::equal(dst.end() - rowBytes, dst.end(), dst.end() - 2 * rowBytes))
                << Where(p, code, 0, width, height) << ": last row";
        }
    }
}

// ZlvImageTransform: a 12Packed source (layout 3) of 12 bits per pixel goes to the 12Packed transform
// whatever the debayer option says; a 12p or 10p source (layout 13) of 12 or 10 bits per pixel goes to
// its transform when the option asks for the 2x2 demosaic or is absent. Same status, same bytes.
TEST(PackedBayerRoute, GivesTheDirectTransformsResult)
{
    ZlvTransformOption mode0, mode1, mode7;
    ASSERT_EQ(ZlvSetDebayerMode(ZlvDebayerMode2x2, &mode0), ZlvErrorSuccess);
    ASSERT_EQ(ZlvSetDebayerMode(ZlvDebayerMode3x3, &mode1), ZlvErrorSuccess);
    ASSERT_EQ(ZlvSetDebayerMode(7, &mode7), ZlvErrorSuccess);
    struct Route {
        const PackingCase* packing;
        uint32_t layout, bitsPerPixel;
        const ZlvTransformOption* option;
        const char* what;
    };
    const Route routes[] = {
        {&kPackings[0], ZlvPixelLayoutRawPacked, 12, nullptr, "12Packed"},
        {&kPackings[0], ZlvPixelLayoutRawPacked, 12, &mode1, "12Packed, 3x3 option"},
        {&kPackings[0], ZlvPixelLayoutRawPacked, 12, &mode7, "12Packed, debayer mode 7"},
        {&kPackings[1], ZlvPixelLayoutRawP, 12, nullptr, "12p"},
        {&kPackings[1], ZlvPixelLayoutRawP, 12, &mode0, "12p, 2x2 option"},
        {&kPackings[2], ZlvPixelLayoutRawP, 10, nullptr, "10p"},
        {&kPackings[2], ZlvPixelLayoutRawP, 10, &mode0, "10p, 2x2 option"},
    };
    const uint32_t width = 18, height = 6;
    uint32_t seed = 900;
    for (const Route& r : routes) {
        const PackingCase& p = *r.packing;
        for (uint32_t code = 0; code <= 30; ++code) {
            for (uint32_t pattern : {0u, 2u, 0xFFFFFFFFu, 5u}) {
                for (uint32_t bitsUsed : {p.colourBits, 11u}) {
                    const std::string where = std::string(r.what) + ", code " + std::to_string(code) + ", pattern " +
                                              std::to_string(pattern) + ", bits used " + std::to_string(bitsUsed);
                    const Bytes src = RandomBytes(zlvref::BayerPackedBytes(p.packing, width, height), ++seed);
                    const Bytes prefill = RandomBytes(zlvref::DestinationBytes(code, size_t(width) * height), ++seed);
                    PixelDesc source{r.bitsPerPixel, bitsUsed, r.layout};
                    const GuardedRun routed =
                        RunBayerRoute(src, prefill, width, height, source, pattern, code, r.option, r.option ? 1 : 0);
                    const GuardedRun direct =
                        RunGuarded(src, prefill, kPlacements[0], [&](uint8_t* d, const uint8_t* s) {
                            return p.transform(d, s, width, height, code, pattern, bitsUsed);
                        });
                    EXPECT_EQ(routed.status, direct.status) << where;
                    EXPECT_TRUE(SameBytes(direct.dst(), routed.dst())) << where;
                    EXPECT_TRUE(routed.canariesIntact) << where;
                    EXPECT_TRUE(routed.sourceIntact) << where;
                }
            }
        }
    }
}

// The refusals of these routes: another bit count, and for 12p and 10p a debayer mode other than 2x2.
TEST(PackedBayerRoute, Refusals)
{
    struct Case {
        uint32_t layout, bitsPerPixel, mode;  // mode 99: no option
        ZlvErrorType expected;
    };
    const Case cases[] = {
        {ZlvPixelLayoutRawPacked, 8, 99, ZlvErrorBadParameter},
        {ZlvPixelLayoutRawPacked, 16, 99, ZlvErrorBadParameter},
        {ZlvPixelLayoutRawPacked, 10, 99, ZlvErrorBadParameter},
        {ZlvPixelLayoutRawP, 8, 99, ZlvErrorBadParameter},
        {ZlvPixelLayoutRawP, 16, 99, ZlvErrorBadParameter},
        {ZlvPixelLayoutRawP, 8, 1, ZlvErrorBadParameter},  // the bit count is looked at first
        {ZlvPixelLayoutRawP, 12, 1, ZlvErrorNotImplemented},
        {ZlvPixelLayoutRawP, 12, 2, ZlvErrorNotImplemented},
        {ZlvPixelLayoutRawP, 10, 3, ZlvErrorNotImplemented},
        {ZlvPixelLayoutRawP, 10, 4, ZlvErrorNotImplemented},
        {ZlvPixelLayoutRawP, 10, 5, ZlvErrorBadParameter},
        {ZlvPixelLayoutRawP, 12, 7, ZlvErrorBadParameter},
    };
    const uint32_t width = 8, height = 4;
    for (const Case& c : cases) {
        const std::string where = "layout " + std::to_string(c.layout) + ", " + std::to_string(c.bitsPerPixel) +
                                  " bits per pixel, mode " + std::to_string(c.mode);
        ZlvTransformOption option;
        ASSERT_EQ(ZlvSetDebayerMode(c.mode, &option), ZlvErrorSuccess);
        const Bytes src = RandomBytes(size_t(width) * height * 2, 61);
        const Bytes prefill = RandomBytes(zlvref::DestinationBytes(OutputBgr8, size_t(width) * height), 62);
        PixelDesc source{c.bitsPerPixel, c.bitsPerPixel, c.layout};
        const GuardedRun run = RunBayerRoute(src, prefill, width, height, source, 0, OutputBgr8,
                                           c.mode == 99 ? nullptr : &option, c.mode == 99 ? 0 : 1);
        EXPECT_EQ(run.status, c.expected) << where;
        EXPECT_TRUE(SameBytes(prefill, run.dst())) << where;
        EXPECT_TRUE(run.canariesIntact && run.sourceIntact) << where;
    }
}

}  // namespace
