// The 2x2 demosaic of Bayer samples in 16-bit words of any alignment and byte order,
// ZlvRaw16ImageTransformEx: every served code against the per-pixel reference, every accepted shift,
// the order of its checks, worked numbers, the fourth channel, and the dispatcher's route to it.
#include <gtest/gtest.h>
#include <zlv/zlv.h>

#include <cstring>
#include <iterator>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "reference/output_codes.h"
#include "reference/raw16ex_reference.h"
#include "support/guarded_buffer.h"
#include "support/kernel_harness.h"
#include "support/route_harness.h"

namespace {

using namespace zlvtest;
using Bytes = std::vector<uint8_t>;

constexpr int32_t kBad = ZlvErrorBadParameter, kNot = ZlvErrorNotImplemented, kFault = ZlvErrorInternalFault;

// A reserved word that nothing may read.
constexpr uint32_t kReserved = 0xDEADBEEFu;

struct CodeCase {
    uint32_t code;
    std::string name;
    uint32_t bitsUsed;  // what the code requires; 0: any value
};

void PrintTo(const CodeCase& c, std::ostream* os) { *os << c.name; }

// Every code the transform serves; a word code requires BitsUsed of its own depth.
std::vector<CodeCase> ServedCodes()
{
    std::vector<CodeCase> codes;
    zlvref::OutputCode c;
    for (uint32_t code = 0; zlvref::DescribeOutputCode(code, c); ++code)
        if (zlvref::Raw16ExBytesPerPixel(code) != 0)
            codes.push_back({code, zlvref::OutputCodeName(code), c.Words() ? c.bits : 0});
    return codes;
}

const std::vector<CodeCase> kCodes = ServedCodes();

// Patterns 4 and up are not range-tested: they act by their low two bits after the exchange of 1 and 2.
const uint32_t kPatterns[] = {0, 1, 2, 3, 4, 5, 6, 255, 0xFFFFFFFFu};

struct Setting {
    uint32_t alignment, bitsUsed, endianness;
};

unsigned ShiftOf(const Setting& s) { return s.alignment == 1 ? 16u - s.bitsUsed : 0u; }

std::string Describe(uint32_t code, const Setting& s)
{
    return "code " + std::to_string(code) + ", Alignment " + std::to_string(s.alignment) + ", BitsUsed " +
           std::to_string(s.bitsUsed) + ", Endianness " + std::to_string(s.endianness);
}

struct Size {
    uint32_t width, height;
};

// Widths off every vector multiple, a few heights below the usual chunk counts, and one image large
// enough to split into real chunks (run once, see WorthRunning).
const std::vector<Size> kSizes = {{2, 2},   {4, 2},  {2, 6},   {6, 4},   {14, 10},  {18, 2},   {46, 8},
                                  {66, 6},  {98, 12}, {130, 4}, {258, 6}, {302, 14}, {514, 66}};
const std::vector<Size> kShortSizes = {{2, 2}, {6, 4}, {34, 6}, {130, 10}};

// Random bytes, eight per step of a 64-bit generator: the sweeps fill many images.
Bytes Noise(size_t count, uint64_t seed)
{
    Bytes bytes(count);
    uint64_t state = seed * 0x9E3779B97F4A7C15ull + 1;
    for (size_t i = 0; i < count; i += 8) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        for (size_t k = 0; k < 8 && i + k < count; ++k) bytes[i + k] = uint8_t(state >> (8 * k));
    }
    return bytes;
}

// One call on random words over a random destination, against the reference. False on a mismatch.
bool MatchesReference(uint32_t code, const Setting& s, uint32_t pattern, Size size, int threads,
                      const Placement& placement, uint32_t seed)
{
    SCOPED_TRACE(Describe(code, s) + ", pattern " + std::to_string(pattern) + ", " + std::to_string(size.width) +
                 " x " + std::to_string(size.height) + ", " + std::to_string(threads) + " threads, " + placement.name);
    const size_t pixels = size_t(size.width) * size.height, pixelBytes = zlvref::Raw16ExBytesPerPixel(code);
    const Bytes src = Noise(2 * pixels, seed);
    const Bytes prefill = Noise(pixelBytes * pixels, seed ^ 0x5A5A5A5Au);
    Bytes expected = prefill;
    EXPECT_TRUE(zlvref::RefRaw16ExDemosaic(expected, src, size.width, size.height, code, pattern, ShiftOf(s),
                                           s.endianness == 1));
    const Container16Params params{kReserved, s.alignment, s.bitsUsed, s.endianness, pattern};
    ScopedThreadCount team(threads);
    const GuardedRun run = RunGuarded(
        src, prefill, placement,
        [&](uint8_t* dst, const uint8_t* in) {
            return ZlvRaw16ImageTransformEx(dst, in, size.width, size.height, code, &params);
        },
        SourcePages::ReadOnly);
    EXPECT_EQ(run.status, ZlvErrorSuccess);
    EXPECT_TRUE(run.canariesIntact);
    const ::testing::AssertionResult same = SameBytes(expected, run.dst(), size.width * pixelBytes);
    EXPECT_TRUE(same);
    return run.status == ZlvErrorSuccess && run.canariesIntact && same;
}

