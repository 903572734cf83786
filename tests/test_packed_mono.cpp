// The packed mono transforms (Mono10p, Mono12p, Mono12Packed) against the per-pixel reference, the
// order of their checks, their worked numbers, and the dispatcher's routes to them.
#include <gtest/gtest.h>
#include <zlv/zlv.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "reference/convert_reference.h"
#include "reference/packed_reference.h"
#include "support/guarded_buffer.h"
#include "support/kernel_harness.h"
#include "support/count_sweep.h"
#include "support/route_harness.h"

namespace {

using namespace zlvtest;
using zlvref::Bytes;
using zlvref::PackedMono;

template <PackedMono kPacking>
bool Reference(Bytes& dst, const Bytes& src, size_t count, uint32_t code)
{
    return zlvref::RefPackedMonoTransform(dst, src, count, code, kPacking);
}

template <PackedMono kPacking>
size_t SourceBytes(size_t count)
{
    return zlvref::PackedSourceBytes(kPacking, count);
}

struct PackedTransform {
    const char* name;
    CountTransform fn;
    CountReference ref;
    SourceBytesOf sourceBytes;
    std::vector<size_t> counts;
    uint32_t layout, bitsPerPixel;  // the source record that routes here
};

// The 10p stream takes any count, so its counts end at each of the four bit offsets of a pixel.
const PackedTransform kTransforms[] = {
    {"Mono10p", ZlvY10pImageTransform, Reference<PackedMono::Mono10p>, SourceBytes<PackedMono::Mono10p>,
     {1, 2, 3, 4, 5, 7, 18, 31, 34, 66, 130, 257, 1001, 65537}, ZlvPixelLayoutMonoP, 10},
    {"Mono12p", ZlvY12pImageTransform, Reference<PackedMono::Mono12p>, SourceBytes<PackedMono::Mono12p>,
     {2, 4, 6, 18, 30, 34, 66, 130, 258, 1002, 65538}, ZlvPixelLayoutMonoP, 12},
    {"Mono12Packed", ZlvY12PackedImageTransform, Reference<PackedMono::Mono12Packed>,
     SourceBytes<PackedMono::Mono12Packed>, {2, 4, 6, 18, 30, 34, 66, 130, 258, 1002, 65538},
     ZlvPixelLayoutMonoPacked, 12},
};

void PrintTo(const PackedTransform& t, std::ostream* os) { *os << t.name; }

const PackedTransform& Find(const std::string& name) { return FindByName(kTransforms, name); }

class PackedMonoTransforms : public ::testing::TestWithParam<PackedTransform> {};

// The source is exactly as long as its pixels: the last pixel's read must stop at the guard page.
TEST_P(PackedMonoTransforms, MatchReferenceOnEveryServedCode)
{
    const PackedTransform& t = GetParam();
    ExpectMatchesReference({t.name, t.fn, t.ref, 0, t.sourceBytes}, t.counts, 30, 500);
}

// Above 8 bits only the source's own depth is served.
TEST_P(PackedMonoTransforms, RefuseUnservedCodesWithoutWriting)
{
    const PackedTransform& t = GetParam();
    std::vector<uint32_t> codes;
    for (uint32_t code = 0; code <= 31; ++code) codes.push_back(code);
    codes.insert(codes.end(), {255u, 0x80000000u, 0xFFFFFFFFu});
    ExpectRefusesUnservedCodes({t.name, t.fn, t.ref, 0, t.sourceBytes}, codes, 9, 18);
}

INSTANTIATE_TEST_SUITE_P(Kernel, PackedMonoTransforms, ::testing::ValuesIn(kTransforms),
                         [](const ::testing::TestParamInfo<PackedTransform>& info) { return std::string(info.param.name); });

// Pointers (and for the 12-bit sources an odd count) before the code; 10p has no count check.
TEST(PackedMonoArguments, ChecksInOrderLeaveTheDestinationAlone)
{
    constexpr int32_t kBad = ZlvErrorBadParameter, kNot = ZlvErrorNotImplemented;
    struct Case {
        const char* transform;
        bool nullDst, nullSrc;
        uint32_t count, code;
        int32_t expected;
    };
    const Case cases[] = {
        {"Mono10p", true, false, 4, 0, kBad},        {"Mono10p", false, true, 0, 6, kBad},
        {"Mono10p", true, true, 4, 13, kBad},        {"Mono10p", false, false, 4, 6, kNot},
        {"Mono10p", false, false, 3, 7, kNot},       {"Mono10p", false, false, 3, 13, kNot},
        {"Mono10p", false, false, 0, 6, kNot},       {"Mono10p", false, false, 0, 0, 0},
        {"Mono10p", false, false, 0, 27, 0},         {"Mono12p", true, false, 2, 0, kBad},
        {"Mono12p", false, true, 2, 13, kBad},       {"Mono12p", false, false, 3, 0, kBad},
        {"Mono12p", false, false, 3, 6, kBad},       {"Mono12p", false, false, 1, 13, kBad},
        {"Mono12p", false, false, 2, 11, kNot},      {"Mono12p", false, false, 2, 6, kNot},
        {"Mono12p", false, false, 0, 0, 0},          {"Mono12Packed", true, false, 2, 0, kBad},
        {"Mono12Packed", false, true, 2, 0, kBad},   {"Mono12Packed", false, false, 3, 0, kBad},
        {"Mono12Packed", false, false, 5, 99, kBad}, {"Mono12Packed", false, false, 2, 11, kNot},
        {"Mono12Packed", false, false, 2, 7, kNot},  {"Mono12Packed", false, false, 0, 13, 0},
    };
    for (const Case& c : cases)
        ExpectArgumentCase(Find(c.transform).fn, c.transform, c.nullDst, c.nullSrc, c.count, c.code, c.expected);
}

TEST(PackedMonoWorkedNumbers, GiveTheStatedBytes)
{
    constexpr uint8_t M = 0xEE;  // prefilled marker: a byte the rule must not write
    struct Case {
        const char* transform;
        Bytes src;
        uint32_t count, code;
        Bytes expected;  // the destination is prefilled with M over expected.size() bytes
    };
    // 10p pixels 0x3FF, 0x200, 0x155 in 30 bits of four bytes.
    const Bytes three10p = {0xFF, 0x03, 0x58, 0x15};
    const Case cases[] = {
        {"Mono10p", {0xFF, 0x03, 0x00, 0x00, 0x00}, 4, 0, {255, 0, 0, 0}},
        {"Mono10p", {0xFF, 0x03, 0x00, 0x00, 0x00}, 4, 11, {0xFF, 0x03, 0, 0, 0, 0, 0, 0}},
        {"Mono10p", {0x00, 0x04, 0x00, 0x00, 0x00}, 4, 0, {0, 0, 0, 0}},
        {"Mono10p", {0x00, 0x04, 0x00, 0x00, 0x00}, 4, 11, {0, 0, 1, 0, 0, 0, 0, 0}},
        // The fourth pixel of a group starts at bit 6 of its first byte.
        {"Mono10p", {0x00, 0x00, 0x00, 0xC0, 0xFF}, 4, 12, {0, 0, 0, 0, 0, 0, 0xFF, 0x03}},
        {"Mono10p", three10p, 3, 5, {0xFF, 0x80, 0x55}},
        {"Mono10p", three10p, 3, 12, {0xFF, 0x03, 0x00, 0x02, 0x55, 0x01}},
        {"Mono10p", three10p, 1, 2, {0xFF, 0xFF, 0xFF, M}},
        {"Mono10p", three10p, 2, 24, {0xFF, 0x03, 0xFF, 0x03, 0xFF, 0x03, 0x00, 0x02, 0x00, 0x02, 0x00, 0x02}},
        {"Mono10p", three10p, 1, 20, {0xFF, 0x03, 0xFF, 0x03, 0xFF, 0x03, M, M}},
        {"Mono12p", {0x21, 0x43, 0x65}, 2, 0, {0x32, 0x65}},
        {"Mono12p", {0x21, 0x43, 0x65}, 2, 13, {0x21, 0x03, 0x54, 0x06}},
        {"Mono12p", {0x21, 0x43, 0x65}, 2, 3, {0x32, 0x32, 0x32, 0x65, 0x65, 0x65}},
        {"Mono12p", {0x21, 0x43, 0x65}, 2, 28,
         {0x21, 0x03, 0x21, 0x03, 0x21, 0x03, M, M, 0x54, 0x06, 0x54, 0x06, 0x54, 0x06, M, M}},
        {"Mono12Packed", {0x32, 0x41, 0x65}, 2, 5, {0x32, 0x65}},
        {"Mono12Packed", {0x32, 0x41, 0x65}, 2, 14, {0x21, 0x03, 0x54, 0x06}},
        {"Mono12Packed", {0x32, 0x41, 0x65}, 2, 4, {0x32, 0x32, 0x32, M, 0x65, 0x65, 0x65, M}},
        {"Mono12Packed", {0x32, 0x41, 0x65}, 2, 18, {0x21, 0x03, 0x21, 0x03, 0x21, 0x03, 0x54, 0x06, 0x54, 0x06, 0x54, 0x06}},
    };
    for (const Case& c : cases) ExpectWorkedBytes(Find(c.transform).fn, c.transform, c.src, c.count, c.code, c.expected, M);
}

// --- Routes of ZlvImageTransform ----------------------------------------------------------------

std::function<int32_t(void*, const void*)> DirectCall(CountTransform fn, uint32_t count, uint32_t code)
{
    return [=](void* d, const void* s) { return fn(d, s, count, code); };
}

// Every code that a destination record selects reaches the transform with W x H pixels and gives what
// the direct call gives, refusals included; an odd pixel count reaches the 12-bit transforms too.
TEST(PackedMonoRoutes, MatchTheDirectTransforms)
{
    const uint32_t sizes[][2] = {{4, 1}, {5, 3}, {34, 2}, {3, 1}};
    uint32_t seed = 3000;
    for (const PackedTransform& t : kTransforms) {
        for (const auto& size : sizes) {
            const uint32_t w = size[0], h = size[1], n = w * h;
            for (uint32_t code = 0; code <= 30; ++code) {
                if (code == OutputYuv422 && w % 2 == 1) continue;  // the dispatcher's own refusal
                Bytes probe;
                const bool served = t.ref(probe, probe, 0, code);
                // The 12-bit transforms refuse an odd count before they look at the code.
                const int32_t expected = n % 2 == 1 && t.bitsPerPixel == 12 ? ZlvErrorBadParameter
                                         : served                           ? ZlvErrorSuccess
                                                                            : ZlvErrorNotImplemented;
                ExpectRouteGives(t.name, PixelDesc{t.bitsPerPixel, t.bitsPerPixel, t.layout}, w, h,
                                 t.sourceBytes(n), code, expected, DirectCall(t.fn, n, code), seed += 2);
            }
        }
    }
}

// Byte order first, then the storage size; BitsUsed and Alignment are not looked at.
TEST(PackedMonoRoutes, ChecksInFrontOfTheRoutes)
{
    constexpr int32_t kBad = ZlvErrorBadParameter, kNot = ZlvErrorNotImplemented;
    const uint32_t p = ZlvPixelLayoutMonoP, packed = ZlvPixelLayoutMonoPacked;
    struct Case {
        const char* what;
        PixelDesc source;
        int32_t expected;
        const char* reaches;  // the transform the route reaches, or null
    };
    // PixelDesc: BitsPerPixel, BitsUsed, layout, Alignment, Endianness.
    const Case cases[] = {
        {"10p big-endian", {10, 10, p, 1, 1}, kNot, nullptr},
        {"12p byte order 2", {12, 12, p, 1, 2}, kNot, nullptr},
        {"byte order before the size", {8, 8, p, 1, 1}, kNot, nullptr},
        {"MonoP of 8 bits", {8, 8, p}, kBad, nullptr},
        {"MonoP of 11 bits", {11, 11, p}, kBad, nullptr},
        {"MonoP of 16 bits", {16, 16, p}, kBad, nullptr},
        {"12Packed big-endian", {12, 12, packed, 1, 1}, kNot, nullptr},
        {"12Packed byte order 0xFFFFFFFF", {12, 12, packed, 1, 0xFFFFFFFF}, kNot, nullptr},
        {"12Packed of 10 bits", {10, 10, packed}, kBad, nullptr},
        {"12Packed of 16 bits", {16, 12, packed}, kBad, nullptr},
        {"10p, BitsUsed 0, Alignment 0", {10, 0, p, 0, 0}, 0, "Mono10p"},
        {"12p, BitsUsed 16, Alignment 7", {12, 16, p, 7, 0}, 0, "Mono12p"},
        {"12Packed, BitsUsed 8, Alignment 0", {12, 8, packed, 0, 0}, 0, "Mono12Packed"},
    };
    const uint32_t w = 6, h = 2, n = w * h;
    uint32_t seed = 4000;
    for (const Case& c : cases) {
        for (uint32_t code : {0u, 4u}) {
            ExpectRouteGives(c.what, c.source, w, h, 2 * n, code, c.expected,
                             c.reaches ? DirectCall(Find(c.reaches).fn, n, code) : nullptr, seed += 2);
        }
    }
}

}  // namespace
