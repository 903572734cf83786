// The legacy mono, colour and YUV transforms: their check order and codes, the codes each serves, and
// their output, which is their twin's (or, where the legacy rule is its own, an independent rule's).
#include <gtest/gtest.h>
#include <zlv/kez.h>
#include <zlv/zlv.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "reference/convert_reference.h"
#include "support/kernel_harness.h"
#include "support/legacy_twin.h"

namespace {

using namespace zlvtest;
using zlvref::Bytes;

// Runs the KEZ_ pixel converters through GoogleTest and compares their destinations with bytes
// obtained by other means. A row of kTransforms joins a converter to an Expected functor, the
// codes it serves and a rule for its source size; the parameterized tests fetch a row with
// GetParam, wrap the call with CountCall and hand it to the harness. An Expected functor edits a
// prefilled destination, so the bytes it skips are part of the comparison. The plain tests add
// literal bytes, in-place runs and the record argument of KEZ_Y16ImageTransformEx.
constexpr int64_t kBadFirst = 0x88000002, kBadSecond = 0x88000003, kNotImplemented = 0x88000012;

using KezCount = KEZ_ResultCode (*)(void*, const void*, uint32_t, uint32_t);
using ZlvCount = ZlvErrorType (*)(void*, const void*, uint32_t, uint32_t);
// Writes what `count` pixels give under `code` into the prefilled destination.
using Expected = std::function<void(Bytes& dst, const Bytes& src, size_t count, uint32_t code)>;

// The twin converts `TwinCount(count)` pixels (whole groups, or the counts it accepts); what it leaves
// of the destination is what the legacy call leaves too.
Expected FromTwin(ZlvCount twin, size_t (*twinCount)(size_t) = nullptr)
{
    // Captures by value, because the functor lives on in kTransforms after FromTwin has returned.
    // A null twinCount passes the count through unchanged.
    return [=](Bytes& dst, const Bytes& src, size_t count, uint32_t code) {
        const size_t n = twinCount ? twinCount(count) : count;
        // Without a whole group the twin is not called and the prefill itself is the expected
        // result: 3 pixels through WholeQuads give 0.
        if (n == 0) return;
        ASSERT_EQ(twin(dst.data(), src.data(), static_cast<uint32_t>(n), code), ZlvErrorSuccess) << "twin, code " << code;
    };
}

Expected FromWordReference(unsigned bits)
{
    return [=](Bytes& dst, const Bytes& src, size_t count, uint32_t code) {
        ASSERT_TRUE(zlvref::RefWordTransformLE(dst, src, count, code, bits)) << "reference, code " << code;
    };
}

size_t WholePairs(size_t n) { return n / 2 * 2; }
size_t WholeQuads(size_t n) { return n / 4 * 4; }

// The 12Packed twins refuse odd counts; the legacy last pixel of one is (b0 << 4) | (b1 & 15) of its
// pair, stored as every served code stores a grey 12-bit sample.
void StoreOddPacked12Pixel(Bytes& dst, const Bytes& src, size_t count, uint32_t code)
{
    // Two pixels share three bytes, so the unpaired pixel starts after count / 2 whole triples:
    // for 3 pixels at byte 3.
    const size_t pair = 3 * (count / 2);
    // The first byte holds the upper eight bits and the low nibble of the second the lower four,
    // so 0x12, 0x34 give 0x124. Word codes store that as 0x24, 0x01, byte codes as 0x12.
    const unsigned v = unsigned{src[pair]} << 4 | (src[pair + 1] & 15u);
    const size_t bytes = zlvref::OutputBytesPerPixel(code), at = (count - 1) * bytes;
    const bool words = code >= 13;
    // Grey is repeated over three channels unless the code has a single one. A fourth channel is
    // not written, so its prefill stays, as in the BGRA12 worked example.
    const size_t channels = code == 0 || code == 5 || code == 13 || code == 14 ? 1 : 3;
    for (size_t c = 0; c < channels; ++c) {
        if (words) {
            dst[at + 2 * c] = static_cast<uint8_t>(v);
            dst[at + 2 * c + 1] = static_cast<uint8_t>(v >> 8);
        } else {
            dst[at + c] = static_cast<uint8_t>(v >> 4);
        }
    }
}

Expected FromPacked12Twin(ZlvCount twin)
{
    return [=](Bytes& dst, const Bytes& src, size_t count, uint32_t code) {
        // The pairs go through the twin first and the odd pixel is then added behind them. For a
        // count of 1 the twin is skipped and the pixel comes from source bytes 0 and 1 alone.
        FromTwin(twin, WholePairs)(dst, src, count, code);
        if (count % 2) StoreOddPacked12Pixel(dst, src, count, code);
    };
}

// One row of kTransforms. The expected functor must accept each code in served, and sourceBytes
// must cover what the converter reads, since the source is sized from it.
struct MonoCase {
    const char* name;
    KezCount fn;
    Expected expected;
    std::vector<uint32_t> served;
    size_t (*sourceBytes)(size_t count);
};

size_t Bytes1(size_t n) { return n; }
size_t Bytes2(size_t n) { return 2 * n; }
size_t Bytes3(size_t n) { return 3 * n; }
size_t Bytes4(size_t n) { return 4 * n; }
size_t Bytes10p(size_t n) { return (10 * n + 7) / 8; }
// Rounds up so that an odd pixel gets its two bytes: 3 pixels take 5, and StoreOddPacked12Pixel
// then reads indexes 3 and 4.
size_t Bytes12Packed(size_t n) { return (3 * n + 1) / 2; }
// Counts whole groups only: 7 pixels give 6 bytes and 3 give none, so a converter that touched an
// unfinished group would read beyond its source.
size_t BytesYuv411(size_t n) { return n / 4 * 6; }
size_t BytesYuv422(size_t n) { return n / 2 * 4; }

// Both ends are included. With last = 0xFFFFFFFF the loop would not end, since c wraps to 0; the
// refusal test adds that code through Join instead.
std::vector<uint32_t> Range(uint32_t first, uint32_t last)
{
    std::vector<uint32_t> codes;
    for (uint32_t c = first; c <= last; ++c) codes.push_back(c);
    return codes;
}

std::vector<uint32_t> Join(std::vector<uint32_t> a, const std::vector<uint32_t>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The 14- and 16-bit rows use the word reference, the two packed 12-bit rows share one twin plus
// the odd-pixel rule. Each served list begins with 0, which the refusal test takes as its served
// sample. The table must stand above INSTANTIATE_TEST_SUITE_P, which reads it at start-up.
const MonoCase kTransforms[] = {
    {"KEZ_Y8ImageTransform", KEZ_Y8ImageTransform, FromTwin(ZlvY8ImageTransform), Range(0, 6), Bytes1},
    {"KEZ_Y10ImageTransform", KEZ_Y10ImageTransform, FromTwin(ZlvY10ImageTransformLE),
     Join(Range(0, 5), {11, 12, 20, 27}), Bytes2},
    {"KEZ_Y12ImageTransform", KEZ_Y12ImageTransform, FromTwin(ZlvY12ImageTransformLE), {0, 1, 3, 5, 13, 14, 21, 28},
     Bytes2},
    {"KEZ_Y14ImageTransform", KEZ_Y14ImageTransform, FromWordReference(14), Join(Range(0, 5), {15, 16, 22, 29}),
     Bytes2},
    {"KEZ_Y16ImageTransform", KEZ_Y16ImageTransform, FromWordReference(16), Range(0, 5), Bytes2},
    {"KEZ_Y10pImageTransform", KEZ_Y10pImageTransform, FromTwin(ZlvY10pImageTransform), Join(Range(0, 5), {11, 12}),
     Bytes10p},
    {"KEZ_Y12pImageTransform", KEZ_Y12pImageTransform, FromPacked12Twin(ZlvY12PackedImageTransform),
     {0, 1, 3, 5, 13, 14, 21, 28}, Bytes12Packed},
    {"KEZ_Y12PackedImageTransform", KEZ_Y12PackedImageTransform, FromPacked12Twin(ZlvY12PackedImageTransform),
     {0, 1, 3, 5, 13, 14, 21, 28}, Bytes12Packed},
    {"KEZ_RGB8ImageTransform", KEZ_RGB8ImageTransform, FromTwin(ZlvRGB8ImageTransform), Range(0, 5), Bytes3},
    {"KEZ_BGR8ImageTransform", KEZ_BGR8ImageTransform, FromTwin(ZlvBGR8ImageTransform), Range(0, 5), Bytes3},
    {"KEZ_RGBA8ImageTransform", KEZ_RGBA8ImageTransform, FromTwin(ZlvRGBA8ImageTransform), Range(0, 5), Bytes4},
    {"KEZ_BGRA8ImageTransform", KEZ_BGRA8ImageTransform, FromTwin(ZlvBGRA8ImageTransform), Range(0, 5), Bytes4},
    {"KEZ_YUV444ImageTransform", KEZ_YUV444ImageTransform, FromTwin(ZlvYUV444ImageTransform), Range(0, 5), Bytes3},
    {"KEZ_YUV422ImageTransform", KEZ_YUV422ImageTransform, FromTwin(ZlvYUV422ImageTransform, WholePairs), Range(0, 5),
     BytesYuv422},
    {"KEZ_YUV411ImageTransform", KEZ_YUV411ImageTransform, FromTwin(ZlvYUV411ImageTransform, WholeQuads), Range(0, 5),
     BytesYuv411},
};

bool Serves(const MonoCase& t, uint32_t code)
{
    return std::find(t.served.begin(), t.served.end(), code) != t.served.end();
}

LegacyCall CountCall(KezCount fn, size_t count, uint32_t code)
{
    return [=](const std::vector<uint8_t*>& d, const uint8_t* s) { return fn(d[0], s, static_cast<uint32_t>(count), code); };
}

class LegacyTransforms : public ::testing::TestWithParam<MonoCase> {};

// Odd counts everywhere (the legacy functions test no count), counts short of whole 4:1:1 groups and
// 4:2:2 pairs, and one count large enough for every thread to take a chunk.
TEST_P(LegacyTransforms, EveryServedCodeWritesWhatTheTwinWrites)
{
    const MonoCase& t = GetParam();
    uint32_t seed = 0x1E6AC1;
    for (uint32_t code : t.served) {
        // These lengths leave each remainder from 0 to 3 when divided by 4; 16387 is 4 * 4096 + 3,
        // so the long run ends in an unfinished group as well.
        for (size_t count : {size_t{1}, size_t{2}, size_t{3}, size_t{5}, size_t{7}, size_t{8}, size_t{37}, size_t{16387}}) {
            const auto expected = [&](ByteVectors& d, const Bytes& src) { t.expected(d[0], src, count, code); };
            if (!ExpectLegacyMatches(std::string(t.name) + " code " + std::to_string(code) + ", count " +
                                         std::to_string(count),
                                     t.sourceBytes(count), {zlvref::DestinationBytes(code, count)}, count,
                                     CountCall(t.fn, count, code), expected, seed += 16))
                break;
        }
    }
}

// Pointers first (destination before source), then the code; a count of 0 converts nothing.
TEST_P(LegacyTransforms, ChecksInOrderAndWritesNothingOnRefusal)
{
    const MonoCase& t = GetParam();
    // 12 pixels are whole pairs and whole groups of four, so a refusal cannot be confused with a
    // count that leaves nothing to convert. The destination is sized for code 29 whatever code is
    // tried, so no size has to be asked for a refused one.
    const size_t count = 12, srcBytes = t.sourceBytes(count), dstBytes = zlvref::DestinationBytes(29, count);
    for (uint32_t code : Join(Range(0, 31), {64, 0xFFFFFFFFu})) {
        const std::string what = std::string(t.name) + " code " + std::to_string(code);
        if (!Serves(t, code)) ExpectLegacyLeavesAlone(what, srcBytes, {dstBytes}, CountCall(t.fn, count, code), kNotImplemented);
        else ExpectLegacyLeavesAlone(what + ", count 0", srcBytes, {dstBytes}, CountCall(t.fn, 0, code), 0);
    }
    // No row serves 31. Getting a pointer error with it shows that the pointers are tested ahead
    // of the code.
    const uint32_t unserved = 31;
    for (uint32_t code : {t.served.front(), unserved}) {
        const std::string what = std::string(t.name) + " code " + std::to_string(code);
        ExpectLegacyLeavesAlone(what + ", no destination", srcBytes, {dstBytes},
                                [&](const std::vector<uint8_t*>&, const uint8_t* s) { return t.fn(nullptr, s, count, code); },
                                kBadFirst);
        ExpectLegacyLeavesAlone(what + ", no source", srcBytes, {dstBytes},
                                [&](const std::vector<uint8_t*>& d, const uint8_t*) { return t.fn(d[0], nullptr, count, code); },
                                kBadSecond);
        ExpectLegacyLeavesAlone(what + ", neither", srcBytes, {dstBytes},
                                [&](const std::vector<uint8_t*>&, const uint8_t*) { return t.fn(nullptr, nullptr, count, code); },
                                kBadFirst);
    }
}

INSTANTIATE_TEST_SUITE_P(Legacy, LegacyTransforms, ::testing::ValuesIn(kTransforms),
                         [](const ::testing::TestParamInfo<MonoCase>& info) { return std::string(info.param.name).substr(4); });

// Worked bytes: each call on `src` into a destination of `marker` bytes gives exactly `expected`.
struct Worked {
    const char* what;
    KezCount fn;
    Bytes src;
    uint32_t count, code;
    Bytes expected;
};

TEST(LegacyTransformBytes, WorkedExamples)
{
    const uint8_t m = 0xEE;
    // In the 12-bit rows 0xAB, 0xCD, 0xEF unpack to 0xABD (0xAB and the low nibble of 0xCD) and
    // 0xEFC (0xEF and the high nibble), stored low byte first. The 10-bit rows fill from the low
    // bits up: the third pixel is 0x50 >> 4 = 5 plus the low six bits of 0x95, 0x15, shifted left
    // by 4, giving 0x155, whose top eight bits are 0x55.
    const Worked cases[] = {
        // Neutral chroma is 128; an odd count's last group gets U, Y0 and V only.
        {"Y8 to YUV 4:2:2, odd count", KEZ_Y8ImageTransform, {10, 20, 30}, 3, 6, {128, 10, 128, 20, 128, 30, 128, m}},
        {"Y12p pair to Mono8", KEZ_Y12pImageTransform, {0xAB, 0xCD, 0xEF}, 2, 0, {0xAB, 0xEF}},
        {"Y12p pair to Mono12", KEZ_Y12pImageTransform, {0xAB, 0xCD, 0xEF}, 2, 13, {0xBD, 0x0A, 0xFC, 0x0E}},
        {"Y12Packed pair to Mono12", KEZ_Y12PackedImageTransform, {0xAB, 0xCD, 0xEF}, 2, 13, {0xBD, 0x0A, 0xFC, 0x0E}},
        {"Y12Packed odd count to Mono12", KEZ_Y12PackedImageTransform, {0xAB, 0xCD, 0xEF, 0x12, 0x34}, 3, 13,
         {0xBD, 0x0A, 0xFC, 0x0E, 0x24, 0x01}},
        {"Y12p to BGRA12 leaves the fourth word", KEZ_Y12pImageTransform, {0xAB, 0xCD, 0xEF}, 1, 21,
         {0xBD, 0x0A, 0xBD, 0x0A, 0xBD, 0x0A, m, m}},
        {"Y10p to Mono8", KEZ_Y10pImageTransform, {0xFF, 0x03, 0x50, 0x95, 0xAA}, 4, 0, {0xFF, 0x00, 0x55, 0xAA}},
        {"Y10p to Mono10", KEZ_Y10pImageTransform, {0xFF, 0x03, 0x50, 0x95, 0xAA}, 4, 11,
         {0xFF, 0x03, 0x00, 0x00, 0x55, 0x01, 0xAA, 0x02}},
        {"Y16 takes the high byte of a little-endian word", KEZ_Y16ImageTransform, {0x34, 0x12}, 1, 0, {0x12}},
        {"Y14 to BGRA14 leaves the fourth word", KEZ_Y14ImageTransform, {0xFF, 0x3F}, 1, 22,
         {0xFF, 0x3F, 0xFF, 0x3F, 0xFF, 0x3F, m, m}},
        {"YUV 4:4:4 grey to Mono8 BT.601", KEZ_YUV444ImageTransform, {128, 200, 128}, 1, 0, {200}},
        {"YUV 4:4:4 grey to Mono8 BT.709", KEZ_YUV444ImageTransform, {128, 200, 128}, 1, 5, {200}},
        {"YUV 4:4:4 red clamps at 255", KEZ_YUV444ImageTransform, {128, 255, 255}, 1, 3, {255, 165, 255}},
        {"RGB8 to BGRA8 leaves the fourth byte", KEZ_RGB8ImageTransform, {1, 2, 3}, 1, 2, {3, 2, 1, m}},
        {"RGBA8 to BGRA8 copies A", KEZ_RGBA8ImageTransform, {1, 2, 3, 4}, 1, 2, {3, 2, 1, 4}},
        {"YUV 4:1:1 short of a group converts nothing", KEZ_YUV411ImageTransform, {128, 9, 9, 128, 9, 9}, 3, 0,
         {m, m, m}},
    };
    for (const Worked& w : cases) {
        Bytes dst(w.expected.size(), m);
        EXPECT_EQ(w.fn(dst.data(), w.src.data(), w.count, w.code), 0) << w.what;
        EXPECT_TRUE(SameBytes(w.expected, dst)) << w.what;
    }
}

// Same-size outputs may be the source: every pixel is read whole before it is written.
TEST(LegacyTransformBytes, SameSizeOutputsConvertInPlace)
{
    // Source and destination share one bytesPerPixel, so pixel i lies at the same offset in both
    // and storing it cannot destroy a later one.
    struct InPlace {
        const char* what;
        KezCount fn;
        ZlvCount twin;
        size_t bytesPerPixel;
        uint32_t code;
    };
    const InPlace cases[] = {
        {"RGB8 to BGR8", KEZ_RGB8ImageTransform, ZlvRGB8ImageTransform, 3, 1},
        {"RGB8 to itself", KEZ_RGB8ImageTransform, ZlvRGB8ImageTransform, 3, 3},
        {"BGR8 to RGB8", KEZ_BGR8ImageTransform, ZlvBGR8ImageTransform, 3, 3},
        {"RGBA8 to BGRA8", KEZ_RGBA8ImageTransform, ZlvRGBA8ImageTransform, 4, 2},
        {"BGRA8 to RGBA8", KEZ_BGRA8ImageTransform, ZlvBGRA8ImageTransform, 4, 4},
        {"YUV 4:4:4 to BGR8", KEZ_YUV444ImageTransform, ZlvYUV444ImageTransform, 3, 1},
        {"YUV 4:4:4 to RGB8", KEZ_YUV444ImageTransform, ZlvYUV444ImageTransform, 3, 3},
    };
    const uint32_t count = 1001;
    for (const InPlace& c : cases) {
        for (int threads : kThreadCounts) {
            const Bytes src = RandomBytes(count * c.bytesPerPixel, threads);
            // The twin writes to a separate buffer, before the thread count is changed, and gives
            // the bytes that the shared buffer must hold afterwards.
            Bytes expected(src.size());
            ASSERT_EQ(c.twin(expected.data(), src.data(), count, c.code), ZlvErrorSuccess) << c.what;
            ScopedThreadCount scoped(threads);
            const GuardedRun run =
                RunInPlace(src, kPlacements[0], [&](uint8_t* image) { return c.fn(image, image, count, c.code); });
            EXPECT_EQ(run.status, 0) << c.what;
            EXPECT_TRUE(SameBytes(expected, run.src)) << c.what << ", " << threads << " threads";
        }
    }
}

// The record's shift and byte order: no record means big-endian words used whole; every failure of the
// record or of its shift is "not implemented", after the pointers.
TEST(LegacyY16ImageTransformEx, RecordsThatConvertMatchTheTwin)
{
    // Alignment, bits used and endianness are the second, third and fourth fields. With alignment
    // 1 these records use 10, 12, 13 or 16 bits; with alignment 0 the bit count does not decide
    // acceptance, so 5 and 40 convert too.
    const Container16Params records[] = {
        {0, 1, 12, 0, 0}, {0, 1, 16, 1, 0}, {0, 1, 10, 1, 0}, {0, 1, 13, 0, 0}, {0, 0, 5, 0, 0}, {0, 0, 40, 1, 0},
    };
    uint32_t seed = 0x16E;
    // The cast gives the elements one pointer type; a bare nullptr next to the addresses would
    // keep the list type from being deduced.
    for (const Container16Params* record : {static_cast<const Container16Params*>(nullptr), &records[0], &records[1],
                                            &records[2], &records[3], &records[4], &records[5]}) {
        for (uint32_t code : Join(Range(0, 5), {7, 8, 9})) {
            for (size_t count : {size_t{1}, size_t{7}, size_t{16387}}) {
                const std::string what = std::string("KEZ_Y16ImageTransformEx ") +
                                         (record ? "bits used " + std::to_string(record->BitsUsed) : "no record") +
                                         ", code " + std::to_string(code) + ", count " + std::to_string(count);
                ExpectLegacyMatches(
                    what, 2 * count, {zlvref::DestinationBytes(code, count)}, count,
                    [=](const std::vector<uint8_t*>& d, const uint8_t* s) {
                        return KEZ_Y16ImageTransformEx(d[0], s, static_cast<uint32_t>(count), code, record);
                    },
                    [=](ByteVectors& d, const Bytes& s) {
                        ASSERT_EQ(ZlvY16ImageTransformEx(d[0].data(), s.data(), static_cast<uint32_t>(count), code, record),
                                  ZlvErrorSuccess);
                    },
                    seed += 8);
            }
        }
    }
}

TEST(LegacyY16ImageTransformEx, RefusalsAndWorkedBytes)
{
    // Without a record the word is 0x1234: code 0 keeps its high byte 0x12, and code 7 stores the
    // whole word low byte first as 0x34, 0x12.
    const Bytes bigEndian = {0x12, 0x34};
    Bytes dst(2, 0xEE);
    EXPECT_EQ(KEZ_Y16ImageTransformEx(dst.data(), bigEndian.data(), 1, 0, nullptr), 0);
    EXPECT_EQ(dst[0], 0x12);
    EXPECT_EQ(KEZ_Y16ImageTransformEx(dst.data(), bigEndian.data(), 1, 7, nullptr), 0);
    EXPECT_TRUE(SameBytes({0x34, 0x12}, dst));
    const Container16Params twelve{0, 1, 12, 0, 0};
    // Low byte first this is 0x0ABC. Twelve used bits are shifted left by 16 - 12 = 4 to 0xABC0,
    // which code 7 stores as 0xC0, 0xAB.
    const Bytes sample = {0xBC, 0x0A};
    EXPECT_EQ(KEZ_Y16ImageTransformEx(dst.data(), sample.data(), 1, 7, &twelve), 0);
    EXPECT_TRUE(SameBytes({0xC0, 0xAB}, dst));

    struct Refusal {
        const char* what;
        Container16Params record;
        uint32_t code;
        int64_t status;
    };
    // The last row is no refusal: its record and code are good, and a count of 0 must return 0
    // without writing.
    const Refusal refusals[] = {
        {"bits used 11", {0, 1, 11, 0, 0}, 0, kNotImplemented},  {"bits used 17", {0, 1, 17, 0, 0}, 0, kNotImplemented},
        {"bits used 9", {0, 1, 9, 1, 0}, 7, kNotImplemented},    {"alignment 2", {0, 2, 12, 0, 0}, 0, kNotImplemented},
        {"endianness 2", {0, 1, 12, 2, 0}, 0, kNotImplemented},  {"code 6", {0, 1, 12, 0, 0}, 6, kNotImplemented},
        {"code 10", {0, 0, 16, 0, 0}, 10, kNotImplemented},      {"count 0", {0, 1, 12, 0, 0}, 0, 0},
    };
    for (const Refusal& r : refusals) {
        // The row is recognised by its text. Under another name it would convert 8 pixels and fail
        // the check that the destination is left alone.
        const uint32_t count = std::string(r.what) == "count 0" ? 0 : 8;
        ExpectLegacyLeavesAlone(std::string("KEZ_Y16ImageTransformEx ") + r.what, 16, {32},
                                [&](const std::vector<uint8_t*>& d, const uint8_t* s) {
                                    return KEZ_Y16ImageTransformEx(d[0], s, count, r.code, &r.record);
                                },
                                r.status);
    }
    // Alignment 2 and endianness 2 are each refused above, so a pointer error with this record
    // shows that the pointers are tested before it.
    const Container16Params bad{0, 2, 12, 2, 0};
    ExpectLegacyLeavesAlone("KEZ_Y16ImageTransformEx no destination", 16, {32},
                            [&](const std::vector<uint8_t*>&, const uint8_t* s) {
                                return KEZ_Y16ImageTransformEx(nullptr, s, 8, 30, &bad);
                            },
                            kBadFirst);
    ExpectLegacyLeavesAlone("KEZ_Y16ImageTransformEx no source", 16, {32},
                            [&](const std::vector<uint8_t*>& d, const uint8_t*) {
                                return KEZ_Y16ImageTransformEx(d[0], nullptr, 8, 30, &bad);
                            },
                            kBadSecond);
}

}  // namespace
