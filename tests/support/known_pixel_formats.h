// The pixel-format codes the library knows, with the answers of the per-code queries. Written out by
// hand so that the tests do not learn these facts from the library itself.
#pragma once

#include <cstdint>
#include <vector>

namespace zlvtest {

// Rgb14 marks exactly the rows whose name is null, so a test that needs names can leave them out
// by group; Mono14 has a name and stays in Mono.
enum class FormatGroup { Mono, Bayer, Rgb, Rgb14, Yuv };

// One row per code. Two codes may share all their answers, as Yuv422 and YCbCr422_8_CbYCrY do, so
// only the code identifies a row.
struct KnownPixelFormat {
    const char* name;  // without the "PixelFormat" prefix; null for the four 14-bit colour codes
    uint32_t code;
    // Storage size including padding, equal in every row to bits 16 to 23 of the code: 0x01100003
    // holds 0x10, hence 16.
    uint32_t bitsPerPixel;
    // Significant bits summed over the channels, never more than bitsPerPixel: Rgb10 has 3 x 10 =
    // 30 of 48, Rgba10 has 4 x 10 = 40 of 64.
    uint32_t bitsUsed;
    // Depends on channel order and packing, not on depth: Rgb8 and Rgb16 both give 4. Mono and
    // Bayer differ even when packed alike: 0 and 2 unpacked, 1 and 3 for 12Packed, 11 and 13 for
    // the 10p and 12p forms. No row has 12.
    uint32_t layout;
    // 0 for RG, 1 for GB, 2 for GR and 3 for BG; 255 in every row outside the Bayer group, since 0
    // is already a real pattern.
    uint32_t pattern;
    FormatGroup group;
};

inline const std::vector<KnownPixelFormat>& KnownPixelFormats()
{
    using G = FormatGroup;
    // Built on the first call and constant afterwards, so references and row pointers handed out
    // stay valid while the program runs normally.
    static const std::vector<KnownPixelFormat> table = {
        {"Mono8", 0x01080001, 8, 8, 0, 255, G::Mono},
        {"Mono10", 0x01100003, 16, 10, 0, 255, G::Mono},
        {"Mono12", 0x01100005, 16, 12, 0, 255, G::Mono},
        {"Mono14", 0x01100025, 16, 14, 0, 255, G::Mono},
        {"Mono16", 0x01100007, 16, 16, 0, 255, G::Mono},
        {"Mono12Packed", 0x010C0006, 12, 12, 1, 255, G::Mono},
        {"Mono10p", 0x010A0046, 10, 10, 11, 255, G::Mono},
        {"Mono12p", 0x010C0047, 12, 12, 11, 255, G::Mono},

        {"BayerGR8", 0x01080008, 8, 8, 2, 2, G::Bayer},
        {"BayerRG8", 0x01080009, 8, 8, 2, 0, G::Bayer},
        {"BayerGB8", 0x0108000A, 8, 8, 2, 1, G::Bayer},
        {"BayerBG8", 0x0108000B, 8, 8, 2, 3, G::Bayer},
        {"BayerGR10", 0x0110000C, 16, 10, 2, 2, G::Bayer},
        {"BayerRG10", 0x0110000D, 16, 10, 2, 0, G::Bayer},
        {"BayerGB10", 0x0110000E, 16, 10, 2, 1, G::Bayer},
        {"BayerBG10", 0x0110000F, 16, 10, 2, 3, G::Bayer},
        {"BayerGR12", 0x01100010, 16, 12, 2, 2, G::Bayer},
        {"BayerRG12", 0x01100011, 16, 12, 2, 0, G::Bayer},
        {"BayerGB12", 0x01100012, 16, 12, 2, 1, G::Bayer},
        {"BayerBG12", 0x01100013, 16, 12, 2, 3, G::Bayer},
        {"BayerGR16", 0x0110002E, 16, 16, 2, 2, G::Bayer},
        {"BayerRG16", 0x0110002F, 16, 16, 2, 0, G::Bayer},
        {"BayerGB16", 0x01100030, 16, 16, 2, 1, G::Bayer},
        {"BayerBG16", 0x01100031, 16, 16, 2, 3, G::Bayer},
        {"BayerGR12Packed", 0x010C002A, 12, 12, 3, 2, G::Bayer},
        {"BayerRG12Packed", 0x010C002B, 12, 12, 3, 0, G::Bayer},
        {"BayerGB12Packed", 0x010C002C, 12, 12, 3, 1, G::Bayer},
        {"BayerBG12Packed", 0x010C002D, 12, 12, 3, 3, G::Bayer},
        {"BayerGR10p", 0x010A0056, 10, 10, 13, 2, G::Bayer},
        {"BayerRG10p", 0x010A0058, 10, 10, 13, 0, G::Bayer},
        {"BayerGB10p", 0x010A0054, 10, 10, 13, 1, G::Bayer},
        {"BayerBG10p", 0x010A0052, 10, 10, 13, 3, G::Bayer},
        {"BayerGR12p", 0x010C0057, 12, 12, 13, 2, G::Bayer},
        {"BayerRG12p", 0x010C0059, 12, 12, 13, 0, G::Bayer},
        {"BayerGB12p", 0x010C0055, 12, 12, 13, 1, G::Bayer},
        {"BayerBG12p", 0x010C0053, 12, 12, 13, 3, G::Bayer},

        {"Rgb8", 0x02180014, 24, 24, 4, 255, G::Rgb},
        {"Bgr8", 0x02180015, 24, 24, 5, 255, G::Rgb},
        {"Rgba8", 0x02200016, 32, 32, 6, 255, G::Rgb},  // also named Argb8
        {"Bgra8", 0x02200017, 32, 32, 7, 255, G::Rgb},
        {"Rgb10", 0x02300018, 48, 30, 4, 255, G::Rgb},
        {"Bgr10", 0x02300019, 48, 30, 5, 255, G::Rgb},
        {"Rgb12", 0x0230001A, 48, 36, 4, 255, G::Rgb},
        {"Bgr12", 0x0230001B, 48, 36, 5, 255, G::Rgb},
        {"Rgb16", 0x02300033, 48, 48, 4, 255, G::Rgb},
        {"Bgr16", 0x0230004B, 48, 48, 5, 255, G::Rgb},
        {"Rgba10", 0x0240005F, 64, 40, 6, 255, G::Rgb},
        {"Bgra10", 0x0240004C, 64, 40, 7, 255, G::Rgb},
        {"Rgba12", 0x02400061, 64, 48, 6, 255, G::Rgb},
        {"Bgra12", 0x0240004E, 64, 48, 7, 255, G::Rgb},
        {"Rgba16", 0x02400064, 64, 64, 6, 255, G::Rgb},
        {"Bgra16", 0x02400051, 64, 64, 7, 255, G::Rgb},

        {nullptr, 0x0230005E, 48, 42, 4, 255, G::Rgb14},
        {nullptr, 0x0230004A, 48, 42, 5, 255, G::Rgb14},
        {nullptr, 0x02400063, 64, 56, 6, 255, G::Rgb14},
        {nullptr, 0x02400050, 64, 56, 7, 255, G::Rgb14},

        {"Yuv411", 0x020C001E, 12, 12, 8, 255, G::Yuv},
        {"YCbCr411_8_CbYYCrYY", 0x020C003C, 12, 12, 8, 255, G::Yuv},
        {"Yuv422", 0x0210001F, 16, 16, 9, 255, G::Yuv},
        {"YCbCr422_8_CbYCrY", 0x02100043, 16, 16, 9, 255, G::Yuv},
        {"Yuv444", 0x02180020, 24, 24, 10, 255, G::Yuv},
        {"YCbCr8_CbYCr", 0x0218003A, 24, 24, 10, 255, G::Yuv},
    };
    return table;
}

// Matches all 32 bits of the code, and no code occurs twice, so the first hit is the only one.
// Returns null for an unknown code; a row that is found may still have a null name, which must be
// checked before it is made into a string.
inline const KnownPixelFormat* FindKnownPixelFormat(uint32_t code)
{
    for (const auto& f : KnownPixelFormats())
        if (f.code == code) return &f;
    return nullptr;
}

// Codes that are not among the known ones, with assorted storage-size bits.
inline const std::vector<uint32_t>& UnknownPixelFormats()
{
    // Several entries are near misses that a partial comparison would accept: 0x010A0047 joins the
    // low half of Mono12p to a 10-bit size, and 0x03080001 and 0x81080001 differ from Mono8 only
    // in the top byte. A code added to the known table must not appear here as well.
    static const std::vector<uint32_t> codes = {
        0x00000000, 0x01080000, 0x01080002, 0x01080007, 0x01100001, 0x01100099, 0x010A0047,
        0x01090001, 0x02180016, 0x02200014, 0x03080001, 0x0230005D, 0x02400062, 0x81080001,
        0xFFFFFFFF,
    };
    return codes;
}

}  // namespace zlvtest