// Every size at every thread count and placement, the pattern turning over all nine values; stops at
// the first mismatch of the setting.
void SweepSetting(uint32_t code, const Setting& s, const std::vector<Size>& sizes, uint32_t seed)
{
    size_t turn = 0;
    for (const Size& size : sizes)
        for (int threads : kThreadCounts)
            for (const Placement& placement : kPlacements) {
                const uint32_t pattern = kPatterns[turn++ % std::size(kPatterns)];
                if (!WorthRunning(size_t(size.width) * size.height, threads, placement)) continue;
                if (!MatchesReference(code, s, pattern, size, threads, placement, seed++)) return;
            }
}

// --- Every served code -----------------------------------------------------------------------------

class Bayer16ContainerCodes : public ::testing::TestWithParam<CodeCase> {};

// Random words: bits outside the significant ones are set and must drop out as the shift says. Both
// byte orders over every size at one shift each; the other alignment of each byte order on a few sizes.
TEST_P(Bayer16ContainerCodes, MatchReferenceInBothByteOrders)
{
    const CodeCase& c = GetParam();
    const uint32_t lowEnd = c.bitsUsed != 0 ? c.bitsUsed : 12;       // codes 0 to 5: shift 4
    const uint32_t highEnd = c.bitsUsed != 0 ? c.bitsUsed : 13;      // not read at the high end
    const uint32_t highEndOther = c.bitsUsed != 0 ? c.bitsUsed : 0xFFFFFFFFu;
    SweepSetting(c.code, {1, lowEnd, 0}, kSizes, 1000 + 10000 * c.code);
    SweepSetting(c.code, {0, highEnd, 1}, kSizes, 2000 + 10000 * c.code);
    SweepSetting(c.code, {1, lowEnd, 1}, kShortSizes, 3000 + 10000 * c.code);
    SweepSetting(c.code, {0, highEndOther, 0}, kShortSizes, 4000 + 10000 * c.code);
}

INSTANTIATE_TEST_SUITE_P(Transform, Bayer16ContainerCodes, ::testing::ValuesIn(kCodes),
                         [](const ::testing::TestParamInfo<CodeCase>& info) { return info.param.name; });

// --- Every accepted shift ----------------------------------------------------------------------------

// The 8-bit outputs take any BitsUsed: low-end alignment reaches shifts 0, 1, 2, 3, 4 and 6, high-end
// alignment ignores BitsUsed altogether.
TEST(Bayer16ContainerShifts, EveryShiftOfTheEightBitOutputsMatchesReference)
{
    const uint32_t codes[] = {OutputMono8, OutputBgr8, OutputRgba8, OutputMono8Bt709};
    const uint32_t lowEndBits[] = {16, 15, 14, 13, 12, 10};
    const uint32_t highEndBits[] = {0, 11, 16, 0xFFFFFFFFu};
    uint32_t seed = 700000;
    for (uint32_t code : codes)
        for (uint32_t endianness : {0u, 1u}) {
            for (uint32_t bits : lowEndBits) SweepSetting(code, {1, bits, endianness}, kShortSizes, seed += 100);
            for (uint32_t bits : highEndBits) SweepSetting(code, {0, bits, endianness}, kShortSizes, seed += 100);
        }
}

// --- Order of the checks -----------------------------------------------------------------------------

