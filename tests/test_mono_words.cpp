// The mono transforms of 16-bit words (10, 12, 14 and 16 bits little-endian, 16 bits big-endian) against
// the per-pixel reference, their refusals and their worked numbers. The 14- and 16-bit little-endian
// transforms have no export of their own and are reached through ZlvImageTransform.
#include <gtest/gtest.h>
#include <zlv/zlv.h>

#include <cstring>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "reference/convert_reference.h"
#include "support/guarded_buffer.h"
#include "support/count_sweep.h"
#include "support/kernel_harness.h"
#include "support/route_harness.h"

namespace {

using namespace zlvtest;
using zlvref::Bytes;

using CountReference = bool (*)(Bytes&, const Bytes&, size_t, uint32_t);

// A destination record that selects `code`, with little-endian words and the bits at the low end, as the
// 16-bit mono route requires.
ZlvImageRecord DestinationRecordFor(uint32_t code, void* data, uint32_t width, uint32_t height)
{
    return ImageRecord(data, width, height, DestinationFor(code));
}

// A mono source of little-endian 16-bit words with `kBitsUsed` bits, converted by ZlvImageTransform as
// one row of `count` pixels into the destination layout of `code` (0 to 30).
template <uint32_t kBitsUsed, uint32_t kAlignment>
ZlvErrorType ThroughImageTransform(void* dst, const void* src, uint32_t count, uint32_t code)
{
    ZlvImageRecord source{};
    source.Size = sizeof(ZlvImageRecord);
    source.Data = const_cast<void*>(src);
    source.ImageInfo.Width = count;
    source.ImageInfo.Height = 1;
    source.ImageInfo.Stride = count;
    source.ImageInfo.PixelInfo = {16, kBitsUsed, kAlignment, 0, ZlvPixelLayoutMono, ZlvBayerPatternNone};
    ZlvImageRecord destination = DestinationRecordFor(code, dst, count, 1);
    return ZlvImageTransform(&source, &destination, nullptr, 0);
}

struct WordTransform {
    const char* name;
    CountTransform fn;
    CountReference ref;
    bool exported;  // reachable with any code; otherwise only with the codes a record can select (0 to 30)
};

const WordTransform kTransforms[] = {
    {"Y10LE", ZlvY10ImageTransformLE,
     [](Bytes& d, const Bytes& s, size_t n, uint32_t c) { return zlvref::RefWordTransformLE(d, s, n, c, 10); }, true},
    {"Y12LE", ZlvY12ImageTransformLE,
     [](Bytes& d, const Bytes& s, size_t n, uint32_t c) { return zlvref::RefWordTransformLE(d, s, n, c, 12); }, true},
    {"Y14LE", ThroughImageTransform<14, 1>,
     [](Bytes& d, const Bytes& s, size_t n, uint32_t c) { return zlvref::RefWordTransformLE(d, s, n, c, 14); }, false},
    {"Y16LE", ThroughImageTransform<16, 1>,
     [](Bytes& d, const Bytes& s, size_t n, uint32_t c) { return zlvref::RefWordTransformLE(d, s, n, c, 16); }, false},
    {"Y16BE", ZlvY16ImageTransform, zlvref::RefY16BigEndian, true},
};

// Names the transform in test output instead of dumping its bytes.
void PrintTo(const WordTransform& t, std::ostream* os) { *os << t.name; }

const WordTransform& Find(const std::string& name) { return FindByName(kTransforms, name); }

class WordTransforms : public ::testing::TestWithParam<WordTransform> {};

// Odd counts, counts that are no multiple of the usual vector widths, and one large enough that no size
// threshold keeps it on one thread.
const size_t kCounts[] = {1, 2, 3, 7, 18, 31, 34, 66, 130, 257, 1001, 65537};

// Random words: the bits above the significant ones are set too, and must be dropped or passed on
// as the rule says.
TEST_P(WordTransforms, MatchReferenceOnEveryServedCode)
{
    const WordTransform& t = GetParam();
    ExpectMatchesReference({t.name, t.fn, t.ref, 2}, {std::begin(kCounts), std::end(kCounts)}, 30, 300);
}

// Each transform offers, above 8 bits, only its own depth; YUV 4:2:2 is served by none.
TEST_P(WordTransforms, RefuseUnservedCodesWithoutWriting)
{
    const WordTransform& t = GetParam();
    std::vector<uint32_t> codes;
    for (uint32_t code = 0; code <= 30; ++code) codes.push_back(code);
    if (t.exported) codes.insert(codes.end(), {31u, 0x80000000u, 0xFFFFFFFFu});
    ExpectRefusesUnservedCodes({t.name, t.fn, t.ref, 2}, codes, 5);
}

INSTANTIATE_TEST_SUITE_P(Kernel, WordTransforms, ::testing::ValuesIn(kTransforms),
                         [](const ::testing::TestParamInfo<WordTransform>& info) { return std::string(info.param.name); });

// A null pointer or a zero count gives -7 before the code is looked at.
TEST(WordTransformArguments, RefusalsLeaveTheDestinationAlone)
{
    struct Case {
        bool nullDst, nullSrc;
        uint32_t count, code;
    };
    const Case cases[] = {
        {true, false, 8, 0}, {false, true, 8, 0}, {false, false, 0, 0}, {true, true, 8, 1},
        {true, false, 8, 6}, {false, true, 8, 99}, {false, false, 0, 6}, {false, false, 0, 0xFFFFFFFFu},
    };
    for (const char* name : {"Y10LE", "Y12LE", "Y16BE"}) {
        const WordTransform& t = Find(name);
        for (const Case& c : cases) {
            const Bytes src = RandomBytes(16, 1);
            const Bytes prefill = RandomBytes(64, 2);
            const GuardedRun run = RunGuarded(src, prefill, kPlacements[0], [&](uint8_t* d, uint8_t* s) {
                return t.fn(c.nullDst ? nullptr : d, c.nullSrc ? nullptr : s, c.count, c.code);
            });
            const std::string where = std::string(name) + " dst " + (c.nullDst ? "null" : "set") + ", src " +
                                      (c.nullSrc ? "null" : "set") + ", count " + std::to_string(c.count) +
                                      ", code " + std::to_string(c.code);
            EXPECT_EQ(run.status, ZlvErrorBadParameter) << where;
            EXPECT_TRUE(SameBytes(prefill, run.dst())) << where;
            EXPECT_TRUE(run.canariesIntact) << where;
        }
    }
}

TEST(WordTransformWorkedNumbers, GiveTheStatedBytes)
{
    constexpr uint8_t M = 0xEE;  // prefilled marker: a byte the rule must not write
    struct Case {
        const char* transform;
        Bytes src;
        uint32_t code;
        Bytes expected;  // one pixel; the destination is prefilled with M over expected.size() bytes
    };
    const Case cases[] = {
        // Bits above the significant ones never reach the 8-bit value and pass through the word outputs.
        {"Y10LE", {0x00, 0x04}, 0, {0x00}},
        {"Y10LE", {0xFF, 0x03}, 0, {0xFF}},
        {"Y10LE", {0xFF, 0xFF}, 0, {0xFF}},
        {"Y10LE", {0x00, 0x04}, 11, {0x00, 0x04}},
        {"Y10LE", {0xFF, 0xFF}, 12, {0xFF, 0xFF}},
        {"Y10LE", {0x00, 0x04}, 17, {0x00, 0x04, 0x00, 0x04, 0x00, 0x04}},
        {"Y10LE", {0x55, 0x01}, 27, {0x55, 0x01, 0x55, 0x01, 0x55, 0x01, M, M}},
        {"Y10LE", {0x55, 0x01}, 2, {0x55, 0x55, 0x55, M}},
        {"Y12LE", {0x30, 0x0A}, 0, {0xA3}},
        {"Y12LE", {0x30, 0xFA}, 5, {0xA3}},
        {"Y12LE", {0x30, 0x0A}, 25, {0x30, 0x0A, 0x30, 0x0A, 0x30, 0x0A}},
        {"Y14LE", {0xC0, 0x3F}, 0, {0xFF}},
        {"Y14LE", {0x7F, 0x00}, 3, {0x01, 0x01, 0x01}},
        {"Y14LE", {0xC0, 0x3F}, 15, {0xC0, 0x3F}},
        {"Y14LE", {0xC0, 0xFF}, 22, {0xC0, 0xFF, 0xC0, 0xFF, 0xC0, 0xFF, M, M}},
        {"Y16LE", {0x34, 0x12}, 0, {0x12}},
        {"Y16LE", {0x34, 0x12}, 7, {0x34, 0x12}},
        {"Y16LE", {0x34, 0x12}, 9, {0x34, 0x12, 0x34, 0x12, 0x34, 0x12}},
        {"Y16LE", {0x34, 0x12}, 10, {0x34, 0x12, 0x34, 0x12, 0x34, 0x12}},
        {"Y16LE", {0x34, 0x12}, 23, {0x34, 0x12, 0x34, 0x12, 0x34, 0x12, M, M}},
        {"Y16LE", {0x34, 0x12}, 30, {0x34, 0x12, 0x34, 0x12, 0x34, 0x12, M, M}},
        // Big-endian words: red is raised by bit 7 of the low byte, blue by bit 6, green never.
        {"Y16BE", {0x12, 0x80}, 1, {0x12, 0x12, 0x13}},
        {"Y16BE", {0x12, 0x80}, 3, {0x13, 0x12, 0x12}},
        {"Y16BE", {0x12, 0x80}, 0, {0x12}},
        {"Y16BE", {0x12, 0xC0}, 5, {0x12}},
        {"Y16BE", {0x12, 0x40}, 1, {0x13, 0x12, 0x12}},
        {"Y16BE", {0x12, 0x80}, 2, {0x12, 0x12, 0x13, M}},
        {"Y16BE", {0x12, 0xC0}, 4, {0x13, 0x12, 0x13, M}},
        {"Y16BE", {0xFE, 0xC0}, 1, {0xFF, 0xFE, 0xFF}},
        {"Y16BE", {0xFF, 0xFF}, 1, {0xFF, 0xFF, 0xFF}},
        {"Y16BE", {0x12, 0x34}, 7, {0x12, 0x34}},
        {"Y16BE", {0x12, 0x34}, 8, {0x12, 0x34}},
    };
    for (const Case& c : cases) {
        Bytes dst(c.expected.size(), M);
        const ZlvErrorType status = Find(c.transform).fn(dst.data(), c.src.data(), 1, c.code);
        const std::string where = std::string(c.transform) + " code " + std::to_string(c.code) + " on bytes " +
                                  std::to_string(c.src[0]) + ", " + std::to_string(c.src[1]);
        EXPECT_EQ(status, ZlvErrorSuccess) << where;
        EXPECT_TRUE(SameBytes(c.expected, dst)) << where;
    }
}

// With 16 bits used, the source's Alignment field is not looked at.
TEST(WordTransformWorkedNumbers, SixteenBitsUsedIgnoreSourceAlignment)
{
    const size_t count = 130;
    const Bytes src = RandomBytes(2 * count, 77);
    for (uint32_t code : {0u, 3u, 7u, 10u, 23u}) {
        const Bytes prefill = RandomBytes(zlvref::DestinationBytes(code, count), 78);
        Bytes expected = prefill;
        ASSERT_TRUE(zlvref::RefWordTransformLE(expected, src, count, code, 16));
        Bytes dst = prefill;
        EXPECT_EQ((ThroughImageTransform<16, 0>(dst.data(), src.data(), count, code)), ZlvErrorSuccess) << code;
        EXPECT_TRUE(SameBytes(expected, dst)) << "code " << code;
    }
}

// The word-copy codes move the words as one block that tolerates overlap, either way round.
TEST(WordTransformWordCopy, ToleratesOverlap)
{
    const struct {
        const char* transform;
        uint32_t code;
    } cases[] = {{"Y10LE", 11}, {"Y10LE", 12}, {"Y12LE", 13}, {"Y12LE", 14}, {"Y16BE", 7}, {"Y16BE", 8}};
    const size_t count = 300, shift = 5;
    for (const auto& c : cases) {
        const Bytes initial = RandomBytes(2 * (count + shift), 11);
        for (bool forward : {true, false}) {
            Bytes expected = initial;
            uint8_t* e = expected.data();
            std::memmove(forward ? e + 2 * shift : e, forward ? e : e + 2 * shift, 2 * count);
            const GuardedRun run = RunInPlace(initial, kPlacements[0], [&](uint8_t* b) {
                return Find(c.transform).fn(forward ? b + 2 * shift : b, forward ? b : b + 2 * shift, count, c.code);
            });
            EXPECT_EQ(run.status, ZlvErrorSuccess);
            EXPECT_TRUE(SameBytes(expected, run.src))
                << c.transform << " code " << c.code << (forward ? " forward" : " backward");
        }
    }
}

}  // namespace
