// Colour correction: the handles and their registry, and the one-call Bayer converters with and
// without a handle, against the per-pixel reference, with their refusals and worked numbers.
#include <gtest/gtest.h>
#include <zlv/zlv.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "reference/colorcorrect_reference.h"
#include "support/guarded_buffer.h"
#include "support/kernel_harness.h"
#include "support/matrix_edges.h"
#include "support/one_call_sweep.h"

namespace {

using namespace zlvtest;
namespace ref = zlvref::colorcorrect;
using ref::Conversion;

using PlainFn = ZlvErrorType (*)(void*, const void*, uint32_t, uint32_t, uint32_t);
using HandleFn = ZlvErrorType (*)(void*, const void*, uint32_t, uint32_t, uint32_t, ZlvColorCorrectionHandle);
using ShiftFn = ZlvErrorType (*)(void*, const void*, uint32_t, uint32_t, uint32_t, uint32_t);
using ShiftHandleFn = ZlvErrorType (*)(void*, const void*, uint32_t, uint32_t, uint32_t, uint32_t,
                                       ZlvColorCorrectionHandle);

// One conversion's pair of exports; the Raw16 ones take a shift.
struct Converter {
    const char* name;
    Conversion conversion;
    bool int16;  // served by the Int16 kind, otherwise by the Int8 kind
    PlainFn plain;
    HandleFn withHandle;
    ShiftFn plainShift;
    ShiftHandleFn withHandleShift;

