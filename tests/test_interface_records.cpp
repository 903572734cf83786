// Image-record setters and the format-name parser: which fields each writes (and which it leaves,
// Data and the padding after Size included), what a failure part-way leaves behind, and how names match.
#include <gtest/gtest.h>

#include <zlv/zlv.h>

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/guarded_buffer.h"
#include "support/known_pixel_formats.h"

namespace {

using zlvtest::FormatGroup;
using zlvtest::KnownPixelFormat;
using zlvtest::KnownPixelFormats;

// An untouched 32-bit field reads 0xCDCDCDCD, which no expected record uses as a real value, so
// fields that were written and fields that were left stand apart.
constexpr uint8_t kFill = 0xCD;
// The address is never dereferenced here. It only has to come back unchanged, which shows that a
// setter neither clears nor replaces Data.
void* const kDataMarker = reinterpret_cast<void*>(static_cast<uintptr_t>(0x1122334455667788ull));

std::string Hex(uint32_t v)
{
    char text[16];
    snprintf(text, sizeof text, "0x%08X", v);
    return text;
}

// A record whose every byte is known: fill bytes, Size 56 and a marker in Data.
ZlvImageRecord Prefilled(uint32_t size = sizeof(ZlvImageRecord))
{
    ZlvImageRecord record;
    // The fill goes over the whole object first, so the four padding bytes after Size are set too.
    // Assigning members one by one would leave them undefined.
    std::memset(&record, kFill, sizeof record);
    // Tests that expect ZlvErrorStructSize pass another size here. The object itself keeps its
    // full length, whatever Size claims.
    record.Size = size;
    record.Data = kDataMarker;
    return record;
}

// Stride, Alignment and Endianness are absent because Filled derives them: the width, 1 and 0.
struct Fields {
    uint32_t width, height, bitsPerPixel, bitsUsed, layout, pattern, colorSpace;
};

// `base` with every field a successful setter writes.
ZlvImageRecord Filled(ZlvImageRecord base, const Fields& f)
{
    // Size and Data are not assigned, so they keep the values of base and the comparison proves
    // that the setter left them alone.
    base.ImageInfo.Width = f.width;
    base.ImageInfo.Height = f.height;
    // Stride is expected to be the width as a plain number, not a byte count: a 24-bit format at
    // width 640 still gives 640.
    base.ImageInfo.Stride = f.width;
    base.ImageInfo.PixelInfo.BitsPerPixel = f.bitsPerPixel;
    base.ImageInfo.PixelInfo.BitsUsed = f.bitsUsed;
    base.ImageInfo.PixelInfo.Alignment = 1;
    base.ImageInfo.PixelInfo.Endianness = 0;
    base.ImageInfo.PixelInfo.PixelLayout = f.layout;
    base.ImageInfo.PixelInfo.BayerPattern = f.pattern;
    base.ImageInfo.ColorSpace = f.colorSpace;
    return base;
}

ZlvImageRecord FilledFromFormat(ZlvImageRecord base, const KnownPixelFormat& f, uint32_t width, uint32_t height)
{
    // The colour space follows from the group, by the same rule the colour-space query obeys: 2
    // for YUV and 0 for the rest.
    return Filled(base, {width, height, f.bitsPerPixel, f.bitsUsed, f.layout, f.pattern,
                         f.group == FormatGroup::Yuv ? 2u : 0u});
}

// The record of each simple output format, indexed by its value.
const Fields kSimpleFormats[17] = {
    {0, 0, 8, 8, 0, 255, 2},   {0, 0, 24, 24, 5, 255, 0}, {0, 0, 32, 32, 7, 255, 0},
    {0, 0, 24, 24, 4, 255, 0}, {0, 0, 32, 32, 6, 255, 0}, {0, 0, 8, 8, 0, 255, 1},
    {0, 0, 16, 16, 9, 255, 2}, {0, 0, 16, 16, 0, 255, 2}, {0, 0, 16, 16, 0, 255, 1},
    {0, 0, 48, 48, 5, 255, 0}, {0, 0, 48, 48, 4, 255, 0}, {0, 0, 16, 10, 0, 255, 2},
    {0, 0, 16, 10, 0, 255, 1}, {0, 0, 16, 12, 0, 255, 2}, {0, 0, 16, 12, 0, 255, 1},
    {0, 0, 16, 14, 0, 255, 2}, {0, 0, 16, 14, 0, 255, 1},
};

// format must be at most 16, since it indexes the table directly.
ZlvImageRecord FilledFromSimple(ZlvImageRecord base, uint32_t format, uint32_t width, uint32_t height)
{
    // The row is copied because its width and height are placeholders that the next two lines
    // replace. Format 9 at 33 by 17, for example, becomes a 48-bit record with layout 5, pattern
    // 255 and colour space 0.
    Fields f = kSimpleFormats[format];
    f.width = width;
    f.height = height;
    return Filled(base, f);
}

// Byte-for-byte comparison, reported by field so that a stray write is named.
void ExpectSameRecord(const ZlvImageRecord& actual, const ZlvImageRecord& expected)
{
    // Each field ends where the next one begins, so the entry at 56 supplies the end of
    // ColorSpace, and its null name stops the loop. The offsets must follow the layout of
    // ZlvImageRecord: a new or moved field has to be entered here as well.
    static const struct { size_t offset; const char* name; } fields[] = {
        {0, "Size"}, {4, "padding"}, {8, "Data"}, {16, "Width"}, {20, "Height"}, {24, "Stride"},
        {28, "BitsPerPixel"}, {32, "BitsUsed"}, {36, "Alignment"}, {40, "Endianness"},
        {44, "PixelLayout"}, {48, "BayerPattern"}, {52, "ColorSpace"}, {56, nullptr},
    };
    const auto* a = reinterpret_cast<const uint8_t*>(&actual);
    // Viewing the records as bytes is what makes the padding visible, since it has no member name.
    const auto* e = reinterpret_cast<const uint8_t*>(&expected);
    for (size_t i = 0; fields[i].name; ++i) {
        const size_t begin = fields[i].offset, end = fields[i + 1].offset;
        if (begin == 4) {
            // Copies of a record need not keep its padding, so the padding is checked against the fill
            // that every record under test starts with.
            for (size_t j = begin; j < end; ++j) EXPECT_EQ(a[j], kFill) << "padding byte " << j;
            continue;
        }
        // EXPECT rather than ASSERT lets the loop go on, so one run names all the fields that
        // differ.
        EXPECT_EQ(std::memcmp(a + begin, e + begin, end - begin), 0) << "field " << fields[i].name;
    }
}

// Names are matched without regard to case; these spellings must all be found.
std::vector<std::string> Spellings(const std::string& name)
{
    // All three start as copies to have the right length. The loop then overwrites them character
    // by character.
    std::string lower = name, upper = name, mixed = name;
    for (size_t i = 0; i < name.size(); ++i) {
        // The cast to unsigned char is required, as tolower and toupper are undefined for negative
        // char values.
        lower[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(name[i])));
        upper[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[i])));
        // Even positions are upper case and odd ones lower: "MONO8" becomes "MoNo8".
        mixed[i] = i % 2 ? lower[i] : upper[i];
    }
    return {name, lower, upper, mixed};
}