// Pointers and sizes; Alignment; code; BitsUsed against the code; Endianness; the shift. A refusal
// leaves the destination (and the canary around it) as it was; the source is read-only throughout.
TEST(Bayer16ContainerArguments, ChecksInOrderWithNothingWritten)
{
    struct Case {
        const char* what;
        bool nullDst, nullSrc, nullParams;
        uint32_t width, height, code, alignment, bitsUsed, endianness;
        int32_t expected;
    };
    const uint32_t all = 0xFFFFFFFFu;
    const Case cases[] = {
        {"null destination", true, false, false, 4, 4, 1, 1, 12, 0, kBad},
        {"null source", false, true, false, 4, 4, 1, 1, 12, 0, kBad},
        {"null parameters", false, false, true, 4, 4, 1, 1, 12, 0, kBad},
        {"null destination before Alignment, code, byte order", true, false, false, 4, 4, 6, 2, 11, 2, kBad},
        {"width 0", false, false, false, 0, 4, 1, 1, 12, 0, kBad},
        {"height 0", false, false, false, 4, 0, 1, 1, 12, 0, kBad},
        {"width 1", false, false, false, 1, 4, 1, 1, 12, 0, kBad},
        {"height 1", false, false, false, 4, 1, 1, 1, 12, 0, kBad},
        {"width 3", false, false, false, 3, 2, 9, 0, 16, 0, kBad},
        {"height 5", false, false, false, 2, 5, 0, 0, 16, 0, kBad},
        {"odd width before a bad Alignment", false, false, false, 5, 4, 6, 2, 11, 2, kBad},
        {"height 0 before a bad code and byte order", false, false, false, 4, 0, 31, 0, 16, 2, kBad},
        {"Alignment 2", false, false, false, 4, 4, 1, 2, 12, 0, kNot},
        {"Alignment 2 with code 6", false, false, false, 4, 4, 6, 2, 12, 0, kNot},
        {"Alignment before byte order and shift", false, false, false, 4, 4, 0, all, 11, 2, kNot},
        {"code 6", false, false, false, 4, 4, 6, 1, 12, 0, kNot},
        {"code 15", false, false, false, 4, 4, 15, 1, 14, 0, kNot},
        {"code 16", false, false, false, 4, 4, 16, 1, 14, 0, kNot},
        {"code 31", false, false, false, 4, 4, 31, 0, 16, 0, kNot},
        {"code 255", false, false, false, 4, 4, 255, 0, 16, 0, kNot},
        {"code all ones", false, false, false, 4, 4, all, 0, 16, 0, kNot},
        {"code before byte order", false, false, false, 4, 4, 6, 1, 12, 2, kNot},
        {"code before shift", false, false, false, 4, 4, 15, 1, 11, 0, kNot},
        {"Mono16 with 12 bits", false, false, false, 4, 4, 7, 1, 12, 0, kNot},
        {"Mono16 with 12 bits before byte order", false, false, false, 4, 4, 7, 1, 12, 5, kNot},
        {"Mono16 with 3 bits at the high end", false, false, false, 4, 4, 7, 0, 3, 0, kNot},
        {"BGR16 with 3 bits at the high end", false, false, false, 4, 4, 9, 0, 3, 0, kNot},
        {"Mono16 BT.709 with 15 bits", false, false, false, 4, 4, 8, 1, 15, 0, kNot},
        {"Mono10 with 12 bits", false, false, false, 4, 4, 11, 1, 12, 0, kNot},
        {"Mono12 BT.709 with 10 bits", false, false, false, 4, 4, 14, 0, 10, 1, kNot},
        {"BGR14 with 16 bits", false, false, false, 4, 4, 19, 1, 16, 0, kNot},
        {"BGRA14 with 12 bits", false, false, false, 4, 4, 22, 0, 12, 0, kNot},
        {"RGBA16 with 14 bits", false, false, false, 4, 4, 30, 1, 14, 1, kNot},
        {"RGB10 with 11 bits: BitsUsed before shift", false, false, false, 4, 4, 24, 1, 11, 0, kNot},
        {"BGRA10 with 11 bits before byte order", false, false, false, 4, 4, 20, 1, 11, 2, kNot},
        {"Endianness 2", false, false, false, 4, 4, 7, 1, 16, 2, kFault},
        {"Endianness 5", false, false, false, 4, 4, 7, 1, 16, 5, kFault},
        {"Endianness all ones, high end", false, false, false, 4, 4, 1, 0, 3, all, kFault},
        {"Endianness 2, BGR14", false, false, false, 4, 4, 19, 1, 14, 2, kFault},
        {"Endianness 2, Mono12", false, false, false, 4, 4, 13, 1, 12, 2, kFault},
        {"shift 5: Mono8", false, false, false, 4, 4, 0, 1, 11, 0, kFault},
        {"shift 5: BGR8", false, false, false, 4, 4, 1, 1, 11, 0, kFault},
        {"shift 5: BGRA8", false, false, false, 4, 4, 2, 1, 11, 1, kFault},
        {"shift 5: RGB8", false, false, false, 4, 4, 3, 1, 11, 0, kFault},
        {"shift 5: RGBA8", false, false, false, 4, 4, 4, 1, 11, 0, kFault},
        {"shift 5: Mono8 BT.709, big-endian", false, false, false, 4, 4, 5, 1, 11, 1, kFault},
        {"shift 7: 9 bits", false, false, false, 4, 4, 2, 1, 9, 0, kFault},
        {"shift 16: 0 bits", false, false, false, 4, 4, 3, 1, 0, 0, kFault},
        {"shift wraps: 17 bits", false, false, false, 4, 4, 0, 1, 17, 0, kFault},
        {"shift wraps: all ones", false, false, false, 4, 4, 4, 1, all, 1, kFault},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Bytes src = RandomBytes(2 * 6 * 6, 11);
        const Bytes prefill = RandomBytes(8 * 6 * 6, 12);
        const Container16Params params{kReserved, c.alignment, c.bitsUsed, c.endianness, 0};
        const GuardedRun run = RunGuarded(
            src, prefill, kPlacements[0],
            [&](uint8_t* d, const uint8_t* s) {
                return ZlvRaw16ImageTransformEx(c.nullDst ? nullptr : d, c.nullSrc ? nullptr : s, c.width, c.height,
                                                c.code, c.nullParams ? nullptr : &params);
            },
            SourcePages::ReadOnly);
        EXPECT_EQ(run.status, c.expected);
        EXPECT_TRUE(SameBytes(prefill, run.dst())) << "destination written";
        EXPECT_TRUE(run.canariesIntact);
    }
}

// --- Worked numbers ----------------------------------------------------------------------------------

constexpr uint8_t kMarker = 0xC3;  // prefilled destination byte; fourth channels keep it

