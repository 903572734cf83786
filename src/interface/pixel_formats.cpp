// Pixel-format queries.
#include "interface/pixel_formats.h"

#include <zlv/zlv.h>

#include "core/export_guard.h"

namespace zlv {
namespace {

using G = FormatGroup;
// Formats without a mosaic carry this value, so ZlvGetBayerPattern answers a known mono or colour
// code with success and this pattern, not with an error.
constexpr uint32_t kNone = ZlvBayerPatternNone;

// Expands to four entries whose pattern is the index into `table`, so each pfnc table must list
// its codes in the order of pattern values 0 to 3. There is no trailing comma; the place of use
// supplies it.
#define ZLV_BAYER_FAMILY(table, bits, layout)                                                        \
    {table[0], bits, layout, 0, G::Bayer, true}, {table[1], bits, layout, 1, G::Bayer, true},        \
        {table[2], bits, layout, 2, G::Bayer, true}, { table[3], bits, layout, 3, G::Bayer, true }

// Each row gives code, used bits, layout, pattern, group and the `primary` flag. Used bits cover
// the whole pixel, so Rgb12 has 36. A false flag keeps a row out of ZlvGetPixelFormatFromPixelInfo
// while the lookup by code still finds it. Searches stop at the first match, so a code must not
// appear twice.
constexpr KnownFormat kKnownFormats[] = {
    {pfnc::Mono8, 8, 0, kNone, G::Mono, true},
    {pfnc::Mono10, 10, 0, kNone, G::Mono, true},
    {pfnc::Mono12, 12, 0, kNone, G::Mono, true},
    {pfnc::Mono14, 14, 0, kNone, G::Mono, true},
    {pfnc::Mono16, 16, 0, kNone, G::Mono, true},
    {pfnc::Mono12Packed, 12, 1, kNone, G::Mono, true},
    {pfnc::Mono10p, 10, 11, kNone, G::Mono, true},
    {pfnc::Mono12p, 12, 11, kNone, G::Mono, true},
    ZLV_BAYER_FAMILY(pfnc::Bayer8, 8, 2),
    ZLV_BAYER_FAMILY(pfnc::Bayer10, 10, 2),
    ZLV_BAYER_FAMILY(pfnc::Bayer12, 12, 2),
    ZLV_BAYER_FAMILY(pfnc::Bayer16, 16, 2),
    ZLV_BAYER_FAMILY(pfnc::Bayer12Packed, 12, 3),
    ZLV_BAYER_FAMILY(pfnc::Bayer10p, 10, 13),
    ZLV_BAYER_FAMILY(pfnc::Bayer12p, 12, 13),
    {pfnc::Rgb8, 24, 4, kNone, G::Color, true},
    {pfnc::Bgr8, 24, 5, kNone, G::Color, true},
    {pfnc::Rgba8, 32, 6, kNone, G::Color, true},
    {pfnc::Bgra8, 32, 7, kNone, G::Color, true},
    {pfnc::Rgb10, 30, 4, kNone, G::Color, true},
    {pfnc::Bgr10, 30, 5, kNone, G::Color, true},
    {pfnc::Rgb12, 36, 4, kNone, G::Color, true},
    {pfnc::Bgr12, 36, 5, kNone, G::Color, true},
    {pfnc::Rgb14, 42, 4, kNone, G::Color14, false},
    {pfnc::Bgr14, 42, 5, kNone, G::Color14, false},
    {pfnc::Rgb16, 48, 4, kNone, G::Color, true},
    {pfnc::Bgr16, 48, 5, kNone, G::Color, true},
    {pfnc::Rgba10, 40, 6, kNone, G::Color, true},
    {pfnc::Bgra10, 40, 7, kNone, G::Color, true},
    {pfnc::Rgba12, 48, 6, kNone, G::Color, true},
    {pfnc::Bgra12, 48, 7, kNone, G::Color, true},
    {pfnc::Rgba14, 56, 6, kNone, G::Color14, false},
    {pfnc::Bgra14, 56, 7, kNone, G::Color14, false},
    {pfnc::Rgba16, 64, 6, kNone, G::Color, true},
    {pfnc::Bgra16, 64, 7, kNone, G::Color, true},
    {pfnc::Yuv411, 12, 8, kNone, G::Yuv, true},
    {pfnc::YCbCr411, 12, 8, kNone, G::Yuv, false},
    {pfnc::Yuv422, 16, 9, kNone, G::Yuv, true},
    {pfnc::YCbCr422, 16, 9, kNone, G::Yuv, false},
    {pfnc::Yuv444, 24, 10, kNone, G::Yuv, true},
    {pfnc::YCbCr444, 24, 10, kNone, G::Yuv, false},
};
#undef ZLV_BAYER_FAMILY
// Eight mono rows, seven Bayer families of four, 20 colour rows and six YUV rows make 62. Adding
// or removing a format means changing this number too.
static_assert(sizeof(kKnownFormats) / sizeof(kKnownFormats[0]) == 62, "the library knows 62 codes");

// The bit depth family (10, 12, 14 or 16) of an input for 16-bit outputs, or 0.
uint32_t DepthFamily(const KnownFormat* format)
{
    // Unknown codes, colour, YUV and 8-bit inputs give 0. Packed formats count by their used bits,
    // so Mono12Packed belongs to the 12-bit family just as Mono12 does.
    if (!format || (format->group != G::Mono && format->group != G::Bayer) || format->bitsUsed == 8) return 0;
    return format->bitsUsed;
}

// The named RGB-family codes of more than 8 bits per channel (48 or 64 storage bits).
bool IsWideColor(ZlvPixelFormatType code)
{
    const KnownFormat* format = FindKnownFormat(code);
    // Bits 16 to 23 of a format code hold the storage size of a pixel. The table's used bits would
    // mislead here, since Rgb10 uses 30 and would fall below the limit of 32. The 14-bit colour
    // codes have their own group and give false.
    return format && format->group == G::Color && ((code >> 16) & 0xFF) > 32;
}

}  // namespace

// The result points into the constant table, so it stays valid for the life of the program and is
// not the caller's to free.
const KnownFormat* FindKnownFormat(ZlvPixelFormatType code)
{
    for (const KnownFormat& format : kKnownFormats)
        if (format.code == code) return &format;
    return nullptr;
}

}  // namespace zlv