    int32_t Plain(uint8_t* d, const uint8_t* s, Shape shape, uint32_t pattern, uint32_t shift) const
    {
        return plain ? plain(d, s, shape.width, shape.height, pattern)
                     : plainShift(d, s, shape.width, shape.height, pattern, shift);
    }
    int32_t WithHandle(uint8_t* d, const uint8_t* s, Shape shape, uint32_t pattern, uint32_t shift,
                       ZlvColorCorrectionHandle h) const
    {
        return withHandle ? withHandle(d, s, shape.width, shape.height, pattern, h)
                          : withHandleShift(d, s, shape.width, shape.height, pattern, shift, h);
    }
    bool TakesShift() const { return plainShift != nullptr; }
};

const Converter kConverters[] = {
    {"Raw8ToY8", Conversion::Raw8ToY8, false, ZlvRaw8ToY8, ZlvRaw8ToY8_CC, nullptr, nullptr},
    {"Raw8ToBGR", Conversion::Raw8ToBgr8, false, ZlvRaw8ToBGR, ZlvRaw8ToBGR_CC, nullptr, nullptr},
    {"Raw12ToBGR", Conversion::Raw12ToBgr8, false, ZlvRaw12ToBGR, ZlvRaw12ToBGR_CC, nullptr, nullptr},
    {"Raw12ToBGR16", Conversion::Raw12ToBgr16, true, ZlvRaw12ToBGR16, ZlvRaw12ToBGR16_CC, nullptr, nullptr},
    {"Raw16ToBGR16", Conversion::Raw16ToBgr16, true, nullptr, nullptr, ZlvRaw16ToBGR16, ZlvRaw16ToBGR16_CC},
    {"Raw16ToY16", Conversion::Raw16ToY16, true, nullptr, nullptr, ZlvRaw16ToY16, ZlvRaw16ToY16_CC},
};

// A handle that is destroyed when the test ends.
class Handle {
public:
    Handle(const float* matrix, bool int16)
    {
        const ZlvErrorType status = int16 ? ZlvCreateColorCorrectionMatrix_Int16(matrix, &handle_)
                                          : ZlvCreateColorCorrectionMatrix_Int8(matrix, &handle_);
        EXPECT_EQ(status, ZlvErrorSuccess);
        EXPECT_NE(handle_, nullptr);
    }
    ~Handle() { EXPECT_EQ(ZlvDestroyColorCorrection(handle_), ZlvErrorSuccess); }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    ZlvColorCorrectionHandle get() const { return handle_; }

private:
    ZlvColorCorrectionHandle handle_ = nullptr;
};

constexpr float kIdentity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
// Negative terms, a coefficient whose Q10 product is not whole, and gains above one, so that both
// clamps and the truncation all take part.
constexpr float kMixing[9] = {1.7f, -0.45f, -0.25f, -0.3f, 1.4999f, -0.1f, 0.05f, -0.6f, 1.55f};
// Q10 coefficients at the ends of -4096..4095 (rows of all-positive and all-negative sums, far past both
// clamps), and the same with 4096, one past that range.
constexpr float kFourEnds[9] = {3.9991f, -4.0f, 3.9991f, -4.0f, -4.0f, -4.0f, 3.9991f, 3.9991f, 3.9991f};
constexpr float kPastFour[9] = {4.0f, -4.0f, 3.9991f, -4.0f, -4.0f, -4.0f, 3.9991f, 3.9991f, 3.9991f};
// Products far outside 32 bits: the sums wrap, NaN counts as 0 and infinities saturate.
const float kExtreme[9] = {1048601.0f, std::numeric_limits<float>::quiet_NaN(), -3.0e6f,
                           std::numeric_limits<float>::infinity(), 2.0e5f, -1.0e9f,
                           -std::numeric_limits<float>::infinity(), 0.9999f, -0.0009f};

OneCallCase MakeCase(const Converter& c, uint32_t pattern, uint32_t shift, const float* matrix,
                     ZlvColorCorrectionHandle handle, bool useHandleExport, const std::string& what)
{
    // A shift above 16 acts as 16.
    const uint32_t effectiveShift = shift > 16 ? 16 : shift;
    return {std::string(c.name) + (useHandleExport ? "_CC" : "") + " " + what + ", pattern " +
                std::to_string(pattern) + ", shift " + std::to_string(shift),
            [=](Shape s) { return ref::SourceBytes(c.conversion, s.width, s.height); },
            [=](Shape s) { return std::vector<size_t>{ref::DestinationBytes(c.conversion, s.width, s.height)}; },
            [=](std::vector<ByteVector>& d, const ByteVector& src, Shape s) {
                d[0] = ref::Convert(c.conversion, src, s.width, s.height, pattern, effectiveShift, matrix);
            },
            [=](const std::vector<uint8_t*>& d, const uint8_t* src, Shape s) {
                return useHandleExport ? c.WithHandle(d[0], src, s, pattern, shift, handle)
                                       : c.Plain(d[0], src, s, pattern, shift);
            }};
}

// The smallest images, widths around the vector widths, heights that split unevenly over 7 threads,
// and one image large enough to be cut into bands.
std::vector<Shape> ShapesFor(const Converter& c)
{
    std::vector<Shape> shapes = {{2, 2}, {4, 2},  {2, 8},   {6, 4},   {18, 30},
                                 {34, 6}, {66, 10}, {130, 4}, {194, 6}, {258, 70}};
    // ZlvRaw12ToBGR wants four columns at least.
    if (c.conversion == Conversion::Raw12ToBgr8)
        shapes.erase(std::remove_if(shapes.begin(), shapes.end(), [](Shape s) { return s.width < 4; }), shapes.end());
    return shapes;
}

const uint32_t kPatterns[] = {0, 1, 2, 3, 0xFFFFFFFFu};

// The shifts of the Raw16 conversions go round with the patterns, so that every pattern and every
// shift is met without running each pair.
uint32_t ShiftFor(const Converter& c, const std::vector<uint32_t>& shifts, size_t round)
{
    return c.TakesShift() ? shifts[round % shifts.size()] : 0;
}

TEST(ColorCorrectConverters, WithoutHandleMatchReference)
{
    uint32_t seed = 100;
    const std::vector<uint32_t> shifts = {0, 1, 4, 9, 16, 3};
    for (const Converter& c : kConverters)
        for (size_t round = 0; round < 6; ++round) {
            const uint32_t pattern = kPatterns[round % 5];
            ExpectOneCallMatches(MakeCase(c, pattern, ShiftFor(c, shifts, round), nullptr, nullptr, false, "plain"),
                                 ShapesFor(c), seed);
            seed += 1000;
        }
}

// A null handle converts without correction, exactly as the twin without a handle; the Raw16 forms
// take any shift, above 16 giving zeros.
TEST(ColorCorrectConverters, NullHandleMatchesPlainConversion)
{
    uint32_t seed = 200000;
    const std::vector<uint32_t> shifts = {0, 7, 16, 17, 32, 0xFFFFFFFFu};
    for (const Converter& c : kConverters)
        for (size_t round = 0; round < (c.TakesShift() ? 6 : 2); ++round) {
            const uint32_t pattern = kPatterns[round % 4];
            ExpectOneCallMatches(
                MakeCase(c, pattern, ShiftFor(c, shifts, round), nullptr, nullptr, true, "null handle"),
                {{2, 2}, {4, 4}, {66, 10}}, seed);
            seed += 1000;
        }
    // W = 2 converts with a handle argument where ZlvRaw12ToBGR refuses it.
    ExpectOneCallMatches(MakeCase(kConverters[2], 0, 0, nullptr, nullptr, true, "null handle"), {{2, 4}}, seed);
}

TEST(ColorCorrectConverters, WithHandleMatchReference)
{
    uint32_t seed = 400000;
    const std::vector<uint32_t> shifts = {0, 3, 8, 16, 40, 1};
    for (const Converter& c : kConverters)
        for (const float* matrix : {kIdentity, kMixing, kFourEnds, kPastFour, kExtreme}) {
            const Handle handle(matrix, c.int16);
            for (size_t round = 0; round < 5; ++round) {
                ExpectOneCallMatches(MakeCase(c, kPatterns[round], ShiftFor(c, shifts, round + (matrix == kMixing)),
                                              matrix, handle.get(), true, "matrix"),
                                     ShapesFor(c), seed);
                seed += 1000;
            }
        }
}

// The 8-bit matrix's byte rows add without saturating only for coefficients whose sums cannot leave 16
// bits; the others saturate or take wider rows. Coefficient sets on both sides of that edge, for sums at
// their most positive and most negative, with either colour as the first and in each output row,
// convert images of only 0 and 255 (which meet every extreme of each window) and of any bytes, against
// the reference, at widths of whole vector steps and of a moved-back last step, over row pairs and a
// single row.
TEST(ColorCorrectConverters, MatrixRowsAtTheEdgeOfTheirRanges)
{
    const std::vector<EdgeMatrix> table = NarrowEdgeMatrices();
    ASSERT_EQ(table.size(), 32u) << "each of the eight directions has its edge below the split's limit";
    size_t narrow = 0;
    uint32_t seed = 900000;
    for (const EdgeMatrix& e : table) {
        narrow += e.narrow;
        const std::array<float, 9> matrix = e.Floats();
        const Handle handle(matrix.data(), false);
        for (uint32_t pattern = 0; pattern < 4; ++pattern) {
            // Row pairs at both widths meet both colours as the first; 36 x 2 is a single row.
            const Shape shape = pattern % 2 == 0 ? Shape{66, 6} : pattern == 1 ? Shape{98, 4} : Shape{36, 2};
            for (bool extremes : {true, false}) {
                ByteVector src = RandomBytes(ref::SourceBytes(Conversion::Raw8ToBgr8, shape.width, shape.height), ++seed);
                if (extremes)
                    for (uint8_t& b : src) b = (b & 1) ? 255 : 0;
                const ByteVector expected =
                    ref::Convert(Conversion::Raw8ToBgr8, src, shape.width, shape.height, pattern, 0, matrix.data());
                ByteVector dst(expected.size(), 0xEE);
                ASSERT_EQ(ZlvRaw8ToBGR_CC(dst.data(), src.data(), shape.width, shape.height, pattern, handle.get()),
                          ZlvErrorSuccess);
                ASSERT_EQ(dst, expected) << e.what << ", " << shape.width << " x " << shape.height << ", pattern "
                                         << pattern << (extremes ? ", samples 0 and 255" : ", any samples");
            }
        }
    }
    // Both sides of every edge were met.
    EXPECT_EQ(narrow * 2, table.size());
}

// The 16-bit matrix's rows take word pairs by multiply-adds while every coefficient fits 16 signed bits,
// and 32-bit products otherwise. Coefficients at both ends of 16 bits (whose pair products wrap at 2^31
// for a zero sample) and one past them convert samples of only 0x00 and 0xFF bytes, and any samples,
// against the reference.
TEST(ColorCorrectConverters, SixteenBitMatrixAtTheEndsOfWords)
{
    const float top = 32767.0f / 1024.0f;
    const float ends[9] = {-32.0f, -32.0f, top, top, top, -32.0f, -32.0f, top, -32.0f};
    const float past[9] = {-32.0f, -32.0f, top, top, 32.0f, -32.0f, -32.0f, top, -32.0f};
    uint32_t seed = 950000;
    for (const Converter& c : kConverters) {
        if (!c.int16) continue;
        for (const float* matrix : {ends, past}) {
            const Handle handle(matrix, true);
            for (uint32_t pattern = 0; pattern < 4; ++pattern)
                for (bool extremes : {true, false}) {
                    const Shape shape{66, 6};
                    ByteVector src = RandomBytes(ref::SourceBytes(c.conversion, shape.width, shape.height), ++seed);
                    if (extremes)
                        for (uint8_t& b : src) b = (b & 1) ? 255 : 0;
                    const ByteVector expected =
                        ref::Convert(c.conversion, src, shape.width, shape.height, pattern, 0, matrix);
                    ByteVector dst(expected.size(), 0xEE);
                    ASSERT_EQ(c.WithHandle(dst.data(), src.data(), shape, pattern, 0, handle.get()), ZlvErrorSuccess);
                    ASSERT_EQ(dst, expected) << c.name << (matrix == ends ? ", ends" : ", past") << ", pattern "
                                             << pattern << (extremes ? ", samples of 0x00 and 0xFF bytes" : "");
                }
        }
    }
}

// Uniform images through a matrix whose first row alone is set, so that the red channel shows the
// Q10 conversion and the clamp on its own.
TEST(ColorCorrectConverters, WorkedCorrectedValues)
{
    struct Case {
        const char* what;
        size_t converter;  // index in kConverters
        uint8_t sample;    // every source byte
        float m0, m1;      // first matrix row: m0, m1, 0
        uint32_t red;      // the red channel of every pixel
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const Case cases[] = {
        {"1.5 x 255 clamps to 255", 1, 255, 1.5f, 0, 255},
        {"-1 x 1 clamps to 0", 1, 1, -1.0f, 0, 0},
        {"0.9999 truncates to 1023/1024", 1, 255, 0.9999f, 0, 254},
        {"-0.0009 truncates to 0", 1, 200, -0.0009f, 0, 0},
        {"40000 x 1024 keeps its low 16 bits: 0", 1, 250, 160.0f, 0, 0},
        {"(65536 + 100) x 1024 keeps its low 16 bits: 100", 1, 4, 16409.0f, 0, 100},
        {"a sum past 2^32 wraps", 1, 4, 1048601.0f, 0, 100},
        {"NaN counts as 0", 1, 77, nan, 1.0f, 77},
        {"12Packed high bytes, 2.0", 2, 100, 2.0f, 0, 200},
        {"Int16: 2.0 x 0x0FFF", 3, 0xFF, 2.0f, 0, 8190},
        {"Int16: +inf saturates to 65535", 3, 0xFF, inf, 0, 65535},
        {"Int16: -inf saturates to 0", 3, 0xFF, -inf, 0, 0},
        {"Int16: 65535 x 1024 stores 65535", 4, 0xFF, 1.0f, 0, 65535},
    };
    for (const Case& t : cases) {
        const Converter& c = kConverters[t.converter];
        const float matrix[9] = {t.m0, t.m1, 0, 0, 1, 0, 0, 0, 1};
        const Handle handle(matrix, c.int16);
        const Shape shape{4, 2};
        const ByteVector src(ref::SourceBytes(c.conversion, 4, 2), t.sample);
        ByteVector dst(ref::DestinationBytes(c.conversion, 4, 2), 0xEE);
        ASSERT_EQ(c.WithHandle(dst.data(), src.data(), shape, 0, 0, handle.get()), ZlvErrorSuccess) << t.what;
        const bool words = c.int16;
        const size_t pixelBytes = dst.size() / 8;
        for (size_t p = 0; p < 8; ++p) {
            const size_t at = p * pixelBytes + (words ? 4 : 2);  // red is the last channel
            const uint32_t red = words ? dst[at] | dst[at + 1] << 8 : dst[at];
            EXPECT_EQ(red, t.red) << t.what << ", pixel " << p;
        }
    }
    // The wrap on 16-bit words: 4 x (1048601 x 1024) = 2^32 + 102400 stores 100, and
    // 2 x (2^31 - 1) = 2^32 - 2 is negative once wrapped, storing 0 where an unwrapped sum would give 65535.
    struct WordCase {
        float m0;
        uint8_t word;
        uint32_t red;
    };
    for (const WordCase& t : {WordCase{1048601.0f, 4, 100}, WordCase{inf, 2, 0}, WordCase{inf, 1, 65535}}) {
        const float matrix[9] = {t.m0, 0, 0, 0, 1, 0, 0, 0, 1};
        const Handle handle(matrix, true);
        ByteVector src;
        for (int i = 0; i < 8; ++i) src.insert(src.end(), {0, t.word});
        ByteVector dst(48);
        ASSERT_EQ(ZlvRaw16ToBGR16_CC(dst.data(), src.data(), 4, 2, 0, 0, handle.get()), ZlvErrorSuccess);
        EXPECT_EQ(dst[4] | dst[5] << 8, int(t.red)) << "word " << int(t.word);
    }
}

// The window's worked numbers, without a handle.
TEST(ColorCorrectConverters, WorkedImages)
{
    struct Case {
        const char* what;
        size_t converter;
        uint32_t shift;
        ByteVector src;
        ByteVector firstRow;  // the second row repeats it
    };
    const Case cases[] = {
        {"Raw8 4x2 to BGR8", 1, 0, {10, 20, 30, 40, 50, 60, 70, 80},
         {60, 35, 10, 60, 45, 30, 80, 55, 30, 80, 55, 30}},
        {"Raw8 4x2 to Y8", 0, 0, {10, 20, 30, 40, 50, 60, 70, 80}, {30, 42, 50, 50}},
        // The same values in bytes 0 and 2 of the 12Packed groups; the middle bytes are never read.
        {"12Packed 4x2 to BGR8", 2, 0, {10, 0xFF, 20, 30, 0x5A, 40, 50, 0x00, 60, 70, 0x33, 80},
         {60, 35, 10, 60, 45, 30, 80, 55, 30, 80, 55, 30}},
        // 0xAB 0xCD 0xEF: 0xABD at even columns, 0xEFC at odd ones; red 0xABD, greens 0xEFC, blue 0xEFC.
        {"12Packed 2x2 to BGR16", 3, 0, {0xAB, 0xCD, 0xEF, 0xEF, 0xCC, 0xEF},
         {0xFC, 0x0E, 0xFC, 0x0E, 0xBD, 0x0A, 0xFC, 0x0E, 0xFC, 0x0E, 0xBD, 0x0A}},
        // Big-endian 0x1234 red: shift 4 gives 0x123; columns 2 and 3 repeat column 1.
        {"Raw16 4x2, shift 4", 4, 4,
         {0x12, 0x34, 0, 2, 0x12, 0x34, 0, 2, 0, 4, 0x7F, 0xF0, 0, 6, 0x7F, 0xF0},
         {0xFF, 0x07, 0, 0, 0x23, 0x01, 0xFF, 0x07, 0, 0, 0x23, 0x01, 0xFF, 0x07, 0, 0, 0x23, 0x01, 0xFF,
          0x07, 0, 0, 0x23, 0x01}},
        // Red 0x0100, greens and blue 0: luma 77; column 1 repeats column 0 at W = 2.
        {"Raw16 2x2 to Y16", 5, 0, {0x01, 0x00, 0, 0, 0, 0, 0, 0}, {77, 0, 77, 0}},
        {"Raw16 2x2 to Y16 of white", 5, 0, ByteVector(8, 0xFF), {0xFF, 0xFF, 0xFF, 0xFF}},
    };
    for (const Case& t : cases) {
        const Converter& c = kConverters[t.converter];
        const uint32_t width = static_cast<uint32_t>(t.firstRow.size() / ref::DestinationBytes(c.conversion, 1, 1));
        ByteVector dst(2 * t.firstRow.size(), 0xEE);
        ASSERT_EQ(c.Plain(dst.data(), t.src.data(), {width, 2}, 0, t.shift), ZlvErrorSuccess) << t.what;
        ByteVector expected = t.firstRow;
        expected.insert(expected.end(), t.firstRow.begin(), t.firstRow.end());
        EXPECT_TRUE(SameBytes(expected, dst)) << t.what;
    }
}

// Every refusal is ZlvErrorBadParameter and writes nothing.
TEST(ColorCorrectConverters, RefusalsWriteNothing)
{
    const float otherKind[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    for (const Converter& c : kConverters) {
        const Handle own(kMixing, c.int16);
        const Handle wrongKind(otherKind, !c.int16);
        ZlvColorCorrectionHandle destroyed = nullptr;
        ASSERT_EQ(c.int16 ? ZlvCreateColorCorrectionMatrix_Int16(kMixing, &destroyed)
                          : ZlvCreateColorCorrectionMatrix_Int8(kMixing, &destroyed),
                  ZlvErrorSuccess);
        ASSERT_EQ(ZlvDestroyColorCorrection(destroyed), ZlvErrorSuccess);
        // A record that looks like a live one of the right kind but was never registered.
        struct {
            uint32_t kind;
            int32_t coefficients[9];
        } foreign = {c.int16 ? 3u : 2u, {1024, 0, 0, 0, 1024, 0, 0, 0, 1024}};

        const OneCallCase t = MakeCase(c, 0, 0, nullptr, nullptr, false, "refusal");
        const Shape buffers{8, 8};
        std::vector<Refusal> refusals;
        auto both = [&](const std::string& what, Shape shape, uint32_t pattern, uint32_t shift, bool nullDst,
                        bool nullSrc) {
            refusals.push_back({what, [=, &c](const std::vector<uint8_t*>& d, const uint8_t* s, Shape) {
                                    return c.Plain(nullDst ? nullptr : d[0], nullSrc ? nullptr : s, shape, pattern,
                                                   shift);
                                }});
            refusals.push_back({what + " (with a handle)", [=, &c, &own](const std::vector<uint8_t*>& d,
                                                                         const uint8_t* s, Shape) {
                                    return c.WithHandle(nullDst ? nullptr : d[0], nullSrc ? nullptr : s, shape,
                                                        pattern, shift, own.get());
                                }});
        };
        both("null destination", {4, 4}, 0, 0, true, false);
        both("null source", {4, 4}, 0, 0, false, true);
        both("width 0", {0, 4}, 0, 0, false, false);
        both("height 0", {4, 0}, 0, 0, false, false);
        both("odd width", {3, 4}, 0, 0, false, false);
        both("odd height", {4, 3}, 0, 0, false, false);
        both("width 1", {1, 4}, 0, 0, false, false);
        both("pattern 4", {4, 4}, 4, 0, false, false);
        both("pattern 255", {4, 4}, 255, 0, false, false);
        auto handleCase = [&](const std::string& what, ZlvColorCorrectionHandle h) {
            refusals.push_back({what, [=, &c](const std::vector<uint8_t*>& d, const uint8_t* s, Shape) {
                                    return c.WithHandle(d[0], s, {4, 4}, 0, 0, h);
                                }});
        };
        handleCase("a handle of the other kind", wrongKind.get());
        handleCase("a destroyed handle", destroyed);
        handleCase("a record never registered", &foreign);
        if (c.conversion == Conversion::Raw12ToBgr8)
            refusals.push_back({"width 2 without a handle", [&c](const std::vector<uint8_t*>& d, const uint8_t* s,
                                                                 Shape) { return c.Plain(d[0], s, {2, 4}, 0, 0); }});
        if (c.TakesShift())
            refusals.push_back({"shift 17 without a handle", [&c](const std::vector<uint8_t*>& d, const uint8_t* s,
                                                                  Shape) { return c.Plain(d[0], s, {4, 4}, 0, 17); }});
        ExpectRefusals(t, buffers, refusals);
    }
}

TEST(ColorCorrectHandles, CreateAndDestroy)
{
    ZlvColorCorrectionHandle handle = reinterpret_cast<ZlvColorCorrectionHandle>(0x1234);
    EXPECT_EQ(ZlvCreateColorCorrectionMatrix_Int8(nullptr, &handle), ZlvErrorBadParameter);
    EXPECT_EQ(ZlvCreateColorCorrectionMatrix_Int16(nullptr, &handle), ZlvErrorBadParameter);
    EXPECT_EQ(handle, reinterpret_cast<ZlvColorCorrectionHandle>(0x1234));
    EXPECT_EQ(ZlvCreateColorCorrectionMatrix_Int8(kIdentity, nullptr), ZlvErrorBadParameter);
    EXPECT_EQ(ZlvCreateColorCorrectionMatrix_Int16(kIdentity, nullptr), ZlvErrorBadParameter);

    for (bool int16 : {false, true}) {
        ZlvColorCorrectionHandle h = nullptr;
        ASSERT_EQ(int16 ? ZlvCreateColorCorrectionMatrix_Int16(kExtreme, &h)
                        : ZlvCreateColorCorrectionMatrix_Int8(kExtreme, &h),
                  ZlvErrorSuccess);
        ASSERT_NE(h, nullptr);
        EXPECT_EQ(ZlvDestroyColorCorrection(h), ZlvErrorSuccess);
        EXPECT_EQ(ZlvDestroyColorCorrection(h), ZlvErrorBadParameter);  // already destroyed: never freed twice
    }
    EXPECT_EQ(ZlvDestroyColorCorrection(nullptr), ZlvErrorBadParameter);
    int onStack = 2;
    EXPECT_EQ(ZlvDestroyColorCorrection(&onStack), ZlvErrorBadParameter);
    EXPECT_EQ(onStack, 2);
}

TEST(ColorCorrectHandles, ConcurrentCreatesGetDistinctHandles)
{
    constexpr int kThreads = 8, kEach = 200;
    std::vector<std::vector<ZlvColorCorrectionHandle>> made(kThreads);
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i) {
                ZlvColorCorrectionHandle h = nullptr;
                const ZlvErrorType status = (i + t) % 2 ? ZlvCreateColorCorrectionMatrix_Int16(kMixing, &h)
                                                        : ZlvCreateColorCorrectionMatrix_Int8(kMixing, &h);
                if (status != ZlvErrorSuccess || !h) ++failures;
                made[t].push_back(h);
                // Some are destroyed at once, from the thread that made them, while others create.
                if (i % 3 == 0) {
                    if (ZlvDestroyColorCorrection(h) != ZlvErrorSuccess) ++failures;
                    made[t].pop_back();
                }
            }
        });
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(failures.load(), 0);
    std::set<ZlvColorCorrectionHandle> distinct;
    size_t total = 0;
    for (const auto& list : made) {
        total += list.size();
        distinct.insert(list.begin(), list.end());
    }
    EXPECT_EQ(distinct.size(), total);
    for (ZlvColorCorrectionHandle h : distinct) EXPECT_EQ(ZlvDestroyColorCorrection(h), ZlvErrorSuccess);
}

