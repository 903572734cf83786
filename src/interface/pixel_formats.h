// The pixel-format codes the library knows, and what the queries answer for them.
#pragma once

#include <cstdint>

#include <zlv/zlv_types.h>

namespace zlv {

enum class FormatGroup : uint8_t { Mono, Bayer, Color, Color14, Yuv };

struct KnownFormat {
    ZlvPixelFormatType code;
    uint32_t bitsUsed;
    ZlvPixelLayout layout;
    ZlvBayerPattern pattern;
    FormatGroup group;
    bool primary;  // the code that its pixel information maps back to (not the 14-bit colour or YCbCr codes)
};

// The entry of a known code, or nullptr.
const KnownFormat* FindKnownFormat(ZlvPixelFormatType code);

namespace pfnc {
inline constexpr ZlvPixelFormatType Mono8 = 0x01080001, Mono10 = 0x01100003, Mono12 = 0x01100005,
    Mono14 = 0x01100025, Mono16 = 0x01100007, Mono12Packed = 0x010C0006, Mono10p = 0x010A0046,
    Mono12p = 0x010C0047;
inline constexpr ZlvPixelFormatType Rgb8 = 0x02180014, Bgr8 = 0x02180015, Rgba8 = 0x02200016, Bgra8 = 0x02200017,
    Rgb10 = 0x02300018, Bgr10 = 0x02300019, Rgb12 = 0x0230001A, Bgr12 = 0x0230001B, Rgb14 = 0x0230005E,
    Bgr14 = 0x0230004A, Rgb16 = 0x02300033, Bgr16 = 0x0230004B, Rgba10 = 0x0240005F, Bgra10 = 0x0240004C,
    Rgba12 = 0x02400061, Bgra12 = 0x0240004E, Rgba14 = 0x02400063, Bgra14 = 0x02400050, Rgba16 = 0x02400064,
    Bgra16 = 0x02400051;
inline constexpr ZlvPixelFormatType Yuv411 = 0x020C001E, YCbCr411 = 0x020C003C, Yuv422 = 0x0210001F,
    YCbCr422 = 0x02100043, Yuv444 = 0x02180020, YCbCr444 = 0x0218003A;
// Bayer families, indexed by ZlvBayerPattern (RG, GB, GR, BG).
inline constexpr ZlvPixelFormatType Bayer8[4] = {0x01080009, 0x0108000A, 0x01080008, 0x0108000B};
inline constexpr ZlvPixelFormatType Bayer10[4] = {0x0110000D, 0x0110000E, 0x0110000C, 0x0110000F};
inline constexpr ZlvPixelFormatType Bayer12[4] = {0x01100011, 0x01100012, 0x01100010, 0x01100013};
inline constexpr ZlvPixelFormatType Bayer16[4] = {0x0110002F, 0x01100030, 0x0110002E, 0x01100031};
inline constexpr ZlvPixelFormatType Bayer12Packed[4] = {0x010C002B, 0x010C002C, 0x010C002A, 0x010C002D};
inline constexpr ZlvPixelFormatType Bayer10p[4] = {0x010A0058, 0x010A0054, 0x010A0056, 0x010A0052};
inline constexpr ZlvPixelFormatType Bayer12p[4] = {0x010C0059, 0x010C0055, 0x010C0057, 0x010C0053};
}  // namespace pfnc

}  // namespace zlv