using namespace zlv;

namespace {

// Writes answer(entry) for a known code (the 14-bit colour codes only `withColor14`); -7 for a null
// output or any other code.
template <class T, class Answer>
ZlvErrorType AnswerFor(T* out, ZlvPixelFormatType format, const Answer& answer, bool withColor14 = true)
{
    // The lookup only reads the table, so it may run before `out` is tested. When the call fails,
    // `*out` is not touched.
    const KnownFormat* known = FindKnownFormat(format);
    if (!out || !known || (!withColor14 && known->group == G::Color14)) return ZlvErrorBadParameter;
    *out = answer(*known);
    return ZlvErrorSuccess;
}

}  // namespace

// The 14-bit colour codes have a layout and a size but answer neither of these two questions.
ZlvErrorType ZlvHasBayerPattern(bool* hasPattern, ZlvPixelFormatType format)
{
    return AnswerFor(hasPattern, format, [](const KnownFormat& f) { return f.group == G::Bayer; }, false);
}

// YUV counts as colour, but Bayer codes do not: Bayer8 answers false here and true in
// ZlvHasBayerPattern.
ZlvErrorType ZlvIsColor(bool* isColor, ZlvPixelFormatType format)
{
    return AnswerFor(
        isColor, format, [](const KnownFormat& f) { return f.group == G::Color || f.group == G::Yuv; }, false);
}

// Counts significant bits over all channels, so Rgb12 answers 36 while ZlvBitsPerPixel answers
// with the storage size.
ZlvErrorType ZlvBitsPerPixelUsed(uint32_t* bitsUsed, ZlvPixelFormatType format)
{
    return AnswerFor(bitsUsed, format, [](const KnownFormat& f) { return f.bitsUsed; });
}

ZlvErrorType ZlvBitsPerPixel(uint32_t* bitsPerPixel, ZlvPixelFormatType format)
{
    if (!bitsPerPixel) return ZlvErrorBadParameter;
    // The size is read from the code itself and not from the table: 0x01100003 gives 0x10, which
    // is 16. A code the table does not know therefore succeeds as well if its size is among those
    // listed below.
    const uint32_t bits = (format >> 16) & 0xFF;
    switch (bits) {
    case 8: case 10: case 12: case 14: case 16: case 24: case 32: case 48: case 64:
        *bitsPerPixel = bits;
        return ZlvErrorSuccess;
    default:
        return ZlvErrorBadParameter;
    }
}

ZlvErrorType ZlvGetBayerPattern(ZlvBayerPattern* pattern, ZlvPixelFormatType format)
{
    return AnswerFor(pattern, format, [](const KnownFormat& f) { return f.pattern; });
}

ZlvErrorType ZlvGetPixelLayout(ZlvPixelLayout* layout, ZlvPixelFormatType format)
{
    return AnswerFor(layout, format, [](const KnownFormat& f) { return f.layout; });
}

// An unknown code is not an error here, unlike in the queries built on AnswerFor; it answers
// ZlvColorSpaceNone.
ZlvErrorType ZlvGetColorSpace(unsigned int* colorSpace, unsigned int format)
{
    if (!colorSpace) return ZlvErrorBadParameter;
    const KnownFormat* known = FindKnownFormat(format);
    *colorSpace = known && known->group == G::Yuv ? ZlvColorSpaceBt601 : ZlvColorSpaceNone;
    return ZlvErrorSuccess;
}

