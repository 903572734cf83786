// The colour-matrix path of ZlvImageTransform: every source family and served output code against the
// per-pixel reference over sizes, patterns, matrices, thread counts and buffer placements; the order of
// its refusals; worked numbers, the byte order and alignment of 16-bit sources, and the Q10 sums.
#include <gtest/gtest.h>
#include <zlv/zlv.h>

#include <array>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "reference/convert_reference.h"
#include "reference/matrix_path_reference.h"
#include "reference/output_codes.h"
#include "support/guarded_buffer.h"
#include "support/kernel_harness.h"
#include "support/matrix_edges.h"
#include "support/route_harness.h"

namespace {

using namespace zlvtest;
using zlvref::MatrixSource;
using Bytes = std::vector<uint8_t>;

constexpr int32_t kBad = ZlvErrorBadParameter, kNot = ZlvErrorNotImplemented, kOk = ZlvErrorSuccess;

using Matrix = std::vector<float>;

const float kInf = std::numeric_limits<float>::infinity();
const float kNaN = std::numeric_limits<float>::quiet_NaN();

// A typical correction, one with truncation at every step, one at the ends of the 16-bit Q10 range
// (-32768 and 32766), one at the ends of -4096..4095, one whose sums wrap at 32 bits, and one with coefficients that have no 32-bit
// Q10 value.
const Matrix kMatrices[] = {
    {1.6f, -0.4f, -0.2f, -0.3f, 1.5f, -0.2f, 0.05f, -0.55f, 1.5f},
    {0.9999f, 0.0009f, -0.0009f, 0.3333f, 0.3333f, 0.3333f, -0.5f, 2.75f, 0.125f},
    {31.999f, -32.0f, 0.5f, -32.0f, 31.999f, -32.0f, 31.999f, 31.999f, 31.999f},
    {3.9991f, -4.0f, 3.9991f, -4.0f, -4.0f, -4.0f, 3.9991f, 3.9991f, 3.9991f},
    {4096.5f, -300000.0f, 1.0e6f, 2.0e6f, 1.0f, -1.0e6f, -1.0f, 3.0e5f, 1.25e6f},
    {kNaN, 1.0f, kInf, 0.5f, -kInf, 0.5f, 3.0e9f, -3.0e9f, 1.0f},
};

ZlvTransformOption MatrixOption(const float* matrix)
{
    ZlvTransformOption option;
    std::memset(&option, 0, sizeof option);
    EXPECT_EQ(ZlvSetColorCorrectionMatrix3x3(matrix, &option), kOk);
    return option;
}

ZlvImageRecord SourceRecord(void* data, uint32_t width, uint32_t height, const MatrixSource& s)
{
    ZlvImageRecord r = ImageRecord(data, width, height,
                                   PixelDesc{s.bitsPerPixel, s.bitsUsed, s.layout, s.alignment, s.endianness});
    r.ImageInfo.PixelInfo.BayerPattern = s.pattern;
    return r;
}

// ZlvImageTransform with `options` from a guarded copy of `src` into a guarded copy of `prefill`.
GuardedRun RunPath(const Bytes& src, const Bytes& prefill, uint32_t width, uint32_t height, const MatrixSource& s,
                   const PixelDesc& destination, const std::vector<ZlvTransformOption>& options,
                   const Placement& placement = kPlacements[0])
{
    return RunGuarded(src, prefill, placement, [&](uint8_t* d, const uint8_t* in) {
        const ZlvImageRecord source = SourceRecord(const_cast<uint8_t*>(in), width, height, s);
        ZlvImageRecord dst = ImageRecord(d, width, height, destination);
        return ZlvImageTransform(&source, &dst, options.data(), static_cast<uint32_t>(options.size()));
    });
}

GuardedRun RunPath(const Bytes& src, const Bytes& prefill, uint32_t width, uint32_t height, const MatrixSource& s,
                   uint32_t code, const Matrix& matrix, const Placement& placement = kPlacements[0])
{
    return RunPath(src, prefill, width, height, s, DestinationFor(code), {MatrixOption(matrix.data())}, placement);
}

Bytes Filled(size_t count, uint8_t value) { return Bytes(count, value); }

std::string Describe(const MatrixSource& s, uint32_t code)
{
    return "layout " + std::to_string(s.layout) + ", BitsPerPixel " + std::to_string(s.bitsPerPixel) +
           ", BitsUsed " + std::to_string(s.bitsUsed) + ", Alignment " + std::to_string(s.alignment) +
           ", Endianness " + std::to_string(s.endianness) + ", code " + std::to_string(code);
}

struct Size {
    uint32_t width, height;
};

const uint32_t kPatterns[] = {0, 1, 2, 3, 255, 0xFFFFFFFFu, 6};

// One converted image against the reference; false on a mismatch.
bool MatchesReference(MatrixSource s, uint32_t code, Size size, const Matrix& matrix, int threads,
                      const Placement& placement, uint32_t seed)
{
    SCOPED_TRACE(Describe(s, code) + ", pattern " + std::to_string(s.pattern) + ", " + std::to_string(size.width) +
                 " x " + std::to_string(size.height) + ", " + std::to_string(threads) + " threads, " +
                 placement.name + ", matrix " + std::to_string(seed % std::size(kMatrices)));
    const size_t pixels = size_t(size.width) * size.height;
    const Bytes src = RandomBytes(zlvref::MatrixSourceBytes(s, size.width, size.height), seed);
    const Bytes prefill = RandomBytes(zlvref::DestinationBytes(code, pixels), seed + 1);
    Bytes expected = prefill;
    zlvref::RefMatrixPath(expected, src, size.width, size.height, s, code, matrix.data());
    ScopedThreadCount team(threads);
    const GuardedRun run = RunPath(src, prefill, size.width, size.height, s, code, matrix, placement);
    EXPECT_EQ(run.status, kOk);
    EXPECT_TRUE(run.canariesIntact);
    EXPECT_TRUE(run.sourceIntact) << "the source was written";
    const ::testing::AssertionResult same =
        SameBytes(expected, run.dst(), size.width * zlvref::OutputBytesPerPixel(code));
    EXPECT_TRUE(same);
    return run.status == kOk && run.canariesIntact && run.sourceIntact && same;
}

// Every size at every thread count and placement; pattern and matrix turn over; stops at the first
// mismatch.
void Sweep(MatrixSource s, uint32_t code, const std::vector<Size>& sizes, uint32_t seed)
{
    size_t turn = seed;
    for (const Size& size : sizes)
        for (int threads : kThreadCounts)
            for (const Placement& placement : kPlacements) {
                ++turn;
                if (!WorthRunning(size_t(size.width) * size.height, threads, placement)) continue;
                s.pattern = kPatterns[turn % std::size(kPatterns)];
                const Matrix& matrix = kMatrices[turn % std::size(kMatrices)];
                if (!MatchesReference(s, code, size, matrix, threads, placement, uint32_t(turn * 7919))) return;
            }
}

// Odd widths where the source allows them; an image large enough for real chunks runs once.
const std::vector<Size> kAnySizes = {{2, 2}, {3, 2}, {2, 5}, {5, 3}, {18, 4}, {33, 7}, {67, 5}, {130, 130}};
const std::vector<Size> kEvenWidths = {{2, 2}, {2, 5}, {4, 3}, {6, 2}, {18, 4}, {34, 7}, {66, 5}, {130, 130}};
const std::vector<Size> kShortSizes = {{2, 3}, {5, 2}, {10, 4}};
const std::vector<Size> kShortEvenWidths = {{2, 3}, {4, 2}, {10, 4}, {38, 3}};

// --- Every source family and served code against the reference -------------------------------------

TEST(MatrixPathCodes, EightBitBayerMatchesReference)
{
    for (uint32_t code : {OutputMono8, OutputMono8Bt709, OutputBgr8, OutputRgb8})
        Sweep(MatrixSource{2, 8}, code, kAnySizes, 100 + code);
}

// The coefficient sets either side of the edge where the 8-bit byte rows stop adding without
// saturation, through the path's 8-bit Bayer rows in both channel orders, at odd and even widths past
// the vector step, on images of only 0 and 255 and of any bytes.
TEST(MatrixPathCodes, EightBitBayerAtTheEdgeOfTheByteRows)
{
    const std::vector<EdgeMatrix> table = NarrowEdgeMatrices();
    ASSERT_EQ(table.size(), 32u);
    uint32_t seed = 70000;
    for (const EdgeMatrix& e : table) {
        const std::array<float, 9> m = e.Floats();
        const Matrix matrix(m.begin(), m.end());
        for (uint32_t code : {OutputBgr8, OutputRgb8}) {
            // An odd width for one order, an even one for the other.
            const Size size = code == OutputBgr8 ? Size{67, 5} : Size{98, 4};
            for (uint32_t pattern = 0; pattern < 4; ++pattern)
                for (bool extremes : {true, false}) {
                    SCOPED_TRACE(e.what + ", code " + std::to_string(code) + ", pattern " + std::to_string(pattern) +
                                 (extremes ? ", samples 0 and 255" : ", any samples"));
                    MatrixSource s{2, 8};
                    s.pattern = pattern;
                    Bytes src = RandomBytes(zlvref::MatrixSourceBytes(s, size.width, size.height), ++seed);
                    if (extremes)
                        for (uint8_t& b : src) b = (b & 1) ? 255 : 0;
                    const Bytes prefill =
                        RandomBytes(zlvref::DestinationBytes(code, size_t(size.width) * size.height), ++seed);
                    Bytes expected = prefill;
                    zlvref::RefMatrixPath(expected, src, size.width, size.height, s, code, matrix.data());
                    const GuardedRun run = RunPath(src, prefill, size.width, size.height, s, code, matrix);
                    ASSERT_EQ(run.status, kOk);
                    ASSERT_TRUE(SameBytes(expected, run.dst(), size.width * zlvref::OutputBytesPerPixel(code)));
                }
        }
    }
}

TEST(MatrixPathCodes, Packed12BayerMatchesReference)
{
    // BitsPerPixel and BitsUsed are not read.
    Sweep(MatrixSource{3, 12, 12}, OutputBgr8, kEvenWidths, 200);
    Sweep(MatrixSource{3, 0, 99}, OutputBgr16, kEvenWidths, 300);
}

TEST(MatrixPathCodes, RgbFamilyMatchesReferenceAtEverySize)
{
    const std::vector<Size> sizes = {{0, 0}, {0, 3}, {1, 1}, {1, 2}, {7, 3}, {33, 5}, {150, 120}};
    for (uint32_t layout = ZlvPixelLayoutRgb; layout <= ZlvPixelLayoutBgra; ++layout)
        for (uint32_t code : {OutputBgr8, OutputBgra8, OutputRgb8, OutputRgba8})
            Sweep(MatrixSource{layout, layout <= ZlvPixelLayoutBgr ? 24u : 32u}, code, sizes, 400 + 10 * layout + code);
}

struct WordCode {
    uint32_t code;
    uint32_t bitsUsed;  // what the code requires; 0: any
};
const WordCode kWordCodes[] = {
    {OutputMono8, 0},   {OutputMono8Bt709, 0}, {OutputMono16, 16}, {OutputMono16Bt709, 16}, {OutputMono10, 10},
    {OutputMono10Bt709, 10}, {OutputMono12, 12}, {OutputMono12Bt709, 12}, {OutputBgr10, 10}, {OutputBgr12, 12},
    {OutputBgra10, 10}, {OutputBgra12, 12},    {OutputBgra16, 16}, {OutputRgb10, 10},       {OutputRgb12, 12},
    {OutputRgba10, 10}, {OutputRgba12, 12},    {OutputRgba16, 16},
};

// Random words, so bits outside the used ones are set and must drop out as the alignment says; both
// byte orders and both alignments.
TEST(MatrixPathCodes, SixteenBitBayerMatchesReferenceInBothByteOrdersAndAlignments)
{
    for (const WordCode& c : kWordCodes) {
        const uint32_t bits = c.bitsUsed != 0 ? c.bitsUsed : 12;
        Sweep(MatrixSource{2, 16, bits, 1, 0}, c.code, kAnySizes, 1000 + 100 * c.code);
        Sweep(MatrixSource{2, 16, bits, 0, 1}, c.code, kShortSizes, 2000 + 100 * c.code);
        Sweep(MatrixSource{2, 16, bits, 1, 1}, c.code, kShortSizes, 3000 + 100 * c.code);
        Sweep(MatrixSource{2, 16, c.bitsUsed != 0 ? c.bitsUsed : 0xFFFFFFFFu, 2, 7}, c.code, kShortSizes,
              4000 + 100 * c.code);
    }
}

// Codes 0 and 5 take every shift 0 to 16 when low-aligned, and any BitsUsed otherwise.
TEST(MatrixPathCodes, SixteenBitMono8TakesEveryShift)
{
    for (uint32_t code : {OutputMono8, OutputMono8Bt709})
        for (uint32_t bits = 0; bits <= 16; ++bits) {
            Sweep(MatrixSource{2, 16, bits, 1, bits % 2}, code, kShortSizes, 5000 + 100 * bits + code);
            Sweep(MatrixSource{2, 16, bits * 1000 + 17, 0, bits % 2}, code, {{4, 2}}, 6000 + 100 * bits + code);
        }
}

// BGR16 holds values of BitsUsed bits, whatever the alignment; the last two columns repeat W - 3.
TEST(MatrixPathCodes, SixteenBitBgr16TakesEveryBitsUsed)
{
    Sweep(MatrixSource{2, 16, 12, 1, 0}, OutputBgr16, kEvenWidths, 7000);
    for (uint32_t bits = 0; bits <= 16; ++bits)
        for (uint32_t alignment : {0u, 1u})
            Sweep(MatrixSource{2, 16, bits, alignment, (bits + alignment) % 2}, OutputBgr16, kShortEvenWidths,
                  8000 + 100 * bits + alignment);
}

// --- Order of the refusals ---------------------------------------------------------------------------

struct Refusal {
    const char* what;
    MatrixSource source;
    PixelDesc destination;
    Size size;
    int32_t expected;
};

TEST(MatrixPathArguments, RefusesInOrderWithNothingWritten)
{
    const PixelDesc mono16BigEndian{16, 16, ZlvPixelLayoutMono, 1, 1};
    const PixelDesc noLayout{8, 8, ZlvPixelLayoutRaw};
    const MatrixSource raw8{2, 8}, raw16{2, 16, 16, 0}, packed{3, 12, 12}, rgb{4, 24}, mono{0, 8, 8};
    auto Words = [](uint32_t bits, uint32_t alignment) { return MatrixSource{2, 16, bits, alignment}; };
    const uint32_t all = 0xFFFFFFFFu;
    const Refusal cases[] = {
        // The destination's output code comes first, its refusal unchanged.
        {"Mono16 big-endian destination, Mono source", mono, mono16BigEndian, {4, 4}, kNot},
        {"Mono16 big-endian destination, 8-bit Bayer 1 x 1", raw8, mono16BigEndian, {1, 1}, kNot},
        {"destination layout 2", raw8, noLayout, {4, 4}, kBad},
        {"destination Mono16 of 11 bits", raw16, {16, 11, ZlvPixelLayoutMono}, {4, 4}, kNot},
        // Source layout, then bits per pixel.
        {"Mono source", mono, DestinationFor(OutputBgr8), {4, 4}, kBad},
        {"packed mono source", {1, 12, 12}, DestinationFor(OutputBgr8), {4, 4}, kBad},
        {"YUV 4:1:1 source", {8, 12, 12}, DestinationFor(OutputBgr8), {4, 4}, kBad},
        {"12p Bayer source", {13, 12, 12}, DestinationFor(OutputBgr16), {4, 4}, kBad},
        {"layout all ones", {all, 8, 8}, DestinationFor(OutputBgr8), {4, 4}, kBad},
        {"Bayer of 12 bits per pixel", {2, 12, 12}, DestinationFor(OutputBgr8), {4, 4}, kBad},
        {"RGB8 of 32 bits per pixel", {4, 32}, DestinationFor(OutputBgr8), {4, 4}, kBad},
        {"BGRA8 of 24 bits per pixel", {7, 24}, DestinationFor(OutputBgr8), {4, 4}, kBad},
        // Codes each source serves.
        {"8-bit Bayer to BGRA8", raw8, DestinationFor(OutputBgra8), {4, 4}, kBad},
        {"8-bit Bayer to RGBA8", raw8, DestinationFor(OutputRgba8), {4, 4}, kBad},
        {"8-bit Bayer to Mono16", raw8, DestinationFor(OutputMono16), {4, 4}, kBad},
        {"8-bit Bayer to YUV 4:2:2", raw8, DestinationFor(OutputYuv422), {4, 4}, kBad},
        {"16-bit Bayer to BGR8", raw16, DestinationFor(OutputBgr8), {4, 4}, kBad},
        {"16-bit Bayer to RGB16", raw16, DestinationFor(OutputRgb16), {4, 4}, kBad},
        {"16-bit Bayer to BGR14", Words(14, 1), DestinationFor(OutputBgr14), {4, 4}, kBad},
        {"16-bit Bayer to Mono14", Words(14, 1), DestinationFor(OutputMono14), {4, 4}, kBad},
        {"12Packed to Mono8", packed, DestinationFor(OutputMono8), {4, 4}, kBad},
        {"12Packed to RGB8", packed, DestinationFor(OutputRgb8), {4, 4}, kBad},
        {"RGB8 to Mono8", rgb, DestinationFor(OutputMono8), {4, 4}, kBad},
        {"RGB8 to BGR16", rgb, DestinationFor(OutputBgr16), {4, 4}, kBad},
        {"RGB8 to YUV 4:2:2", rgb, DestinationFor(OutputYuv422), {4, 4}, kBad},
        // BitsUsed of 16-bit Bayer sources, after the code and before the sizes.
        {"Mono12 from 10 bits", Words(10, 1), DestinationFor(OutputMono12), {4, 4}, kNot},
        {"BGRA16 from 12 bits", Words(12, 0), DestinationFor(OutputBgra16), {4, 4}, kNot},
        {"RGB10 from 16 bits", Words(16, 1), DestinationFor(OutputRgb10), {4, 4}, kNot},
        {"code before BitsUsed", Words(99, 1), DestinationFor(OutputBgr8), {4, 4}, kBad},
        {"BitsUsed before the width", Words(10, 1), DestinationFor(OutputMono12), {1, 4}, kNot},
        {"BGR16 from 17 bits", Words(17, 1), DestinationFor(OutputBgr16), {4, 4}, kNot},
        {"BGR16 from 17 bits at the high end", Words(17, 0), DestinationFor(OutputBgr16), {4, 4}, kNot},
        {"BGR16 from all ones, before the odd width", Words(all, 0), DestinationFor(OutputBgr16), {3, 4}, kNot},
        {"Mono8 from 17 low-aligned bits", Words(17, 1), DestinationFor(OutputMono8), {4, 4}, kNot},
        {"Mono8 BT.709 from all ones low-aligned", Words(all, 1), DestinationFor(OutputMono8Bt709), {4, 4}, kNot},
        // Sizes of the Bayer sources.
        {"8-bit Bayer width 0", raw8, DestinationFor(OutputBgr8), {0, 4}, kBad},
        {"8-bit Bayer width 1", raw8, DestinationFor(OutputMono8), {1, 4}, kBad},
        {"8-bit Bayer height 0", raw8, DestinationFor(OutputRgb8), {4, 0}, kBad},
        {"8-bit Bayer height 1", raw8, DestinationFor(OutputBgr8), {4, 1}, kBad},
        {"8-bit Bayer 0 x 0", raw8, DestinationFor(OutputBgr8), {0, 0}, kBad},
        {"16-bit Bayer width 1", raw16, DestinationFor(OutputMono16), {1, 2}, kBad},
        {"16-bit Bayer height 1", raw16, DestinationFor(OutputRgba16), {2, 1}, kBad},
        {"16-bit Bayer BGR16 of odd width", Words(12, 1), DestinationFor(OutputBgr16), {5, 2}, kBad},
        {"16-bit Bayer BGR16 width 0", Words(12, 1), DestinationFor(OutputBgr16), {0, 2}, kBad},
        {"12Packed odd width", packed, DestinationFor(OutputBgr8), {3, 2}, kBad},
        {"12Packed width 1", packed, DestinationFor(OutputBgr16), {1, 2}, kBad},
        {"12Packed height 1", packed, DestinationFor(OutputBgr16), {4, 1}, kBad},
        {"12Packed width 0", packed, DestinationFor(OutputBgr8), {0, 2}, kBad},
    };
    const float identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    for (const Refusal& r : cases) {
        SCOPED_TRACE(r.what);
        const size_t pixels = size_t(r.size.width) * r.size.height;
        const Bytes src = RandomBytes(std::max<size_t>(4 * pixels, 1), 77);
        const Bytes prefill = RandomBytes(std::max<size_t>(8 * pixels, 1), 78);
        const GuardedRun run = RunPath(src, prefill, r.size.width, r.size.height, r.source, r.destination,
                                       {MatrixOption(identity)});
        EXPECT_EQ(run.status, r.expected);
        EXPECT_TRUE(run.dst() == prefill) << "destination written";
        EXPECT_TRUE(run.canariesIntact);
        EXPECT_TRUE(run.sourceIntact);
    }
}

// What each source accepts at the edges of the refusals: sizes of 2, odd widths where allowed, any
// BitsUsed where the code needs none, and patterns that are not range-tested.
TEST(MatrixPathArguments, AcceptsAtTheEdges)
{
    struct Accepted {
        const char* what;
        MatrixSource source;
        uint32_t code;
        Size size;
    };
    const Accepted cases[] = {
        {"8-bit Bayer 2 x 2", {2, 8}, OutputBgr8, {2, 2}},
        {"8-bit Bayer width 3", {2, 8}, OutputMono8, {3, 2}},
        {"16-bit Bayer Mono16 width 3", {2, 16, 16, 1}, OutputMono16, {3, 3}},
        {"16-bit Bayer BGR16 width 2", {2, 16, 12, 1}, OutputBgr16, {2, 2}},
        {"16-bit Bayer BGR16 from 0 bits", {2, 16, 0, 1}, OutputBgr16, {4, 2}},
        {"16-bit Bayer Mono8 from 17 bits at the high end", {2, 16, 17, 0}, OutputMono8, {4, 2}},
        {"16-bit Bayer Mono8 from all ones, Alignment 2", {2, 16, 0xFFFFFFFFu, 2}, OutputMono8Bt709, {4, 2}},
        {"Mono12 from 12 bits", {2, 16, 12, 1}, OutputMono12, {4, 2}},
        {"12Packed 2 x 2", {3, 12, 12}, OutputBgr16, {2, 2}},
        {"pattern 77", {2, 8, 8, 0, 0, 77}, OutputBgr8, {4, 2}},
    };
    for (const Accepted& a : cases) {
        SCOPED_TRACE(a.what);
        const size_t pixels = size_t(a.size.width) * a.size.height;
        const Bytes src = RandomBytes(zlvref::MatrixSourceBytes(a.source, a.size.width, a.size.height), 5);
        const Bytes prefill = RandomBytes(zlvref::DestinationBytes(a.code, pixels), 6);
        const Matrix& matrix = kMatrices[0];
        Bytes expected = prefill;
        zlvref::RefMatrixPath(expected, src, a.size.width, a.size.height, a.source, a.code, matrix.data());
        const GuardedRun run = RunPath(src, prefill, a.size.width, a.size.height, a.source, a.code, matrix);
        EXPECT_EQ(run.status, kOk);
        EXPECT_TRUE(SameBytes(expected, run.dst()));
    }
}

// The first matrix option counts; debayer and gamma options around it change nothing.
TEST(MatrixPathArguments, FirstMatrixOptionWinsAndOtherOptionsAreIgnored)
{
    const uint32_t w = 6, h = 4;
    const MatrixSource raw8{2, 8, 8, 0, 0, 3};
    const Bytes src = RandomBytes(w * h, 31);
    const Bytes prefill = RandomBytes(3 * w * h, 32);
    Bytes expected = prefill;
    zlvref::RefMatrixPath(expected, src, w, h, raw8, OutputBgr8, kMatrices[1].data());
    const float zeros[9] = {};
    ZlvTransformOption debayer{}, gamma{};
    ASSERT_EQ(ZlvSetDebayerMode(ZlvDebayerMode3x3, &debayer), kOk);
    ASSERT_EQ(ZlvSetGammaCorrection(0.45f, &gamma), kOk);
    ZlvTransformOption badMode = debayer;
    badMode.Payload.DebayerMode = 99;
    const std::vector<ZlvTransformOption> lists[] = {
        {MatrixOption(kMatrices[1].data()), MatrixOption(zeros)},
        {debayer, gamma, MatrixOption(kMatrices[1].data()), MatrixOption(zeros)},
        {badMode, MatrixOption(kMatrices[1].data())},
    };
    for (const auto& options : lists) {
        const GuardedRun run = RunPath(src, prefill, w, h, raw8, DestinationFor(OutputBgr8), options);
        EXPECT_EQ(run.status, kOk);
        EXPECT_TRUE(SameBytes(expected, run.dst()));
    }
}

// --- Worked numbers ----------------------------------------------------------------------------------

std::vector<uint32_t> Values(const Bytes& out, int bytesPerValue)
{
    std::vector<uint32_t> values;
    for (size_t i = 0; i + bytesPerValue <= out.size(); i += bytesPerValue)
        values.push_back(bytesPerValue == 1 ? out[i] : out[i] | uint32_t(out[i + 1]) << 8);
    return values;
}

Bytes WordsOf(size_t count, uint16_t value, bool bigEndian = false)
{
    Bytes bytes;
    for (size_t i = 0; i < count; ++i) {
        bytes.push_back(uint8_t(bigEndian ? value >> 8 : value));
        bytes.push_back(uint8_t(bigEndian ? value : value >> 8));
    }
    return bytes;
}

const Matrix kIdentity = {1, 0, 0, 0, 1, 0, 0, 0, 1};
Matrix Diagonal(float d) { return {d, 0, 0, 0, d, 0, 0, 0, d}; }

TEST(MatrixPathWorked, RgbFamilyWithSimpleMatrices)
{
    const Bytes rgb = {255, 1, 0, 10, 20, 30};
    EXPECT_EQ(RunPath(rgb, Filled(6, 0x5A), 2, 1, {4, 24}, OutputRgb8, kIdentity).dst(), rgb);
    EXPECT_EQ(RunPath(rgb, Filled(6, 0x5A), 1, 2, {4, 24}, OutputBgr8, kIdentity).dst(),
              (Bytes{0, 1, 255, 30, 20, 10}));
    // 0.9999 is 1023 in Q10: 255 becomes 254 and 1 becomes 0.
    EXPECT_EQ(RunPath(rgb, Filled(6, 0x5A), 2, 1, {4, 24}, OutputRgb8, Diagonal(0.9999f)).dst(),
              (Bytes{254, 0, 0, 9, 19, 29}));
    // RGBA8 to BGRA8 leaves the destination's fourth byte; a first row of -1, 0, 0 stores red 0.
    const Bytes rgba = {200, 100, 50, 7};
    EXPECT_EQ(RunPath(rgba, {1, 2, 3, 4}, 1, 1, {6, 32}, OutputBgra8, kIdentity).dst(), (Bytes{50, 100, 200, 4}));
    EXPECT_EQ(RunPath(rgba, {1, 2, 3, 4}, 1, 1, {6, 32}, OutputBgra8, {-1, 0, 0, 0, 1, 0, 0, 0, 1}).dst(),
              (Bytes{50, 100, 0, 4}));
    // The 8-bit clamp keeps the low 16 bits of the quotient: 40000 gives 0, 65636 gives 100.
    const Bytes one = {1, 0, 0};
    EXPECT_EQ(RunPath(one, Filled(3, 9), 1, 1, {4, 24}, OutputRgb8, {40000, 0, 0, 0, 1, 0, 0, 0, 1}).dst()[0], 0);
    EXPECT_EQ(RunPath(one, Filled(3, 9), 1, 1, {4, 24}, OutputRgb8, {65636, 0, 0, 0, 1, 0, 0, 0, 1}).dst()[0], 100);
    // A NaN coefficient counts as 0; +inf saturates to 2^31 - 1, whose quotient's low 16 bits have bit 15
    // set, so it stores 0.
    EXPECT_EQ(RunPath(Bytes{9, 0, 0}, Filled(3, 9), 1, 1, {4, 24}, OutputRgb8, {kNaN, 0, 0, 0, 1, 0, 0, 0, 1}).dst(),
              (Bytes{0, 0, 0}));
    EXPECT_EQ(RunPath(Bytes{1, 0, 0}, Filled(3, 9), 1, 1, {4, 24}, OutputRgb8, {kInf, 0, 0, 0, 1, 0, 0, 0, 1}).dst(),
              (Bytes{0, 0, 0}));
}

TEST(MatrixPathWorked, EightBitBayerBorders)
{
    // RGGB 2 x 2: R 100, greens 50 and 61 (mean 55), B 20. Pixel (1, 0) and row 1 repeat pixel (0, 0).
    const Bytes mosaic = {100, 50, 61, 20};
    const GuardedRun bgr = RunPath(mosaic, Filled(12, 0xEE), 2, 2, {2, 8, 8, 0, 0, 0}, OutputBgr8, kIdentity);
    EXPECT_EQ(bgr.dst(), (Bytes{20, 55, 100, 20, 55, 100, 20, 55, 100, 20, 55, 100}));
    // Mono8 BT.709 takes the BT.601 weights on this path: (77 x 100 + 150 x 55 + 29 x 20) >> 8 = 64.
    for (uint32_t code : {OutputMono8, OutputMono8Bt709})
        EXPECT_EQ(RunPath(mosaic, Filled(4, 0xEE), 2, 2, {2, 8, 8, 0, 0, 0}, code, kIdentity).dst(),
                  (Bytes{64, 64, 64, 64}));
}

TEST(MatrixPathWorked, Packed12Bayer)
{
    // Upper bytes 128 with 4.0 on the diagonal: 512, limited to 255; upper bytes 10 give 40. The middle
    // bytes, only low bits, do not count for BGR8.
    EXPECT_EQ(RunPath(Bytes{128, 0xFF, 128, 128, 0x00, 128}, Filled(12, 1), 2, 2, {3, 12, 12}, OutputBgr8,
                      Diagonal(4.0f))
                  .dst(),
              Filled(12, 255));
    EXPECT_EQ(RunPath(Bytes{10, 0x5A, 10, 10, 0xA5, 10}, Filled(12, 1), 2, 2, {3, 12, 12}, OutputBgr8, Diagonal(4.0f))
                  .dst(),
              Filled(12, 40));
    // BGR16 takes all 12 bits: 0xAB 0xCD 0xEF unpacks to 0xABD and 0xEFC. With RGGB, R = 0xABD, greens
    // 0xEFC and 0xABD (mean 0xCDC), B = 0xEFC; 2.0 on the diagonal gives twice that, above 12 bits.
    const GuardedRun run = RunPath(Bytes{0xAB, 0xCD, 0xEF, 0xAB, 0xCD, 0xEF}, Filled(24, 1), 2, 2, {3, 12, 12, 0, 0, 0},
                                   OutputBgr16, Diagonal(2.0f));
    const std::vector<uint32_t> pixel = {2 * 0xEFC, 2 * 0xCDC, 2 * 0xABD};
    const std::vector<uint32_t> values = Values(run.dst(), 2);
    for (size_t i = 0; i < values.size(); ++i) EXPECT_EQ(values[i], pixel[i % 3]) << "word " << i;
}

// Samples are read as the container demosaic reads them: the byte order and the alignment count.
TEST(MatrixPathWorked, SixteenBitSamplesHonourByteOrderAndAlignment)
{
    struct Case {
        const char* what;
        uint16_t word;
        uint32_t bitsUsed, alignment, endianness;
        uint32_t code;
        uint32_t value;  // every stored value
    };
    const Case cases[] = {
        {"full words, Mono16", 0xFFFF, 16, 0, 0, OutputMono16, 65535},
        {"full words, Mono16 BT.709", 0xFFFF, 16, 1, 0, OutputMono16Bt709, 65535},
        {"full words, Mono8", 0xFFFF, 3, 0, 0, OutputMono8, 255},
        {"high-aligned 12 bits, Mono12", 0xFFF0, 12, 0, 0, OutputMono12, 4095},
        {"low-aligned 12 bits, BGR12", 0x0FFF, 12, 1, 0, OutputBgr12, 4095},
        {"low-aligned 10 bits, Mono10 full scale", 0x03FF, 10, 1, 0, OutputMono10, 1023},
        {"low-aligned 10 bits, BGR10", 0x03FF, 10, 1, 0, OutputBgr10, 1023},
        {"low-aligned 10 bits, big-endian", 0x03FF, 10, 1, 1, OutputRgb10, 1023},
        {"low-aligned bits above BitsUsed drop out", 0xFC00 | 0x0200, 10, 1, 0, OutputMono10Bt709, 512},
        {"big-endian full words", 0x1234, 16, 0, 1, OutputBgra16, 0x1234},
        {"Alignment 2 means no shift", 0x0123, 12, 2, 0, OutputRgb12, 0x012},
        {"Endianness 2 means little-endian", 0x1234, 16, 0, 2, OutputRgba16, 0x1234},
        {"Mono8, low-aligned 10 bits", 0x03FF, 10, 1, 1, OutputMono8, 255},
        {"Mono8, low-aligned 16 bits", 0x8000, 16, 1, 0, OutputMono8Bt709, 128},
        {"Mono8, shift 16 gives 0", 0xFFFF, 0, 1, 0, OutputMono8, 0},
        {"BGR16 of 10 low-aligned bits", 0x03FF, 10, 1, 0, OutputBgr16, 1023},
        {"BGR16 of 10 high-aligned bits", 0xFFC0, 10, 0, 0, OutputBgr16, 1023},
        {"BGR16 of 10 bits, big-endian", 0x03FF, 10, 1, 1, OutputBgr16, 1023},
        {"BGR16 of 16 bits", 0xFFFF, 16, 0, 0, OutputBgr16, 65535},
        {"BGR16 of 0 bits", 0xFFFF, 0, 1, 0, OutputBgr16, 0},
        {"BGR16 of 0 bits at the high end", 0xFFFF, 0, 0, 0, OutputBgr16, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const uint32_t w = 4, h = 2;
        const Bytes src = WordsOf(w * h, c.word, c.endianness == 1);
        const size_t bytes = zlvref::DestinationBytes(c.code, w * h);
        const GuardedRun run = RunPath(src, Filled(bytes, 0), w, h, {2, 16, c.bitsUsed, c.alignment, c.endianness},
                                       c.code, kIdentity);
        ASSERT_EQ(run.status, kOk);
        const zlvref::Bytes& out = run.dst();
        zlvref::OutputCode layout;
        zlvref::DescribeOutputCode(c.code, layout);
        const std::vector<uint32_t> values = Values(out, int(layout.elementBytes));
        for (size_t i = 0; i < values.size(); ++i) {
            if (layout.channels == 4 && i % 4 == 3) continue;  // the fourth word is the destination's
            EXPECT_EQ(values[i], c.value) << "value " << i;
        }
    }
}

// The Q10 sums are formed in 64 bits and wrapped to 32 before the shift: 1024.0 is 2^20 in Q10, so a
// red of 0x1001 sums to 2^32 + 2^20, which wraps to 2^20 and stores 1024; 0x1000 wraps to 0.
TEST(MatrixPathWorked, SumsWrapAtThirtyTwoBits)
{
    const Matrix big = {1024.0f, 0, 0, 0, 1, 0, 0, 0, 1};
    for (auto [word, red] : {std::pair<uint16_t, uint32_t>{0x1001, 1024}, {0x1000, 0}, {0x0FFF, 0}}) {
        SCOPED_TRACE(word);
        const GuardedRun run = RunPath(WordsOf(8, word), Filled(64, 0), 4, 2, {2, 16, 16, 0}, OutputRgba16, big);
        ASSERT_EQ(run.status, kOk);
        const std::vector<uint32_t> values = Values(run.dst(), 2);
        for (size_t i = 0; i < values.size(); i += 4) {
            EXPECT_EQ(values[i], red);
            EXPECT_EQ(values[i + 1], word);
            EXPECT_EQ(values[i + 3], 0u) << "fourth word written";
        }
    }
}

// The fourth word: never computed; the last column and the last row carry the former words of the
// pixels they copy.
TEST(MatrixPathWorked, FourthWordTravelsOnlyWithCopies)
{
    const uint32_t w = 3, h = 3;
    Bytes prefill(8 * w * h);
    for (size_t p = 0; p < w * h; ++p) {
        prefill[8 * p + 6] = uint8_t(p);
        prefill[8 * p + 7] = 0xA0;
    }
    const GuardedRun run =
        RunPath(RandomBytes(2 * w * h, 3), prefill, w, h, {2, 16, 16, 0}, OutputBgra16, kMatrices[0]);
    ASSERT_EQ(run.status, kOk);
    const std::vector<uint32_t> values = Values(run.dst(), 2);
    const uint32_t expectedFourth[9] = {0, 1, 1, 3, 4, 4, 3, 4, 4};
    for (size_t p = 0; p < w * h; ++p) EXPECT_EQ(values[4 * p + 3], 0xA000u | expectedFourth[p]) << "pixel " << p;
}

}  // namespace