zlvref::OutputCode LayoutOf(uint32_t code)
{
    zlvref::OutputCode c{};
    zlvref::DescribeOutputCode(code, c);
    return c;
}

unsigned ChannelsOf(uint32_t code) { return LayoutOf(code).channels; }

unsigned ElementBytesOf(uint32_t code) { return LayoutOf(code).elementBytes; }

uint32_t ElementAt(const Bytes& dst, size_t pixel, unsigned element, uint32_t code)
{
    const unsigned bytes = ElementBytesOf(code);
    const size_t at = (pixel * ChannelsOf(code) + element) * bytes;
    return bytes == 1 ? dst[at] : uint32_t(dst[at]) | uint32_t(dst[at + 1]) << 8;
}

// Runs the transform on `words` (each the little-endian value of the two bytes in memory) over a
// destination of kMarker bytes.
Bytes Convert(const std::vector<uint16_t>& words, uint32_t w, uint32_t h, uint32_t code, const Setting& s,
              uint32_t pattern)
{
    Bytes src(2 * words.size());
    for (size_t i = 0; i < words.size(); ++i) {
        src[2 * i] = uint8_t(words[i]);
        src[2 * i + 1] = uint8_t(words[i] >> 8);
    }
    Bytes dst(zlvref::Raw16ExBytesPerPixel(code) * w * h, kMarker);
    const Container16Params params{kReserved, s.alignment, s.bitsUsed, s.endianness, pattern};
    EXPECT_EQ(ZlvRaw16ImageTransformEx(dst.data(), src.data(), w, h, code, &params), ZlvErrorSuccess);
    return dst;
}

// Every pixel holds `expected` (the computed elements in memory order); a fourth element keeps the marker.
void ExpectEveryPixel(const Bytes& dst, uint32_t code, const std::vector<uint32_t>& expected)
{
    const unsigned channels = ChannelsOf(code);
    const size_t pixels = dst.size() / zlvref::Raw16ExBytesPerPixel(code);
    const uint32_t marker = ElementBytesOf(code) == 1 ? kMarker : kMarker * 0x101u;
    for (size_t p = 0; p < pixels; ++p) {
        for (unsigned e = 0; e < expected.size(); ++e)
            ASSERT_EQ(ElementAt(dst, p, e, code), expected[e]) << "pixel " << p << ", element " << e;
        if (channels == 4) {
            ASSERT_EQ(ElementAt(dst, p, 3, code), marker) << "pixel " << p << ", fourth element";
        }
    }
}