TEST(InterfaceRecords, FromPixelFormatFillsEveryKnownCode)
{
    for (const auto& f : KnownPixelFormats()) {
        SCOPED_TRACE(std::string(f.name ? f.name : "14-bit colour") + " " + Hex(f.code));
        ZlvImageRecord record = Prefilled();
        const ZlvImageRecord before = record;
        // The 14-bit colour codes are expected to succeed too, although they have no name and
        // cannot be found from a pixel description.
        EXPECT_EQ(ZlvSetImageInfoFromPixelFormat(f.code, 640, 480, &record), ZlvErrorSuccess);
        ExpectSameRecord(record, FilledFromFormat(before, f, 640, 480));
    }
}

TEST(InterfaceRecords, FromPixelFormatFailures)
{
    // Refused before anything is written.
    EXPECT_EQ(ZlvSetImageInfoFromPixelFormat(0x01080001, 4, 4, nullptr), ZlvErrorBadParameter);
    // Size must be exactly 56. Larger values are refused just like smaller ones, so a longer
    // record is not accepted as compatible.
    for (uint32_t size : {0u, 48u, 55u, 57u, 64u}) {
        ZlvImageRecord record = Prefilled(size);
        const ZlvImageRecord before = record;
        EXPECT_EQ(ZlvSetImageInfoFromPixelFormat(0x01080001, 4, 4, &record), ZlvErrorStructSize) << size;
        ExpectSameRecord(record, before);
    }

    // Unknown storage size: the sizes are written, nothing else.
    {
        // The size byte of 0x01090001 is 9, which is not an accepted storage size. Expected starts
        // as a copy of the record and gets only the three values written before the failure.
        ZlvImageRecord record = Prefilled();
        ZlvImageRecord expected = record;
        EXPECT_EQ(ZlvSetImageInfoFromPixelFormat(0x01090001, 7, 3, &record), ZlvErrorBadParameter);
        expected.ImageInfo.Width = 7;
        expected.ImageInfo.Height = 3;
        expected.ImageInfo.Stride = 7;
        ExpectSameRecord(record, expected);
    }
    // Known storage size of an unknown code: BitsPerPixel is written as well.
    {
        // The size byte of 0x01100099 is 0x10, so 16 bits per pixel are found and stored. The next
        // step fails on the unknown code, and the fields after BitsPerPixel keep the fill.
        ZlvImageRecord record = Prefilled();
        ZlvImageRecord expected = record;
        EXPECT_EQ(ZlvSetImageInfoFromPixelFormat(0x01100099, 9, 5, &record), ZlvErrorBadParameter);
        expected.ImageInfo.Width = 9;
        expected.ImageInfo.Height = 5;
        expected.ImageInfo.Stride = 9;
        expected.ImageInfo.PixelInfo.BitsPerPixel = 16;
        ExpectSameRecord(record, expected);
    }
}

