// The mono transform of samples in 16-bit words of any byte order and alignment, ZlvY16ImageTransformEx:
// each parameter record against the per-pixel reference, the order of its checks, its worked numbers,
// and the dispatcher's route to it.
#include <gtest/gtest.h>
#include <zlv/zlv.h>

#include <functional>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "reference/convert_reference.h"
#include "reference/packed_reference.h"
#include "support/count_sweep.h"
#include "support/guarded_buffer.h"
#include "support/kernel_harness.h"
#include "support/route_harness.h"

namespace {

using namespace zlvtest;
using zlvref::Bytes;

// The transform with one fixed record. The reserved word and the pattern hold values that nothing
// may read.
template <uint32_t kAlignment, uint32_t kBitsUsed, uint32_t kEndianness>
ZlvErrorType WithRecord(void* dst, const void* src, uint32_t count, uint32_t code)
{
    const Container16Params params{0xDEADBEEFu, kAlignment, kBitsUsed, kEndianness, 0xFFFFFFFFu};
    return ZlvY16ImageTransformEx(dst, src, count, code, &params);
}

ZlvErrorType WithoutRecord(void* dst, const void* src, uint32_t count, uint32_t code)
{
    return ZlvY16ImageTransformEx(dst, src, count, code, nullptr);
}

template <unsigned kShift, bool kBigEndian>
bool Reference(Bytes& dst, const Bytes& src, size_t count, uint32_t code)
{
    return zlvref::RefContainerMonoTransform(dst, src, count, code, kShift, kBigEndian);
}

struct ContainerCase {
    const char* name;
    CountTransform fn;
    CountReference ref;
    bool fullSweep;  // false: its shift and byte order are swept in full by another case
};

// Every shift that a kernel accepts in both byte orders; Alignment 0 with BitsUsed values that must
// not matter; no record at all (big-endian, shift 0).
const ContainerCase kCases[] = {
    {"NoRecord", WithoutRecord, Reference<0, true>, true},
    {"HighEnd_Bits16_LE", WithRecord<0, 16, 0>, Reference<0, false>, false},
    {"HighEnd_Bits3_BE", WithRecord<0, 3, 1>, Reference<0, true>, false},
    {"HighEnd_Bits11_LE", WithRecord<0, 11, 0>, Reference<0, false>, false},
    {"HighEnd_BitsAllOnes_BE", WithRecord<0, 0xFFFFFFFFu, 1>, Reference<0, true>, false},
    {"LowEnd_Bits16_LE", WithRecord<1, 16, 0>, Reference<0, false>, true},
    {"LowEnd_Bits16_BE", WithRecord<1, 16, 1>, Reference<0, true>, false},
    {"LowEnd_Bits15_LE", WithRecord<1, 15, 0>, Reference<1, false>, true},
    {"LowEnd_Bits15_BE", WithRecord<1, 15, 1>, Reference<1, true>, true},
    {"LowEnd_Bits14_LE", WithRecord<1, 14, 0>, Reference<2, false>, true},
    {"LowEnd_Bits14_BE", WithRecord<1, 14, 1>, Reference<2, true>, true},
    {"LowEnd_Bits13_LE", WithRecord<1, 13, 0>, Reference<3, false>, true},
    {"LowEnd_Bits13_BE", WithRecord<1, 13, 1>, Reference<3, true>, true},
    {"LowEnd_Bits12_LE", WithRecord<1, 12, 0>, Reference<4, false>, true},
    {"LowEnd_Bits12_BE", WithRecord<1, 12, 1>, Reference<4, true>, true},
    {"LowEnd_Bits10_LE", WithRecord<1, 10, 0>, Reference<6, false>, true},
    {"LowEnd_Bits10_BE", WithRecord<1, 10, 1>, Reference<6, true>, true},
};

void PrintTo(const ContainerCase& c, std::ostream* os) { *os << c.name; }

class ContainerMonoTransform : public ::testing::TestWithParam<ContainerCase> {};

const size_t kCounts[] = {1, 2, 3, 7, 31, 66, 257, 1001, 65537};
const size_t kShortCounts[] = {7, 66, 1001};

// Random words: bits above and below the significant ones are set and must drop out as the rule says.
TEST_P(ContainerMonoTransform, MatchesReferenceOnEveryServedCode)
{
    const ContainerCase& c = GetParam();
    const std::vector<size_t> counts = c.fullSweep ? std::vector<size_t>(std::begin(kCounts), std::end(kCounts))
                                                   : std::vector<size_t>(std::begin(kShortCounts), std::end(kShortCounts));
    ExpectMatchesReference({c.name, c.fn, c.ref, 2}, counts, 30, 600);
}

TEST_P(ContainerMonoTransform, RefusesUnservedCodesWithoutWriting)
{
    const ContainerCase& c = GetParam();
    std::vector<uint32_t> codes;
    for (uint32_t code = 0; code <= 31; ++code) codes.push_back(code);
    codes.insert(codes.end(), {255u, 0x80000000u, 0xFFFFFFFFu});
    ExpectRefusesUnservedCodes({c.name, c.fn, c.ref, 2}, codes, 11);
}

INSTANTIATE_TEST_SUITE_P(Kernel, ContainerMonoTransform, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ContainerCase>& info) { return std::string(info.param.name); });

