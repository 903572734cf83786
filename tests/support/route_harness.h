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

// A destination description that selects output code `code` (0 to 30).
inline PixelDesc DestinationFor(uint32_t code)
{
    const uint32_t mono = ZlvPixelLayoutMono, rgb = ZlvPixelLayoutRgb, bgr = ZlvPixelLayoutBgr,
                   rgba = ZlvPixelLayoutRgba, bgra = ZlvPixelLayoutBgra, yuv = ZlvPixelLayoutYuv422;
    // BitsPerPixel, BitsUsed, layout, and colour space 1 for the BT.709 codes.
    static const uint32_t shapes[31][4] = {
        {8, 8, mono, 0},    {24, 24, bgr, 0},   {32, 32, bgra, 0},  {24, 24, rgb, 0},   {32, 32, rgba, 0},
        {8, 8, mono, 1},    {16, 16, yuv, 0},   {16, 16, mono, 0},  {16, 16, mono, 1},  {48, 48, bgr, 0},
        {48, 48, rgb, 0},   {16, 10, mono, 0},  {16, 10, mono, 1},  {16, 12, mono, 0},  {16, 12, mono, 1},
        {16, 14, mono, 0},  {16, 14, mono, 1},  {48, 30, bgr, 0},   {48, 36, bgr, 0},   {48, 42, bgr, 0},
        {64, 40, bgra, 0},  {64, 48, bgra, 0},  {64, 56, bgra, 0},  {64, 64, bgra, 0},  {48, 30, rgb, 0},
        {48, 36, rgb, 0},   {48, 42, rgb, 0},   {64, 40, rgba, 0},  {64, 48, rgba, 0},  {64, 56, rgba, 0},
        {64, 64, rgba, 0},
    };
    const uint32_t* s = shapes[code];
    PixelDesc d{s[0], s[1], s[2]};
    d.colorSpace = s[3];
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