TEST(InterfaceRecords, OutputFillsEverySimpleFormat)
{
    // The values 0 to 16 are all the simple formats, one for each row of kSimpleFormats.
    for (uint32_t format = 0; format <= 16; ++format) {
        SCOPED_TRACE("simple format " + std::to_string(format));
        ZlvImageRecord record = Prefilled();
        const ZlvImageRecord before = record;
        EXPECT_EQ(ZlvSetImageInfoOutput(format, 33, 17, &record), ZlvErrorSuccess);
        ExpectSameRecord(record, FilledFromSimple(before, format, 33, 17));
    }
}

TEST(InterfaceRecords, OutputFailures)
{
    EXPECT_EQ(ZlvSetImageInfoOutput(0, 4, 4, nullptr), ZlvErrorBadParameter);
    {
        // The Size check comes before the first write, so even the width and height stay as they
        // were.
        ZlvImageRecord record = Prefilled(48);
        const ZlvImageRecord before = record;
        EXPECT_EQ(ZlvSetImageInfoOutput(0, 4, 4, &record), ZlvErrorStructSize);
        ExpectSameRecord(record, before);
    }
    // A format above 16 leaves the sizes written.
    for (uint32_t format : {17u, 31u, 0xFFFFFFFFu}) {
        // Width, height and stride go in before the format is examined. 17 is the first value past
        // the end, and the largest 32-bit value guards against a signed comparison.
        ZlvImageRecord record = Prefilled();
        ZlvImageRecord expected = record;
        EXPECT_EQ(ZlvSetImageInfoOutput(format, 12, 34, &record), ZlvErrorBadParameter) << format;
        expected.ImageInfo.Width = 12;
        expected.ImageInfo.Height = 34;
        expected.ImageInfo.Stride = 12;
        ExpectSameRecord(record, expected);
    }
}

