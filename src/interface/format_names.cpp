// Format-name parsing: simple output-format names and GenICam pixel-format names.
#include <zlv/zlv.h>

#include <cstring>
#include <map>
#include <string>

#include "core/export_guard.h"
#include "interface/pixel_formats.h"
#include "interface/records.h"

namespace zlv {
namespace {

struct case_insensitive_char_traits : std::char_traits<char> {
    // ASCII only, whatever the caller's locale: the names are ASCII.
    static char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
    static bool eq(char a, char b) { return Upper(a) == Upper(b); }
    static bool lt(char a, char b)
    {
        return static_cast<unsigned char>(Upper(a)) < static_cast<unsigned char>(Upper(b));
    }
    static int compare(const char* a, const char* b, size_t n)
    {
        for (size_t i = 0; i < n; ++i) {
            if (lt(a[i], b[i])) return -1;
            if (lt(b[i], a[i])) return 1;
        }
        return 0;
    }
};

using FormatName = std::basic_string<char, case_insensitive_char_traits>;

struct FormatNameMaps {
    std::map<FormatName, ZlvSimpleImageFormat> simple;
    std::map<FormatName, ZlvPixelFormatType> pixel;

    void AddSimpleFormatName(const char* name, ZlvSimpleImageFormat value) { simple.emplace(name, value); }
    void AddPixelFormatName(const char* name, ZlvPixelFormatType value) { pixel.emplace(name, value); }

    FormatNameMaps() { BuildFormatNameMaps(); }