// A handle destroyed while other threads convert with it: each conversion either runs from the record
// as it was or refuses the handle, and never reads the freed record.
TEST(ColorCorrectHandles, DestroyDuringConversions)
{
    const uint32_t width = 64, height = 16;
    const ByteVector src = RandomBytes(size_t{width} * height, 77);
    const ByteVector expected = ref::Convert(Conversion::Raw8ToBgr8, src, width, height, 0, 0, kMixing);
    for (int round = 0; round < 20; ++round) {
        ZlvColorCorrectionHandle h = nullptr;
        ASSERT_EQ(ZlvCreateColorCorrectionMatrix_Int8(kMixing, &h), ZlvErrorSuccess);
        std::atomic<bool> bad{false};
        std::vector<std::thread> converters;
        for (int t = 0; t < 3; ++t)
            converters.emplace_back([&] {
                ByteVector dst(expected.size());
                for (int i = 0; i < 30; ++i) {
                    std::fill(dst.begin(), dst.end(), uint8_t{0xEE});
                    const ZlvErrorType status = ZlvRaw8ToBGR_CC(dst.data(), src.data(), width, height, 0, h);
                    const bool ok = status == ZlvErrorSuccess ? dst == expected
                                                              : status == ZlvErrorBadParameter &&
                                                                    dst == ByteVector(dst.size(), 0xEE);
                    if (!ok) bad = true;
                }
            });
        std::this_thread::yield();
        EXPECT_EQ(ZlvDestroyColorCorrection(h), ZlvErrorSuccess);
        for (std::thread& t : converters) t.join();
        EXPECT_FALSE(bad.load()) << "round " << round;
    }
}

}  // namespace