TEST(InterfaceRecords, FromInputParameters)
{
    const auto& formats = KnownPixelFormats();
    // Returns a reference into the table, so nothing is copied. A code missing from it throws,
    // which makes a mistyped row in the cases below fail loudly.
    auto format = [&](uint32_t code) -> const KnownPixelFormat& {
        for (const auto& f : formats)
            if (f.code == code) return f;
        throw std::logic_error("code not in the table");
    };
    struct Case { uint32_t input, layout, depth, output; };
    const Case cases[] = {
        {0x01100005, 5, 16, 0x0230001B},  // Mono12 to Bgr12
        {0x01080009, 9, 8, 0x0210001F},   // BayerRG8 to Yuv422, colour space 2
        {0x01100025, 4, 16, 0x0230005E},  // Mono14 to the 14-bit RGB code
        {0x12345678, 0, 8, 0x01080001},   // unknown input to Mono8
        {0x0110002F, 6, 16, 0x02400064},  // BayerRG16 to Rgba16
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Hex(c.input) + " layout " + std::to_string(c.layout));
        ZlvImageRecord record = Prefilled();
        const ZlvImageRecord before = record;
        // The setter first picks an output format by the compatible-format rule and then describes
        // that one. The expected record is therefore built from the output code's row, with the
        // input visible only through the choice.
        EXPECT_EQ(ZlvSetImageInfoFromInputParameters(c.input, 20, 10, c.layout, c.depth, &record), ZlvErrorSuccess);
        ExpectSameRecord(record, FilledFromFormat(before, format(c.output), 20, 10));
    }

    // No output format: refused before the record is looked at.
    EXPECT_EQ(ZlvSetImageInfoFromInputParameters(0x02300018, 4, 4, 0, 8, nullptr), ZlvErrorNotImplemented);
    // This conversion does exist, so the null record is now what causes the refusal. With the call
    // above, it shows that the format is settled before the pointer is checked.
    EXPECT_EQ(ZlvSetImageInfoFromInputParameters(0x01080001, 4, 4, 0, 8, nullptr), ZlvErrorBadParameter);
    // A good and a bad Size give the same error, which shows that Size has not been looked at when
    // the conversion is refused.
    for (uint32_t size : {56u, 48u}) {
        ZlvImageRecord record = Prefilled(size);
        const ZlvImageRecord before = record;
        EXPECT_EQ(ZlvSetImageInfoFromInputParameters(0x01100007, 4, 4, 9, 16, &record), ZlvErrorNotImplemented);
        ExpectSameRecord(record, before);
    }
    // Here the conversion is possible, so the wrong Size is finally reported, still with nothing
    // written.
    ZlvImageRecord record = Prefilled(48);
    const ZlvImageRecord before = record;
    EXPECT_EQ(ZlvSetImageInfoFromInputParameters(0x01080001, 4, 4, 0, 8, &record), ZlvErrorStructSize);
    ExpectSameRecord(record, before);
}

TEST(InterfaceRecords, FromInputImage)
{
    // The input record's Size is not examined, and the input is only read.
    ZlvImageRecord input = Prefilled(0);
    // The description inverts to BayerRG8, and that code then goes through the compatible-format
    // rule.
    input.ImageInfo = ZlvImageInfo{640, 480, 640, ZlvPixelInfo{8, 8, 1, 0, 2, 0}, 0};  // BayerRG8
    const ZlvImageRecord inputBefore = input;

    ZlvImageRecord record = Prefilled();
    const ZlvImageRecord before = record;
    EXPECT_EQ(ZlvSetImageInfoFromInputImage(&input, 5, 8, &record), ZlvErrorSuccess);
    // BayerRG8 with layout 5 at depth 8 gives Bgr8: 24 bits, layout 5 and no Bayer pattern, which
    // is written as 255.
    ExpectSameRecord(record, Filled(before, {640, 480, 24, 24, 5, 255, 0}));
    ExpectSameRecord(input, inputBefore);

    // 16-bit depth from a 12-bit Bayer input, with the input's own width and height.
    input.ImageInfo = ZlvImageInfo{6, 2, 999, ZlvPixelInfo{16, 12, 1, 0, 2, 3}, 0};
    // The record is refilled so that nothing from the first conversion can pass for a result of
    // the second.
    record = Prefilled();
    EXPECT_EQ(ZlvSetImageInfoFromInputImage(&input, 6, 16, &record), ZlvErrorSuccess);
    // The input's stride of 999 must not carry over: the output's stride is its width, 6. Twelve
    // used bits in each of four channels make 48 used bits in a 64-bit pixel.
    ExpectSameRecord(record, Filled(before, {6, 2, 64, 48, 6, 255, 0}));

    EXPECT_EQ(ZlvSetImageInfoFromInputImage(nullptr, 5, 8, &record), ZlvErrorBadParameter);

    // The rows fix the order of the checks: the input's description, then the output format, then
    // the record's Size. Two rows combine an earlier fault with Size 48 and expect the earlier
    // error, so swapping checks would change the results.
    struct Failure { const char* what; ZlvPixelInfo info; uint32_t layout, depth, size; int32_t result; };
    const Failure failures[] = {
        {"no format in the input", {8, 8, 1, 0, 12, 255}, 5, 8, 56, ZlvErrorBadParameter},
        {"no format, before the record's Size", {8, 8, 1, 0, 12, 255}, 5, 8, 48, ZlvErrorBadParameter},
        {"input Alignment 0", {16, 16, 0, 0, 0, 255}, 0, 16, 56, ZlvErrorBadParameter},
        {"no output format", {16, 16, 1, 0, 0, 255}, 9, 8, 56, ZlvErrorNotImplemented},
        {"no output format, before the record's Size", {16, 16, 1, 0, 0, 255}, 9, 8, 48, ZlvErrorNotImplemented},
        {"record Size", {8, 8, 1, 0, 0, 255}, 0, 8, 48, ZlvErrorStructSize},
    };
    for (const Failure& f : failures) {
        SCOPED_TRACE(f.what);
        // Only the pixel description is replaced. Width, height and stride stay from the
        // conversion above and play no part in these refusals.
        input.ImageInfo.PixelInfo = f.info;
        record = Prefilled(f.size);
        const ZlvImageRecord untouched = record;
        EXPECT_EQ(ZlvSetImageInfoFromInputImage(&input, f.layout, f.depth, &record), f.result);
        // Each of these failures happens before the first write, unlike a failure inside the
        // setter that takes a code directly.
        ExpectSameRecord(record, untouched);
    }
    // A convertible input, so that the null record is the sole cause of the refusal.
    input.ImageInfo.PixelInfo = ZlvPixelInfo{8, 8, 1, 0, 0, 255};
    EXPECT_EQ(ZlvSetImageInfoFromInputImage(&input, 0, 8, nullptr), ZlvErrorBadParameter);
}

