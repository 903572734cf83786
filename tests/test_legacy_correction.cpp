// The legacy Bayer one-calls with and without a colour-correction handle, and the legacy handle
// functions: the newer twin's bytes where both convert, the reference where only the legacy form does
// (odd widths of the 8-bit sources, odd heights, width 2 of 12Packed to BGR8), handles shared by both
// families, and every check in its order with nothing written on refusal.
#include <gtest/gtest.h>
#include <zlv/kez.h>
#include <zlv/zlv.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "reference/colorcorrect_reference.h"
#include "support/kernel_harness.h"
#include "support/legacy_twin.h"
#include "support/one_call_sweep.h"

namespace {

using namespace zlvtest;
namespace ref = zlvref::colorcorrect;
using ref::Conversion;

using KezPlainFn = KEZ_ResultCode (*)(void*, const void*, uint32_t, uint32_t, uint32_t);
using KezShiftFn = KEZ_ResultCode (*)(void*, const void*, uint32_t, uint32_t, uint32_t, uint32_t);
using KezHandleFn = KEZ_ResultCode (*)(void*, const void*, uint32_t, uint32_t, uint32_t, ZlvColorCorrectionHandle);
using KezShiftHandleFn = KEZ_ResultCode (*)(void*, const void*, uint32_t, uint32_t, uint32_t, uint32_t,
                                            ZlvColorCorrectionHandle);
using ZlvPlainFn = ZlvErrorType (*)(void*, const void*, uint32_t, uint32_t, uint32_t);
using ZlvShiftFn = ZlvErrorType (*)(void*, const void*, uint32_t, uint32_t, uint32_t, uint32_t);
using ZlvHandleFn = ZlvErrorType (*)(void*, const void*, uint32_t, uint32_t, uint32_t, ZlvColorCorrectionHandle);
using ZlvShiftHandleFn = ZlvErrorType (*)(void*, const void*, uint32_t, uint32_t, uint32_t, uint32_t,
                                          ZlvColorCorrectionHandle);

constexpr int64_t kBadDestination = 0x88000002, kBadSource = 0x88000003, kBadWidth = 0x88000004,
                  kBadHeight = 0x88000005, kBadPattern = 0x88000006, kBadShiftOrHandle = 0x88000007;

// One conversion: the two legacy exports and their twins; the Raw16 ones take a shift.
struct Converter {
    const char* name;
    Conversion conversion;
    bool int16;      // served by the Int16 kind, otherwise by the Int8 kind
    bool oddWidths;  // the 8-bit sources convert an odd width
    KezPlainFn kez;
    KezHandleFn kezCc;
    KezShiftFn kezShift;
    KezShiftHandleFn kezShiftCc;
    ZlvPlainFn zlv;
    ZlvHandleFn zlvCc;
    ZlvShiftFn zlvShift;
    ZlvShiftHandleFn zlvShiftCc;