// Pointers and count; Alignment; code; byte order; shift. Nothing is written on any refusal.
TEST(ContainerMonoArguments, ChecksInOrderLeaveTheDestinationAlone)
{
    constexpr int32_t kBad = ZlvErrorBadParameter, kNot = ZlvErrorNotImplemented, kFault = ZlvErrorInternalFault;
    struct Case {
        const char* what;
        bool nullDst, nullSrc, record;
        uint32_t alignment, bitsUsed, endianness;
        uint32_t count, code;
        int32_t expected;
    };
    const Case cases[] = {
        {"null destination", true, false, false, 0, 0, 0, 8, 0, kBad},
        {"null source before Alignment", false, true, true, 2, 16, 0, 8, 6, kBad},
        {"count 0 before Alignment", false, false, true, 2, 16, 0, 0, 6, kBad},
        {"count 0 without a record", false, false, false, 0, 0, 0, 0, 0, kBad},
        {"Alignment 2", false, false, true, 2, 16, 0, 8, 0, kNot},
        {"Alignment 2, code 6", false, false, true, 2, 16, 0, 8, 6, kNot},
        {"Alignment before byte order and shift", false, false, true, 0xFFFFFFFFu, 11, 2, 8, 0, kNot},
        {"code before byte order", false, false, true, 1, 12, 2, 8, 6, kNot},
        {"code before shift", false, false, true, 1, 11, 0, 8, 10, kNot},
        {"code 23 before shift", false, false, true, 1, 9, 1, 8, 23, kNot},
        {"code 10 without a record", false, false, false, 0, 0, 0, 8, 10, kNot},
        {"code 6 without a record", false, false, false, 0, 0, 0, 8, 6, kNot},
        {"byte order 2", false, false, true, 1, 12, 2, 8, 0, kFault},
        {"byte order 2, high end", false, false, true, 0, 3, 2, 8, 9, kFault},
        {"byte order before shift", false, false, true, 1, 11, 0xFFFFFFFFu, 8, 7, kFault},
        {"BitsUsed 11", false, false, true, 1, 11, 0, 8, 0, kFault},
        {"BitsUsed 11, big-endian", false, false, true, 1, 11, 1, 8, 7, kFault},
        {"BitsUsed 9", false, false, true, 1, 9, 0, 8, 1, kFault},
        {"BitsUsed 8", false, false, true, 1, 8, 1, 8, 9, kFault},
        {"BitsUsed 1", false, false, true, 1, 1, 0, 8, 0, kFault},
        {"BitsUsed 0", false, false, true, 1, 0, 0, 8, 0, kFault},
        {"BitsUsed 17", false, false, true, 1, 17, 0, 8, 2, kFault},
        {"BitsUsed all ones", false, false, true, 1, 0xFFFFFFFFu, 1, 8, 0, kFault},
        {"BitsUsed 2^31", false, false, true, 1, 0x80000000u, 0, 8, 0, kFault},
    };
    for (const Case& c : cases) {
        const Bytes src = RandomBytes(16, 1);
        const Bytes prefill = RandomBytes(64, 2);
        const Container16Params params{0, c.alignment, c.bitsUsed, c.endianness, 0};
        const GuardedRun run = RunGuarded(src, prefill, kPlacements[0], [&](uint8_t* d, uint8_t* s) {
            return ZlvY16ImageTransformEx(c.nullDst ? nullptr : d, c.nullSrc ? nullptr : s, c.count, c.code,
                                          c.record ? &params : nullptr);
        });
        EXPECT_EQ(run.status, c.expected) << c.what;
        EXPECT_TRUE(SameBytes(prefill, run.dst())) << c.what;
        EXPECT_TRUE(run.canariesIntact) << c.what;
    }
}

