// Image records for ZlvImageTransform and a run of it on guarded buffers, so that a route can be
// compared byte for byte with the per-format transform that it should reach.
#pragma once

#include <gtest/gtest.h>
#include <zlv/zlv.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "reference/convert_reference.h"
#include "reference/output_codes.h"
#include "support/guarded_buffer.h"
#include "support/kernel_harness.h"

namespace zlvtest {

// The pixel description of a record; words little-endian with the bits at the low end unless a case
// says otherwise.
struct PixelDesc {
    uint32_t bitsPerPixel, bitsUsed, layout;
    uint32_t alignment = 1;
    uint32_t endianness = 0;
    uint32_t colorSpace = 0;
};

inline ZlvImageRecord ImageRecord(void* data, uint32_t width, uint32_t height, const PixelDesc& d)
{
    ZlvImageRecord r;
    std::memset(&r, 0, sizeof r);
    r.Size = sizeof r;
    r.Data = data;
    r.ImageInfo.Width = width;
    r.ImageInfo.Height = height;
    r.ImageInfo.Stride = width;
    r.ImageInfo.PixelInfo = ZlvPixelInfo{d.bitsPerPixel, d.bitsUsed, d.alignment, d.endianness, d.layout,
                                         ZlvBayerPatternNone};
    r.ImageInfo.ColorSpace = d.colorSpace;
    return r;
}

// A destination description that selects output code `code` (0 to 30): BitsPerPixel from the pixel's
// bytes, BitsUsed from its channels (the fourth included), colour space 1 for the BT.709 codes.
inline PixelDesc DestinationFor(uint32_t code)
{
    zlvref::OutputCode c{};
    zlvref::DescribeOutputCode(code, c);
    using K = zlvref::OutputCode::Kind;
    const bool four = c.channels == 4;
    const uint32_t layout = c.kind == K::Mono     ? uint32_t(ZlvPixelLayoutMono)
                            : c.kind == K::Yuv422 ? uint32_t(ZlvPixelLayoutYuv422)
                            : c.kind == K::Bgr    ? uint32_t(four ? ZlvPixelLayoutBgra : ZlvPixelLayoutBgr)
                                                  : uint32_t(four ? ZlvPixelLayoutRgba : ZlvPixelLayoutRgb);
    const uint32_t bitsPerPixel = uint32_t(c.PixelBytes() * 8);
    const uint32_t bitsUsed = c.kind == K::Yuv422 ? 16 : c.channels * c.bits;
    PixelDesc d{bitsPerPixel, bitsUsed, layout};
    d.colorSpace = c.bt709 ? 1 : 0;
    return d;
}

// ZlvImageTransform of a W x H image from a copy of `src` (ending at a guard page) into a canary
// destination prefilled with `prefill`.
inline GuardedRun RunImageTransform(const std::vector<uint8_t>& src, const PixelDesc& source, uint32_t width,
                                    uint32_t height, const PixelDesc& destination, const std::vector<uint8_t>& prefill)
{
    return RunGuarded(src, prefill, kPlacements[0], [&](uint8_t* d, uint8_t* s) {
        const ZlvImageRecord in = ImageRecord(s, width, height, source);
        ZlvImageRecord out = ImageRecord(d, width, height, destination);
        return ZlvImageTransform(&in, &out, nullptr, 0);
    });
}

// ZlvImageTransform of a W x H image into the destination layout of `code` must give `expected`. With
// a direct call (the per-format transform that the route reaches, given the destination and the
// source), the direct call must give the same status and the same bytes; without one, the refusal comes
// before any route. A refusal leaves the destination as it was.
// `destination` must select `code`.
inline void ExpectRouteGives(const std::string& what, const PixelDesc& source, uint32_t width, uint32_t height,
                             size_t sourceBytes, const PixelDesc& destination, uint32_t code, int32_t expected,
                             const std::function<int32_t(void*, const void*)>& direct, uint32_t seed)
{
    SCOPED_TRACE(what + ", " + std::to_string(width) + " x " + std::to_string(height) + ", code " +
                 std::to_string(code));
    // An empty image still gets one byte on each side, which must stay as it was.
    const std::vector<uint8_t> src = RandomBytes(std::max<size_t>(sourceBytes, 1), seed);
    const std::vector<uint8_t> prefill =
        RandomBytes(std::max<size_t>(zlvref::DestinationBytes(code, size_t(width) * height), 1), seed + 1);
    const GuardedRun routed = RunImageTransform(src, source, width, height, destination, prefill);
    EXPECT_EQ(routed.status, expected);
    EXPECT_TRUE(routed.canariesIntact);
    EXPECT_TRUE(routed.sourceIntact) << "the source was written";
    if (expected != 0) {
        EXPECT_TRUE(routed.dst() == prefill) << "destination written";
    }
    if (direct) {
        const GuardedRun straight = RunGuarded(src, prefill, kPlacements[0], direct);
        EXPECT_EQ(straight.status, expected) << "direct call";
        EXPECT_TRUE(routed.dst() == straight.dst()) << "bytes differ from the direct call";
    }
}

inline void ExpectRouteGives(const std::string& what, const PixelDesc& source, uint32_t width, uint32_t height,
                             size_t sourceBytes, uint32_t code, int32_t expected,
                             const std::function<int32_t(void*, const void*)>& direct, uint32_t seed)
{
    ExpectRouteGives(what, source, width, height, sourceBytes, DestinationFor(code), code, expected, direct, seed);
}

}  // namespace zlvtest