    bool TakesShift() const { return kezShift != nullptr; }
    int64_t Legacy(void* d, const void* s, Shape e, uint32_t pattern, uint32_t shift) const
    {
        return kez ? kez(d, s, e.width, e.height, pattern) : kezShift(d, s, e.width, e.height, pattern, shift);
    }
    int64_t LegacyCc(void* d, const void* s, Shape e, uint32_t pattern, uint32_t shift, void* handle) const
    {
        return kezCc ? kezCc(d, s, e.width, e.height, pattern, handle)
                     : kezShiftCc(d, s, e.width, e.height, pattern, shift, handle);
    }
    int32_t Twin(void* d, const void* s, Shape e, uint32_t pattern, uint32_t shift) const
    {
        return zlv ? zlv(d, s, e.width, e.height, pattern) : zlvShift(d, s, e.width, e.height, pattern, shift);
    }
    int32_t TwinCc(void* d, const void* s, Shape e, uint32_t pattern, uint32_t shift, void* handle) const
    {
        return zlvCc ? zlvCc(d, s, e.width, e.height, pattern, handle)
                     : zlvShiftCc(d, s, e.width, e.height, pattern, shift, handle);
    }
};

const Converter kConverters[] = {
    {"Raw8ToY8", Conversion::Raw8ToY8, false, true, KEZ_Raw8ToY8, KEZ_Raw8ToY8_CC, nullptr, nullptr, ZlvRaw8ToY8,
     ZlvRaw8ToY8_CC, nullptr, nullptr},
    {"Raw8ToBGR", Conversion::Raw8ToBgr8, false, true, KEZ_Raw8ToBGR, KEZ_Raw8ToBGR_CC, nullptr, nullptr,
     ZlvRaw8ToBGR, ZlvRaw8ToBGR_CC, nullptr, nullptr},
    {"Raw12ToBGR", Conversion::Raw12ToBgr8, false, false, KEZ_Raw12ToBGR, KEZ_Raw12ToBGR_CC, nullptr, nullptr,
     ZlvRaw12ToBGR, ZlvRaw12ToBGR_CC, nullptr, nullptr},
    {"Raw12ToBGR16", Conversion::Raw12ToBgr16, true, false, KEZ_Raw12ToBGR16, KEZ_Raw12ToBGR16_CC, nullptr, nullptr,
     ZlvRaw12ToBGR16, ZlvRaw12ToBGR16_CC, nullptr, nullptr},
    {"Raw16ToBGR16", Conversion::Raw16ToBgr16, true, false, nullptr, nullptr, KEZ_Raw16ToBGR16, KEZ_Raw16ToBGR16_CC,
     nullptr, nullptr, ZlvRaw16ToBGR16, ZlvRaw16ToBGR16_CC},
    {"Raw16ToY16", Conversion::Raw16ToY16, true, false, nullptr, nullptr, KEZ_Raw16ToY16, KEZ_Raw16ToY16_CC, nullptr,
     nullptr, ZlvRaw16ToY16, ZlvRaw16ToY16_CC},
};

// A handle made by one family and destroyed by the other when the test ends.
class Handle {
public:
    Handle(const float* matrix, bool int16, bool legacy) : legacy_(legacy)
    {
        if (legacy)
            EXPECT_EQ(int16 ? KEZ_CreateColorCorrectionMatrix_Int16(matrix, &handle_)
                            : KEZ_CreateColorCorrectionMatrix_Int8(matrix, &handle_),
                      0);
        else
            EXPECT_EQ(int16 ? ZlvCreateColorCorrectionMatrix_Int16(matrix, &handle_)
                            : ZlvCreateColorCorrectionMatrix_Int8(matrix, &handle_),
                      ZlvErrorSuccess);
        EXPECT_NE(handle_, nullptr);
    }
    ~Handle()
    {
        if (legacy_)
            EXPECT_EQ(ZlvDestroyColorCorrection(handle_), ZlvErrorSuccess);
        else
            EXPECT_EQ(KEZ_DestroyColorCorrection(handle_), 0);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    void* get() const { return handle_; }

private:
    bool legacy_;
    void* handle_ = nullptr;
};

constexpr float kMixing[9] = {1.7f, -0.45f, -0.25f, -0.3f, 1.4999f, -0.1f, 0.05f, -0.6f, 1.55f};
// Products far outside 32 bits: the sums wrap, NaN counts as 0 and infinities saturate.
const float kExtreme[9] = {1048601.0f, std::numeric_limits<float>::quiet_NaN(), -3.0e6f,
                           std::numeric_limits<float>::infinity(), 2.0e5f, -1.0e9f,
                           -std::numeric_limits<float>::infinity(), 0.9999f, -0.0009f};

// Where the twin converts too (even sizes; its Raw12ToBGR wants four columns), it gives the bytes.
bool TwinConverts(const Converter& c, Shape s, bool withHandle)
{
    if (s.width % 2 != 0 || s.height % 2 != 0) return false;
    return withHandle || c.conversion != Conversion::Raw12ToBgr8 || s.width >= 4;
}

// The legacy export (plain, or _CC with `handle` when `withHandle`) against the twin with the same
// arguments, or against the reference for the sizes only the legacy export converts. The reference's
// shift is bounded as the conversions bound it.
OneCallCase MakeCase(const Converter& c, uint32_t pattern, uint32_t shift, bool withHandle, void* handle,
                     const float* matrix, const std::string& what)
{
    const uint32_t bounded = shift > 16 ? 16 : shift;
    return {std::string("KEZ_") + c.name + (withHandle ? "_CC " : " ") + what + ", pattern " +
                std::to_string(pattern) + ", shift " + std::to_string(shift),
            [=](Shape s) { return ref::SourceBytes(c.conversion, s.width, s.height); },
            [=](Shape s) { return std::vector<size_t>{ref::DestinationBytes(c.conversion, s.width, s.height)}; },
            [=](std::vector<ByteVector>& d, const ByteVector& src, Shape s) {
                if (!TwinConverts(c, s, withHandle)) {
                    d[0] = ref::Convert(c.conversion, src, s.width, s.height, pattern, bounded, matrix);
                    return;
                }
                const ScopedThreadCount one(1);  // the sweep sets the legacy call's thread count
                const int32_t status = withHandle ? c.TwinCc(d[0].data(), src.data(), s, pattern, shift, handle)
                                                  : c.Twin(d[0].data(), src.data(), s, pattern, shift);
                EXPECT_EQ(status, ZlvErrorSuccess) << c.name << " twin " << Describe(s);
            },
            [=](const std::vector<uint8_t*>& d, const uint8_t* src, Shape s) {
                const int64_t status = withHandle ? c.LegacyCc(d[0], src, s, pattern, shift, handle)
                                                  : c.Legacy(d[0], src, s, pattern, shift);
                return status == 0 ? 0 : -1;
            }};
}

// Small and vector-width images, odd heights, one image large enough to be cut into bands; odd widths
// for the 8-bit sources, around the vector rows' widths too.
std::vector<Shape> ShapesFor(const Converter& c)
{
    std::vector<Shape> shapes = {{2, 2}, {2, 5}, {4, 3}, {34, 6}, {66, 9}, {258, 70}};
    if (c.oddWidths)
        for (Shape s : {Shape{3, 2}, Shape{5, 3}, Shape{67, 7}, Shape{257, 70}}) shapes.push_back(s);
    return shapes;
}

// The patterns and shifts go round over the cases, so that each converter meets every pattern without
// running each pair.
const uint32_t kPatterns[] = {0, 1, 2, 3, 0xFFFFFFFFu};

TEST(LegacyCorrection, PlainConvertersMatchTwinAndReference)
{
    uint32_t seed = 510000;
    const uint32_t shifts[] = {0, 5, 16, 3, 9};
    size_t turn = 0;
    for (const Converter& c : kConverters)
        for (size_t round = 0; round < 2; ++round, ++turn) {
            const uint32_t shift = c.TakesShift() ? shifts[turn % 5] : 0;
            ExpectOneCallMatches(MakeCase(c, kPatterns[turn % 5], shift, false, nullptr, nullptr, "plain"),
                                 ShapesFor(c), seed);
            seed += 1000;
        }
}

// Null handles, and handles made by either family used by both; the Raw16 forms' shifts above 16 act
// as 16, for which the twin gives zeros.
TEST(LegacyCorrection, HandleConvertersMatchTwinAndReference)
{
    uint32_t seed = 520000;
    const uint32_t shifts[] = {0, 17, 8, 40, 0xFFFFFFFFu, 16, 1};
    size_t turn = 3;
    for (const Converter& c : kConverters) {
        const Handle zlvMade(kMixing, c.int16, false), kezMade(kExtreme, c.int16, true);
        const struct {
            void* handle;
            const float* matrix;
            const char* what;
        } handles[] = {{nullptr, nullptr, "null handle"},
                       {zlvMade.get(), kMixing, "handle of the newer family"},
                       {kezMade.get(), kExtreme, "legacy handle"}};
        for (const auto& h : handles)
            for (size_t round = 0; round < (c.TakesShift() ? 2 : 1); ++round, ++turn) {
                const uint32_t shift = c.TakesShift() ? shifts[turn % 7] : 0;
                ExpectOneCallMatches(MakeCase(c, kPatterns[turn % 5], shift, true, h.handle, h.matrix, h.what),
                                     ShapesFor(c), seed);
                seed += 1000;
            }
    }
}

TEST(LegacyCorrection, ShiftAboveSixteenGivesZeroSamples)
{
    const Shape s{6, 4};
    const ScopedThreadCount two(2);
    for (const Converter& c : kConverters) {
        if (!c.TakesShift()) continue;
        const Handle h(kMixing, true, true);
        const std::vector<uint8_t> src = RandomBytes(ref::SourceBytes(c.conversion, s.width, s.height), 530000);
        const std::vector<uint8_t> zeros(src.size(), 0);
        for (uint32_t shift : {17u, 31u, 32u, 0xFFFFFFFFu})
            for (void* handle : {static_cast<void*>(nullptr), h.get()}) {
                std::vector<uint8_t> dst(ref::DestinationBytes(c.conversion, s.width, s.height), 0x5A);
                ASSERT_EQ(c.LegacyCc(dst.data(), src.data(), s, 0, shift, handle), 0) << c.name << " " << shift;
                const float* matrix = handle ? kMixing : nullptr;
                EXPECT_TRUE(SameBytes(ref::Convert(c.conversion, zeros, s.width, s.height, 0, 0, matrix), dst))
                    << c.name << "_CC shift " << shift;
            }
    }
}

struct Check {
    std::string what;
    Shape shape;
    uint32_t pattern;
    uint32_t shift;
    bool nullDestination, nullSource;
    int64_t code;
};

// The checks in order (each row fails the check it names and every later one), then the handle's. The
// plain Raw16 forms test the shift right after the pointers (a shift of 99 fails it), the _CC forms never.
TEST(LegacyCorrection, ChecksRunInOrderAndRefusalsWriteNothing)
{
    constexpr uint32_t kBad = 4;
    for (const Converter& c : kConverters) {
        std::vector<Check> checks = {
            {"null destination", {0, 0}, kBad, 99, true, true, kBadDestination},
            {"null source", {0, 0}, kBad, 99, false, true, kBadSource},
            {"pattern 4", {0, 0}, kBad, 0, false, false, kBadPattern},
            {"pattern 0x7FFFFFFF", {4, 4}, 0x7FFFFFFF, 0, false, false, kBadPattern},
            {"width 0", {0, 1}, 0, 0, false, false, 0},
            {"height 0", {1, 0}, 0, 0, false, false, 0},
            {"width 1", {1, 1}, 0, 0, false, false, kBadWidth},
            {"height 1", {2, 1}, 0, 0, false, false, kBadHeight},
            {"height 1 of an odd width", {3, 1}, 0, 0, false, false, kBadHeight},
        };
        if (!c.oddWidths) {
            checks.push_back({"odd width", {3, 4}, 0, 0, false, false, kBadWidth});
            checks.push_back({"odd width and height", {7, 5}, 0, 0, false, false, kBadWidth});
        }
        const Handle own(kMixing, c.int16, true), otherKind(kMixing, !c.int16, false);
        void* destroyed = nullptr;
        ASSERT_EQ(c.int16 ? KEZ_CreateColorCorrectionMatrix_Int16(kMixing, &destroyed)
                          : KEZ_CreateColorCorrectionMatrix_Int8(kMixing, &destroyed),
                  0);
        ASSERT_EQ(KEZ_DestroyColorCorrection(destroyed), 0);
        // A record that looks like a live one of the right kind but was never registered.
        struct {
            uint32_t kind;
            int32_t coefficients[9];
        } foreign = {c.int16 ? 3u : 2u, {1024, 0, 0, 0, 1024, 0, 0, 0, 1024}};

        const size_t srcBytes = ref::SourceBytes(c.conversion, 8, 8);
        const size_t dstBytes = ref::DestinationBytes(c.conversion, 8, 8);
        auto expect = [&](const std::string& what, const LegacyCall& call, int64_t code) {
            ExpectLegacyLeavesAlone(std::string(c.name) + ": " + what, srcBytes, {dstBytes}, call, code);
        };
        for (const Check& k : checks) {
            auto args = [k](const std::vector<uint8_t*>& d, const uint8_t* s) {
                return std::pair<void*, const void*>{k.nullDestination ? nullptr : d[0], k.nullSource ? nullptr : s};
            };
            expect(k.what, [&](const std::vector<uint8_t*>& d, const uint8_t* s) {
                const auto [dst, src] = args(d, s);
                return c.Legacy(dst, src, k.shape, k.pattern, k.shift);
            }, k.code);
            expect(k.what + " (with a handle)", [&](const std::vector<uint8_t*>& d, const uint8_t* s) {
                const auto [dst, src] = args(d, s);
                return c.LegacyCc(dst, src, k.shape, k.pattern, k.shift, own.get());
            }, k.code);
        }
        if (c.TakesShift()) {
            expect("shift 17 before the pattern", [&](const std::vector<uint8_t*>& d, const uint8_t* s) {
                return c.Legacy(d[0], s, {4, 4}, kBad, 17);
            }, kBadShiftOrHandle);
            expect("null source before shift 17", [&](const std::vector<uint8_t*>& d, const uint8_t*) {
                return c.Legacy(d[0], nullptr, {4, 4}, 0, 17);
            }, kBadSource);
        }
        for (const auto& [what, handle] : std::vector<std::pair<std::string, void*>>{
                 {"a handle of the other kind", otherKind.get()},
                 {"a destroyed handle", destroyed},
                 {"a record never registered", &foreign}}) {
            expect(what, [&, handle = handle](const std::vector<uint8_t*>& d, const uint8_t* s) {
                return c.LegacyCc(d[0], s, {4, 4}, 0, 0, handle);
            }, kBadShiftOrHandle);
            // The sizes come before the handle: an empty image is done whatever the handle.
            const LegacyCall empty = [&, handle = handle](const std::vector<uint8_t*>& d, const uint8_t* s) {
                return c.LegacyCc(d[0], s, {0, 4}, 0, 0, handle);
            };
            expect(what + " on an empty image", empty, 0);
        }
    }
}

TEST(LegacyCorrection, CreateChecksAndDestroyCodes)
{
    using Create = KEZ_ResultCode (*)(const float*, ZlvColorCorrectionHandle*);
    for (Create create : {KEZ_CreateColorCorrectionMatrix_Int8, KEZ_CreateColorCorrectionMatrix_Int16}) {
        void* untouched = &untouched;
        EXPECT_EQ(create(nullptr, &untouched), kBadDestination);
        EXPECT_EQ(untouched, &untouched);
        EXPECT_EQ(create(nullptr, nullptr), kBadDestination);
        EXPECT_EQ(create(kMixing, nullptr), kBadSource);

        void* handle = nullptr;
        ASSERT_EQ(create(kMixing, &handle), 0);
        EXPECT_EQ(KEZ_DestroyColorCorrection(handle), 0);
        EXPECT_EQ(KEZ_DestroyColorCorrection(handle), kBadDestination);
        EXPECT_EQ(ZlvDestroyColorCorrection(handle), ZlvErrorBadParameter);
    }
    EXPECT_EQ(KEZ_DestroyColorCorrection(nullptr), kBadDestination);
    uint32_t foreign[10] = {2};
    EXPECT_EQ(KEZ_DestroyColorCorrection(foreign), kBadDestination);
    // A handle of the newer family ends in the legacy destroy, and is gone for both.
    void* handle = nullptr;
    ASSERT_EQ(ZlvCreateColorCorrectionMatrix_Int16(kMixing, &handle), ZlvErrorSuccess);
    EXPECT_EQ(KEZ_DestroyColorCorrection(handle), 0);
    EXPECT_EQ(ZlvDestroyColorCorrection(handle), ZlvErrorBadParameter);
}

}  // namespace
