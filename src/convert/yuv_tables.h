// The process-wide YUV-to-RGB tables and the converter record that the YUV kernels take.
#pragma once

#include <cstdint>

namespace zlv {

// The chroma factors of the YUV-to-RGB rule, for the centred chroma: U weighs blue and green, V red and
// green.
inline constexpr double kUToBlue = 1.771, kUToGreen = -0.3457, kVToRed = 1.4022, kVToGreen = -0.7144;

struct YuvTables {
    // Chroma byte c + 128 to (trunc(k_hi c) << 16) | (trunc(k_lo c) & 0xFFFF), both halves signed 16 bits:
    // U: kUToBlue and kUToGreen; V: kVToRed and kVToGreen.
    uint32_t PackedUTable[256];
    uint32_t PackedVTable[256];
    uint8_t RedLookupTable[65536];          // [Y * 256 + V]
    int8_t GreenOffsetLookupTable[65536];   // [U * 256 + V], clamped to -128..127
    uint8_t GreenLookupTable[65536];        // [Y * 256 + offset byte]
    uint8_t BlueLookupTable[65536];         // [Y * 256 + U]
};

// Built once per process on first use, read-only afterwards.
const YuvTables& GetYuvTables();

struct Rgb8 {
    uint8_t r, g, b;
};

inline int32_t HighHalf(uint32_t packed) { return static_cast<int16_t>(packed >> 16); }
inline int32_t LowHalf(uint32_t packed) { return static_cast<int16_t>(packed & 0xFFFF); }
inline uint8_t ClampByte(int32_t v) { return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v); }

// The packed-table conversion: the truncated chroma terms added to Y, each channel clamped to 0..255.
inline Rgb8 YuvToRgbPacked(const YuvTables& tables, uint32_t y, uint32_t u, uint32_t v)
{
    const uint32_t pu = tables.PackedUTable[u], pv = tables.PackedVTable[v];
    const int32_t luma = static_cast<int32_t>(y);
    return {ClampByte(luma + HighHalf(pv)), ClampByte(luma + LowHalf(pu) + LowHalf(pv)), ClampByte(luma + HighHalf(pu))};
}

// The lookup-table conversion: the fraction is dropped after Y is added, the green offset clamped.
inline Rgb8 YuvToRgbLookup(const YuvTables& tables, uint32_t y, uint32_t u, uint32_t v)
{
    const uint8_t offset = static_cast<uint8_t>(tables.GreenOffsetLookupTable[u * 256 + v]);
    return {tables.RedLookupTable[y * 256 + v], tables.GreenLookupTable[y * 256 + offset],
            tables.BlueLookupTable[y * 256 + u]};
}

// The converter record that each function family constructs at load. Only the default hue (0) and
// saturation (1) exist, for which the kernels use the packed tables, so no kernel reads a converter.
struct YuvConverter {
    int16_t HueSaturationTables[6][256];
    float Hue;
    float Saturation;
    float ChannelGains[3];
    bool UseChannelGains;
    bool ClampChannelGains;
};

// Sets the defaults and makes sure the tables are built.
void ConstructYuvConverter(YuvConverter& converter);

// The instance of the newer function family.
extern YuvConverter ZlvYuvConverter;

// The instance of the legacy family, constructed when the legacy interface loads.
extern YuvConverter LegacyYuvConverter;

}  // namespace zlv