// --- Format names -------------------------------------------------------------------------------

ZlvErrorType FromString(const std::string& name, uint32_t length, ZlvImageRecord* record)
{
    // The fixed size, 31 by 7, is what callers of this helper must expect in the resulting record.
    return ZlvSetImageInfoFromString(name.c_str(), length, 31, 7, record);
}

// Several names may lead to one format: BGR8 and BGR24 both mean 1, and plain MONO16 means the
// same as MONO16_REC601.
struct SimpleName { const char* name; uint32_t format; };
const SimpleName kSimpleNames[] = {
    {"BGR8", 1}, {"BGR24", 1}, {"BGR48", 9}, {"BGRA32", 2}, {"MONO16", 7}, {"MONO10_REC601", 11},
    {"MONO10_REC709", 12}, {"MONO12_REC601", 13}, {"MONO12_REC709", 14}, {"MONO14_REC601", 15},
    {"MONO14_REC709", 16}, {"MONO16_REC601", 7}, {"MONO16_REC709", 8}, {"MONO8", 0}, {"MONO8_REC601", 0},
    {"MONO8_REC709", 5}, {"RGB8", 3}, {"RGB24", 3}, {"RGB48", 10}, {"RGBA32", 4}, {"UYVY", 6},
    {"YUV422", 6}, {"YCBCR422", 6},
};

TEST(InterfaceRecords, EverySimpleNameInAnyCase)
{
    for (const SimpleName& s : kSimpleNames)
        for (const std::string& spelling : Spellings(s.name)) {
            SCOPED_TRACE(spelling);
            ZlvImageRecord record = Prefilled();
            const ZlvImageRecord before = record;
            // The spelling's own length is passed here. How other lengths behave is left to the
            // prefix tests below.
            EXPECT_EQ(FromString(spelling, static_cast<uint32_t>(spelling.size()), &record), ZlvErrorSuccess);
            ExpectSameRecord(record, FilledFromSimple(before, s.format, 31, 7));
        }
}

