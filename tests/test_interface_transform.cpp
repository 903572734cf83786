// Transform options and the dispatcher: the option setters, the order in which ZlvImageTransform
// refuses its arguments, the output code it derives from the destination record, and the route it
// takes for each source (same bytes as the per-format transform called directly).
#include <gtest/gtest.h>

#include <zlv/zlv.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "reference/output_codes.h"
#include "support/guarded_buffer.h"
#include "support/kernel_harness.h"
#include "support/route_harness.h"

namespace {

using zlvtest::RandomBytes;

// Destinations start out filled with this value, so a byte that a transform leaves alone shows up
// as 0x5C. That is how the tests see both an untouched destination after a refusal and an
// unwritten fourth channel.
constexpr uint8_t kPrefill = 0x5C;

// The pixel description of a record; Alignment 1 and Endianness 0 unless a case says otherwise.
struct Desc {
    // These three have no default, so a braced Desc should give at least them. Positional
    // initialisers follow this struct's order: {8, 8, 0, 255, 0, 0, 1} is pattern 255, colour
    // space 0, Alignment 0, Endianness 1. Reordering the fields would silently change the meaning
    // of the case tables below.
    uint32_t bitsPerPixel, bitsUsed, layout;
    uint32_t pattern = 255;
    uint32_t colorSpace = 0;
    uint32_t alignment = 1;
    uint32_t endianness = 0;
};

// Builds a record that points at `data` without copying or owning it, so the buffer must outlive
// each use of the record. The same function serves sources and destinations; only the Desc
// differs.
ZlvImageRecord Record(void* data, uint32_t width, uint32_t height, const Desc& d)
{
    ZlvImageRecord r;
    // Clearing first gives zero to padding and to whatever member the lines below do not set.
    std::memset(&r, 0, sizeof r);
    r.Size = sizeof r;
    r.Data = data;
    r.ImageInfo.Width = width;
    r.ImageInfo.Height = height;
    // Stride is the plain width for each format, whatever the number of bytes per pixel.
    r.ImageInfo.Stride = width;
    // ZlvPixelInfo takes Alignment and Endianness before the layout and the pattern, unlike Desc,
    // so the fields are passed by name here. Passing them in Desc order would still compile, since
    // they are all integers.
    r.ImageInfo.PixelInfo = ZlvPixelInfo{d.bitsPerPixel, d.bitsUsed, d.alignment, d.endianness, d.layout, d.pattern};
    r.ImageInfo.ColorSpace = d.colorSpace;
    return r;
}

// The destination description that selects output code `code`.
Desc DestFor(uint32_t code)
{
    // The description comes from the test support code and not from the library, so the tests can
    // compare the code the dispatcher derives with an independent table.
    const zlvtest::PixelDesc p = zlvtest::DestinationFor(code);
    return Desc{p.bitsPerPixel, p.bitsUsed, p.layout, ZlvBayerPatternNone, p.colorSpace, p.alignment, p.endianness};
}

// Takes a pixel count, not a width and a height, and returns bytes.
size_t OutputBytes(uint32_t code, size_t pixels) { return zlvref::DestinationBytes(code, pixels); }

const Desc kMono8{8, 8, 0};
const Desc kRaw8Rggb{8, 8, 2, 0};
// Sixteen bits per pixel with `bitsUsed` of them significant. Alignment 1 and Endianness 0 come
// from the Desc defaults, which is the combination the word routes accept at each depth tested
// here.
Desc MonoWords(uint32_t bitsUsed) { return Desc{16, bitsUsed, 0}; }

// The option builders fill the struct by hand instead of calling the library's setters, so a
// broken setter fails its own tests and not those of the dispatcher. Any mode is accepted,
// out-of-range ones included, because several cases need a bad one.
ZlvTransformOption DebayerOption(uint32_t mode)
{
    ZlvTransformOption o;
    std::memset(&o, 0, sizeof o);
    o.Kind = ZlvTransformOptionDebayer;
    o.Payload.DebayerMode = mode;
    return o;
}
ZlvTransformOption MatrixOption()
{
    ZlvTransformOption o;
    std::memset(&o, 0, sizeof o);
    o.Kind = ZlvTransformOptionColorMatrix;
    const float identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    std::memcpy(o.Payload.Matrix, identity, sizeof identity);
    return o;
}
ZlvTransformOption GammaOption(float gamma)
{
    ZlvTransformOption o;
    std::memset(&o, 0, sizeof o);
    o.Kind = ZlvTransformOptionGamma;
    o.Payload.Gamma = gamma;
    return o;
}
// An option of an arbitrary kind whose payload sits where a debayer mode would. A dispatcher that
// read the payload without looking at Kind would take it for a mode.
ZlvTransformOption OtherOption(uint32_t kind, uint32_t payload)
{
    ZlvTransformOption o;
    std::memset(&o, 0, sizeof o);
    o.Kind = kind;
    o.Payload.DebayerMode = payload;
    return o;
}

// An option array as the caller presents it. `count` is kept apart from the size of `list`, and
// `null` replaces the pointer, so a case can announce fewer options than it holds or a count with
// no array. A count above the list size is used only together with `null`, otherwise the callee
// could read past the vector.
struct Options {
    std::vector<ZlvTransformOption> list;
    uint32_t count;
    bool null = false;
    // The pointer belongs to `list`, so it is valid only while this object lives and the list is
    // not resized.
    const ZlvTransformOption* data() const { return null ? nullptr : list.data(); }
};
Options NoOptions() { return Options{{}, 0}; }
Options These(std::vector<ZlvTransformOption> list)
{
    // The size is taken before the return statement moves the list away; afterwards it could no
    // longer be relied on.
    const auto count = static_cast<uint32_t>(list.size());
    return Options{std::move(list), count};
}

// Runs ZlvImageTransform from a guarded copy of `source` into a prefilled canary-guarded destination
// of `dstBytes` bytes, and returns what the destination holds afterwards.
std::vector<uint8_t> RunTransform(const std::vector<uint8_t>& source, uint32_t width, uint32_t height,
                                  const Desc& src, const Desc& dst, size_t dstBytes, const Options& options,
                                  ZlvErrorType* result)
{
    // The call works on the guarded buffers and not on the caller's vectors, so the records are
    // built inside the callback, where the addresses are known. The callback gets the destination
    // first and the source second.
    const zlvtest::GuardedRun run = zlvtest::RunGuarded(
        source, std::vector<uint8_t>(dstBytes, kPrefill), zlvtest::kPlacements[0], [&](uint8_t* out, uint8_t* in) {
            const ZlvImageRecord s = Record(in, width, height, src);
            // Both records get the same size here. Cases in which the sizes differ are built with
            // Call instead.
            ZlvImageRecord d = Record(out, width, height, dst);
            return ZlvImageTransform(&s, &d, options.data(), options.count);
        });
    *result = static_cast<ZlvErrorType>(run.status);
    // These are EXPECT checks so that the function still returns the destination and the caller
    // can report its own comparison as well.
    EXPECT_TRUE(run.canariesIntact);
    EXPECT_EQ(run.src, source) << "the source was written";
    return run.dst();
}

// The per-format transform called directly into a prefilled buffer.
std::vector<uint8_t> Direct(size_t dstBytes, const std::function<ZlvErrorType(void*)>& call)
{
    // The prefill matches the one in RunTransform, so the two results can be compared whole,
    // including bytes that the transform skips.
    std::vector<uint8_t> out(dstBytes, kPrefill);
    EXPECT_EQ(call(out.data()), ZlvErrorSuccess) << "direct call";
    return out;
}

// What a mono source of N bits used in little-endian words gives for an accepted output code, as far as
// the library has no exported transform for it: the top 8 of the N bits for 8-bit outputs, the word
// itself (upper bits included) for word outputs, the fourth channel left alone.
std::vector<uint8_t> MonoWordsByHand(uint32_t bits, uint32_t code, const std::vector<uint8_t>& source)
{
    zlvref::OutputCode c;
    zlvref::DescribeOutputCode(code, c);
    // Two source bytes make one pixel; an odd trailing byte would be ignored.
    const size_t count = source.size() / 2;
    std::vector<uint8_t> out(OutputBytes(code, count), kPrefill);
    for (size_t i = 0; i < count; ++i) {
        // The word is put together byte by byte, so the result does not depend on the byte order
        // of the machine. The shift binds tighter than the `|`.
        const uint16_t w = static_cast<uint16_t>(source[2 * i] | source[2 * i + 1] << 8);
        // With 14 bits used the shift is 6: 0x1234 gives 0x48, and 0xC0FF gives 0x303, which the
        // mask cuts to 0x03. The mask is what drops the bits above the used ones. `bits` must be
        // at least 8, or the unsigned subtraction wraps.
        const uint8_t v = static_cast<uint8_t>((w >> (bits - 8)) & 0xFF);
        uint8_t* p = out.data() + i * c.PixelBytes();
        // Word outputs take the unshifted word and 8-bit outputs the reduced value. For colour
        // outputs this one value goes into all three channels, so a mono source gives grey.
        const uint32_t value = c.Words() ? w : v;
        if (c.kind == zlvref::OutputCode::Mono)
            zlvref::StoreElement(p, c, value);
        else
            zlvref::StoreChannels(p, c, value, value, value);
    }
    return out;
}

// Chooses the reference for a mono word source: the exported little-endian transforms for 10 and
// 12 bits, the hand calculation for other depths. The 14-bit and 16-bit expectations therefore do
// not come from the library at all.
std::vector<uint8_t> MonoWordsExpected(uint32_t bits, uint32_t code, const std::vector<uint8_t>& source)
{
    const auto count = static_cast<uint32_t>(source.size() / 2);
    // `count` is in pixels for the size of the buffer and for the transform alike.
    if (bits == 10)
        return Direct(OutputBytes(code, count),
                      [&](void* d) { return ZlvY10ImageTransformLE(d, source.data(), count, code); });
    if (bits == 12)
        return Direct(OutputBytes(code, count),
                      [&](void* d) { return ZlvY12ImageTransformLE(d, source.data(), count, code); });
    return MonoWordsByHand(bits, code, source);
}

// The codes a mono source of N-bit words converts to: every 8-bit code but YUV 4:2:2, and the word
// codes of its depth.
std::vector<uint32_t> MonoWordCodes(uint32_t bits)
{
    // The list is derived from the reference table, so a code added there is picked up by the
    // route tests without a change here. The loop relies on the codes being numbered from 0
    // without gaps and ends at the first one the table refuses.
    std::vector<uint32_t> codes;
    zlvref::OutputCode c;
    for (uint32_t code = 0; zlvref::DescribeOutputCode(code, c); ++code)
        if (c.kind != zlvref::OutputCode::Yuv422 && (!c.Words() || c.bits == bits)) codes.push_back(code);
    return codes;
}

// The depth of the word codes, 0 for the others.
uint32_t MonoWordBitsOfCode(uint32_t code)
{
    zlvref::OutputCode c;
    // The `&&` keeps the fields of `c` from being read when the code is unknown; such a code gives
    // 0, like an 8-bit one.
    return zlvref::DescribeOutputCode(code, c) && c.Words() ? c.bits : 0;
}

// --- Option setters -----------------------------------------------------------------------------

std::vector<uint8_t> BytesOf(const ZlvTransformOption& o)
{
    // Copies the whole object, the payload bytes behind the written value included, so a setter
    // that writes too much is caught.
    const auto* p = reinterpret_cast<const uint8_t*>(&o);
    return std::vector<uint8_t>(p, p + sizeof o);
}

// Takes the bytes by value and returns the changed copy, which lets calls be nested and leaves the
// caller's vector as it was. The word is stored in the machine's own byte order, as the setter
// under test stores it.
std::vector<uint8_t> WithWord(std::vector<uint8_t> bytes, size_t offset, uint32_t word)
{
    std::memcpy(bytes.data() + offset, &word, 4);
    return bytes;
}

TEST(InterfaceTransform, OptionSettersWriteKindAndTheirPayloadOnly)
{
    // Each expectation starts from the same filler as the option and replaces only the words the
    // setter may write: the kind at offset 0 and the payload from offset 4. Clearing the rest of
    // the struct would fail the comparison.
    const std::vector<uint8_t> filled(sizeof(ZlvTransformOption), 0xEE);
    ZlvTransformOption option;

    // Modes above 4 are stored without complaint. Their range is checked only when a transform
    // consults the mode, as the Raw8 cases with mode 5 further down show.
    for (uint32_t mode : {0u, 1u, 4u, 5u, 0xFFFFFFFFu}) {
        std::memset(&option, 0xEE, sizeof option);
        EXPECT_EQ(ZlvSetDebayerMode(mode, &option), ZlvErrorSuccess);
        EXPECT_EQ(BytesOf(option), WithWord(WithWord(filled, 0, 1), 4, mode)) << "mode " << mode;
    }

    // Gamma values are given and compared as bit patterns, because a float comparison finds a NaN
    // unequal to itself and cannot tell -0 from 0. Whatever the bits are, the setter must store
    // them unchanged and succeed.
    for (uint32_t bits : {0x400CCCCDu, 0x00000000u, 0x80000000u, 0xBFC00000u, 0x7F800000u, 0x7FC01234u}) {
        float gamma;
        std::memcpy(&gamma, &bits, 4);
        std::memset(&option, 0xEE, sizeof option);
        EXPECT_EQ(ZlvSetGammaCorrection(gamma, &option), ZlvErrorSuccess);
        EXPECT_EQ(BytesOf(option), WithWord(WithWord(filled, 0, 3), 4, bits)) << std::hex << bits;
    }

    const float matrix[9] = {1.5f, -0.25f, 0.0f, 3.0f, -0.0f, 1e-7f, 2.0f, -8.5f, 0.125f};
    std::memset(&option, 0xEE, sizeof option);
    EXPECT_EQ(ZlvSetColorCorrectionMatrix3x3(matrix, &option), ZlvErrorSuccess);
    std::vector<uint8_t> expected = WithWord(filled, 0, 2);
    // The nine floats fill 36 bytes from offset 4, in the order they are passed. Bytes beyond
    // offset 40, if the struct has any, must keep the filler.
    std::memcpy(expected.data() + 4, matrix, sizeof matrix);
    EXPECT_EQ(BytesOf(option), expected);
}

// The matrix passed in may lie inside the option being written. Source and target then share
// bytes, which a memcpy in the setter would not be allowed to handle.
TEST(InterfaceTransform, MatrixSetterToleratesOverlap)
{
    // The matrix already in place.
    ZlvTransformOption option;
    std::memset(&option, 0xEE, sizeof option);
    const float matrix[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    std::memcpy(option.Payload.Matrix, matrix, sizeof matrix);
    // Source and target are the same 36 bytes here, so the setter has to add the kind and leave
    // the matrix as it is.
    EXPECT_EQ(ZlvSetColorCorrectionMatrix3x3(option.Payload.Matrix, &option), ZlvErrorSuccess);
    EXPECT_EQ(option.Kind, 2u);
    EXPECT_EQ(std::memcmp(option.Payload.Matrix, matrix, sizeof matrix), 0);

    // A matrix that starts four bytes into the payload it is copied to.
    alignas(8) uint8_t buffer[96];
    // Since 7 is odd, no two of the 96 bytes are equal modulo 256, and a byte copied from the
    // wrong place cannot pass unnoticed.
    for (size_t i = 0; i < sizeof buffer; ++i) buffer[i] = static_cast<uint8_t>(i * 7 + 1);
    // The matrix is saved before the call, because the copy from bytes 8 to 43 into bytes 4 to 39
    // overwrites most of its own source.
    std::vector<uint8_t> expected(buffer + 8, buffer + 44);
    // The alignment of the buffer is what allows it to be addressed as an option, and offset 8 as
    // floats.
    auto* target = reinterpret_cast<ZlvTransformOption*>(buffer);
    EXPECT_EQ(ZlvSetColorCorrectionMatrix3x3(reinterpret_cast<const float*>(buffer + 8), target), ZlvErrorSuccess);
    EXPECT_EQ(std::vector<uint8_t>(buffer + 4, buffer + 40), expected);
    // The kind is read back with memcpy from the raw bytes, like the rest of this check.
    uint32_t kind;
    std::memcpy(&kind, buffer, 4);
    EXPECT_EQ(kind, 2u);
}

TEST(InterfaceTransform, OptionSettersRefuseNullPointers)
{
    ZlvTransformOption option;
    std::memset(&option, 0xEE, sizeof option);
    // Taken before the refused calls, to show at the end that a null matrix is noticed before Kind
    // is written and not after.
    const std::vector<uint8_t> before = BytesOf(option);
    const float matrix[9] = {};
    EXPECT_EQ(ZlvSetDebayerMode(1, nullptr), ZlvErrorBadParameter);
    EXPECT_EQ(ZlvSetGammaCorrection(1.0f, nullptr), ZlvErrorBadParameter);
    EXPECT_EQ(ZlvSetColorCorrectionMatrix3x3(matrix, nullptr), ZlvErrorBadParameter);
    EXPECT_EQ(ZlvSetColorCorrectionMatrix3x3(nullptr, nullptr), ZlvErrorBadParameter);
    EXPECT_EQ(ZlvSetColorCorrectionMatrix3x3(nullptr, &option), ZlvErrorBadParameter);
    EXPECT_EQ(BytesOf(option), before);
}

// --- Order of the dispatcher's checks -----------------------------------------------------------

// One call of ZlvImageTransform, built from a valid Mono8 to Mono8 call of 4 x 2 pixels and then spoilt.
struct Call {
    // Members are initialised in the order of declaration, so both buffers must stay above the
    // records that point into them. `srcArg` and `dstArg` point at this object's own records, so a
    // copied Call would still refer to the original; the cases get it by reference.
    std::vector<uint8_t> source = RandomBytes(4096, 11);
    std::vector<uint8_t> destination = std::vector<uint8_t>(4096, kPrefill);
    ZlvImageRecord src = Record(source.data(), 4, 2, kMono8);
    ZlvImageRecord dst = Record(destination.data(), 4, 2, DestFor(OutputMono8));
    const ZlvImageRecord* srcArg = &src;
    ZlvImageRecord* dstArg = &dst;
    Options options = NoOptions();

    // Changes both records together, so that the check for differing sizes passes and a later one
    // can be reached. Stride is not touched here; Source or Destination called afterwards rebuilds
    // it from the new width.
    void Size(uint32_t width, uint32_t height)
    {
        src.ImageInfo.Width = dst.ImageInfo.Width = width;
        src.ImageInfo.Height = dst.ImageInfo.Height = height;
    }
    // Rebuilds the whole record and keeps only Data, width and height. A spoilt Size or ColorSpace
    // of the source is reset by this, so a case must spoil those afterwards. Destination does the
    // same for the other record.
    void Source(const Desc& d) { src = Record(src.Data, src.ImageInfo.Width, src.ImageInfo.Height, d); }
    void Destination(const Desc& d) { dst = Record(dst.Data, dst.ImageInfo.Width, dst.ImageInfo.Height, d); }
    ZlvErrorType Run() { return ZlvImageTransform(srcArg, dstArg, options.data(), options.count); }
};

// One case of a refusal table: `spoil` gets a freshly built valid call and changes it, and
// `result` is the error that must come back.
struct Refusal {
    const char* what;
    int32_t result;
    std::function<void(Call&)> spoil;
};

// A destination that SelectOutputFormatCode refuses with -17; a source layout that has no route (-7).
const Desc kMono16Of11Bits{16, 11, 0, 255, 2};
// Used as the second fault in many cases: on its own it gives -7, so a -17 in its presence proves
// that the output code was looked at first.
const Desc kNoLayout{8, 8, 14};
const Desc kYuv422Out = DestFor(OutputYuv422);

// The order asserted here is null pointers, differing sizes, struct Size, the bound on the pixel
// count, then the output code, and last the source layout. The bound and the Size check also come
// before the colour-matrix option is acted on. Callers see the first fault in that order when a
// call has several.
TEST(InterfaceTransform, DispatcherRefusesInOrder)
{
    constexpr int32_t kBad = ZlvErrorBadParameter, kSize = ZlvErrorStructSize, kNot = ZlvErrorNotImplemented;
    // Most ordering cases carry two faults with different error codes, so the code returned tells
    // which check ran first. The size cases pair a huge image with a destination refused as not
    // implemented: a missed bound gives the wrong code instead of a conversion far beyond the
    // buffers. In 32 bits 65536 x 65537 would wrap to 65536, 0x80000000 x 2 to 0 and the largest
    // sizes to 1, while 65535 x 65537 is exactly 2^32 - 1 and passes.
    const Refusal cases[] = {
        {"null destination record", kBad, [](Call& c) { c.dstArg = nullptr; }},
        {"null source record", kBad, [](Call& c) { c.srcArg = nullptr; }},
        {"null destination Data", kBad, [](Call& c) { c.dst.Data = nullptr; }},
        {"null source Data", kBad, [](Call& c) { c.src.Data = nullptr; }},
        {"null Data before Size", kBad, [](Call& c) { c.src.Data = nullptr; c.src.Size = 0; c.dst.Size = 0; }},
        {"heights differ, before Size", kBad, [](Call& c) { c.dst.ImageInfo.Height = 4; c.src.Size = 0; }},
        {"widths differ, before Size", kBad, [](Call& c) { c.dst.ImageInfo.Width = 6; c.dst.Size = 48; }},
        {"source Size 0", kSize, [](Call& c) { c.src.Size = 0; }},
        {"destination Size 57", kSize, [](Call& c) { c.dst.Size = 57; }},
        {"Size before the output code", kSize, [](Call& c) { c.src.Size = 48; c.Destination(kMono16Of11Bits); }},
        {"Size before the pixel-count bound", kSize, [](Call& c) { c.Size(65536, 65536); c.dst.Size = 0; }},
        {"Size before the colour matrix", kSize, [](Call& c) { c.src.Size = 0; c.options = These({MatrixOption()}); }},
        {"2^32 pixels", kBad, [](Call& c) { c.Size(65536, 65536); c.Destination(kMono16Of11Bits); }},
        {"2^32 + 2^16 pixels", kBad, [](Call& c) { c.Size(65536, 65537); c.Destination(kMono16Of11Bits); }},
        {"2^31 x 2 pixels", kBad, [](Call& c) { c.Size(0x80000000u, 2); c.Destination(kMono16Of11Bits); }},
        {"largest sizes", kBad, [](Call& c) { c.Size(0xFFFFFFFFu, 0xFFFFFFFFu); c.Destination(kMono16Of11Bits); }},
        {"2^32 - 1 pixels pass the bound", kNot, [](Call& c) { c.Size(65535, 65537); c.Destination(kMono16Of11Bits); }},
        {"bound before the colour matrix", kBad,
         [](Call& c) { c.Size(65536, 65536); c.Destination(kMono16Of11Bits); c.options = These({MatrixOption()}); }},
        {"mono destination colour space 3", kBad, [](Call& c) { c.dst.ImageInfo.ColorSpace = 3; }},
        {"mono destination colour space all ones", kBad, [](Call& c) { c.dst.ImageInfo.ColorSpace = 0xFFFFFFFF; }},
        {"colour space before the bit tests", kBad,
         [](Call& c) { Desc d = kMono16Of11Bits; d.colorSpace = 3; c.Destination(d); }},
        {"YUV 4:2:2 output of odd width", kBad, [](Call& c) { c.Size(5, 2); c.Destination(kYuv422Out); }},
        {"odd width before the source layout", kBad,
         [](Call& c) { c.Size(5, 2); c.Destination(kYuv422Out); c.Source({12, 12, 1, 255, 0, 1, 1}); }},
        {"output code before the source layout", kNot, [](Call& c) { c.Destination(kMono16Of11Bits); c.Source(kNoLayout); }},
        {"source layout 12", kBad, [](Call& c) { c.Source({8, 8, 12}); }},
        {"source layout 14", kBad, [](Call& c) { c.Source(kNoLayout); }},
        {"source layout all ones", kBad, [](Call& c) { c.Source({8, 8, 0xFFFFFFFF}); }},
    };
    for (const Refusal& r : cases) {
        SCOPED_TRACE(r.what);
        // Each case needs its own Call, since `spoil` changes it and the next case must start from
        // a valid one.
        Call call;
        r.spoil(call);
        EXPECT_EQ(call.Run(), r.result);
        // The whole buffer is compared, not just the 8 bytes of a valid result, so a partial write
        // before the refusal is found anywhere in it.
        EXPECT_EQ(call.destination, std::vector<uint8_t>(4096, kPrefill)) << "destination written";
    }
}

// A product that wraps to 2^16 in 32 bits must not convert the first 2^16 pixels.
TEST(InterfaceTransform, PixelCountThatWrapsConvertsNothing)
{
    // The buffers hold exactly the wrapped count: 65536 x 65537 is 2^32 + 65536. A conversion of
    // the wrapped count would therefore run to its end without touching a canary, and only the
    // changed prefill would give it away.
    const std::vector<uint8_t> prefill(65536, kPrefill);
    const zlvtest::GuardedRun run = zlvtest::RunGuarded(
        RandomBytes(65536, 3), prefill, zlvtest::kPlacements[0], [](uint8_t* out, uint8_t* in) {
            const ZlvImageRecord s = Record(in, 65536, 65537, kMono8);
            ZlvImageRecord d = Record(out, 65536, 65537, DestFor(OutputMono8));
            return ZlvImageTransform(&s, &d, nullptr, 0);
        });
    EXPECT_EQ(run.status, ZlvErrorBadParameter);
    EXPECT_EQ(run.dst(), prefill);
    EXPECT_TRUE(run.canariesIntact);
}

// The arguments here pass the dispatcher's common checks, so the refusal comes from the route
// chosen by the source layout. Where a name says "before", the call has a second fault with the
// other error code. A debayer mode of 0 to 4 that a route does not offer is not implemented, while
// a mode above 4 is a bad parameter: 10p Bayer answers mode 3 and mode 7 differently.
TEST(InterfaceTransform, RouteChecksRefuseInOrder)
{
    constexpr int32_t kBad = ZlvErrorBadParameter, kNot = ZlvErrorNotImplemented;
    const Desc mono8Out = DestFor(OutputMono8);
    // Builds the `spoil` function for a case. Everything is captured by value because the
    // parameters are gone when the case runs. Size has to come first, so that Source and
    // Destination rebuild their records with the new width, Stride included.
    auto from = [](Desc src, Desc dst, uint32_t w = 4, uint32_t h = 2, Options o = NoOptions()) {
        return [=](Call& c) { c.Size(w, h); c.Source(src); c.Destination(dst); c.options = o; };
    };
    // Makes one debayer option for each mode, in the given order. The order matters: {5, 0} is
    // refused because the first debayer option decides.
    auto debayer = [](std::vector<uint32_t> modes) {
        std::vector<ZlvTransformOption> list;
        for (uint32_t m : modes) list.push_back(DebayerOption(m));
        return These(list);
    };
    // Desc fields: BitsPerPixel, BitsUsed, PixelLayout, BayerPattern, ColorSpace, Alignment, Endianness.
    const Refusal cases[] = {
        // Mono
        {"mono of 12 bits per pixel", kBad, from({12, 12, 0}, mono8Out)},
        {"mono of 24 bits per pixel", kBad, from({24, 24, 0}, mono8Out)},
        {"mono words into a big-endian Mono8 destination", kNot, from(MonoWords(16), {8, 8, 0, 255, 2, 1, 1})},
        {"mono words into a Mono8 destination of Alignment 0", kNot, from(MonoWords(12), {8, 8, 0, 255, 2, 0, 0})},
        {"mono words into a Mono8 destination of Alignment 2", kNot, from(MonoWords(10), {8, 8, 0, 255, 2, 2, 0})},
        {"10 bits used, big-endian", kNot, from({16, 10, 0, 255, 0, 1, 1}, mono8Out)},
        {"10 bits used, Alignment 0", kNot, from({16, 10, 0, 255, 0, 0, 0}, mono8Out)},
        {"12 bits used, Alignment 0", kNot, from({16, 12, 0, 255, 0, 0, 0}, mono8Out)},
        {"12 bits used, Endianness 2", kNot, from({16, 12, 0, 255, 0, 1, 2}, mono8Out)},
        {"14 bits used, Alignment 2", kNot, from({16, 14, 0, 255, 0, 2, 0}, mono8Out)},
        {"16 bits used, big-endian", kNot, from({16, 16, 0, 255, 0, 1, 1}, mono8Out)},
        {"16 bits used, Endianness 2", kNot, from({16, 16, 0, 255, 0, 0, 2}, mono8Out)},
        {"Mono10 into Mono12", kNot, from(MonoWords(10), DestFor(OutputMono12))},
        {"Mono12 into Mono10", kNot, from(MonoWords(12), DestFor(OutputMono10))},
        {"Mono14 into BGR10", kNot, from(MonoWords(14), DestFor(OutputBgr10))},
        {"Mono16 into Mono14", kNot, from(MonoWords(16), DestFor(OutputMono14))},
        {"Mono16 into YUV 4:2:2", kNot, from(MonoWords(16), kYuv422Out)},
        {"Mono8 into BGR16", kNot, from(kMono8, DestFor(OutputBgr16))},
        {"Mono8 of width 0", kBad, from(kMono8, mono8Out, 0, 2)},
        // Packed mono
        {"12Packed big-endian, before its size", kNot, from({16, 12, 1, 255, 0, 1, 1}, mono8Out)},
        {"12Packed of 16 bits", kBad, from({16, 12, 1}, mono8Out)},
        {"12Packed of 8 bits", kBad, from({8, 8, 1}, mono8Out)},
        {"10p/12p big-endian, before its size", kNot, from({8, 8, 11, 255, 0, 1, 1}, mono8Out)},
        {"10p/12p of 8 bits", kBad, from({8, 8, 11}, mono8Out)},
        {"10p/12p of 16 bits", kBad, from({16, 16, 11}, mono8Out)},
        // Bayer
        {"Bayer of 12 bits per pixel", kBad, from({12, 12, 2, 0}, mono8Out)},
        {"Bayer of 10 bits per pixel", kBad, from({10, 10, 2, 0}, mono8Out)},
        {"Raw8 debayer mode 5", kBad, from(kRaw8Rggb, mono8Out, 4, 2, debayer({5}))},
        {"Raw8 debayer mode all ones", kBad, from(kRaw8Rggb, mono8Out, 4, 2, debayer({0xFFFFFFFF}))},
        {"the first debayer option counts", kBad, from(kRaw8Rggb, mono8Out, 4, 2, debayer({5, 0}))},
        {"a later debayer option within the count counts",
         kBad, from(kRaw8Rggb, mono8Out, 4, 2, These({GammaOption(2.2f), DebayerOption(5)}))},
        {"Raw8 of odd width", kBad, from(kRaw8Rggb, mono8Out, 5, 2)},
        {"Raw8 of height 1", kBad, from(kRaw8Rggb, mono8Out, 4, 1)},
        {"Raw8 pattern 4", kBad, from({8, 8, 2, 4}, mono8Out)},
        {"Raw8 into BGR16", kNot, from(kRaw8Rggb, DestFor(OutputBgr16))},
        {"12Packed Bayer of 8 bits", kBad, from({8, 8, 3, 0}, mono8Out)},
        {"12Packed Bayer of 16 bits", kBad, from({16, 12, 3, 0}, mono8Out, 4, 2, debayer({1}))},
        {"10p/12p Bayer of 8 bits, before the mode", kBad, from({8, 8, 13, 0}, mono8Out, 4, 2, debayer({3}))},
        {"10p Bayer, mode 3", kNot, from({10, 10, 13, 0}, mono8Out, 4, 2, debayer({3}))},
        {"10p Bayer, mode 7", kBad, from({10, 10, 13, 0}, mono8Out, 4, 2, debayer({7}))},
        {"12p Bayer, mode 1", kNot, from({12, 12, 13, 1}, mono8Out, 4, 2, debayer({1}))},
        {"12p Bayer, mode 5", kBad, from({12, 12, 13, 1}, mono8Out, 4, 2, debayer({5}))},
        // RGB family
        {"RGB of 32 bits", kBad, from({32, 32, 4}, mono8Out)},
        {"BGR of 48 bits", kBad, from({48, 48, 5}, mono8Out)},
        {"RGBA of 24 bits", kBad, from({24, 24, 6}, mono8Out)},
        {"BGRA of 64 bits", kBad, from({64, 64, 7}, mono8Out)},
        {"RGB8 into YUV 4:2:2", kNot, from({24, 24, 4}, kYuv422Out)},
        {"BGRA8 into Mono16", kNot, from({32, 32, 7}, DestFor(OutputMono16))},
        // YUV
        {"YUV 4:1:1 of width 6", kBad, from({12, 12, 8, 255, 2}, mono8Out, 6, 2)},
        {"YUV 4:1:1 of width 2", kBad, from({12, 12, 8, 255, 2}, mono8Out, 2, 2)},
        {"YUV 4:2:2 source of odd width", kBad, from({16, 16, 9, 255, 2}, DestFor(OutputBgr8), 5, 2)},
    };
    for (const Refusal& r : cases) {
        SCOPED_TRACE(r.what);
        Call call;
        r.spoil(call);
        EXPECT_EQ(call.Run(), r.result);
        EXPECT_EQ(call.destination, std::vector<uint8_t>(4096, kPrefill)) << "destination written";
    }
}

// Routes that never consult the debayer mode: a mode above 4 must not be what refuses them.
TEST(InterfaceTransform, DebayerModeIsNotConsultedForPackedOr16BitBayer)
{
    // In order: 16-bit Bayer with all bits used, 16-bit Bayer with 12 used, and 12Packed Bayer.
    // The same out-of-range mode makes a Raw8 source fail with ZlvErrorBadParameter.
    const Desc sources[] = {{16, 16, 2, 0}, {16, 12, 2, 1}, {12, 12, 3, 2}};
    for (const Desc& src : sources) {
        SCOPED_TRACE("BitsPerPixel " + std::to_string(src.bitsPerPixel) + " layout " + std::to_string(src.layout));
        ZlvErrorType result;
        // Thirty-two source bytes cover 16 pixels at 16 bits; the 12-bit source needs only 24 of
        // them.
        RunTransform(RandomBytes(4 * 4 * 2, 5), 4, 4, src, DestFor(OutputBgr8), OutputBytes(OutputBgr8, 16),
                     These({DebayerOption(9)}), &result);
        // Only the bad-parameter refusal is ruled out. Whether these routes succeed or answer with
        // another error is not decided here.
        EXPECT_NE(result, ZlvErrorBadParameter);
    }
}

// A colour-matrix option within the count takes the whole call away from the plain routes: a Mono8
// source, which the plain route converts, is then refused, and a debayer mode before the matrix is not
// consulted.
TEST(InterfaceTransform, ColorMatrixOptionTakesTheCall)
{
    const auto source = RandomBytes(8, 21);
    // The matrix stands first, second and third, so a search that stops at the first option, or at
    // an unknown kind such as 77, fails one of these.
    const Options withMatrix[] = {
        These({MatrixOption()}),
        These({DebayerOption(1), MatrixOption()}),
        These({GammaOption(1.0f), OtherOption(77, 0), MatrixOption()}),
    };
    for (const Options& options : withMatrix) {
        ZlvErrorType result;
        const auto out = RunTransform(source, 4, 2, kMono8, DestFor(OutputMono8), 8, options, &result);
        EXPECT_EQ(result, ZlvErrorBadParameter);
        EXPECT_EQ(out, std::vector<uint8_t>(8, kPrefill));
    }
    ZlvErrorType result;
    // Mode 5 alone makes this Raw8 source fail, so success shows that the matrix was found before
    // any debayer mode was judged. Only the status is checked here, not the converted pixels.
    RunTransform(RandomBytes(8, 22), 4, 2, kRaw8Rggb, DestFor(OutputBgr8), 24,
                 These({DebayerOption(5), MatrixOption()}), &result);
    EXPECT_EQ(result, ZlvErrorSuccess);

    // A matrix beyond the count, or with no array, is not seen.
    const auto expected = Direct(8, [&](void* d) { return ZlvY8ImageTransform(d, source.data(), 8, 0); });
    // The array really contains the matrix, but the count ends before it. If the dispatcher looked
    // past the count, the Mono8 source would be refused as above, so success is the proof.
    Options beyond = These({GammaOption(1.0f), MatrixOption()});
    beyond.count = 1;
    Options countZero = These({MatrixOption()});
    countZero.count = 0;
    // A null array with a count of 3 must behave like no options at all and not be dereferenced.
    Options nullArray = These({});
    nullArray.count = 3;
    nullArray.null = true;
    for (const Options& options : {beyond, countZero, nullArray}) {
        const auto out = RunTransform(source, 4, 2, kMono8, DestFor(OutputMono8), 8, options, &result);
        EXPECT_EQ(result, ZlvErrorSuccess);
        EXPECT_EQ(out, expected);
    }
}

// --- Output code derived from the destination record ---------------------------------------------

// Confirms that the destination `dst` selects `code`, by a conversion whose bytes depend on it.
void ExpectSelects(const Desc& dst, uint32_t code)
{
    const uint32_t w = 4, h = 2, n = w * h;
    const size_t bytes = OutputBytes(code, n);
    ZlvErrorType result;
    std::vector<uint8_t> expected, out;
    // The source is picked per code, since no single route reaches all of them: RGB8 is refused
    // for YUV 4:2:2 and Mono8 for BGR16, for example. In each branch the expected bytes come from
    // a call that is given `code` explicitly, while the dispatcher sees only `dst`.
    if (code <= 5) {  // the RGB8 transform tells every 8-bit code apart, both lumas included
        const auto src = RandomBytes(n * 3, 40 + code);
        expected = Direct(bytes, [&](void* d) { return ZlvRGB8ImageTransform(d, src.data(), n, code); });
        out = RunTransform(src, w, h, {24, 24, 4}, dst, bytes, NoOptions(), &result);
    } else if (code == 6) {
        // The width of 4 also suits YUV 4:2:2, which refuses odd widths.
        const auto src = RandomBytes(n, 46);
        expected = Direct(bytes, [&](void* d) { return ZlvY8ImageTransform(d, src.data(), n, code); });
        out = RunTransform(src, w, h, kMono8, dst, bytes, NoOptions(), &result);
    } else if (code == 7 || code == 8) {  // the Bayer transform tells the two Mono16 lumas apart
        const auto src = RandomBytes(n, 47 + code);
        expected = Direct(bytes, [&](void* d) { return ZlvRaw8ImageTransform(d, src.data(), w, h, code, 0); });
        out = RunTransform(src, w, h, kRaw8Rggb, dst, bytes, NoOptions(), &result);
    } else {
        const uint32_t bits = MonoWordBitsOfCode(code);
        // A depth of 0 would make the shift in MonoWordsByHand wrap, so the check has to end the
        // function here. ASSERT macros return without a value, which is why this helper returns
        // void and reports through expectations.
        ASSERT_NE(bits, 0u);
        const auto src = RandomBytes(n * 2, 50 + code);
        expected = MonoWordsExpected(bits, code, src);
        out = RunTransform(src, w, h, MonoWords(bits), dst, bytes, NoOptions(), &result);
    }
    EXPECT_EQ(result, ZlvErrorSuccess);
    EXPECT_EQ(out, expected);
}

// Runs a table of destination descriptions against the code or the error each must give. For
// colour layouts BitsUsed counts all channels: 36 used of 48 bits is 12 for each of three, 40 of
// 64 is 10 for each of four. The order of the checks is visible too: for mono a bad colour space
// wins over bad word fields (-7), while for 48-bit RGB big-endian words win over an unknown
// BitsUsed (-17).
TEST(InterfaceTransform, OutputCodeFromTheDestination)
{
    constexpr int32_t kBad = ZlvErrorBadParameter, kNot = ZlvErrorNotImplemented;
    // One field can hold both because output codes start at 0 and the errors are negative.
    struct Case { Desc dst; int32_t expected; };  // a code, or the refusal
    // Desc fields: BitsPerPixel, BitsUsed, PixelLayout, BayerPattern, ColorSpace, Alignment, Endianness.
    const Case cases[] = {
        {{8, 8, 0, 255, 0}, 0}, {{8, 8, 0, 255, 2}, 0}, {{8, 8, 0, 255, 1}, 5},
        {{8, 99, 0, 255, 0, 0, 1}, 0},  // 8-bit mono reads neither BitsUsed nor the word fields
        {{16, 16, 0, 255, 0}, 7}, {{16, 16, 0, 255, 2}, 7}, {{16, 16, 0, 255, 1}, 8},
        {{16, 16, 0, 255, 2, 2, 2}, 7}, {{16, 16, 0, 255, 1, 7, 3}, 8},  // only Alignment 0 and Endianness 1 refused
        {{16, 10, 0, 255, 0}, 11}, {{16, 10, 0, 255, 1}, 12}, {{16, 12, 0, 255, 2}, 13}, {{16, 12, 0, 255, 1}, 14},
        {{16, 14, 0, 255, 0}, 15}, {{16, 14, 0, 255, 1}, 16},
        {{16, 11, 0, 255, 0}, kNot}, {{16, 8, 0, 255, 1}, kNot}, {{16, 16, 0, 255, 0, 1, 1}, kNot},
        {{16, 16, 0, 255, 1, 0, 0}, kNot}, {{16, 11, 0, 255, 0, 1, 1}, kNot},
        {{12, 12, 0, 255, 0}, kBad}, {{24, 24, 0, 255, 1}, kBad}, {{0, 0, 0, 255, 2}, kBad},
        {{8, 8, 0, 255, 3}, kBad}, {{16, 16, 0, 255, 4}, kBad}, {{16, 11, 0, 255, 3, 0, 1}, kBad},

        {{24, 24, 4}, 3}, {{24, 0, 4, 255, 0, 0, 1}, 3}, {{48, 30, 4}, 24}, {{48, 36, 4}, 25}, {{48, 42, 4}, 26},
        {{48, 48, 4}, 10}, {{48, 40, 4}, kBad}, {{48, 48, 4, 255, 0, 1, 1}, kNot}, {{48, 48, 4, 255, 0, 0, 0}, kNot},
        {{48, 40, 4, 255, 0, 1, 1}, kNot}, {{32, 32, 4}, kBad}, {{16, 16, 4}, kBad},
        {{24, 24, 5}, 1}, {{48, 30, 5}, 17}, {{48, 36, 5}, 18}, {{48, 42, 5}, 19}, {{48, 48, 5}, 9},
        {{48, 56, 5}, kBad}, {{64, 64, 5}, kBad}, {{48, 48, 5, 255, 0, 0, 0}, kNot},
        {{32, 32, 6}, 4}, {{64, 40, 6}, 27}, {{64, 48, 6}, 28}, {{64, 56, 6}, 29}, {{64, 64, 6}, 30},
        {{64, 42, 6}, kBad}, {{24, 24, 6}, kBad}, {{48, 48, 6}, kBad}, {{64, 64, 6, 255, 0, 1, 1}, kNot},
        {{32, 32, 7}, 2}, {{64, 40, 7}, 20}, {{64, 48, 7}, 21}, {{64, 56, 7}, 22}, {{64, 64, 7}, 23},
        {{64, 32, 7}, kBad}, {{64, 64, 7, 255, 0, 0, 1}, kNot},
        {{0, 0, 9, 0, 7, 0, 1}, 6}, {{16, 16, 9, 255, 2}, 6},  // YUV 4:2:2 reads nothing else

        {{8, 8, 1}, kBad}, {{8, 8, 2, 0}, kBad}, {{12, 12, 3, 0}, kBad}, {{12, 12, 8}, kBad},
        {{24, 24, 10}, kBad}, {{10, 10, 11}, kBad}, {{8, 8, 12}, kBad}, {{10, 10, 13, 0}, kBad},
        {{8, 8, 14}, kBad}, {{8, 8, 0xFFFFFFFF}, kBad},
    };
    for (const Case& c : cases) {
        const Desc& d = c.dst;
        SCOPED_TRACE("destination bpp " + std::to_string(d.bitsPerPixel) + " used " + std::to_string(d.bitsUsed) +
                     " layout " + std::to_string(d.layout) + " colour space " + std::to_string(d.colorSpace) +
                     " alignment " + std::to_string(d.alignment) + " endianness " + std::to_string(d.endianness));
        // A code cannot be read from outside the library, so an accepted destination is checked by
        // converting and comparing bytes; a refused one needs only the status.
        if (c.expected >= 0) {
            ExpectSelects(d, static_cast<uint32_t>(c.expected));
            continue;
        }
        // A -7 can only come from the code with a Mono8 source (its route refuses nothing else here); a
        // -17 only when the code is refused before a source layout that has no route is looked at.
        Call call;
        call.Destination(d);
        // The source is made bad only for the not-implemented cases. For the others it must stay a
        // valid Mono8, or its own -7 would hide whether the destination was refused.
        if (c.expected == kNot) call.Source(kNoLayout);
        EXPECT_EQ(call.Run(), c.expected);
        EXPECT_EQ(call.destination, std::vector<uint8_t>(4096, kPrefill)) << "destination written";
    }
}

// --- Routes -------------------------------------------------------------------------------------

TEST(InterfaceTransform, Mono8RouteMatchesTheDirectTransform)
{
    // The width is even because code 6 in the loop is YUV 4:2:2. The codes stop there, since the
    // Mono8 source has no route to the word outputs.
    const uint32_t w = 6, h = 3, n = w * h;
    const auto src = RandomBytes(n, 60);
    for (uint32_t code = 0; code <= 6; ++code) {
        SCOPED_TRACE("code " + std::to_string(code));
        const size_t bytes = OutputBytes(code, n);
        ZlvErrorType result;
        const auto out = RunTransform(src, w, h, kMono8, DestFor(code), bytes, NoOptions(), &result);
        EXPECT_EQ(result, ZlvErrorSuccess);
        EXPECT_EQ(out, Direct(bytes, [&](void* d) { return ZlvY8ImageTransform(d, src.data(), n, code); }));
    }
    // An 8-bit mono destination never looks at the word fields.
    ZlvErrorType result;
    // Source and destination both have Alignment 0 and Endianness 1, values that a word format
    // would be refused for. The conversion is a plain copy, so the source itself is the
    // expectation.
    const auto out = RunTransform(src, w, h, {8, 8, 0, 255, 0, 0, 1}, {8, 8, 0, 255, 0, 0, 1}, n, NoOptions(), &result);
    EXPECT_EQ(result, ZlvErrorSuccess);
    EXPECT_EQ(out, src);
}

TEST(InterfaceTransform, RgbFamilyRoutesMatchTheDirectTransforms)
{
    using Transform = ZlvErrorType (*)(void*, const void*, uint32_t, uint32_t);
    // The four direct transforms share one signature, with the pixel count and the code as the
    // last two arguments, so a function pointer is enough to pair each with its layout.
    struct Route { Desc src; Transform direct; };
    const Route routes[] = {
        {{24, 24, 4}, ZlvRGB8ImageTransform},
        {{24, 24, 5}, ZlvBGR8ImageTransform},
        {{32, 32, 6}, ZlvRGBA8ImageTransform},
        {{32, 32, 7}, ZlvBGRA8ImageTransform},
    };
    // An odd width is fine here because codes 0 to 5 leave out YUV 4:2:2, which these sources have
    // no route to.
    const uint32_t w = 5, h = 3, n = w * h;
    for (const Route& route : routes) {
        // Fifteen pixels take 45 bytes at 24 bits and 60 at 32 bits.
        const auto src = RandomBytes(n * route.src.bitsPerPixel / 8, 70 + route.src.layout);
        for (uint32_t code = 0; code <= 5; ++code) {
            SCOPED_TRACE("layout " + std::to_string(route.src.layout) + " code " + std::to_string(code));
            const size_t bytes = OutputBytes(code, n);
            ZlvErrorType result;
            const auto out = RunTransform(src, w, h, route.src, DestFor(code), bytes, NoOptions(), &result);
            EXPECT_EQ(result, ZlvErrorSuccess);
            EXPECT_EQ(out, Direct(bytes, [&](void* d) { return route.direct(d, src.data(), n, code); }));
        }
    }
    // The pixel count reaches the transform: an empty RGB8 image converts nothing and succeeds.
    ZlvErrorType result;
    // The buffers are 3 bytes long and not empty, so Data is not null and a single converted pixel
    // would show. A Mono8 source of width 0 is refused instead, so the two routes must not be
    // brought into line by accident.
    const auto out = RunTransform(RandomBytes(3, 1), 0, 4, {24, 24, 4}, DestFor(OutputBgr8), 3, NoOptions(), &result);
    EXPECT_EQ(result, ZlvErrorSuccess);
    EXPECT_EQ(out, std::vector<uint8_t>(3, kPrefill));
}

// Words with bits above the used ones set: the 8-bit outputs drop them, the word outputs keep them.
TEST(InterfaceTransform, MonoWordRoutes)
{
    const uint32_t w = 7, h = 3, n = w * h;
    for (uint32_t bits : {10u, 12u, 14u, 16u}) {
        // The random bytes fill all 16 bits of each word, whatever the depth, which is what puts
        // values above the used bits into the source.
        const auto src = RandomBytes(n * 2, 80 + bits);
        for (uint32_t code : MonoWordCodes(bits)) {
            SCOPED_TRACE(std::to_string(bits) + " bits, code " + std::to_string(code));
            const size_t bytes = OutputBytes(code, n);
            ZlvErrorType result;
            const auto out = RunTransform(src, w, h, MonoWords(bits), DestFor(code), bytes, NoOptions(), &result);
            EXPECT_EQ(result, ZlvErrorSuccess);
            EXPECT_EQ(out, MonoWordsExpected(bits, code, src));
        }
    }
}

// Checks the 14-bit and 16-bit routes against literal bytes, so that an error shared by the
// library and MonoWordsByHand cannot go unnoticed.
TEST(InterfaceTransform, MonoWordRoutesByHand)
{
    // 14 bits: 0x3FFF, 0x0040, 0x1234 and 0xC0FF (two bits above the 14 set).
    const std::vector<uint8_t> words14 = {0xFF, 0x3F, 0x40, 0x00, 0x34, 0x12, 0xFF, 0xC0};
    // 16 bits: 0xFF00, 0x00FF, 0x8001, 0x1234.
    const std::vector<uint8_t> words16 = {0x00, 0xFF, 0xFF, 0x00, 0x01, 0x80, 0x34, 0x12};
    const uint8_t P = kPrefill;
    struct Case { uint32_t bits; uint32_t code; std::vector<uint8_t> expected; };
    // For 14 bits the shift is 6: 0x3FFF gives 0xFF, 0x0040 gives 1, 0x1234 gives 0x48 and 0xC0FF
    // gives 3 once the top two bits are dropped. For 16 bits the high byte is the result. Both
    // luma variants expect the same bytes, as a mono source has no colours to weigh. Word outputs
    // equal the source, 0xC0FF with its upper bits included.
    const Case cases[] = {
        {14, OutputMono8, {0xFF, 0x01, 0x48, 0x03}},
        {14, OutputMono8Bt709, {0xFF, 0x01, 0x48, 0x03}},
        {14, OutputMono14, words14},
        {14, OutputMono14Bt709, words14},
        {14, OutputBgra8, {0xFF, 0xFF, 0xFF, P, 1, 1, 1, P, 0x48, 0x48, 0x48, P, 3, 3, 3, P}},
        {16, OutputMono8, {0xFF, 0x00, 0x80, 0x12}},
        {16, OutputRgb8, {0xFF, 0xFF, 0xFF, 0, 0, 0, 0x80, 0x80, 0x80, 0x12, 0x12, 0x12}},
        {16, OutputMono16, words16},
        {16, OutputMono16Bt709, words16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.bits) + " bits, code " + std::to_string(c.code));
        const auto& src = c.bits == 14 ? words14 : words16;
        ZlvErrorType result;
        const auto out = RunTransform(src, 2, 2, MonoWords(c.bits), DestFor(c.code), c.expected.size(), NoOptions(), &result);
        EXPECT_EQ(result, ZlvErrorSuccess);
        EXPECT_EQ(out, c.expected);
    }
    // Three channels of one word each, the fourth of an RGBA pixel left alone.
    ZlvErrorType result;
    // Four pixels of four 16-bit channels make 32 bytes.
    auto out = RunTransform(words16, 2, 2, MonoWords(16), DestFor(OutputRgba16), 32, NoOptions(), &result);
    EXPECT_EQ(result, ZlvErrorSuccess);
    std::vector<uint8_t> expected;
    for (size_t i = 0; i < 4; ++i) {
        for (int c = 0; c < 3; ++c) expected.insert(expected.end(), {words16[2 * i], words16[2 * i + 1]});
        // The fourth channel is two bytes wide, and both must still hold the prefill.
        expected.insert(expected.end(), {P, P});
    }
    EXPECT_EQ(out, expected);
    // Three channels have no gap between pixels, so 4 pixels take 24 bytes. The last word, 0xC0FF,
    // must again keep the bits above the 14 used.
    out = RunTransform(words14, 2, 2, MonoWords(14), DestFor(OutputBgr14), 24, NoOptions(), &result);
    EXPECT_EQ(result, ZlvErrorSuccess);
    expected.clear();
    for (size_t i = 0; i < 4; ++i)
        for (int c = 0; c < 3; ++c) expected.insert(expected.end(), {words14[2 * i], words14[2 * i + 1]});
    EXPECT_EQ(out, expected);

    // With all 16 bits used the source Alignment is not examined.
    for (uint32_t alignment : {0u, 2u}) {
        // The same values are refused at lower depths: Alignment 0 at 10 and 12 bits used,
        // Alignment 2 at 14. Endianness is still examined at 16 bits, so it stays 0 here.
        out = RunTransform(words16, 2, 2, {16, 16, 0, 255, 0, alignment, 0}, DestFor(OutputMono8), 4, NoOptions(), &result);
        EXPECT_EQ(result, ZlvErrorSuccess) << "alignment " << alignment;
        EXPECT_EQ(out, (std::vector<uint8_t>{0xFF, 0x00, 0x80, 0x12}));
    }
}

TEST(InterfaceTransform, Raw8RouteMatchesTheDirect2x2Transform)
{
    // Width and height are both even, as the 2x2 transform needs; an odd width or a height of 1 is
    // refused on this route.
    const uint32_t w = 6, h = 4, n = w * h;
    const auto src = RandomBytes(n, 90);
    // Each option set must end in mode 0, the mode used when no debayer option is seen. The sets
    // that hold mode 5 keep it outside the count, where reading it would turn the success into a
    // refusal.
    Options nullArray = These({});
    nullArray.count = 4;
    nullArray.null = true;
    Options countZero = These({DebayerOption(5)});
    countZero.count = 0;
    Options beyond = These({GammaOption(2.2f), DebayerOption(5)});
    beyond.count = 1;
    // The first member is the label for the trace, and the loop below also selects by it. Sets of
    // other kinds carry payloads of 1 to 3, valid modes in themselves, so taking one for a debayer
    // option would change the route.
    const std::pair<const char*, Options> optionSets[] = {
        {"no options", NoOptions()},
        {"null array with a count", nullArray},
        {"count 0", countZero},
        {"mode 0", These({DebayerOption(ZlvDebayerMode2x2)})},
        {"first mode 0, then 1", These({DebayerOption(0), DebayerOption(1)})},
        {"gamma and other kinds", These({GammaOption(0.5f), OtherOption(0, 3), OtherOption(77, 1), DebayerOption(0)})},
        {"other kinds only", These({OtherOption(4, 1), OtherOption(0xFFFFFFFF, 2)})},
        {"mode 5 beyond the count", beyond},
    };
    // The all-ones pattern is accepted like 0 to 3, whereas pattern 4 is refused. The direct call
    // gets the same pattern value, so the test asks only that it is passed on unchanged.
    for (uint32_t pattern : {0u, 1u, 2u, 3u, 0xFFFFFFFFu})
        for (uint32_t code = 0; code <= 8; ++code) {
            const size_t bytes = OutputBytes(code, n);
            const auto expected =
                Direct(bytes, [&](void* d) { return ZlvRaw8ImageTransform(d, src.data(), w, h, code, pattern); });
            for (const auto& [what, options] : optionSets) {
                // Options choose the route only: try them on a few codes of one pattern.
                const bool sampleCode = pattern == 2 && (code == 1 || code == 6 || code == 7);
                // The set without options runs for all 45 pairs of pattern and code, the seven
                // others for three codes of pattern 2. Renaming the "no options" label without
                // changing this line would cut its coverage to those three codes too, without a
                // failure.
                if (std::string(what) != "no options" && !sampleCode) continue;
                SCOPED_TRACE(std::string(what) + ", pattern " + std::to_string(pattern) + ", code " + std::to_string(code));
                ZlvErrorType result;
                const auto out = RunTransform(src, w, h, {8, 8, 2, pattern}, DestFor(code), bytes, options, &result);
                EXPECT_EQ(result, ZlvErrorSuccess);
                EXPECT_EQ(out, expected);
            }
        }
}

}  // namespace