// One 2x2 window: the words at (0, 0), (1, 0), (0, 1), (1, 1); with RGGB those are R, G1, G2, B.
// The one computed pixel is repeated into the other three.
TEST(Bayer16ContainerWorkedNumbers, TwoByTwoWindows)
{
    struct Case {
        const char* what;
        uint32_t code;
        Setting setting;
        uint32_t pattern;
        std::vector<uint16_t> words;
        std::vector<uint32_t> expected;  // computed elements of each pixel, in memory order
    };
    const Setting highEnd16LE{0, 16, 0}, highEnd16BE{0, 16, 1};
    const Case cases[] = {
        // 8-bit colour: each sample's high byte; greens reduced before their sum.
        {"high bytes", 1, highEnd16LE, 0, {0x1234, 0x5678, 0x9ABC, 0xDEF0}, {0xDE, 0x78, 0x12}},
        {"high bytes", 3, highEnd16LE, 0, {0x1234, 0x5678, 0x9ABC, 0xDEF0}, {0x12, 0x78, 0xDE}},
        {"the same memory as big-endian words", 1, highEnd16BE, 0, {0x1234, 0x5678, 0x9ABC, 0xDEF0}, {0xF0, 0x9A, 0x34}},
        {"the same memory as big-endian words", 4, highEnd16BE, 0, {0x1234, 0x5678, 0x9ABC, 0xDEF0}, {0x34, 0x9A, 0xF0}},
        {"BGGR: the first word is blue", 1, highEnd16LE, 3, {0x1234, 0x5678, 0x9ABC, 0xDEF0}, {0x12, 0x78, 0xDE}},
        {"shift 6", 1, {1, 10, 0}, 0, {0x03FF, 0x0200, 0x01FF, 0x0004}, {0x01, 0x7F, 0xFF}},
        {"shift 6 drops bits above 9 and below 2", 3, {1, 10, 0}, 0, {0xFFFF, 0x0400, 0x0003, 0x0003}, {0xFF, 0x00, 0x00}},
        {"greens reduced to 8 bits first", 1, highEnd16LE, 0, {0x0000, 0x00FF, 0x0101, 0x0000}, {0x00, 0x00, 0x00}},
        // Luma.
        {"luma", 7, highEnd16LE, 0, {0x8000, 0x4000, 0x4002, 0xFFFF}, {0x6900}},
        {"luma", 8, highEnd16LE, 0, {0x8000, 0x4000, 0x4002, 0xFFFF}, {0x5B01}},
        {"luma, samples reduced first", 0, highEnd16LE, 0, {0x8000, 0x4000, 0x4002, 0xFFFF}, {104}},
        {"luma, samples reduced first", 5, highEnd16LE, 0, {0x8000, 0x4000, 0x4002, 0xFFFF}, {91}},
        {"green mean truncated before its weight", 7, highEnd16LE, 0, {0, 3, 4, 0}, {1}},
        {"BT.709 rounds", 8, highEnd16LE, 0, {0, 1, 1, 0}, {1}},
        {"BT.601 does not round", 7, highEnd16LE, 0, {0, 1, 1, 0}, {0}},
        {"greens 0x0100", 5, highEnd16LE, 0, {0, 0x0100, 0x0100, 0}, {1}},
        {"greens 0x0100", 0, highEnd16LE, 0, {0, 0x0100, 0x0100, 0}, {0}},
        {"greens 0x0100", 8, highEnd16LE, 0, {0, 0x0100, 0x0100, 0}, {0xB8}},
        {"Mono8 two below the Mono16 high byte", 0, highEnd16LE, 0, {0x00FF, 0x00FF, 0x01FF, 0xFFFF}, {28}},
        {"Mono8 two below the Mono16 high byte", 7, highEnd16LE, 0, {0x00FF, 0x00FF, 0x01FF, 0xFFFF}, {0x1E2D}},
        {"each green reduced to 1 first", 0, highEnd16LE, 0, {0, 0x01FF, 0x01FF, 0}, {0}},
        // 12-bit colour.
        {"12-bit, high end", 25, {0, 12, 0}, 0, {0xABC0, 0x1230, 0x1250, 0xFFF0}, {0x0ABC, 0x0124, 0x0FFF}},
        {"12-bit, high end", 21, {0, 12, 0}, 0, {0xABC0, 0x1230, 0x1250, 0xFFF0}, {0x0FFF, 0x0124, 0x0ABC}},
        {"green sum does not wrap", 25, {0, 12, 0}, 0, {0, 0xFFF0, 0xFFF0, 0}, {0, 0x0FFF, 0}},
        {"shift 4 drops the top nibble", 28, {1, 12, 0}, 0, {0xFABC, 0, 0, 0}, {0x0ABC, 0, 0}},
        {"bytes AB C0, big-endian", 25, {0, 12, 1}, 0, {0xC0AB, 0, 0, 0xC0AB}, {0x0ABC, 0, 0x0ABC}},
        {"bytes AB C0, little-endian", 25, {0, 12, 0}, 0, {0xC0AB, 0, 0, 0xC0AB}, {0x0C0A, 0, 0x0C0A}},
        {"shift 4, greens 7 and 8", 25, {1, 12, 0}, 0, {0, 7, 8, 0}, {0, 7, 0}},
        // 10-bit colour.
        {"shift 6: only the low 10 bits count", 24, {1, 10, 0}, 0, {0xFFFF, 0, 0, 0xFC00}, {1023, 0, 0}},
        {"red bytes 12 34, little-endian", 24, {0, 10, 0}, 0, {0x3412, 0, 0, 0}, {208, 0, 0}},
        {"red bytes 12 34, little-endian", 25, {0, 12, 0}, 0, {0x3412, 0, 0, 0}, {833, 0, 0}},
        {"red bytes 12 34, big-endian", 24, {0, 10, 1}, 0, {0x3412, 0, 0, 0}, {72, 0, 0}},
        {"shift 6, greens 1 and 2", 24, {1, 10, 0}, 0, {0, 1, 2, 0}, {0, 1, 0}},
        {"red bytes 00 03, big-endian, shift 6", 17, {1, 10, 1}, 0, {0x0300, 0, 0, 0}, {0, 0, 3}},
        // 16- and 14-bit colour.
        {"16-bit: R and B unchanged, greens 0xFFFF", 9, highEnd16LE, 0, {0x1234, 0xFFFF, 0xFFFF, 0xABCD}, {0xABCD, 0xFFFF, 0x1234}},
        {"16-bit, greens 1 and 2", 10, highEnd16LE, 0, {0, 1, 2, 0}, {0, 1, 0}},
        {"14-bit, greens 1 and 2", 26, {0, 14, 0}, 0, {0, 1, 2, 0}, {0, 0, 0}},
        {"14-bit, shift 2: the low 14 bits", 26, {1, 14, 0}, 0, {0xC001, 0xC003, 0x0004, 0xABCD}, {1, 3, 0x2BCD}},
        {"14-bit, high end: words >> 2", 19, {0, 14, 0}, 0, {0xABCD, 0xFFFF, 0xFFFF, 0xFFFF}, {0x3FFF, 0x3FFF, 0x2AF3}},
        {"14-bit, high end: words >> 2", 29, {0, 14, 1}, 0, {0xCDAB, 0xFFFF, 0xFFFF, 0xFFFF}, {0x2AF3, 0x3FFF, 0x3FFF}},
        // Mono10 and Mono12: BT.709 for both codes of a depth.
        {"red at full scale", 11, {1, 10, 0}, 0, {1023, 0, 0, 0}, {215}},
        {"red at full scale", 12, {1, 10, 0}, 0, {1023, 0, 0, 0}, {215}},
        {"greens at full scale", 11, {1, 10, 0}, 0, {0, 1023, 1023, 0}, {735}},
        {"red at full scale", 13, {1, 12, 0}, 0, {4095, 0, 0, 0}, {863}},
        {"red at full scale", 14, {1, 12, 0}, 0, {4095, 0, 0, 0}, {863}},
        {"red bytes 03 FF, big-endian", 11, {1, 10, 1}, 0, {0xFF03, 0, 0, 0}, {215}},
        {"red bytes 03 FF, little-endian", 11, {1, 10, 0}, 0, {0xFF03, 0, 0, 0}, {162}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + ", " + Describe(c.code, c.setting));
        ExpectEveryPixel(Convert(c.words, 2, 2, c.code, c.setting, c.pattern), c.code, c.expected);
    }
}

