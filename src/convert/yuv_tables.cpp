/*
 * Fills the YUV-to-RGB tables and hands out one shared instance. The packed tables hold chroma
 * terms still to be added to Y, while the byte tables hold finished channels, green taking two
 * lookups through its offset. Constructing a converter also triggers the build.
 */
#include "convert/yuv_tables.h"


namespace zlv {
namespace {

int32_t Truncate(double v) { return static_cast<int32_t>(v); }

uint32_t PackTerms(double c, double high, double low)
{
    // The mask keeps a negative low term from flooding the high half: U with c = 100 gives 177 and
    // -34, stored as 0x00B1FFDE.
    return (static_cast<uint32_t>(Truncate(c * high)) << 16) | (static_cast<uint32_t>(Truncate(c * low)) & 0xFFFFu);
}

// Below the low end first, then above the high end, else truncated: a value at a bound is kept.
uint8_t ClampTruncate(double v) { return v < 0 ? 0 : v > 255 ? 255 : static_cast<uint8_t>(Truncate(v)); }
int8_t ClampTruncateSigned(double v) { return v < -128 ? -128 : v > 127 ? 127 : static_cast<int8_t>(Truncate(v)); }

void BuildYuvTables(YuvTables* t)
{
    for (int c = -128; c <= 127; ++c) {
        t->PackedUTable[c + 128] = PackTerms(c, kUToBlue, kUToGreen);
        t->PackedVTable[c + 128] = PackTerms(c, kVToRed, kVToGreen);
    }
    for (int j = 0; j < 256; ++j)
        for (int i = 0; i < 256; ++i) {
            const int at = j * 256 + i;
            t->RedLookupTable[at] = ClampTruncate((i - 128) * kVToRed + j);
            t->BlueLookupTable[at] = ClampTruncate((i - 128) * kUToBlue + j);
            // Here j is U and i is V; in the other three tables j is Y.
            t->GreenOffsetLookupTable[at] = ClampTruncateSigned((i - 128) * kVToGreen + (j - 128) * kUToGreen);
            // The index byte is a signed offset: i = 200 means -56, so j = 40 gives -16, stored as
            // 0.
            const int green = j + static_cast<int8_t>(i);
            t->GreenLookupTable[at] = static_cast<uint8_t>(green < 0 ? 0 : green > 255 ? 255 : green);
        }
}

}  // namespace

const YuvTables& GetYuvTables()
{
    static YuvTables tables;  // static storage: nothing to allocate, nothing that can fail
    // Initialisation of a local static runs once, and concurrent first callers wait for it, so
    // none sees half-filled tables.
    static const bool built = (BuildYuvTables(&tables), true);
    (void)built;
    return tables;
}

void ConstructYuvConverter(YuvConverter& converter)
{
    converter.UseChannelGains = false;
    converter.ClampChannelGains = true;
    GetYuvTables();
    converter.Hue = 0.0f;
    converter.Saturation = 1.0f;
}

YuvConverter ZlvYuvConverter = [] {
    // The braces zero the gains and hue tables, which ConstructYuvConverter leaves unset.
    YuvConverter converter{};
    ConstructYuvConverter(converter);
    return converter;
}();

}  // namespace zlv