// The layout picks a column and the depth a row of kOutputs. A `bitDepth` of 16 means a 16-bit
// container, and the input's own depth decides the row: Mono12 with an RGB layout gives Rgb12, not
// Rgb16.
ZlvErrorType ZlvGetCompatiblePixelFormat(ZlvPixelFormatType* outputFormat, ZlvPixelFormatType inputFormat,
                                         ZlvPixelLayout layout, uint32_t bitDepth)
{
    if (!outputFormat) return ZlvErrorBadParameter;
    const KnownFormat* known = FindKnownFormat(inputFormat);
    if (layout == ZlvPixelLayoutYuv422) {
        // Besides Mono8, the four 8-bit Bayer codes qualify. `bitDepth` is not read for this
        // layout.
        const bool eightBitMono = inputFormat == pfnc::Mono8 || (known && known->group == G::Bayer && known->bitsUsed == 8);
        if (!eightBitMono) return ZlvErrorNotImplemented;
        *outputFormat = pfnc::Yuv422;
        return ZlvErrorSuccess;
    }
    // Rows: 8, 10, 12, 14 and 16 bits per channel; columns: layouts 0, 4, 5, 6 and 7.
    static constexpr ZlvPixelFormatType kOutputs[5][5] = {
        {pfnc::Mono8, pfnc::Rgb8, pfnc::Bgr8, pfnc::Rgba8, pfnc::Bgra8},
        {pfnc::Mono10, pfnc::Rgb10, pfnc::Bgr10, pfnc::Rgba10, pfnc::Bgra10},
        {pfnc::Mono12, pfnc::Rgb12, pfnc::Bgr12, pfnc::Rgba12, pfnc::Bgra12},
        {pfnc::Mono14, pfnc::Rgb14, pfnc::Bgr14, pfnc::Rgba14, pfnc::Bgra14},
        {pfnc::Mono16, pfnc::Rgb16, pfnc::Bgr16, pfnc::Rgba16, pfnc::Bgra16},
    };
    // The default case returns, so the -1 never reaches the table lookup.
    int column = -1;
    switch (layout) {
    case ZlvPixelLayoutMono: column = 0; break;
    case ZlvPixelLayoutRgb: column = 1; break;
    case ZlvPixelLayoutBgr: column = 2; break;
    case ZlvPixelLayoutRgba: column = 3; break;
    case ZlvPixelLayoutBgra: column = 4; break;
    default: return ZlvErrorNotImplemented;
    }
    uint32_t row = 0;
    if (bitDepth == 8) {
        // Row 0 is kept for 8-bit output. Only the wide colour codes are refused, so 10- to 16-bit
        // mono and Bayer inputs may ask for 8-bit output too.
        if (IsWideColor(inputFormat)) return ZlvErrorNotImplemented;
    } else if (bitDepth == 16) {
        const uint32_t depth = DepthFamily(known);
        if (depth == 0) return ZlvErrorNotImplemented;
        // Maps 10, 12, 14 and 16 to rows 1 to 4; 12 gives (12 - 8) / 2 = 2. The zero has to be
        // refused first, because the unsigned subtraction would wrap.
        row = (depth - 8) / 2;
    } else {
        return ZlvErrorNotImplemented;
    }
    *outputFormat = kOutputs[row][column];
    return ZlvErrorSuccess;
}

// The table has no field for byte order or alignment, so descriptions with Endianness 1 or
// Alignment 0 are refused before the search. `*format` is written on success alone.
ZlvErrorType ZlvGetPixelFormatFromPixelInfo(const ZlvPixelInfo* info, ZlvPixelFormatType* format)
{
    if (!info || !format || info->Alignment == 0 || info->Endianness == 1 || info->PixelLayout > 13)
        return ZlvErrorBadParameter;
    const uint32_t layout = info->PixelLayout;
    if (layout == ZlvPixelLayoutMono && info->BitsPerPixel == 8) {
        *format = pfnc::Mono8;  // BitsUsed is not read
        return ZlvErrorSuccess;
    }
    // Mono words match their storage size too, Bayer layouts their pattern; YUV layouts read nothing more.
    const bool bayer = layout == ZlvPixelLayoutRaw || layout == ZlvPixelLayoutRawPacked || layout == ZlvPixelLayoutRawP;
    // Relies on the three YUV layouts having consecutive values, 8 to 10 in the table.
    const bool yuv = layout >= ZlvPixelLayoutYuv411 && layout <= ZlvPixelLayoutYuv444;
    for (const KnownFormat& known : kKnownFormats) {
        // Yuv422 and YCbCr422 share layout 9, and the flag makes Yuv422 the answer. The 14-bit
        // colour rows are skipped as well, so an RGB description with 42 used bits finds nothing.
        if (!known.primary || known.layout != layout) continue;
        if (!yuv && known.bitsUsed != info->BitsUsed) continue;
        // A mono description with 10 used bits matches Mono10 only when BitsPerPixel is 16. For
        // Bayer and colour layouts BitsPerPixel is not compared.
        if (layout == ZlvPixelLayoutMono && ((known.code >> 16) & 0xFF) != info->BitsPerPixel) continue;
        if (bayer && known.pattern != info->BayerPattern) continue;
        *format = known.code;
        return ZlvErrorSuccess;
    }
    return ZlvErrorBadParameter;  // 12 belongs to no format
}