TEST(ContainerMonoWorkedNumbers, GiveTheStatedBytes)
{
    constexpr uint8_t M = 0xEE;  // prefilled marker: a byte the rule must not write
    struct Case {
        const char* what;
        CountTransform fn;
        Bytes src;
        uint32_t code;
        Bytes expected;  // one pixel; the destination is prefilled with M over expected.size() bytes
    };
    const Case cases[] = {
        // No record: big-endian words, bits at the high end; words are written little-endian.
        {"no record", WithoutRecord, {0x12, 0x34}, 0, {0x12}},
        {"no record", WithoutRecord, {0x12, 0x34}, 7, {0x34, 0x12}},
        {"no record", WithoutRecord, {0x12, 0x34}, 9, {0x34, 0x12, 0x34, 0x12, 0x34, 0x12}},
        // Ten bits at the low end of little-endian words; a bit above the ten falls away.
        {"low end, 10 bits, LE", WithRecord<1, 10, 0>, {0xFF, 0x03}, 0, {0xFF}},
        {"low end, 10 bits, LE", WithRecord<1, 10, 0>, {0xFF, 0x03}, 7, {0xC0, 0xFF}},
        {"low end, 10 bits, LE", WithRecord<1, 10, 0>, {0x00, 0x04}, 0, {0x00}},
        {"low end, 10 bits, LE", WithRecord<1, 10, 0>, {0x00, 0x04}, 7, {0x00, 0x00}},
        // Twelve bits at the low end of big-endian words.
        {"low end, 12 bits, BE", WithRecord<1, 12, 1>, {0x0A, 0xBC}, 0, {0xAB}},
        {"low end, 12 bits, BE", WithRecord<1, 12, 1>, {0x0A, 0xBC}, 5, {0xAB}},
        {"low end, 12 bits, BE", WithRecord<1, 12, 1>, {0x0A, 0xBC}, 7, {0xC0, 0xAB}},
        {"low end, 12 bits, BE", WithRecord<1, 12, 1>, {0x0A, 0xBC}, 8, {0xC0, 0xAB}},
        {"low end, 12 bits, BE", WithRecord<1, 12, 1>, {0x0A, 0xBC}, 9, {0xC0, 0xAB, 0xC0, 0xAB, 0xC0, 0xAB}},
        {"low end, 12 bits, BE", WithRecord<1, 12, 1>, {0x0A, 0xBC}, 2, {0xAB, 0xAB, 0xAB, M}},
        {"low end, 12 bits, BE", WithRecord<1, 12, 1>, {0x0A, 0xBC}, 4, {0xAB, 0xAB, 0xAB, M}},
        // High end: BitsUsed is not read, the shift is 0.
        {"high end, 3 bits, BE", WithRecord<0, 3, 1>, {0x0A, 0xBC}, 0, {0x0A}},
        {"high end, 3 bits, BE", WithRecord<0, 3, 1>, {0x0A, 0xBC}, 3, {0x0A, 0x0A, 0x0A}},
    };
    for (const Case& c : cases) {
        Bytes dst(c.expected.size(), M);
        const ZlvErrorType status = c.fn(dst.data(), c.src.data(), 1, c.code);
        const std::string where = std::string(c.what) + " code " + std::to_string(c.code);
        EXPECT_EQ(status, ZlvErrorSuccess) << where;
        EXPECT_TRUE(SameBytes(c.expected, dst)) << where;
    }
}

