// Pixel-format queries: the answers for every known code, refusals of unknown codes and null outputs,
// the compatible-format rules and the inversion of a pixel description into a code.
#include <gtest/gtest.h>

#include <zlv/zlv.h>

#include <cstdint>
#include <set>
#include <string>

#include "support/known_pixel_formats.h"

namespace {

using zlvtest::FindKnownPixelFormat;
using zlvtest::FormatGroup;
using zlvtest::KnownPixelFormat;
using zlvtest::KnownPixelFormats;
using zlvtest::UnknownPixelFormats;

// Outputs are preset to this value, which is no expected answer in these tests, so a call that
// writes nothing, or writes on failure, can be told apart.
constexpr uint32_t kUntouched = 0xDEADBEEF;
// Neither 0 nor 1, so it differs from both values a bool answer can store.
constexpr uint8_t kUntouchedBool = 0x5A;

std::string Hex(uint32_t v)
{
    char text[16];
    snprintf(text, sizeof text, "0x%08X", v);
    return text;
}

// The other tests take their expected answers from this table, so its own soundness is checked
// here first.
TEST(InterfaceFormats, KnownCodeTableIsConsistent)
{
    // A set drops duplicates, so the size check below also proves that no code is listed twice.
    std::set<uint32_t> codes;
    for (const auto& f : KnownPixelFormats()) {
        codes.insert(f.code);
        // Bits 16 to 23 of a code hold its storage size: 0x01100005 gives 0x10, which is 16 bits
        // per pixel.
        EXPECT_EQ((f.code >> 16) & 0xFF, f.bitsPerPixel) << Hex(f.code);
    }
    EXPECT_EQ(codes.size(), 62u);
    // The two tables must not overlap, or a code would be expected both to be answered and to be
    // refused.
    for (uint32_t code : UnknownPixelFormats()) EXPECT_EQ(FindKnownPixelFormat(code), nullptr) << Hex(code);
}

TEST(InterfaceFormats, EveryKnownCodeAnswersItsRow)
{
    for (const auto& f : KnownPixelFormats()) {
        // Rows without a name carry a null pointer, which must not reach the std::string
        // constructor.
        SCOPED_TRACE(std::string(f.name ? f.name : "14-bit colour") + " " + Hex(f.code));

        uint32_t value = kUntouched;
        EXPECT_EQ(ZlvBitsPerPixel(&value, f.code), ZlvErrorSuccess);
        EXPECT_EQ(value, f.bitsPerPixel);

        // The marker is put back before each query, so a value left by the previous call cannot
        // satisfy the next check.
        value = kUntouched;
        EXPECT_EQ(ZlvBitsPerPixelUsed(&value, f.code), ZlvErrorSuccess);
        EXPECT_EQ(value, f.bitsUsed);

        ZlvPixelLayout layout = kUntouched;
        EXPECT_EQ(ZlvGetPixelLayout(&layout, f.code), ZlvErrorSuccess);
        EXPECT_EQ(layout, f.layout);

        ZlvBayerPattern pattern = kUntouched;
        EXPECT_EQ(ZlvGetBayerPattern(&pattern, f.code), ZlvErrorSuccess);
        EXPECT_EQ(pattern, f.pattern);

        unsigned int colorSpace = kUntouched;
        EXPECT_EQ(ZlvGetColorSpace(&colorSpace, f.code), ZlvErrorSuccess);
        // YUV codes answer 2. Mono, Bayer and both RGB groups, the 14-bit one included, answer 0.
        EXPECT_EQ(colorSpace, f.group == FormatGroup::Yuv ? 2u : 0u);

        // The 14-bit colour codes are known to the size and layout queries but not to these two.
        bool flag;
        // The flag is preset and examined as a raw byte, because reading a bool that holds 0x5A is
        // undefined. This also lets the checks below demand a stored byte of exactly 1 or 0.
        auto* raw = reinterpret_cast<uint8_t*>(&flag);
        *raw = kUntouchedBool;
        ZlvErrorType result = ZlvHasBayerPattern(&flag, f.code);
        if (f.group == FormatGroup::Rgb14) {
            EXPECT_EQ(result, ZlvErrorBadParameter);
            EXPECT_EQ(*raw, kUntouchedBool);
        } else {
            EXPECT_EQ(result, ZlvErrorSuccess);
            EXPECT_EQ(*raw, f.group == FormatGroup::Bayer ? 1 : 0);
        }

        *raw = kUntouchedBool;
        result = ZlvIsColor(&flag, f.code);
        if (f.group == FormatGroup::Rgb14) {
            EXPECT_EQ(result, ZlvErrorBadParameter);
            EXPECT_EQ(*raw, kUntouchedBool);
        } else {
            EXPECT_EQ(result, ZlvErrorSuccess);
            // Bayer codes count as not coloured here, although their pattern query succeeds: the
            // answer describes the stored samples, each of which is a single value.
            const bool color = f.group == FormatGroup::Rgb || f.group == FormatGroup::Yuv;
            EXPECT_EQ(*raw, color ? 1 : 0);
        }
    }
}

TEST(InterfaceFormats, UnknownCodesAreRefusedExceptByColorSpace)
{
    for (uint32_t code : UnknownPixelFormats()) {
        SCOPED_TRACE(Hex(code));
        bool flag;
        auto* raw = reinterpret_cast<uint8_t*>(&flag);
        *raw = kUntouchedBool;
        // The byte is not reset between these two calls, so the check after them covers both:
        // neither may write on refusal.
        EXPECT_EQ(ZlvHasBayerPattern(&flag, code), ZlvErrorBadParameter);
        EXPECT_EQ(ZlvIsColor(&flag, code), ZlvErrorBadParameter);
        EXPECT_EQ(*raw, kUntouchedBool);

        uint32_t value = kUntouched;
        // One variable serves three queries. If any of them wrote to it, the single comparison at
        // the end would fail.
        EXPECT_EQ(ZlvBitsPerPixelUsed(&value, code), ZlvErrorBadParameter);
        EXPECT_EQ(ZlvGetBayerPattern(&value, code), ZlvErrorBadParameter);
        EXPECT_EQ(ZlvGetPixelLayout(&value, code), ZlvErrorBadParameter);
        EXPECT_EQ(value, kUntouched);

        unsigned int colorSpace = kUntouched;
        // Unlike the other queries, this one accepts a code it does not know and reports colour
        // space 0 with success.
        EXPECT_EQ(ZlvGetColorSpace(&colorSpace, code), ZlvErrorSuccess);
        EXPECT_EQ(colorSpace, 0u);
    }
}

// The storage-size query reads bits 16 to 23 of any code, known or not.
TEST(InterfaceFormats, BitsPerPixelReadsTheSizeBitsOfAnyCode)
{
    // The complete list of accepted sizes. The loop runs through all 256 values of the byte, so
    // each size outside the list must be refused with the output left alone.
    const std::set<uint32_t> sizes = {8, 10, 12, 14, 16, 24, 32, 48, 64};
    for (uint32_t bits = 0; bits < 256; ++bits) {
        // Only the size byte varies: 12 gives 0x7F0CABCD. The fixed top byte and low half must
        // have no influence on the answer.
        const uint32_t code = 0x7F000000u | (bits << 16) | 0xABCDu;
        SCOPED_TRACE(Hex(code));
        uint32_t value = kUntouched;
        const ZlvErrorType result = ZlvBitsPerPixel(&value, code);
        if (sizes.count(bits)) {
            EXPECT_EQ(result, ZlvErrorSuccess);
            EXPECT_EQ(value, bits);
        } else {
            EXPECT_EQ(result, ZlvErrorBadParameter);
            EXPECT_EQ(value, kUntouched);
        }
    }
}

TEST(InterfaceFormats, NullOutputPointersAreRefused)
{
    // Each code suits the query it is passed to, so the null pointer is the one reason left for a
    // refusal.
    const uint32_t mono8 = 0x01080001, bayerRg8 = 0x01080009;
    EXPECT_EQ(ZlvHasBayerPattern(nullptr, bayerRg8), ZlvErrorBadParameter);
    EXPECT_EQ(ZlvIsColor(nullptr, mono8), ZlvErrorBadParameter);
    EXPECT_EQ(ZlvBitsPerPixelUsed(nullptr, mono8), ZlvErrorBadParameter);
    EXPECT_EQ(ZlvBitsPerPixel(nullptr, mono8), ZlvErrorBadParameter);
    EXPECT_EQ(ZlvGetBayerPattern(nullptr, bayerRg8), ZlvErrorBadParameter);
    EXPECT_EQ(ZlvGetPixelLayout(nullptr, mono8), ZlvErrorBadParameter);
    EXPECT_EQ(ZlvGetColorSpace(nullptr, 0x0210001F), ZlvErrorBadParameter);
    // The colour-space query accepts unknown codes, yet a null output is still refused for them.
    EXPECT_EQ(ZlvGetColorSpace(nullptr, 0x12345678), ZlvErrorBadParameter);
    // With a valid output pointer, this conversion and the next would succeed, giving Bgr8 and
    // Rgba12 codes.
    EXPECT_EQ(ZlvGetCompatiblePixelFormat(nullptr, mono8, ZlvPixelLayoutBgr, 8), ZlvErrorBadParameter);
    EXPECT_EQ(ZlvGetCompatiblePixelFormat(nullptr, 0x01100005, ZlvPixelLayoutRgba, 16), ZlvErrorBadParameter);
}

// Expected answer of the compatible-format rule, written from its decision steps; 0 means -17.
uint32_t CompatibleFormat(uint32_t input, uint32_t layout, uint32_t depth)
{
    // f is null for an unknown code. That is not a refusal in itself: the depth-8 branch below
    // still answers for such an input.
    const KnownPixelFormat* f = FindKnownPixelFormat(input);
    const bool monoOrBayer = f && (f->group == FormatGroup::Mono || f->group == FormatGroup::Bayer);
    // This layout is decided before the depth is looked at. Mono8 with layout 9 and depth 12
    // therefore gives 0x0210001F, while a 16-bit mono input gives 0 at any depth.
    if (layout == 9) return monoOrBayer && f->bitsPerPixel == 8 ? 0x0210001F : 0;
    if (layout == 8 || layout == 10) return 0;
    if (depth == 8) {
        // Colour inputs stored in 48 bits or more cannot go down to 8 bits: Rgb10, 0x02300018, has
        // a size byte of 0x30, which is 48. The 14-bit colour codes form a group of their own and
        // pass this test, so 0x0230005E with layout 6 gives 0x02200016.
        if (f && f->group == FormatGroup::Rgb && f->bitsPerPixel >= 48) return 0;
        switch (layout) {
        case 0: return 0x01080001;
        case 4: return 0x02180014;
        case 5: return 0x02180015;
        case 6: return 0x02200016;
        case 7: return 0x02200017;
        default: return 0;
        }
    }
    // The order of the conditions matters: monoOrBayer is true only when f is not null, so it must
    // come before f is dereferenced. Inputs with fewer than 10 used bits have no 16-bit
    // counterpart.
    if (depth != 16 || !monoOrBayer || f->bitsUsed < 10) return 0;
    // Each row holds the output codes for one count of used bits. BayerRG12p uses 12 bits, so
    // layout 6 picks 0x02400061 from the second row.
    struct Row { uint32_t bits, mono, rgb, bgr, rgba, bgra; };
    static const Row rows[] = {
        {10, 0x01100003, 0x02300018, 0x02300019, 0x0240005F, 0x0240004C},
        {12, 0x01100005, 0x0230001A, 0x0230001B, 0x02400061, 0x0240004E},
        {14, 0x01100025, 0x0230005E, 0x0230004A, 0x02400063, 0x02400050},
        {16, 0x01100007, 0x02300033, 0x0230004B, 0x02400064, 0x02400051},
    };
    for (const Row& row : rows) {
        // The match is on the used bits, not the stored ones, so packed and unpacked inputs of the
        // same depth share a row.
        if (row.bits != f->bitsUsed) continue;
        switch (layout) {
        case 0: return row.mono;
        case 4: return row.rgb;
        case 5: return row.bgr;
        case 6: return row.rgba;
        case 7: return row.bgra;
        default: return 0;
        }
    }
    // Reached when the used bits match none of the rows.
    return 0;
}

TEST(InterfaceFormats, CompatibleFormatWorkedCases)
{
    // The format column counts only in rows that expect success. Refused rows carry a 0 that is
    // never compared.
    struct Case { uint32_t input, layout, depth; int32_t result; uint32_t format; };
    const Case cases[] = {
        {0x02300018, 0, 8, ZlvErrorNotImplemented, 0},       // Rgb10 down to 8 bits
        {0x12345678, 5, 8, ZlvErrorSuccess, 0x02180015},     // unknown input, any 8-bit colour layout
        {0x010C0059, 6, 16, ZlvErrorSuccess, 0x02400061},    // BayerRG12p to Rgba12
        {0x01100007, 9, 16, ZlvErrorNotImplemented, 0},      // YUV 4:2:2 only from 8-bit sources
        {0x01080001, 9, 12, ZlvErrorSuccess, 0x0210001F},    // layout 9 ignores the depth
        {0x0108000B, 9, 0, ZlvErrorSuccess, 0x0210001F},
        {0x01080001, 8, 8, ZlvErrorNotImplemented, 0},
        {0x01080001, 10, 8, ZlvErrorNotImplemented, 0},
        {0x0230005E, 6, 8, ZlvErrorSuccess, 0x02200016},     // 14-bit colour input at depth 8
        {0x01100025, 4, 16, ZlvErrorSuccess, 0x0230005E},    // Mono14 to 14-bit RGB
        {0x01100025, 7, 16, ZlvErrorSuccess, 0x02400050},
        {0x010C0006, 5, 16, ZlvErrorSuccess, 0x0230001B},    // Mono12Packed to Bgr12
        {0x02300033, 4, 16, ZlvErrorNotImplemented, 0},      // colour inputs have no 16-bit family
        {0x01080009, 0, 16, ZlvErrorNotImplemented, 0},      // nor do 8-bit ones
        {0x01100005, 1, 16, ZlvErrorNotImplemented, 0},
        {0x01100005, 0, 12, ZlvErrorNotImplemented, 0},
        {0x01100005, 0, 32, ZlvErrorNotImplemented, 0},
        {0x01080001, 12, 8, ZlvErrorNotImplemented, 0},
        {0x01080001, 0xFFFFFFFF, 8, ZlvErrorNotImplemented, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Hex(c.input) + " layout " + std::to_string(c.layout) + " depth " + std::to_string(c.depth));
        uint32_t out = kUntouched;
        EXPECT_EQ(ZlvGetCompatiblePixelFormat(&out, c.input, c.layout, c.depth), c.result);
        // On refusal the output must still hold the marker, not a zero or a partial answer.
        EXPECT_EQ(out, c.result == ZlvErrorSuccess ? c.format : kUntouched);
    }
}

// The fixed cases above pin down single answers, while this sweep compares the library with
// CompatibleFormat on the full grid, where interactions between the rules show up.
TEST(InterfaceFormats, CompatibleFormatOverEveryCodeLayoutAndDepth)
{
    std::vector<uint32_t> inputs;
    for (const auto& f : KnownPixelFormats()) inputs.push_back(f.code);
    // Both calls must refer to the same container, since iterators taken from two separate copies
    // would not form a range.
    inputs.insert(inputs.end(), UnknownPixelFormats().begin(), UnknownPixelFormats().end());
    // Besides the layouts that have an answer, the list holds ones that never do, such as 1, 2, 3
    // and 11 to 14, and the largest 32-bit value.
    const uint32_t layouts[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 0xFFFFFFFF};
    // At the depths other than 8 and 16, layout 9 is the only one that can succeed.
    const uint32_t depths[] = {0, 8, 10, 12, 16, 24};
    for (uint32_t input : inputs)
        for (uint32_t layout : layouts)
            for (uint32_t depth : depths) {
                uint32_t out = kUntouched;
                const ZlvErrorType result = ZlvGetCompatiblePixelFormat(&out, input, layout, depth);
                const uint32_t expected = CompatibleFormat(input, layout, depth);
                // The text is built by hand and attached to each assertion. ASSERT stops at the
                // first mismatch, which matters in a sweep where the 62 known codes alone make 62
                // * 16 * 6 = 5952 combinations.
                const std::string where =
                    Hex(input) + " layout " + std::to_string(layout) + " depth " + std::to_string(depth);
                // Zero can stand for refusal because no output code in CompatibleFormat is 0.
                if (expected) {
                    ASSERT_EQ(result, ZlvErrorSuccess) << where;
                    ASSERT_EQ(out, expected) << where;
                } else {
                    ASSERT_EQ(result, ZlvErrorNotImplemented) << where;
                    ASSERT_EQ(out, kUntouched) << where;
                }
            }
}

ZlvPixelInfo InfoOf(const KnownPixelFormat& f)
{
    // The positional values 1 and 0 are Alignment and Endianness. The table has no columns for
    // them, and this pair is one the inversion accepts.
    return ZlvPixelInfo{f.bitsPerPixel, f.bitsUsed, 1, 0, f.layout, f.pattern};
}

// Every known code comes back from its own description, except the two that share a description with
// another code (the YCbCr names of the YUV layouts) and the 14-bit colour codes.
TEST(InterfaceFormats, PixelInfoOfEveryKnownCodeInverts)
{
    for (const auto& f : KnownPixelFormats()) {
        SCOPED_TRACE(std::string(f.name ? f.name : "14-bit colour") + " " + Hex(f.code));
        const ZlvPixelInfo info = InfoOf(f);
        uint32_t out = kUntouched;
        const ZlvErrorType result = ZlvGetPixelFormatFromPixelInfo(&info, &out);
        // These codes have a description but no way back from it: the inversion refuses 42 or 56
        // used bits.
        if (f.group == FormatGroup::Rgb14) {
            EXPECT_EQ(result, ZlvErrorBadParameter);
            EXPECT_EQ(out, kUntouched);
            continue;
        }
        uint32_t expected = f.code;
        // For YUV the layout alone decides the result, so codes that share a layout come back as
        // one representative: 8, 9 and 10 each map to a single code.
        if (f.group == FormatGroup::Yuv) expected = f.layout == 8 ? 0x020C001E : f.layout == 9 ? 0x0210001F : 0x02180020;
        EXPECT_EQ(result, ZlvErrorSuccess);
        EXPECT_EQ(out, expected);
    }
}

TEST(InterfaceFormats, PixelInfoCases)
{
    // Shortens the refusal rows below. Rows that expect success write a plain 0, which has to
    // equal ZlvErrorSuccess for the comparisons in the loop to hold.
    constexpr int32_t kBad = ZlvErrorBadParameter;
    // The rows vary a field at a time to show which ones each layout reads. Mono8 is found with 99
    // used bits, yet 16-bit mono with 11 is refused. Alignment 0 and Endianness 1 are refused even
    // for the YUV layouts, which read no other field, so those two checks come ahead of the choice
    // by layout.
    struct Case { const char* what; ZlvPixelInfo info; int32_t result; uint32_t format; };
    // Fields: BitsPerPixel, BitsUsed, Alignment, Endianness, PixelLayout, BayerPattern.
    const Case cases[] = {
        {"Mono16", {16, 16, 1, 0, 0, 255}, 0, 0x01100007},
        {"Endianness 2 passes", {16, 16, 1, 2, 0, 255}, 0, 0x01100007},
        {"Alignment 7 passes", {16, 16, 7, 0, 0, 255}, 0, 0x01100007},
        {"Alignment 0", {16, 16, 0, 0, 0, 255}, kBad, 0},
        {"Endianness 1", {16, 16, 1, 1, 0, 255}, kBad, 0},
        {"Alignment 0 before a layout that reads nothing", {0, 0, 0, 0, 9, 0}, kBad, 0},
        {"Endianness 1 before a layout that reads nothing", {0, 0, 1, 1, 8, 0}, kBad, 0},
        {"layout 12", {8, 8, 1, 0, 12, 255}, kBad, 0},
        {"layout 14", {8, 8, 1, 0, 14, 255}, kBad, 0},
        {"layout all ones", {8, 8, 1, 0, 0xFFFFFFFF, 255}, kBad, 0},
        {"Mono8 ignores BitsUsed", {8, 99, 1, 0, 0, 7}, 0, 0x01080001},
        {"mono 16 bits, 11 used", {16, 11, 1, 0, 0, 255}, kBad, 0},
        {"mono 16 bits, 8 used", {16, 8, 1, 0, 0, 255}, kBad, 0},
        {"mono 12 bits", {12, 12, 1, 0, 0, 255}, kBad, 0},
        {"Mono14", {16, 14, 1, 0, 0, 255}, 0, 0x01100025},
        {"Mono12Packed reads BitsUsed only", {0, 12, 1, 0, 1, 3}, 0, 0x010C0006},
        {"MonoPacked 10", {12, 10, 1, 0, 1, 255}, kBad, 0},
        {"Bayer pattern 255", {8, 8, 1, 0, 2, 255}, kBad, 0},
        {"Bayer pattern all ones", {8, 8, 1, 0, 2, 0xFFFFFFFF}, kBad, 0},
        {"Bayer pattern 4", {8, 8, 1, 0, 2, 4}, kBad, 0},
        {"Bayer 14", {16, 14, 1, 0, 2, 0}, kBad, 0},
        {"Bayer ignores BitsPerPixel", {0, 16, 1, 0, 2, 3}, 0, 0x01100031},
        {"BayerGB10", {16, 10, 1, 0, 2, 1}, 0, 0x0110000E},
        {"BayerGR12Packed", {12, 12, 1, 0, 3, 2}, 0, 0x010C002A},
        {"BayerPacked 10", {10, 10, 1, 0, 3, 0}, kBad, 0},
        {"BayerPacked pattern 255", {12, 12, 1, 0, 3, 255}, kBad, 0},
        {"RGB 42 bits", {48, 42, 1, 0, 4, 255}, kBad, 0},
        {"BGR 42 bits", {48, 42, 1, 0, 5, 255}, kBad, 0},
        {"RGBA 56 bits", {64, 56, 1, 0, 6, 255}, kBad, 0},
        {"BGRA 56 bits", {64, 56, 1, 0, 7, 255}, kBad, 0},
        {"RGB reads BitsUsed only", {0, 36, 1, 0, 4, 0}, 0, 0x0230001A},
        {"RGBA 32 bits used", {0, 32, 1, 0, 6, 0}, 0, 0x02200016},
        {"YUV 4:1:1 reads nothing", {1, 2, 3, 4, 8, 5}, 0, 0x020C001E},
        {"YUV 4:2:2 reads nothing", {0, 0, 1, 0, 9, 0}, 0, 0x0210001F},
        {"YUV 4:4:4 reads nothing", {99, 99, 1, 0, 10, 99}, 0, 0x02180020},
        {"MonoP 10", {0, 10, 1, 0, 11, 255}, 0, 0x010A0046},
        {"MonoP 14", {14, 14, 1, 0, 11, 255}, kBad, 0},
        {"BayerBG12p", {12, 12, 1, 0, 13, 3}, 0, 0x010C0053},
        {"BayerGR10p", {10, 10, 1, 0, 13, 2}, 0, 0x010A0056},
        {"BayerP 8", {8, 8, 1, 0, 13, 0}, kBad, 0},
        {"BayerP pattern 255", {10, 10, 1, 0, 13, 255}, kBad, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        uint32_t out = kUntouched;
        EXPECT_EQ(ZlvGetPixelFormatFromPixelInfo(&c.info, &out), c.result);
        // A refused description must leave the output as it was.
        EXPECT_EQ(out, c.result == ZlvErrorSuccess ? c.format : kUntouched);
    }

    // A valid description, so the last call below can be refused only for its null output.
    const ZlvPixelInfo mono8{8, 8, 1, 0, 0, 255};
    EXPECT_EQ(ZlvGetPixelFormatFromPixelInfo(nullptr, nullptr), ZlvErrorBadParameter);
    uint32_t out = kUntouched;
    EXPECT_EQ(ZlvGetPixelFormatFromPixelInfo(nullptr, &out), ZlvErrorBadParameter);
    EXPECT_EQ(out, kUntouched);
    EXPECT_EQ(ZlvGetPixelFormatFromPixelInfo(&mono8, nullptr), ZlvErrorBadParameter);
}

}  // namespace
