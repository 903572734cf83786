// The colour-plane converters (RGB8 and YUV 4:4:4, 4:2:2, 4:1:1 to R, G, B planes with or without a
// Y plane) against the per-pixel reference, their worked numbers and their refusals; and the YUV
// tables of the reference against the numbers they are defined by.
#include <gtest/gtest.h>
#include <zlv/zlv.h>

#include <functional>
#include <string>
#include <vector>

#include "reference/one_call_reference.h"
#include "support/one_call_sweep.h"

namespace {

using namespace zlvtest;
namespace ref = zlvref::onecall;
using ref::Bytes;

using PlanesRef = void (*)(const ref::Planes&, const Bytes&, size_t);
using RgbyFn = ZlvErrorType (*)(uint8_t*, uint8_t*, uint8_t*, uint8_t*, const void*, uint32_t, uint32_t);
using RgbFn = ZlvErrorType (*)(uint8_t*, uint8_t*, uint8_t*, const void*, uint32_t, uint32_t);

// A plane converter; `withY` says whether a Y plane is passed (the RGBY members get null otherwise).
// The source takes srcNum / srcDen bytes per pixel.
OneCallCase PlaneCase(const std::string& name, PlanesRef reference, size_t srcNum, size_t srcDen, bool withY,
                      std::function<int32_t(const std::vector<uint8_t*>&, const uint8_t*, Shape)> call)
{
    // The source size multiplies before it divides, so a ratio of 3 / 2 stays exact: 4 x 1 pixels
    // take 4 * 3 / 2 = 6 bytes, where dividing first would give 4. An odd pixel count with that
    // ratio would lose half a byte, so such a case needs suitable shapes. The lambdas capture by
    // value because the returned case outlives this function's parameters.
    return {name + (withY ? " with a Y plane" : " without a Y plane"),
            [=](Shape s) { return s.Pixels() * srcNum / srcDen; },
            [=](Shape s) { return std::vector<size_t>(withY ? 4 : 3, s.Pixels()); },
            [=](std::vector<Bytes>& d, const Bytes& src, Shape s) {
                // The number of planes carries the choice made by withY: with three planes there
                // is no d[3] to take an address of, and the reference gets null for Y. It sees a
                // pixel count only, so rows are taken as packed without padding.
                reference({&d[0], &d[1], &d[2], d.size() > 3 ? &d[3] : nullptr}, src, s.Pixels());
            },
            std::move(call)};
}

// Adapts a four-plane converter to the common call form. One function thus serves both variants,
// and the lambda reads the variant from the plane count, in step with the reference call in
// PlaneCase.
OneCallCase Rgby(const std::string& name, RgbyFn fn, PlanesRef reference, size_t srcNum, size_t srcDen, bool withY)
{
    return PlaneCase(name, reference, srcNum, srcDen, withY, [fn](const std::vector<uint8_t*>& d, const uint8_t* s, Shape sh) {
        return fn(d[0], d[1], d[2], d.size() > 3 ? d[3] : nullptr, s, sh.width, sh.height);
    });
}

// For converters with no Y parameter. Passing false for withY gives three planes, so the same
// reference functions can be used and simply get a null Y plane.
OneCallCase RgbOnly(const std::string& name, RgbFn fn, PlanesRef reference, size_t srcNum, size_t srcDen)
{
    return PlaneCase(name, reference, srcNum, srcDen, false, [fn](const std::vector<uint8_t*>& d, const uint8_t* s, Shape sh) {
        return fn(d[0], d[1], d[2], s, sh.width, sh.height);
    });
}

// Any width; even widths (with and without a height of 1); widths that are multiples of 4. Each list
// has odd sizes where allowed, a few hundred pixels, and one large image.
const std::vector<Shape> kAnyShapes = {{1, 1}, {3, 1}, {1, 3}, {7, 5}, {17, 9}, {31, 33}, {257, 3}, {260, 256}};
// In 4:2:2 two pixels share 4 bytes, hence the even widths. Each width here leaves 2 when divided
// by 4, so code that works in groups of four pixels meets a remainder. The last shape has 66048
// pixels, more than a 16-bit count can hold.
const std::vector<Shape> kEvenShapes = {{2, 1}, {2, 3}, {6, 5}, {18, 7}, {34, 9}, {10, 1}, {258, 3}, {258, 256}};
// Without the one-row shapes: ZlvYUV422ToRGBPlanes is expected to refuse 8 x 1 in the refusal test
// below, while the variant with a Y parameter accepts a height of 1.
const std::vector<Shape> kEvenTallShapes = {{2, 2}, {2, 3}, {6, 5}, {18, 7}, {34, 9}, {258, 3}, {258, 256}};
// In 4:1:1 four pixels share 6 bytes, so a width that is a multiple of 4 keeps each group within
// one row.
const std::vector<Shape> kQuadShapes = {{4, 1}, {4, 3}, {8, 5}, {12, 7}, {20, 9}, {36, 11}, {260, 3}, {260, 256}};

TEST(OneCallPlanes, MatchTheReference)
{
    const struct {
        OneCallCase t;
        const std::vector<Shape>& shapes;
    } cases[] = {
        {Rgby("ZlvRGB8ToRGBYPlanes", ZlvRGB8ToRGBYPlanes, ref::Rgb8ToPlanes, 3, 1, true), kAnyShapes},
        {Rgby("ZlvRGB8ToRGBYPlanes", ZlvRGB8ToRGBYPlanes, ref::Rgb8ToPlanes, 3, 1, false), kAnyShapes},
        {Rgby("ZlvYUV444ToRGBYPlanes", ZlvYUV444ToRGBYPlanes, ref::Yuv444ToPlanes, 3, 1, true), kAnyShapes},
        {Rgby("ZlvYUV444ToRGBYPlanes", ZlvYUV444ToRGBYPlanes, ref::Yuv444ToPlanes, 3, 1, false), kAnyShapes},
        {Rgby("ZlvYUV422ToRGBYPlanes", ZlvYUV422ToRGBYPlanes, ref::Yuv422ToPlanes, 2, 1, true), kEvenShapes},
        {Rgby("ZlvYUV422ToRGBYPlanes", ZlvYUV422ToRGBYPlanes, ref::Yuv422ToPlanes, 2, 1, false), kEvenShapes},
        {Rgby("ZlvYUV411ToRGBYPlanes", ZlvYUV411ToRGBYPlanes, ref::Yuv411ToPlanes, 3, 2, true), kQuadShapes},
        {Rgby("ZlvYUV411ToRGBYPlanes", ZlvYUV411ToRGBYPlanes, ref::Yuv411ToPlanes, 3, 2, false), kQuadShapes},
        {RgbOnly("ZlvYUV444ToRGBPlanes", ZlvYUV444ToRGBPlanes, ref::Yuv444ToPlanes, 3, 1), kAnyShapes},
        {RgbOnly("ZlvYUV422ToRGBPlanes", ZlvYUV422ToRGBPlanes, ref::Yuv422ToPlanes, 2, 1), kEvenTallShapes},
        {RgbOnly("ZlvYUV411ToRGBPlanes", ZlvYUV411ToRGBPlanes, ref::Yuv411ToPlanes, 3, 2), kQuadShapes},
    };
    // The seed is raised before each use, so the first case runs with 61000 and the next with
    // 62000. Inserting a row shifts the seeds of the rows after it.
    uint32_t seed = 60000;
    for (const auto& c : cases) ExpectOneCallMatches(c.t, c.shapes, seed += 1000);
}

TEST(OneCallPlanes, WorkedNumbers)
{
    struct Case {
        const char* what;
        RgbyFn fn;
        uint32_t width, height;
        Bytes src;
        Bytes r, g, b, y;
    };
    // The expected planes also fix the byte order. In 4:2:2 the Y values are bytes 1 and 3 of each
    // 4, with chroma at 0 and 2; in 4:1:1 they are bytes 1, 2, 4 and 5 of each 6, with chroma at 0
    // and 3. The RGB8 split row gives 2.99 + 11.74 + 3.42 = 18.15, so Y is 18.
    const Case cases[] = {
        // Y = 0.299 R + 0.587 G + 0.114 B truncated: grey 1, 128, 254 lose one, white stays.
        {"RGB8 greys", ZlvRGB8ToRGBYPlanes, 4, 1, {1, 1, 1, 128, 128, 128, 254, 254, 254, 255, 255, 255},
         {1, 128, 254, 255}, {1, 128, 254, 255}, {1, 128, 254, 255}, {0, 127, 253, 255}},
        {"RGB8 split", ZlvRGB8ToRGBYPlanes, 1, 1, {10, 20, 30}, {10}, {20}, {30}, {18}},
        // 4:4:4 uses the byte tables: the fraction is dropped after adding Y, the green offset is
        // clamped (all-zero gives G 127, all-255 gives G 127).
        {"4:4:4", ZlvYUV444ToRGBYPlanes, 3, 1, {100, 100, 100, 0, 0, 0, 255, 255, 255}, {60, 0, 255}, {129, 127, 127},
         {50, 0, 255}, {100, 0, 255}},
        // 4:2:2 uses the packed tables.
        {"4:2:2", ZlvYUV422ToRGBYPlanes, 2, 1, {100, 100, 100, 0}, {61, 0}, {129, 29}, {51, 0}, {100, 0}},
        {"4:2:2 all zero", ZlvYUV422ToRGBYPlanes, 2, 1, {0, 0, 0, 255}, {0, 76}, {135, 255}, {0, 29}, {0, 255}},
        // 4:1:1 uses the byte tables: Y 255 and 128 give R 215 and 88, one below the packed tables.
        {"4:1:1", ZlvYUV411ToRGBYPlanes, 4, 1, {100, 100, 0, 100, 255, 128}, {60, 0, 215, 88}, {129, 29, 255, 157},
         {50, 0, 205, 78}, {100, 0, 255, 128}},
    };
    // A fill value that occurs in none of the expected planes, so a pixel the converter leaves
    // unwritten shows as a mismatch.
    constexpr uint8_t M = 0xEE;
    for (const Case& c : cases) {
        const size_t n = size_t(c.width) * c.height;
        Bytes r(n, M), g(n, M), b(n, M), y(n, M);
        EXPECT_EQ(c.fn(r.data(), g.data(), b.data(), y.data(), c.src.data(), c.width, c.height), ZlvErrorSuccess) << c.what;
        EXPECT_TRUE(SameBytes(c.r, r)) << c.what << ", red";
        EXPECT_TRUE(SameBytes(c.g, g)) << c.what << ", green";
        EXPECT_TRUE(SameBytes(c.b, b)) << c.what << ", blue";
        EXPECT_TRUE(SameBytes(c.y, y)) << c.what << ", Y";
    }
}

using P = const std::vector<uint8_t*>&;

// Null red, green, blue planes and source; a null Y plane is allowed.
std::vector<Refusal> NullPlaneRefusals(RgbyFn fn)
{
    // The first four calls null one pointer each, so a failure names the check that is missing.
    // The last shows that leaving out Y does not bypass the source check. These calls index d[3],
    // so they must be paired with a case built with withY set to true.
    return {
        {"null red", [fn](P d, const uint8_t* s, Shape sh) { return fn(nullptr, d[1], d[2], d[3], s, sh.width, sh.height); }},
        {"null green", [fn](P d, const uint8_t* s, Shape sh) { return fn(d[0], nullptr, d[2], d[3], s, sh.width, sh.height); }},
        {"null blue", [fn](P d, const uint8_t* s, Shape sh) { return fn(d[0], d[1], nullptr, d[3], s, sh.width, sh.height); }},
        {"null source", [fn](P d, const uint8_t*, Shape sh) { return fn(d[0], d[1], d[2], d[3], nullptr, sh.width, sh.height); }},
        {"null source and Y", [fn](P d, const uint8_t*, Shape sh) { return fn(d[0], d[1], d[2], nullptr, nullptr, sh.width, sh.height); }},
    };
}

// The overload is chosen by the converter's signature, three or four plane pointers. This one
// never touches d[3], which a case from RgbOnly does not have.
std::vector<Refusal> NullPlaneRefusals(RgbFn fn)
{
    return {
        {"null red", [fn](P d, const uint8_t* s, Shape sh) { return fn(nullptr, d[1], d[2], s, sh.width, sh.height); }},
        {"null green", [fn](P d, const uint8_t* s, Shape sh) { return fn(d[0], nullptr, d[2], s, sh.width, sh.height); }},
        {"null blue", [fn](P d, const uint8_t* s, Shape sh) { return fn(d[0], d[1], nullptr, s, sh.width, sh.height); }},
        {"null source", [fn](P d, const uint8_t*, Shape sh) { return fn(d[0], d[1], d[2], nullptr, sh.width, sh.height); }},
    };
}

struct Size {
    uint32_t width, height;
};

// Each call passes its own size and ignores the Shape it is handed, so the buffers stay as
// allocated. Sizes listed must therefore fit in those buffers, in case a converter accepts one it
// should refuse. The list says nothing about the expected status; that is set where the calls are
// checked. The size z is captured by value because it is a loop variable.
std::vector<Refusal> SizeCalls(RgbyFn fn, std::initializer_list<Size> sizes)
{
    std::vector<Refusal> r;
    for (Size z : sizes)
        r.push_back({std::to_string(z.width) + "x" + std::to_string(z.height),
                     [fn, z](P d, const uint8_t* s, Shape) { return fn(d[0], d[1], d[2], d[3], s, z.width, z.height); }});
    return r;
}

std::vector<Refusal> SizeCalls(RgbFn fn, std::initializer_list<Size> sizes)
{
    std::vector<Refusal> r;
    for (Size z : sizes)
        r.push_back({std::to_string(z.width) + "x" + std::to_string(z.height),
                     [fn, z](P d, const uint8_t* s, Shape) { return fn(d[0], d[1], d[2], s, z.width, z.height); }});
    return r;
}

// Takes the first list by value so it can be extended and returned; the second is copied behind
// it, keeping the order for the report.
std::vector<Refusal> Join(std::vector<Refusal> a, const std::vector<Refusal>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Refused sizes, then sizes that are accepted and convert nothing; the buffers are 8 x 4 pixels.
TEST(OneCallPlanes, RefusalsAndEmptyImagesWriteNothing)
{
    // A width of 8 meets the even and the multiple-of-4 rules, and a height of 4 avoids the
    // one-row refusal, so a null-pointer call with this shape has nothing else wrong with it.
    const Shape buffers{8, 4};
    // Zero sizes are not treated alike. The RGBY converters and ZlvYUV411ToRGBPlanes accept them,
    // while the 4:4:4 and 4:2:2 RGB converters refuse them and so have an empty second list. The
    // width rule comes before the empty check: 1 x 0 in 4:2:2 and 2 x 0 in 4:1:1 are refused
    // although they hold no pixels.
    const struct {
        OneCallCase t;
        std::vector<Refusal> refused, empty;
    } cases[] = {
        {Rgby("ZlvRGB8ToRGBYPlanes", ZlvRGB8ToRGBYPlanes, ref::Rgb8ToPlanes, 3, 1, true),
         NullPlaneRefusals(ZlvRGB8ToRGBYPlanes), SizeCalls(ZlvRGB8ToRGBYPlanes, {{0, 4}, {8, 0}})},
        {Rgby("ZlvYUV444ToRGBYPlanes", ZlvYUV444ToRGBYPlanes, ref::Yuv444ToPlanes, 3, 1, true),
         NullPlaneRefusals(ZlvYUV444ToRGBYPlanes), SizeCalls(ZlvYUV444ToRGBYPlanes, {{0, 4}, {8, 0}})},
        {Rgby("ZlvYUV422ToRGBYPlanes", ZlvYUV422ToRGBYPlanes, ref::Yuv422ToPlanes, 2, 1, true),
         Join(NullPlaneRefusals(ZlvYUV422ToRGBYPlanes), SizeCalls(ZlvYUV422ToRGBYPlanes, {{1, 4}, {3, 2}, {7, 1}, {1, 0}})),
         SizeCalls(ZlvYUV422ToRGBYPlanes, {{0, 4}, {8, 0}})},
        {Rgby("ZlvYUV411ToRGBYPlanes", ZlvYUV411ToRGBYPlanes, ref::Yuv411ToPlanes, 3, 2, true),
         Join(NullPlaneRefusals(ZlvYUV411ToRGBYPlanes), SizeCalls(ZlvYUV411ToRGBYPlanes, {{2, 4}, {6, 2}, {1, 4}, {2, 0}})),
         SizeCalls(ZlvYUV411ToRGBYPlanes, {{0, 4}, {8, 0}})},
        {RgbOnly("ZlvYUV444ToRGBPlanes", ZlvYUV444ToRGBPlanes, ref::Yuv444ToPlanes, 3, 1),
         Join(NullPlaneRefusals(ZlvYUV444ToRGBPlanes), SizeCalls(ZlvYUV444ToRGBPlanes, {{0, 4}, {8, 0}, {0, 0}})), {}},
        {RgbOnly("ZlvYUV422ToRGBPlanes", ZlvYUV422ToRGBPlanes, ref::Yuv422ToPlanes, 2, 1),
         Join(NullPlaneRefusals(ZlvYUV422ToRGBPlanes),
                    SizeCalls(ZlvYUV422ToRGBPlanes, {{0, 4}, {1, 4}, {8, 0}, {8, 1}, {3, 2}, {5, 4}, {7, 1}})),
         {}},
        {RgbOnly("ZlvYUV411ToRGBPlanes", ZlvYUV411ToRGBPlanes, ref::Yuv411ToPlanes, 3, 2),
         Join(NullPlaneRefusals(ZlvYUV411ToRGBPlanes), SizeCalls(ZlvYUV411ToRGBPlanes, {{2, 4}, {6, 2}, {5, 1}})),
         SizeCalls(ZlvYUV411ToRGBPlanes, {{0, 4}, {8, 0}})},
    };
    for (const auto& c : cases) {
        ExpectRefusals(c.t, buffers, c.refused);
        // The same check serves for accepted empty images, with success as the status to expect.
        ExpectRefusals(c.t, buffers, c.empty, ZlvErrorSuccess);
    }
}

// The reference's own tables against the numbers that define them, so that a misread formula shows
// here rather than as a disagreement with the library.
TEST(OneCallReferenceTables, GiveTheDefiningNumbers)
{
    // For U the high term is the blue offset, for V the red one; the low terms of both add up to
    // the green offset. With Y 255 and both chroma bytes 0, red is 255 - 179 = 76 and blue 255 -
    // 226 = 29, as in the 4:2:2 row of the worked numbers.
    const struct {
        ref::ChromaTerms got;
        int high, low;
    } packed[] = {
        {ref::PackedU(0), -226, 44}, {ref::PackedU(128), 0, 0}, {ref::PackedU(255), 224, -43},
        {ref::PackedV(0), -179, 91}, {ref::PackedV(128), 0, 0}, {ref::PackedV(255), 178, -90},
    };
    for (const auto& p : packed) {
        EXPECT_EQ(p.got.high, p.high);
        EXPECT_EQ(p.got.low, p.low);
    }
    // The green offset is held to the signed byte range: 44 + 91 = 135 becomes 127, and -43 - 90 =
    // -133 becomes -128.
    EXPECT_EQ(ref::GreenOffsetLookup(0, 0), 127);
    EXPECT_EQ(ref::GreenOffsetLookup(255, 255), -128);
    EXPECT_EQ(ref::RedLookup(100, 100), 60);
    EXPECT_EQ(ref::BlueLookup(0, 0), 0);
    EXPECT_EQ(ref::BlueLookup(255, 255), 255);
    // The second argument is a byte read as a signed offset: 0xF0 is -16, so 10 - 16 is clamped to
    // 0, and 250 + 10 is clamped to 255.
    EXPECT_EQ(ref::GreenLookup(10, 0xF0), 0);
    EXPECT_EQ(ref::GreenLookup(250, 0x0A), 255);
    // One input through both methods. The packed tables truncate the offset first, -39 for red,
    // giving 61; the byte tables drop the fraction of the sum, giving 60.
    const ref::Rgb lookup = ref::LookupYuvToRgb(100, 100, 100), packedRgb = ref::PackedYuvToRgb(100, 100, 100);
    EXPECT_EQ(lookup.r, 60);
    EXPECT_EQ(lookup.g, 129);
    EXPECT_EQ(lookup.b, 50);
    EXPECT_EQ(packedRgb.r, 61);
    EXPECT_EQ(packedRgb.g, 129);
    EXPECT_EQ(packedRgb.b, 51);
    // Here the two methods differ by the green clamp: the packed sum of 135 is used in full, while
    // the byte table stops at 127.
    EXPECT_EQ(ref::LookupYuvToRgb(0, 0, 0).g, 127);
    EXPECT_EQ(ref::PackedYuvToRgb(0, 0, 0).g, 135);
}

}  // namespace