// --- Route of ZlvImageTransform -----------------------------------------------------------------

// What the transform answers for a record and a code, by its order of checks.
int32_t ExpectedStatus(const PixelDesc& s, uint32_t code)
{
    if (s.alignment > 1) return ZlvErrorNotImplemented;
    if (!(code <= 5 || code == 7 || code == 8 || code == 9)) return ZlvErrorNotImplemented;
    if (s.endianness > 1) return ZlvErrorInternalFault;
    if (s.alignment == 0) return ZlvErrorSuccess;
    const uint32_t shift = 16u - s.bitsUsed;
    return shift <= 4 || shift == 6 ? ZlvErrorSuccess : ZlvErrorInternalFault;
}

// A 16-bit mono source whose BitsUsed is not 10, 12, 14 or 16 goes to the transform with the record
// {0, Alignment, BitsUsed, Endianness, 0} taken from the source, for every code a destination selects.
TEST(ContainerMonoRoute, MatchesTheDirectTransform)
{
    const uint32_t mono = ZlvPixelLayoutMono;
    // PixelDesc: BitsPerPixel, BitsUsed, layout, Alignment, Endianness.
    const PixelDesc sources[] = {
        {16, 13, mono, 1, 0}, {16, 15, mono, 1, 1}, {16, 11, mono, 1, 0},  {16, 9, mono, 1, 1},
        {16, 17, mono, 1, 0}, {16, 11, mono, 0, 1}, {16, 3, mono, 0, 0},   {16, 0, mono, 0, 1},
        {16, 13, mono, 2, 0}, {16, 13, mono, 1, 2}, {16, 8, mono, 0, 0},
    };
    const uint32_t sizes[][2] = {{5, 3}, {34, 2}};
    uint32_t seed = 5000;
    for (const PixelDesc& s : sources) {
        const std::string what = "BitsUsed " + std::to_string(s.bitsUsed) + ", Alignment " +
                                 std::to_string(s.alignment) + ", Endianness " + std::to_string(s.endianness);
        for (const auto& size : sizes) {
            const uint32_t w = size[0], h = size[1], n = w * h;
            for (uint32_t code = 0; code <= 30; ++code) {
                if (code == OutputYuv422 && w % 2 == 1) continue;  // the dispatcher's own refusal
                const Container16Params params{0, s.alignment, s.bitsUsed, s.endianness, 0};
                ExpectRouteGives(what, s, w, h, 2 * size_t(n), code, ExpectedStatus(s, code),
                                 [=](void* d, const void* src) {
                                     return ZlvY16ImageTransformEx(d, src, n, code, &params);
                                 },
                                 seed += 2);
            }
        }
    }
    // The destination's word fields are checked in front of this route too, even for a Mono8 output.
    const PixelDesc mono8Destinations[] = {{8, 8, mono, 0, 0}, {8, 8, mono, 2, 0}, {8, 8, mono, 1, 1}};
    for (const PixelDesc& d : mono8Destinations)
        ExpectRouteGives("Mono8 destination of Alignment " + std::to_string(d.alignment) + ", Endianness " +
                             std::to_string(d.endianness),
                         {16, 13, mono, 1, 0}, 4, 2, 16, d, OutputMono8, ZlvErrorNotImplemented, nullptr, seed += 2);
    // An empty image reaches the transform, which refuses a count of 0.
    ExpectRouteGives("empty", {16, 13, mono, 1, 0}, 0, 4, 0, 0, ZlvErrorBadParameter,
                     [](void* d, const void* src) {
                         const Container16Params params{0, 1, 13, 0, 0};
                         return ZlvY16ImageTransformEx(d, src, 0, 0, &params);
                     },
                     seed + 2);
}

}  // namespace
