// What both families say about the library and their codes: the legacy and Zlv error texts (whole,
// cut, not found, refused), the version word, the technology flags, the build-information text, the
// translation of legacy statuses, the placeholder Y16 converter, and the internal IIDC description
// tables.
#include <gtest/gtest.h>
#include <zlv/kez.h>
#include <zlv/zlv.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "interface/error_texts.h"
#include "legacy/iidc_tables.h"

namespace {

// No expected text contains this byte and it differs from the terminator 0, so a byte that a call
// left alone can be told from one it wrote.
constexpr uint8_t kFill = 0xA5;
// Larger than the lengths the cases pass (at most 100), so a write past the given length still
// lands inside the buffer and shows up in the comparison.
constexpr size_t kBufferBytes = 128;

// The result is 64 bits wide so that one type holds both families: a legacy code such as
// 0x88000002 stays positive, a Zlv code such as -7 stays negative.
struct Written {
    int64_t result;
    std::vector<uint8_t> bytes;  // the whole buffer after the call
};

// Fills a fresh buffer for the call, so no bytes carry over from one case to the next. The
// callable receives only the start of the buffer and states the length itself, which lets a case
// claim fewer bytes than there are.
template <class Call>
Written CallIntoFilledBuffer(Call call)
{
    std::vector<uint8_t> buffer(kBufferBytes, kFill);
    const int64_t result = call(reinterpret_cast<char*>(buffer.data()));
    return {result, buffer};
}

// `prefix` followed by untouched bytes.
std::vector<uint8_t> Expect(const std::string& prefix, size_t n)
{
    std::vector<uint8_t> bytes(kBufferBytes, kFill);
    // `prefix` must hold at least n bytes and n may not exceed kBufferBytes; neither is checked.
    // Expect("No er", 5) gives the 5 letters and 123 fill bytes, and n = 0 describes a buffer that
    // was not written at all.
    std::memcpy(bytes.data(), prefix.data(), n);
    return bytes;
}
// Appending the zero to the string makes the terminator one of the copied bytes: "No error"
// expects 9 written bytes. An empty text therefore expects a single zero byte, which is not the
// same as Expect("", 0).
std::vector<uint8_t> ExpectTerminated(const std::string& text) { return Expect(text + '\0', text.size() + 1); }

// 21 characters, so 22 is the smallest length that takes it with its terminator. Both families
// give this same text.
const std::string kNotFound = "return code not found";

// ---------------------------------------------------------------------------------------------------
// Legacy error texts

TEST(LegacyErrorInfo, KnownCodesGiveTheirTextWithTerminator)
{
    // The codes are unsigned literals stored in 64 bits, so they widen with zeros and stay
    // positive. 0xCCCCCCCC has a row of its own and must not fall through to the not-found text.
    const struct {
        int64_t code;
        const char* text;
    } cases[] = {
        {0x88000002, "Parameter 1 is invalid"},
        {0, "No error"},
        {0xCCCCCCCC, "No description for this error available"},
        {0x88000001, "Unclassified error"},
        {0x8800000D, "Parameter 12 is invalid"},
        {0x88000012, "Feature support is not implemented (yet?)"},
        {0x88000014, "Invalid operation for the selected feature"},
        {0x88000015, "The API was not initialized - Rfo_Init() has to be called first"},
        {0x8800001D, "second call to Rfo_Init() : The API was already initialized"},  // out of order
        {0x88000016, "The camera was not initialized before grabbing"},
        {0x8800001A, "Out of memory"},
        {0x8800001E, "The current command was aborted"},
        {0x8800001F, "Notification has to be registered with a Type"},
        {0x8A000001, "Card not present"},
        {0x8A00000F, "RCode not RCODE_COMPLETE"},
        {0x8A0003E9, "Card already opened"},
        {0x8A0003FE, "A pararmeter had to be adjusted"},
        {0x88000000, "General API Error"},
        {0x8A000000, "General Sablecap Error"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The longest text here, the one for 0x88000015, has 63 characters, so a length of 64 just
        // holds it with its terminator. A longer text in this table would need a larger length.
        const Written w = CallIntoFilledBuffer([&](char* b) { return KEZ_GetErrorInfo(c.code, b, 64); });
        EXPECT_EQ(w.result, 0);
        EXPECT_EQ(w.bytes, ExpectTerminated(c.text));
    }
    // The parameter codes follow their rule: 0x88000001 + k names parameter k.
    for (int k = 1; k <= 12; ++k) {
        // The highest parameter, k = 12, is code 0x8800000D; the next code, 0x8800000E, has no
        // row, as the following test shows.
        const Written w = CallIntoFilledBuffer([&](char* b) { return KEZ_GetErrorInfo(0x88000001 + k, b, 64); });
        EXPECT_EQ(w.bytes, ExpectTerminated("Parameter " + std::to_string(k) + " is invalid")) << k;
    }
}

TEST(LegacyErrorInfo, CodesWithoutRowGiveTheNotFoundText)
{
    // The code of "Parameter 1 is invalid" as it looks after passing through a signed 32-bit
    // variable: 0xFFFFFFFF88000002, or -2013265918. The lookup compares the full 64 bits, so a
    // caller that narrows a status this way loses its text.
    const int64_t signExtended = static_cast<int32_t>(static_cast<uint32_t>(0x88000002));
    ASSERT_LT(signExtended, 0);
    // Gaps and direct neighbours of known codes, then values whose low 32 bits equal a known code
    // but whose high half differs, then the extremes of the type.
    const int64_t cases[] = {1,          0x8800000E, 0x8800000F, 0x88000020, 0x8A00000E, 0x8A0003FF,
                             0x8800001D + (int64_t(1) << 32), signExtended,
                             static_cast<int64_t>(0xFFFFFFFFCCCCCCCCull), -1, INT64_MIN, INT64_MAX};
    for (int64_t code : cases) {
        SCOPED_TRACE(code);
        const Written w = CallIntoFilledBuffer([&](char* b) { return KEZ_GetErrorInfo(code, b, 64); });
        // An unknown code is no failure: the status tells whether the arguments were accepted, not
        // whether the code was known.
        EXPECT_EQ(w.result, 0);
        EXPECT_EQ(w.bytes, ExpectTerminated(kNotFound));
    }
}

TEST(LegacyErrorInfo, ShortBuffersGetExactlyLengthBytesWithoutTerminator)
{
    // "No error" has 8 characters, so length 8 takes the letters and no terminator, and 9 is the
    // first length that also takes the zero. The not-found text follows the same rule at 21 and
    // 22.
    const struct {
        int64_t code;
        uint32_t length;
        std::vector<uint8_t> expected;
    } cases[] = {
        {0, 5, Expect("No er", 5)},
        {0, 8, Expect("No error", 8)},
        {0, 9, ExpectTerminated("No error")},
        {0, 1, Expect("N", 1)},
        {1, 22, ExpectTerminated(kNotFound)},
        {1, 21, Expect(kNotFound, 21)},
        {1, 1, Expect("r", 1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.code << " length " << c.length);
        const Written w = CallIntoFilledBuffer([&](char* b) { return KEZ_GetErrorInfo(c.code, b, c.length); });
        // A cut text returns 0 just like a whole one, so the status does not reveal the lost
        // terminator. A caller must not treat the buffer as a C string unless the length left room
        // for the zero.
        EXPECT_EQ(w.result, 0);
        EXPECT_EQ(w.bytes, c.expected);
    }
}

TEST(LegacyErrorInfo, RefusalsComeInOrderAndWriteNothing)
{
    EXPECT_EQ(KEZ_GetErrorInfo(0, nullptr, 0), 0x88000003);  // the buffer is checked first
    EXPECT_EQ(KEZ_GetErrorInfo(0, nullptr, 64), 0x88000003);
    const Written w = CallIntoFilledBuffer([](char* b) { return KEZ_GetErrorInfo(0, b, 0); });
    // The refusals follow the parameter rule: the buffer is parameter 2 and gives 0x88000003, the
    // length is parameter 3 and gives 0x88000004.
    EXPECT_EQ(w.result, 0x88000004);
    EXPECT_EQ(w.bytes, std::vector<uint8_t>(kBufferBytes, kFill));
}

// ---------------------------------------------------------------------------------------------------
// Zlv error texts

TEST(ZlvErrorInfo, EveryCodeGivesItsText)
{
    // Ordered by code: entry i is the text of code -i, so "Timeout during wait" at index 12
    // belongs to -12. A text put in the wrong place shifts the codes of those after it.
    const char* texts[] = {
        "No error",
        "Unexpected fault in ZelvoC or driver",
        "ZlvStartup() was not called before the current command",
        "The designated instance (camera, feature etc.) cannot be found",
        "The given handle is not valid",
        "Device was not opened for usage",
        "Operation is invalid with the current access mode",
        "One of the parameters was invalid (usually an illegal pointer)",
        "The given struct size is not valid for this version of the API",
        "More data was returned in a string/list than space was provided",
        "The feature type for this access function was wrong",
        "The value was not valid; either out of bounds or not an increment of the minimum",
        "Timeout during wait",
        "Other error",
        "Resources not available (e.g memory)",
        "Call is invalid in the current context (e.g callback)",
        "No transport layers were found",
        "API feature is not implemented",
        "API feature is not supported",
    };
    // The bound is the number of texts above and has to change with them. Code -19, the first one
    // past the table, is covered by the next test as not found.
    for (int32_t i = 0; i < 19; ++i) {
        SCOPED_TRACE(-i);
        // The longest text here has 80 characters, so the 64 bytes that suffice for the legacy
        // texts would cut it and give another status.
        const Written w = CallIntoFilledBuffer([&](char* b) { return ZlvGetErrorInfo(-i, b, 100); });
        EXPECT_EQ(w.result, ZlvErrorSuccess);
        EXPECT_EQ(w.bytes, ExpectTerminated(texts[i]));
    }
}

TEST(ZlvErrorInfo, CutKnownTextsGiveMoreDataAndCutUnknownOnesSuccess)
{
    // "Timeout during wait" has 19 characters. Length 19 takes them all but drops the terminator,
    // which already counts as cut; 20 succeeds. The not-found text returns success at any of the
    // lengths tried, even when only 5 of its characters fit. Code 1 is not found although -1 has a
    // text: the sign matters.
    const struct {
        int32_t code;
        uint32_t length;
        int32_t result;
        std::vector<uint8_t> expected;
    } cases[] = {
        {-12, 19, ZlvErrorMoreData, Expect("Timeout during wait", 19)},
        {-12, 20, ZlvErrorSuccess, ExpectTerminated("Timeout during wait")},
        {-12, 1, ZlvErrorMoreData, Expect("T", 1)},
        {-19, 100, ZlvErrorSuccess, ExpectTerminated(kNotFound)},
        {-19, 22, ZlvErrorSuccess, ExpectTerminated(kNotFound)},
        {-19, 21, ZlvErrorSuccess, Expect(kNotFound, 21)},
        {-19, 5, ZlvErrorSuccess, Expect("retur", 5)},
        {1, 100, ZlvErrorSuccess, ExpectTerminated(kNotFound)},
        {INT32_MIN, 100, ZlvErrorSuccess, ExpectTerminated(kNotFound)},
        {INT32_MAX, 3, ZlvErrorSuccess, Expect("ret", 3)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.code << " length " << c.length);
        const Written w = CallIntoFilledBuffer([&](char* b) { return ZlvGetErrorInfo(c.code, b, c.length); });
        EXPECT_EQ(w.result, c.result);
        EXPECT_EQ(w.bytes, c.expected);
    }
}

TEST(ZlvErrorInfo, NullBufferOrZeroLengthIsRefusedWithoutWriting)
{
    // A missing buffer and a zero length share one status, so this family does not say which
    // argument was wrong, whereas the legacy function gives each its own code.
    EXPECT_EQ(ZlvGetErrorInfo(0, nullptr, 100), ZlvErrorBadParameter);
    EXPECT_EQ(ZlvGetErrorInfo(0, nullptr, 0), ZlvErrorBadParameter);
    const Written w = CallIntoFilledBuffer([](char* b) { return ZlvGetErrorInfo(0, b, 0); });
    EXPECT_EQ(w.result, ZlvErrorBadParameter);
    EXPECT_EQ(w.bytes, std::vector<uint8_t>(kBufferBytes, kFill));
}

TEST(ZlvErrorInfo, LegacyStatusesTranslateByExactValue)
{
    // The parameter codes share one result: both ends, 0x88000002 and 0x8800000D, and one between
    // them give -7, while 0x88000001 and 0x8800000E just outside give -13. A status that is
    // already a Zlv code is not passed through: -7 becomes -13.
    const struct {
        int64_t status;
        int32_t result;
    } cases[] = {
        {0, 0},
        {234, -9},
        {0x88000000, -1},
        {0x88000002, -7},
        {0x88000007, -7},
        {0x8800000D, -7},
        {0x88000012, -17},
        {0x88000013, -18},
        {0x88000015, -2},
        {0x88000019, -14},
        {0x8800001A, -14},
        // Everything else is "other": neighbours of the ranges, the resamplers' 1, sign-extended codes.
        {0x88000001, -13},
        {0x8800000E, -13},
        {0x8800000F, -13},
        {0x88000010, -13},
        {0x88000011, -13},
        {0x88000014, -13},
        {0x88000016, -13},
        {0x88000018, -13},
        {0x8800001B, -13},
        {0x8800001D, -13},
        {0x8A000000, -13},
        {1, -13},
        {233, -13},
        {235, -13},
        {-7, -13},
        {static_cast<int32_t>(0x88000002u), -13},
        {0x88000002 + (int64_t(1) << 32), -13},
    };
    for (const auto& c : cases) EXPECT_EQ(zlv::TranslateLegacyError(c.status), c.result) << std::hex << c.status;
}

// ---------------------------------------------------------------------------------------------------
// Version and technology

TEST(LibraryInformation, VersionWordIsOnePointZeroInBothFamilies)
{
    // Start values that differ from the expected word, so a call that returned success without
    // storing anything would be noticed.
    uint32_t legacy = 0xDEADBEEF, zlv = 0xDEADBEEF;
    EXPECT_EQ(KEZ_GetVersion(&legacy), 0);
    EXPECT_EQ(ZlvGetVersion(&zlv), ZlvErrorSuccess);
    EXPECT_EQ(legacy, 0x01000000u);
    EXPECT_EQ(zlv, legacy);
    // major 1 in bits 24 to 31, minor, patch and build 0 below.
    EXPECT_EQ(legacy >> 24, 1u);
    EXPECT_EQ(legacy & 0xFFFFFFu, 0u);

    EXPECT_EQ(KEZ_GetVersion(nullptr), 0x88000002);
    // Legacy failures are positive numbers, so a caller has to compare with 0 for equality; a
    // check for less than 0 would miss them.
    EXPECT_GT(KEZ_GetVersion(nullptr), 0);  // widened with zeros
    EXPECT_EQ(ZlvGetVersion(nullptr), ZlvErrorBadParameter);
}

TEST(LibraryInformation, TechnoInfoIsTwelveZeroBytesInBothFamilies)
{
    static_assert(sizeof(TechnoInfo) == 12, "six entries of two one-byte flags");
    // The unary plus turns each lambda into a plain function pointer. Without it the two would
    // have different types and could not stand in one braced list. Both widen their status to 64
    // bits so the loop body can serve either family.
    for (auto* query : {+[](TechnoInfo* i) -> int64_t { return KEZ_GetTechnoInfo(i); },
                        +[](TechnoInfo* i) -> int64_t { return ZlvGetTechnoInfo(i); }}) {
        // Twelve bytes for the struct with one guard byte on each side; the query gets the address
        // of the second byte, and both guards must keep kFill.
        uint8_t bytes[14];
        std::memset(bytes, kFill, sizeof bytes);
        EXPECT_EQ(query(reinterpret_cast<TechnoInfo*>(bytes + 1)), 0);
        const uint8_t expected[14] = {kFill, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, kFill};
        EXPECT_EQ(std::memcmp(bytes, expected, sizeof bytes), 0);
    }
    EXPECT_EQ(KEZ_GetTechnoInfo(nullptr), 0x88000002);
    EXPECT_EQ(ZlvGetTechnoInfo(nullptr), ZlvErrorBadParameter);
}

// ---------------------------------------------------------------------------------------------------
// Build information

TEST(LibraryInformation, ApiInfoStringIsAlwaysTerminatedWithinItsLength)
{
    // Unlike the error texts, a cut text here keeps its terminator and loses a character instead:
    // the full text has 18 characters, so length 18 leaves 17 and the zero. Length 1 gives just
    // the zero, and length 0 writes nothing yet still succeeds. Selector 0 joins the texts of
    // selectors 2, 1 and 3 with spaces; the selectors tried from 4 up give an empty text.
    const struct {
        uint32_t selector, length;
        std::vector<uint8_t> expected;
    } cases[] = {
        {0, 64, ExpectTerminated("Release X86 OpenMP")},
        {0, 19, ExpectTerminated("Release X86 OpenMP")},
        {0, 18, ExpectTerminated("Release X86 OpenM")},
        {0, 8, ExpectTerminated("Release")},
        {0, 1, ExpectTerminated("")},
        {0, 0, Expect("", 0)},
        {1, 64, ExpectTerminated("X86")},
        {2, 64, ExpectTerminated("Release")},
        {2, 1, ExpectTerminated("")},
        {3, 64, ExpectTerminated("OpenMP")},
        {3, 4, ExpectTerminated("Ope")},
        {4, 64, ExpectTerminated("")},
        {7, 10, ExpectTerminated("")},
        {0xFFFFFFFF, 64, ExpectTerminated("")},
        {4, 0, Expect("", 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "selector " << c.selector << " length " << c.length);
        const Written legacy =
            CallIntoFilledBuffer([&](char* b) { return KEZ_GetApiInfoString(c.selector, b, c.length); });
        EXPECT_EQ(legacy.result, 0);
        EXPECT_EQ(legacy.bytes, c.expected);
        // Both families are held to the same expected bytes; they differ only in the status for a
        // null buffer, checked after the loop.
        const Written zlv =
            CallIntoFilledBuffer([&](char* b) { return ZlvGetApiInfoString(c.selector, b, c.length); });
        EXPECT_EQ(zlv.result, ZlvErrorSuccess);
        EXPECT_EQ(zlv.bytes, c.expected);
    }
    EXPECT_EQ(KEZ_GetApiInfoString(0, nullptr, 64), 0x88000002);  // though the buffer is the second parameter
    // Length 0 succeeds with a real buffer, so this refusal comes from the pointer alone, even
    // though nothing would be written.
    EXPECT_EQ(KEZ_GetApiInfoString(0, nullptr, 0), 0x88000002);
    EXPECT_EQ(ZlvGetApiInfoString(0, nullptr, 64), ZlvErrorBadParameter);
    EXPECT_EQ(ZlvGetApiInfoString(0, nullptr, 0), ZlvErrorBadParameter);
}

TEST(LibraryInformation, Y16ToY8MtRefusesEveryCallAndTouchesNothing)
{
    // The status whose text is "Invalid operation for the selected feature". Null pointers do not
    // change it, so no argument check with a code of its own comes first.
    EXPECT_EQ(KEZ_Y16ToY8_MT(nullptr, nullptr, 0), 0x88000014);
    EXPECT_EQ(KEZ_Y16ToY8_MT(nullptr, nullptr, 0xFFFFFFFF), 0x88000014);
    // Buffers sized for a real conversion of 16 pixels, two source bytes for each destination
    // byte, so the refusal cannot be put down to the arguments.
    std::vector<uint8_t> destination(16, kFill);
    const std::vector<uint8_t> source(32, 0x7F);
    EXPECT_EQ(KEZ_Y16ToY8_MT(destination.data(), source.data(), 16), 0x88000014);
    EXPECT_EQ(destination, std::vector<uint8_t>(16, kFill));
}

// ---------------------------------------------------------------------------------------------------
// IIDC description tables

namespace iidc = zlv::legacy::iidc;

TEST(IidcTables, ColorCodeQueries)
{
    // A code without a row is not an error: it yields 0, 8, 24, 8 and "unknown", as 11, 127 and
    // 131 do on the borders of the known codes. Code 7 has the same sizes as Mono16 but does not
    // count as single-channel, so depth and display bits do not settle that question.
    const struct {
        uint32_t code, singleChannel, bits, displayBits, depth;
        const char* name;
    } cases[] = {
        {0, 1, 8, 8, 8, "Mono8"},         {1, 0, 12, 24, 8, "YUV411"},       {2, 0, 16, 24, 8, "YUV422"},
        {3, 0, 24, 24, 8, "YUV444"},      {4, 0, 24, 24, 8, "RGB8"},         {5, 1, 16, 8, 16, "Mono16"},
        {6, 0, 48, 24, 16, "RGB16"},      {7, 0, 16, 8, 16, "Sign.Mono16"},  {8, 0, 48, 24, 16, "Sign.RGB16"},
        {9, 1, 8, 8, 8, "RAW8"},          {10, 1, 16, 8, 16, "RAW16"},       {11, 0, 8, 24, 8, "unknown"},
        {127, 0, 8, 24, 8, "unknown"},    {128, 1, 8, 8, 8, "Y8 red"},       {129, 1, 8, 8, 8, "Y8 green"},
        {130, 1, 8, 8, 8, "Y8 blue"},     {131, 0, 8, 24, 8, "unknown"},     {255, 0, 8, 24, 8, "unknown"},
        {0xFFFFFFFF, 0, 8, 24, 8, "unknown"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(iidc::IsSingleChannelColorCode(c.code), c.singleChannel);
        EXPECT_EQ(iidc::GetIidcBitsPerPixel(c.code), c.bits);
        EXPECT_EQ(iidc::GetDisplayBitsPerPixel(c.code), c.displayBits);
        EXPECT_EQ(iidc::GetDataDepth(c.code), c.depth);
        EXPECT_STREQ(iidc::GetColorCodeName(c.code), c.name);
    }
}

TEST(IidcTables, RateSpeedAndDebayerNames)
{
    // The index is the rate code, the same one that selects an entry in the packet size rows: 4 is
    // 30 fps in both.
    const char* rates[] = {"1.875 fps", "3.75 fps", "7.5 fps", "15 fps", "30 fps", "60 fps", "120 fps", "240 fps"};
    for (uint32_t r = 0; r < 8; ++r) EXPECT_STREQ(iidc::GetFrameRateName(r), rates[r]);
    EXPECT_STREQ(iidc::GetFrameRateName(8), "unknown");
    EXPECT_STREQ(iidc::GetFrameRateName(0xFFFFFFFF), "unknown");

    const char* speeds[] = {"S100", "S200", "S400", "S800", "S1600", "S3200"};
    for (uint32_t s = 0; s < 6; ++s) EXPECT_STREQ(iidc::GetBusSpeedName(s), speeds[s]);
    EXPECT_STREQ(iidc::GetBusSpeedName(6), "unknown");

    // A mode past the end of this list is "none", where the rate and speed names say "unknown".
    const char* modes[] = {"2x2", "2x2 mono", "3x3", "2x2 YUV422", "2x2 JQRT", "2x2 JQRT+V", "Single", "3x3 bilin.Mono"};
    for (uint32_t m = 0; m < 8; ++m) EXPECT_STREQ(iidc::GetDebayerModeName(nullptr, 8, m), modes[m]);
    EXPECT_STREQ(iidc::GetDebayerModeName(nullptr, 8, 8), "none");
    // With a bit count other than 8 only mode 0 keeps its name. Zero and negative counts are
    // treated like 12 and 16, not refused.
    for (int32_t bits : {16, 12, 0, -8}) {
        EXPECT_STREQ(iidc::GetDebayerModeName(nullptr, bits, 0), "2x2") << bits;
        EXPECT_STREQ(iidc::GetDebayerModeName(nullptr, bits, 1), "none") << bits;
        EXPECT_STREQ(iidc::GetDebayerModeName(nullptr, bits, 7), "none") << bits;
    }

    // Any nonzero flag counts here: 0x100 lowers the modes of code 9 from 6 to 2 just as 1 does
    // for code 0. The register ranges further down look at the low byte alone and take 0x100 as
    // unset. For code 10 the flag takes away the single mode.
    const struct {
        uint32_t code, flag, count;
    } counts[] = {{0, 0, 6}, {0, 1, 2}, {9, 0, 6}, {9, 0x100, 2}, {10, 0, 1}, {10, 1, 0},
                  {5, 0, 0}, {2, 0, 0}, {128, 0, 0}};
    for (const auto& c : counts)
        EXPECT_EQ(iidc::GetDebayerModeCount(nullptr, c.code, c.flag), c.count) << c.code << " flag " << c.flag;
}

TEST(IidcTables, FixedFormatModes)
{
    // Format 3 mode 0 and format 7 mode 7 have a row, but it holds zeros, so a pointer that is not
    // null does not yet mean a usable mode; callers must look at the size too.
    const struct {
        uint32_t format, mode, width, height, code;
    } cases[] = {
        {0, 0, 160, 120, 3},  {0, 5, 640, 480, 0},    {0, 7, 1, 1, 255},      {1, 3, 1024, 768, 2},
        {1, 6, 800, 600, 5},  {2, 0, 1280, 960, 2},   {2, 7, 1600, 1200, 5},  {3, 0, 0, 0, 0},
        {7, 7, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.format << "," << c.mode);
        const iidc::FixedFormatMode* m = iidc::GetFixedFormatMode(c.format, c.mode);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->Width, c.width);
        EXPECT_EQ(m->Height, c.height);
        EXPECT_EQ(m->ColorCode, c.code);
        // The single lookup points into the array that the per-format query returns, so the modes
        // of a format lie next to each other and can be walked from its first row.
        EXPECT_EQ(iidc::GetFixedFormatModes(c.format) + c.mode, m);
    }
    EXPECT_EQ(iidc::GetFixedFormatMode(8, 0), nullptr);
    // Each index is checked by itself: mode 8 of format 0 is refused and does not run on into
    // format 1.
    EXPECT_EQ(iidc::GetFixedFormatMode(0, 8), nullptr);
    EXPECT_EQ(iidc::GetFixedFormatMode(0xFFFFFFFF, 0), nullptr);  // unsigned: never below the table
    EXPECT_EQ(iidc::GetFixedFormatModes(8), nullptr);
    EXPECT_EQ(iidc::GetFixedFormatModes(0xFFFFFFFF), nullptr);
}

TEST(IidcTables, PacketSizes)
{
    // A quadlet is 32 bits, so the two counts are tied by the mode's bits per pixel. Format 0 mode
    // 0 uses color code 3 at 24 bits: 80 pixels are 1920 bits, or 60 quadlets. Format 2 mode 7
    // uses code 5 at 16 bits: 500 pixels are 250 quadlets.
    const struct {
        uint32_t format, mode, rate, pixels, quadlets, speed;
    } cases[] = {
        {0, 0, 4, 80, 60, 0},      // 160x120 YUV 4:4:4 at 30 fps
        {0, 0, 1, 0, 0, 0},        // not offered
        {0, 0, 2, 20, 15, 0},      {0, 0, 7, 640, 480, 0},   {0, 1, 6, 1280, 640, 2},
        {0, 1, 7, 2560, 1280, 3},  {0, 2, 0, 80, 30, 0},     {0, 6, 3, 640, 320, 1},
        {1, 0, 0, 0, 0, 0},        {1, 0, 1, 250, 125, 0},   {1, 1, 1, 0, 0, 0},
        {1, 1, 2, 500, 375, 1},    {1, 1, 6, 8000, 6000, 5}, {1, 1, 7, 0, 0, 0},
        {1, 4, 5, 6144, 4608, 5},  {1, 5, 7, 24576, 6144, 5},
        {2, 4, 4, 8000, 6000, 5},  {2, 4, 5, 0, 0, 0},       {2, 7, 0, 500, 250, 0},
        {0, 7, 0, 0, 0, 0},        {3, 0, 0, 0, 0, 0},       {7, 7, 7, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.format << "," << c.mode << "," << c.rate);
        const iidc::PacketSize* p = iidc::GetPacketSize(c.format, c.mode, c.rate);
        // A combination that is not offered still returns an entry, filled with zeros; null is for
        // an index out of range. Code that divides by PixelsPerPacket must test it for zero first.
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->PixelsPerPacket, c.pixels);
        EXPECT_EQ(p->QuadletsPerPacket, c.quadlets);
        EXPECT_EQ(p->MinimumSpeed, c.speed);
        EXPECT_EQ(iidc::GetPacketSizeRow(c.format, c.mode) + c.rate, p);
    }
    EXPECT_EQ(iidc::GetPacketSize(0, 0, 8), nullptr);
    EXPECT_EQ(iidc::GetPacketSize(0, 8, 0), nullptr);
    EXPECT_EQ(iidc::GetPacketSize(8, 0, 0), nullptr);
    EXPECT_EQ(iidc::GetPacketSize(0, 0, 0xFFFFFFFF), nullptr);
    EXPECT_EQ(iidc::GetPacketSizeRow(0, 0xFFFFFFFF), nullptr);
}

TEST(IidcTables, RegisterAvailabilityByVersion)
{
    // The offsets sit on the edges of the ranges: under version 0x10004, 0x184 and 0x19C give 0
    // while 0x180 and 0x1A0 around them give 1, and 0x4FC gives 0 where 0x500 gives 1. Offset
    // 0x628 depends on the version: 0 under 0x10004, 1 under 0x10301 and under the unlisted
    // version 0.
    const struct {
        uint32_t offset, version, flag, result;
    } cases[] = {
        {0x628, 0x10004, 0, 0},       {0x628, 0x10301, 0, 1},       {0x100, 0x10004, 0, 1},
        {0x100, 0x10200, 0, 1},       {0x100, 0x10300, 0, 1},       {0x100, 0x10301, 0, 1},
        {0x100, 0x12345, 0, 1},       {0x184, 0x10004, 0, 0},       {0x19C, 0x10004, 0, 0},
        {0x180, 0x10004, 0, 1},       {0x1A0, 0x10004, 0, 1},       {0x300, 0x10004, 0, 0},
        {0x4FC, 0x10004, 0, 0},       {0x500, 0x10004, 0, 1},       {0x627, 0x10004, 0, 1},
        {0x629, 0x10004, 1, 1},       {0x8FC, 0x10004, 0, 0},       {0xF0FFFFFF, 0x10004, 0, 1},
        {0xF1000000, 0x10004, 0, 0},  {0xFFFFFFFF, 0x10004, 0, 0},  {0x628, 0, 0, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(iidc::IsRegisterInSpecVersion(c.offset, c.version, c.flag), c.result)
            << std::hex << c.offset << " version " << c.version;
}

TEST(IidcTables, FirstCoveringRowWinsAndNeedsFlagCountsOnlyTheLowByte)
{
    // First offset, last offset, result, whether the flag is needed. A last offset of 0 marks a
    // single offset, not an empty range. The first two rows overlap from 0x18 to 0x20, and the
    // differing results show which row answered.
    const iidc::RegisterRange rows[] = {
        {0x10, 0x20, 0, 0, {}},
        {0x18, 0x30, 7, 0, {}},
        {0x40, 0, 5, 1, {}},  // needs the flag
        {0x50, 0, 3, 0, {}},  // a single offset
    };
    // In the overlap 0x18 and 0x20 give the first row's 0; 0x21 is past it and gives 7. An offset
    // no row covers gives 1. At 0x40 a missing flag gives 0, not 1: the row is found and refuses,
    // the search does not go on. Flag 0x100 has a low byte of 0 and counts as missing, 0x1FF
    // counts as set.
    const struct {
        uint32_t offset, flag, result;
    } cases[] = {
        {0x18, 0, 0}, {0x20, 0, 0}, {0x21, 0, 7}, {0x30, 0, 7}, {0x31, 0, 1}, {0x40, 0, 0},
        {0x40, 1, 5}, {0x40, 0x100, 0}, {0x40, 0x1FF, 5}, {0x41, 1, 1}, {0x50, 0, 3}, {0x4F, 0, 1}, {0, 0, 1},
    };
    // The second argument is the number of rows and must follow the array above.
    for (const auto& c : cases)
        EXPECT_EQ(iidc::FindRegisterRange(rows, 4, c.offset, c.flag), c.result)
            << std::hex << c.offset << " flag " << c.flag;
}

TEST(IidcTables, RegisterNamesEndAfterTheFormat7Rows)
{
    const char* suffixes[] = {"MAX_IMAGE_SIZE_INQ", "UNIT_SIZE_INQ",      "IMAGE_POSITION",     "IMAGE_SIZE",
                              "COLOR_CODING_ID",    "COLOR_CODING_INQ",   "PIXEL_NUMBER_INQ",   "TOTAL_BYTES_HI_INQ",
                              "TOTAL_BYTES_LO_INQ", "PACKET_PARA_INQ",    "BYTE_PER_PACKET",    "PACKET_PER_FRAME_INQ",
                              "UNIT_POSITION_INQ",  "VALUE_SETTING"};
    // Pairs with the suffixes by index. The steps are uneven, from 0x14 to 0x34 and from 0x4C to
    // 0x7C, so an offset cannot be computed from its position.
    const uint64_t suffixOffsets[] = {0x00, 0x04, 0x08, 0x0C, 0x10, 0x14, 0x34,
                                      0x38, 0x3C, 0x40, 0x44, 0x48, 0x4C, 0x7C};

    std::vector<const iidc::RegisterName*> rows;
    // The walk starts with a null row and index 0. Each successful call stores the next row and
    // advances the index, so the index equals the number of rows handed out so far.
    const iidc::RegisterName* row = nullptr;
    uint32_t index = 0;
    while (iidc::NextRegisterName(&row, &index) == 1) {
        ASSERT_EQ(index, rows.size() + 1);
        rows.push_back(row);
        // Ends the test if the walk never reports its end; otherwise the loop would go on
        // collecting rows without limit.
        ASSERT_LE(rows.size(), 1000u);
    }
    // 36 general rows followed by 8 modes of 14 registers each: 36 + 112 = 148.
    ASSERT_EQ(rows.size(), 148u);
    // At the end nothing changes.
    EXPECT_EQ(index, 148u);
    // The failing call leaves the last row in place and does not set it to null, so a caller must
    // go by the return value to notice the end.
    EXPECT_EQ(row, rows.back());
    // An index far past the table, and one that would wrap to 0 if it were advanced before the
    // range check.
    uint32_t far = 0xFFFFFFFF;
    EXPECT_EQ(iidc::NextRegisterName(&row, &far), 0u);
    EXPECT_EQ(far, 0xFFFFFFFFu);
    EXPECT_EQ(row, rows.back());

    EXPECT_STREQ(rows[0]->Name, "INITIALIZE");
    EXPECT_EQ(rows[0]->Offset, 0x0u);
    EXPECT_STREQ(rows[11]->Name, "VMODE_ERROR_STATUS");
    EXPECT_EQ(rows[11]->Offset, 0x628u);
    EXPECT_STREQ(rows[14]->Name, "BRIGHTNESS");
    EXPECT_EQ(rows[14]->Offset, 0x800u);
    EXPECT_STREQ(rows[35]->Name, "CAPTURE_QUALITY");
    EXPECT_EQ(rows[35]->Offset, 0x8C4u);
    for (uint32_t m = 0; m < 8; ++m)
        for (uint32_t s = 0; s < 14; ++s) {
            // The modes follow the 36 general rows in blocks of 14; mode 7 with suffix 13 lands on
            // 36 + 98 + 13 = 147, the last row.
            const iidc::RegisterName* r = rows[36 + 14 * m + s];
            EXPECT_EQ(std::string(r->Name), "F7M" + std::to_string(m) + "_" + suffixes[s]);
            // Each mode's block starts 0x1000 after the one before: mode 1 with suffix 4 is 0x8000
            // + 0x1000 + 0x10 = 0x9010.
            EXPECT_EQ(r->Offset, 0x8000 + m * 0x1000 + suffixOffsets[s]) << r->Name;
        }
    std::set<std::string> names;
    for (size_t i = 0; i < rows.size(); ++i) {
        names.insert(rows[i]->Name);
        if (i > 0) {
            // Strictly less, so the table is sorted by offset and holds no offset twice, across
            // the border between the general rows and the mode blocks as well.
            EXPECT_LT(rows[i - 1]->Offset, rows[i]->Offset) << rows[i]->Name;
        }
    }
    // The set drops duplicates, so equal sizes prove that no name occurs twice.
    EXPECT_EQ(names.size(), rows.size());
}

}  // namespace