TEST(InterfaceRecords, EveryPixelFormatNameInAnyCase)
{
    // The pairs keep pointers to table rows, so KnownPixelFormats() must return a reference to one
    // lasting container, not a fresh copy.
    std::vector<std::pair<std::string, const KnownPixelFormat*>> names;
    for (const auto& f : KnownPixelFormats())
        if (f.name) names.emplace_back(std::string("PixelFormat") + f.name, &f);
    // PixelFormatArgb8 is a second name for code 0x02200016, so it is added by hand beside the
    // name the table gives.
    for (const auto& f : KnownPixelFormats())
        if (f.code == 0x02200016) names.emplace_back("PixelFormatArgb8", &f);
    // 58 named rows and the one alias. A row that gains or loses its name shows up here instead of
    // silently changing what the loop covers.
    ASSERT_EQ(names.size(), 59u);

    for (const auto& [name, format] : names)
        for (const std::string& spelling : Spellings(name)) {
            SCOPED_TRACE(spelling);
            ZlvImageRecord record = Prefilled();
            const ZlvImageRecord before = record;
            EXPECT_EQ(FromString(spelling, static_cast<uint32_t>(spelling.size()), &record), ZlvErrorSuccess);
            ExpectSameRecord(record, FilledFromFormat(before, *format, 31, 7));
        }
}

// Result of a name lookup: a simple format, a pixel-format code, or a refusal.
struct Lookup {
    // value is a simple format number for Simple and a pixel-format code for Pixel. For Refused it
    // is not read, and the rows put 0 there.
    enum Kind { Simple, Pixel, Refused } kind;
    uint32_t value;
};

// The width and height must be the ones passed to the call under test, as the two success cases
// build the expected record from them.
void ExpectLookup(ZlvErrorType result, const ZlvImageRecord& record, const ZlvImageRecord& before,
                  const Lookup& expected, uint32_t width, uint32_t height)
{
    switch (expected.kind) {
    case Lookup::Simple:
        EXPECT_EQ(result, ZlvErrorSuccess);
        ExpectSameRecord(record, FilledFromSimple(before, expected.value, width, height));
        break;
    case Lookup::Pixel:
        EXPECT_EQ(result, ZlvErrorSuccess);
        // The lookup result is dereferenced without a check, so rows marked Pixel must use a code
        // from the known table.
        ExpectSameRecord(record, FilledFromFormat(before, *zlvtest::FindKnownPixelFormat(expected.value), width, height));
        break;
    case Lookup::Refused:
        EXPECT_EQ(result, ZlvErrorBadParameter);
        // An unknown name leaves the whole record alone, sizes included, whereas an unknown code
        // or simple format leaves the sizes written.
        ExpectSameRecord(record, before);
        break;
    }
}

TEST(InterfaceRecords, NamePrefixAndWholeNameRules)
{
    // length decides one thing: whether a leading "Zlv", in any case, is dropped.
    // "ZLVPixelFormatBayerRG8" is found with length 4, but with length 3 the prefix stays and no
    // such name exists. It does not shorten the name, so "MONO8" with length 2 still matches in
    // full.
    struct Case { const char* name; uint32_t length; Lookup expected; };
    const Case cases[] = {
        {"mono8", 0, {Lookup::Simple, 0}},                       // length only governs the prefix
        {"mono8", 99, {Lookup::Simple, 0}},
        {"MONO8", 2, {Lookup::Simple, 0}},
        {"PixelFormatMono8", 5, {Lookup::Pixel, 0x01080001}},
        {"ZLVPixelFormatBayerRG8", 22, {Lookup::Pixel, 0x01080009}},
        {"ZLVPixelFormatBayerRG8", 4, {Lookup::Pixel, 0x01080009}},
        {"ZLVPixelFormatBayerRG8", 3, {Lookup::Refused, 0}},     // prefix kept with length 3
        {"ZlvMONO8", 0, {Lookup::Refused, 0}},
        {"zlvRGB24", 8, {Lookup::Simple, 3}},
        {"zLvmono16_rec709", 16, {Lookup::Simple, 8}},
        {"ZlvZlvMONO8", 11, {Lookup::Refused, 0}},               // one prefix only
        {"ZlMONO8", 7, {Lookup::Refused, 0}},
        {"ZvlMONO8", 8, {Lookup::Refused, 0}},
        {"MONO", 4, {Lookup::Refused, 0}},
        {"MONO8X", 6, {Lookup::Refused, 0}},
        {"MONO8 ", 6, {Lookup::Refused, 0}},
        {"PixelFormatMono8 ", 17, {Lookup::Refused, 0}},
        {" PixelFormatMono8", 17, {Lookup::Refused, 0}},
        {"PixelFormat", 11, {Lookup::Refused, 0}},
        {"PixelFormatMono1", 16, {Lookup::Refused, 0}},
        {"Mono8", 5, {Lookup::Simple, 0}},                       // the simple map is searched first
        {"", 0, {Lookup::Refused, 0}},
        {"Zlv", 99, {Lookup::Refused, 0}},
        {"PixelFormatRgb14", 16, {Lookup::Refused, 0}},          // the 14-bit colour codes have no name
    };
    for (const Case& c : cases) {
        // The quotes make leading and trailing spaces visible in the failure text.
        SCOPED_TRACE(std::string("\"") + c.name + "\" length " + std::to_string(c.length));
        ZlvImageRecord record = Prefilled();
        const ZlvImageRecord before = record;
        // record is passed by reference, so ExpectLookup sees what the call wrote even though both
        // are arguments of the same expression.
        ExpectLookup(FromString(c.name, c.length, &record), record, before, c.expected, 31, 7);
    }
}