// Every word the same: each computed element of every pixel takes one value.
TEST(Bayer16ContainerWorkedNumbers, FlatImages)
{
    struct Case {
        uint32_t code;
        Setting setting;
        uint16_t word;
        uint32_t value;
    };
    const Case cases[] = {
        {7, {0, 16, 0}, 0x1234, 0x1234}, {8, {0, 16, 0}, 0x1234, 0x1234}, {0, {0, 16, 0}, 0x1234, 0x12},
        {5, {0, 16, 0}, 0x1234, 0x12},   {7, {1, 16, 0}, 0xFFFF, 0xFFFF}, {8, {0, 16, 1}, 0xFFFF, 0xFFFF},
        {0, {0, 16, 0}, 0xFFFF, 255},    {5, {1, 16, 1}, 0xFFFF, 255},
        // Shift 6: 0x03FF fills the ten used bits, 0xFC00 has none of them.
        {0, {1, 10, 0}, 0x03FF, 255},    {5, {1, 10, 0}, 0x03FF, 255},    {0, {1, 10, 0}, 0xFC00, 0},
        {5, {1, 10, 1}, 0x00FC, 0},      {2, {1, 10, 0}, 0xFC00, 0},
        // Bytes 12 34 in every word.
        {0, {0, 16, 0}, 0x3412, 0x34},   {0, {0, 16, 1}, 0x3412, 0x12},   {7, {0, 16, 0}, 0x3412, 0x3412},
        {7, {0, 16, 1}, 0x3412, 0x1234},
        // High-end alignment does not read BitsUsed.
        {1, {0, 3, 0}, 0xABCD, 0xAB},    {4, {0, 0xFFFFFFFFu, 1}, 0xCDAB, 0xAB},
        // Full scale at shift 0: the green sum does not wrap.
        {17, {0, 10, 0}, 0xFFFF, 1023},  {20, {0, 10, 1}, 0xFFFF, 1023},  {24, {0, 10, 0}, 0xFFFF, 1023},
        {27, {0, 10, 0}, 0xFFFF, 1023},  {18, {0, 12, 0}, 0xFFFF, 4095},  {21, {0, 12, 1}, 0xFFFF, 4095},
        {25, {0, 12, 0}, 0xFFFF, 4095},  {28, {0, 12, 0}, 0xFFFF, 4095},  {11, {0, 10, 0}, 0xFFFF, 1023},
        {12, {0, 10, 1}, 0xFFFF, 1023},  {13, {0, 12, 0}, 0xFFFF, 4095},  {14, {0, 12, 1}, 0xFFFF, 4095},
        {9, {0, 16, 0}, 0xFFFF, 0xFFFF}, {23, {1, 16, 1}, 0xFFFF, 0xFFFF}, {10, {0, 16, 0}, 0xFFFF, 0xFFFF},
        {30, {0, 16, 0}, 0xFFFF, 0xFFFF},
        // The 14-bit outputs stop at 14 bits.
        {19, {0, 14, 0}, 0xFFFF, 0x3FFF}, {22, {1, 14, 0}, 0xFFFF, 0x3FFF}, {26, {0, 14, 1}, 0xFFFF, 0x3FFF},
        {29, {1, 14, 1}, 0xFFFF, 0x3FFF},
        // A grey image at the low end gives its value, whatever lies above the used bits.
        {11, {1, 10, 0}, 0xFEAB, 0x2AB}, {12, {1, 10, 0}, 0xFEAB, 0x2AB}, {13, {1, 12, 0}, 0xFABC, 0xABC},
        {14, {1, 12, 1}, 0xBCFA, 0xABC}, {17, {1, 10, 0}, 0xFEAB, 0x2AB}, {25, {1, 12, 0}, 0xFABC, 0xABC},
        {19, {1, 14, 0}, 0xEBCD, 0x2BCD},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Describe(c.code, c.setting) + ", word " + std::to_string(c.word));
        const std::vector<uint16_t> words(6 * 4, c.word);
        const std::vector<uint32_t> expected(ChannelsOf(c.code) == 1 ? 1 : 3, c.value);
        ExpectEveryPixel(Convert(words, 6, 4, c.code, c.setting, 0), c.code, expected);
    }
}