    void BuildFormatNameMaps()
    {
        simple.clear();
        pixel.clear();
        static constexpr std::pair<const char*, ZlvSimpleImageFormat> kSimple[] = {
            {"BGR8", 1},           {"BGR24", 1},          {"BGR48", 9},          {"BGRA32", 2},
            {"MONO16", 7},         {"MONO10_REC601", 11}, {"MONO10_REC709", 12}, {"MONO12_REC601", 13},
            {"MONO12_REC709", 14}, {"MONO14_REC601", 15}, {"MONO14_REC709", 16}, {"MONO16_REC601", 7},
            {"MONO16_REC709", 8},  {"MONO8", 0},          {"MONO8_REC601", 0},   {"MONO8_REC709", 5},
            {"RGB8", 3},           {"RGB24", 3},          {"RGB48", 10},         {"RGBA32", 4},
            {"UYVY", 6},           {"YUV422", 6},         {"YCBCR422", 6},
        };
        for (const auto& [name, value] : kSimple) AddSimpleFormatName(name, value);

        using namespace pfnc;
        const std::pair<const char*, ZlvPixelFormatType> kPixel[] = {
            {"PixelFormatMono8", Mono8}, {"PixelFormatMono10", Mono10}, {"PixelFormatMono12", Mono12},
            {"PixelFormatMono12Packed", Mono12Packed}, {"PixelFormatMono10p", Mono10p},
            {"PixelFormatMono12p", Mono12p}, {"PixelFormatMono14", Mono14}, {"PixelFormatMono16", Mono16},
            {"PixelFormatBayerGR8", Bayer8[2]}, {"PixelFormatBayerRG8", Bayer8[0]},
            {"PixelFormatBayerGB8", Bayer8[1]}, {"PixelFormatBayerBG8", Bayer8[3]},
            {"PixelFormatBayerGR10", Bayer10[2]}, {"PixelFormatBayerRG10", Bayer10[0]},
            {"PixelFormatBayerGB10", Bayer10[1]}, {"PixelFormatBayerBG10", Bayer10[3]},
            {"PixelFormatBayerGR12", Bayer12[2]}, {"PixelFormatBayerRG12", Bayer12[0]},
            {"PixelFormatBayerGB12", Bayer12[1]}, {"PixelFormatBayerBG12", Bayer12[3]},
            {"PixelFormatBayerGR12Packed", Bayer12Packed[2]}, {"PixelFormatBayerRG12Packed", Bayer12Packed[0]},
            {"PixelFormatBayerGB12Packed", Bayer12Packed[1]}, {"PixelFormatBayerBG12Packed", Bayer12Packed[3]},
            {"PixelFormatBayerGR10p", Bayer10p[2]}, {"PixelFormatBayerRG10p", Bayer10p[0]},
            {"PixelFormatBayerGB10p", Bayer10p[1]}, {"PixelFormatBayerBG10p", Bayer10p[3]},
            {"PixelFormatBayerGR12p", Bayer12p[2]}, {"PixelFormatBayerRG12p", Bayer12p[0]},
            {"PixelFormatBayerGB12p", Bayer12p[1]}, {"PixelFormatBayerBG12p", Bayer12p[3]},
            {"PixelFormatBayerGR16", Bayer16[2]}, {"PixelFormatBayerRG16", Bayer16[0]},
            {"PixelFormatBayerGB16", Bayer16[1]}, {"PixelFormatBayerBG16", Bayer16[3]},
            {"PixelFormatRgb8", Rgb8}, {"PixelFormatBgr8", Bgr8}, {"PixelFormatRgb10", Rgb10},
            {"PixelFormatBgr10", Bgr10}, {"PixelFormatRgb12", Rgb12}, {"PixelFormatBgr12", Bgr12},
            {"PixelFormatRgb16", Rgb16}, {"PixelFormatBgr16", Bgr16}, {"PixelFormatArgb8", Rgba8},
            {"PixelFormatRgba8", Rgba8}, {"PixelFormatBgra8", Bgra8}, {"PixelFormatRgba10", Rgba10},
            {"PixelFormatBgra10", Bgra10}, {"PixelFormatRgba12", Rgba12}, {"PixelFormatBgra12", Bgra12},
            {"PixelFormatRgba16", Rgba16}, {"PixelFormatBgra16", Bgra16}, {"PixelFormatYuv411", Yuv411},
            {"PixelFormatYuv422", Yuv422}, {"PixelFormatYuv444", Yuv444},
            {"PixelFormatYCbCr411_8_CbYYCrYY", YCbCr411}, {"PixelFormatYCbCr422_8_CbYCrY", YCbCr422},
            {"PixelFormatYCbCr8_CbYCr", YCbCr444},
        };
        for (const auto& [name, value] : kPixel) AddPixelFormatName(name, value);
    }
};

// Built on first use under the language's one-time initialisation; a build that throws is retried by
// the next call. Freed when the library is unloaded.
const FormatNameMaps& GetFormatNameMaps()
{
    static const FormatNameMaps maps;
    return maps;
}

// Skips the family prefix (any case) once, only when length allows it; reads no character past the
// first one that differs, so a short name is never read past its terminator.
const char* SkipFamilyPrefix(const char* name, uint32_t length)
{
    if (length <= 3) return name;
    static constexpr char kPrefix[] = "ZLV";
    for (size_t i = 0; i < 3; ++i)
        if (case_insensitive_char_traits::Upper(name[i]) != kPrefix[i]) return name;
    return name + 3;
}

}  // namespace
}  // namespace zlv

using namespace zlv;

ZlvErrorType ZlvSetImageInfoFromString(const char* name, uint32_t length, uint32_t width, uint32_t height,
                                       ZlvImageRecord* image)
{
    return GuardExport(
        [&]() -> int32_t {
            if (!name || !image) return ZlvErrorBadParameter;
            if (image->Size != kImageRecordSize) return ZlvErrorStructSize;
            const FormatName key(SkipFamilyPrefix(name, length));
            const FormatNameMaps& maps = GetFormatNameMaps();
            if (auto simple = maps.simple.find(key); simple != maps.simple.end())
                return ZlvSetImageInfoOutput(simple->second, width, height, image);
            if (auto pixel = maps.pixel.find(key); pixel != maps.pixel.end())
                return ZlvSetImageInfoFromPixelFormat(pixel->second, width, height, image);
            return ZlvErrorBadParameter;
        },
        ZlvErrorResources, ZlvErrorResources);
}