TEST(InterfaceRecords, NameFailures)
{
    ZlvImageRecord record = Prefilled();
    // The name is valid here, so the null record is what gets refused.
    EXPECT_EQ(ZlvSetImageInfoFromString(nullptr, 5, 4, 4, &record), ZlvErrorBadParameter);
    EXPECT_EQ(ZlvSetImageInfoFromString("MONO8", 5, 4, 4, nullptr), ZlvErrorBadParameter);
    // Even a name that does not exist gives the Size error, so Size is checked before the lookup.
    // The list covers a simple name, a pixel-format name and an unknown one.
    for (const char* name : {"MONO8", "PixelFormatMono8", "NoSuchName"}) {
        record = Prefilled(48);
        const ZlvImageRecord before = record;
        EXPECT_EQ(ZlvSetImageInfoFromString(name, 99, 4, 4, &record), ZlvErrorStructSize) << name;
        ExpectSameRecord(record, before);
    }
}

// A name whose terminator is the last readable byte: neither the prefix test nor the lookup may look
// further, whatever the length says.
TEST(InterfaceRecords, NameIsNotReadPastItsTerminator)
{
    // Short names with large lengths are the point of these rows: "Zl" with length 99 may not be
    // compared with the prefix beyond its terminator, and "Zlv" leaves an empty name once the
    // prefix is gone, which matches nothing.
    struct Case { const char* name; uint32_t length; Lookup expected; };
    const Case cases[] = {
        {"", 99, {Lookup::Refused, 0}},
        {"", 0xFFFFFFFF, {Lookup::Refused, 0}},
        {"Z", 99, {Lookup::Refused, 0}},
        {"Zl", 99, {Lookup::Refused, 0}},
        {"zL", 4, {Lookup::Refused, 0}},
        {"X", 99, {Lookup::Refused, 0}},
        {"Zlv", 4, {Lookup::Refused, 0}},
        {"Zlv", 99, {Lookup::Refused, 0}},
        {"ZlvMONO8", 99, {Lookup::Simple, 0}},
        {"ZlvMONO8", 3, {Lookup::Refused, 0}},
        {"MONO8", 99, {Lookup::Simple, 0}},
        {"ZLVPixelFormatBayerBG12Packed", 0xFFFFFFFF, {Lookup::Pixel, 0x010C002D}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.name + "\" length " + std::to_string(c.length));
        // The terminator is counted in, so the empty name still takes one byte.
        const size_t size = std::strlen(c.name) + 1;
        // The buffer is exactly as long as the text and its terminator. Any slack would let a read
        // past the end go unnoticed, and a string literal offers no such boundary.
        zlvtest::GuardedBuffer text(size);
        std::memcpy(text.data(), c.name, size);
        ZlvImageRecord record = Prefilled();
        const ZlvImageRecord before = record;
        // The library is called directly because the text lives in the buffer, and with size 2 by
        // 2, which the check below must repeat.
        const ZlvErrorType result =
            ZlvSetImageInfoFromString(reinterpret_cast<const char*>(text.data()), c.length, 2, 2, &record);
        ExpectLookup(result, record, before, c.expected, 2, 2);
    }
}

}  // namespace