// Where each role's sample comes from as the window steps along a row (RGGB): at x = 1 the red comes
// from column 2 and the blue from column 1; column 3 repeats column 2 and row 1 repeats row 0.
TEST(Bayer16ContainerWorkedNumbers, WindowSteppingAlongARow)
{
    const std::vector<uint16_t> words = {0x1000, 0x2000, 0x3000, 0x4000, 0x5000, 0x6000, 0x7000, 0x8000};
    const Bytes rgb8 = Convert(words, 4, 2, OutputRgb8, {0, 16, 0}, 0);
    const Bytes row8 = {0x10, 0x38, 0x60, 0x30, 0x48, 0x60, 0x30, 0x58, 0x80, 0x30, 0x58, 0x80};
    Bytes both8 = row8;
    both8.insert(both8.end(), row8.begin(), row8.end());
    EXPECT_TRUE(SameBytes(both8, rgb8));

    const Bytes rgb16 = Convert(words, 4, 2, OutputRgb16, {1, 16, 0}, 0);
    const uint16_t row16[] = {0x1000, 0x3800, 0x6000, 0x3000, 0x4800, 0x6000,
                              0x3000, 0x5800, 0x8000, 0x3000, 0x5800, 0x8000};
    for (size_t i = 0; i < 24; ++i) EXPECT_EQ(ElementAt(rgb16, 0, unsigned(i), OutputRgb16), row16[i % 12]) << i;
}

// --- Relations between outputs ------------------------------------------------------------------------

Bytes ConvertRandom(const Bytes& src, uint32_t w, uint32_t h, uint32_t code, const Setting& s, uint32_t pattern)
{
    Bytes dst = RandomBytes(zlvref::Raw16ExBytesPerPixel(code) * w * h, 77);
    const Container16Params params{kReserved, s.alignment, s.bitsUsed, s.endianness, pattern};
    EXPECT_EQ(ZlvRaw16ImageTransformEx(dst.data(), src.data(), w, h, code, &params), ZlvErrorSuccess)
        << Describe(code, s);
    return dst;
}

Bytes Swapped(Bytes words)
{
    for (size_t i = 0; i + 1 < words.size(); i += 2) std::swap(words[i], words[i + 1]);
    return words;
}

TEST(Bayer16ContainerRelations, OutputsThatMustAgree)
{
    const uint32_t w = 34, h = 6;
    const Bytes src = RandomBytes(2 * w * h, 31);

    // Both Mono10 codes and both Mono12 codes give one image, at either alignment.
    for (uint32_t alignment : {0u, 1u}) {
        EXPECT_EQ(ConvertRandom(src, w, h, 11, {alignment, 10, 0}, 2), ConvertRandom(src, w, h, 12, {alignment, 10, 0}, 2));
        EXPECT_EQ(ConvertRandom(src, w, h, 13, {alignment, 12, 1}, 1), ConvertRandom(src, w, h, 14, {alignment, 12, 1}, 1));
    }

    // At the high end a 14-bit output is the 16-bit output with every word shifted right by two.
    for (const auto& pair : {std::pair<uint32_t, uint32_t>{19, 9}, {26, 10}}) {
        const Bytes narrow = ConvertRandom(src, w, h, pair.first, {0, 14, 0}, 3);
        const Bytes full = ConvertRandom(src, w, h, pair.second, {0, 16, 0}, 3);
        for (size_t i = 0; i < size_t(w) * h * 3; ++i)
            ASSERT_EQ(ElementAt(narrow, 0, unsigned(i), pair.first), ElementAt(full, 0, unsigned(i), pair.second) >> 2)
                << "code " << pair.first << ", word " << i;
    }

    // Big-endian words with Endianness 1 give what the same samples stored little-endian give.
    const Bytes swapped = Swapped(src);
    for (const CodeCase& c : kCodes)
        for (uint32_t alignment : {0u, 1u}) {
            const uint32_t bits = c.bitsUsed != 0 ? c.bitsUsed : 13;
            EXPECT_EQ(ConvertRandom(src, w, h, c.code, {alignment, bits, 0}, 0),
                      ConvertRandom(swapped, w, h, c.code, {alignment, bits, 1}, 0))
                << Describe(c.code, {alignment, bits, 0});
        }

    // Only 1 and 2 are exchanged; every other pattern acts by its low two bits.
    const uint32_t aliases[][2] = {{4, 0}, {5, 2}, {6, 1}, {7, 3}, {255, 3}, {0xFFFFFFFFu, 3},
                                   {0x80000001u, 2}, {0x80000002u, 1}};
    for (uint32_t code : {uint32_t(OutputBgr8), uint32_t(OutputMono16Bt709), uint32_t(OutputRgba12)}) {
        const uint32_t bits = code == OutputBgr8 ? 16 : code == OutputMono16Bt709 ? 16 : 12;
        for (const auto& alias : aliases)
            EXPECT_EQ(ConvertRandom(src, w, h, code, {1, bits, 0}, alias[0]),
                      ConvertRandom(src, w, h, code, {1, bits, 0}, alias[1]))
                << "code " << code << ", pattern " << alias[0] << " against " << alias[1];
    }
}

// --- Fourth channel -------------------------------------------------------------------------------------

// A different marker in every fourth element: columns 0 to W-2 of rows 0 to H-2 keep their own, column
// W-1 takes that of column W-2, and row H-1 repeats row H-2 as finished.
TEST(Bayer16ContainerFourthChannel, KeptThenRepeatedByTheBorderCopies)
{
    const uint32_t w = 6, h = 4;
    const Bytes src = RandomBytes(2 * w * h, 41);
    for (uint32_t code = 0; code <= 30; ++code) {
        if (ChannelsOf(code) != 4) continue;
        SCOPED_TRACE("code " + std::to_string(code));
        const unsigned elementBytes = ElementBytesOf(code), pixelBytes = 4 * elementBytes;
        Bytes prefill = RandomBytes(size_t(pixelBytes) * w * h, 42);
        auto markerOf = [](size_t pixel) { return uint32_t(0x9100 + 7 * pixel); };
        for (size_t p = 0; p < size_t(w) * h; ++p) {
            prefill[p * pixelBytes + 3 * elementBytes] = uint8_t(markerOf(p));
            if (elementBytes == 2) prefill[p * pixelBytes + 7] = uint8_t(markerOf(p) >> 8);
        }
        const uint32_t bits = elementBytes == 1 ? 12 : LayoutOf(code).bits;
        const Container16Params params{kReserved, 1, bits, 0, 2};
        const GuardedRun run = RunGuarded(
            src, prefill, kPlacements[0],
            [&](uint8_t* d, const uint8_t* s) { return ZlvRaw16ImageTransformEx(d, s, w, h, code, &params); },
            SourcePages::ReadOnly);
        ASSERT_EQ(run.status, ZlvErrorSuccess);
        const Bytes& dst = run.dst();
        EXPECT_TRUE(run.canariesIntact);
        const uint32_t mask = elementBytes == 1 ? 0xFFu : 0xFFFFu;
        for (uint32_t y = 0; y < h; ++y)
            for (uint32_t x = 0; x < w; ++x) {
                const uint32_t fromX = x == w - 1 ? w - 2 : x, fromY = y == h - 1 ? h - 2 : y;
                EXPECT_EQ(ElementAt(dst, size_t(y) * w + x, 3, code), markerOf(size_t(fromY) * w + fromX) & mask)
                    << "pixel (" << x << ", " << y << ")";
            }
    }
}

// --- Route of ZlvImageTransform ---------------------------------------------------------------------------

// A Bayer source of 16 bits per pixel that is not plain little-endian 16-bit data (or whose destination
// is BGR16) goes to the transform with {0, Alignment, BitsUsed, Endianness, BayerPattern} of the source.
TEST(Bayer16ContainerRoute, GivesTheBytesOfTheDirectCall)
{
    struct Case {
        PixelDesc source;
        uint32_t pattern;
        std::vector<uint32_t> codes;
    };
    const uint32_t raw = ZlvPixelLayoutRaw;
    const Case cases[] = {
        {{16, 12, raw, 1, 0}, 0, {0, 1, 4, 13, 18, 21, 25}},
        {{16, 10, raw, 1, 1}, 2, {3, 5, 11, 12, 17, 27}},
        {{16, 14, raw, 0, 1}, 1, {2, 19, 22, 26, 29}},
        {{16, 16, raw, 0, 0}, 3, {9}},
        {{16, 16, raw, 1, 1}, 0, {7, 8, 10, 23, 30}},
        {{16, 12, raw, 0, 0}, 1, {0, 28}},
    };
    const uint32_t w = 46, h = 6;
    uint32_t seed = 900;
    for (const Case& c : cases)
        for (uint32_t code : c.codes) {
            const Setting s{c.source.alignment, c.source.bitsUsed, c.source.endianness};
            SCOPED_TRACE(Describe(code, s) + ", pattern " + std::to_string(c.pattern));
            const Bytes src = RandomBytes(2 * w * h, seed++);
            const Bytes prefill = RandomBytes(zlvref::Raw16ExBytesPerPixel(code) * w * h, seed++);

            const GuardedRun run = RunGuarded(src, prefill, kPlacements[0], [&](uint8_t* out, uint8_t* in) {
                ZlvImageRecord sourceRecord = ImageRecord(in, w, h, c.source);
                sourceRecord.ImageInfo.PixelInfo.BayerPattern = c.pattern;
                ZlvImageRecord destinationRecord = ImageRecord(out, w, h, DestinationFor(code));
                return ZlvImageTransform(&sourceRecord, &destinationRecord, nullptr, 0);
            });
            EXPECT_EQ(run.status, ZlvErrorSuccess);
            EXPECT_TRUE(run.canariesIntact);
            EXPECT_EQ(run.src, src) << "the source was written";

            Bytes direct = prefill;
            const Container16Params params{0, s.alignment, s.bitsUsed, s.endianness, c.pattern};
            EXPECT_EQ(ZlvRaw16ImageTransformEx(direct.data(), src.data(), w, h, code, &params), ZlvErrorSuccess);
            EXPECT_TRUE(SameBytes(direct, run.dst(), w * zlvref::Raw16ExBytesPerPixel(code)));
        }
}

}  // namespace
