#include "legacy/iidc_tables.h"

#include <array>

namespace zlv::legacy::iidc {
namespace {

constexpr FixedFormatMode kIidcFixedFormatTable[kFormats][kModes] = {
    {{160, 120, 3}, {320, 240, 2}, {640, 480, 1}, {640, 480, 2},
     {640, 480, 4}, {640, 480, 0}, {640, 480, 5}, {1, 1, 255}},
    {{800, 600, 2}, {800, 600, 4}, {800, 600, 0}, {1024, 768, 2},
     {1024, 768, 4}, {1024, 768, 0}, {800, 600, 5}, {1024, 768, 5}},
    {{1280, 960, 2}, {1280, 960, 4}, {1280, 960, 0}, {1600, 1200, 2},
     {1600, 1200, 4}, {1600, 1200, 0}, {1280, 960, 5}, {1600, 1200, 5}},
};

// The frame rates that a fixed mode offers are consecutive, and the pixels per packet double from one
// to the next; so a mode is its rates, its pixels at the first of them and the bus speed of each.
struct OfferedRates {
    uint32_t format, mode, firstRate, lastRate, firstPixels;
    uint32_t speeds[kFrameRates];
};

constexpr OfferedRates kOfferedRates[] = {
    {0, 0, 2, 7, 20, {0, 0, 0, 0, 0, 0}},
    {0, 1, 0, 7, 20, {0, 0, 0, 0, 0, 0, 2, 3}},
    {0, 2, 0, 7, 80, {0, 0, 0, 0, 1, 2, 3, 4}},
    {0, 3, 0, 7, 80, {0, 0, 0, 1, 2, 3, 4, 5}},
    {0, 4, 0, 7, 80, {0, 0, 0, 1, 2, 3, 4, 5}},
    {0, 5, 0, 7, 80, {0, 0, 0, 0, 1, 2, 3, 4}},
    {0, 6, 0, 7, 80, {0, 0, 0, 1, 2, 3, 4, 5}},
    {1, 0, 1, 7, 250, {0, 0, 1, 2, 3, 4, 5}},
    {1, 1, 2, 6, 500, {1, 2, 3, 4, 5}},
    {1, 2, 2, 7, 500, {0, 0, 1, 2, 3, 4}},
    {1, 3, 0, 6, 192, {0, 0, 1, 2, 3, 4, 5}},
    {1, 4, 0, 5, 192, {0, 1, 2, 3, 4, 5}},
    {1, 5, 0, 7, 192, {0, 0, 0, 1, 2, 3, 4, 5}},
    {1, 6, 1, 7, 250, {0, 0, 1, 2, 3, 4, 5}},
    {1, 7, 0, 6, 192, {0, 0, 1, 2, 3, 4, 5}},
    {2, 0, 0, 5, 320, {0, 1, 2, 3, 4, 5}},
    {2, 1, 0, 5, 320, {0, 1, 2, 3, 4, 5}},
    {2, 2, 0, 6, 320, {0, 0, 1, 2, 3, 4, 5}},
    {2, 3, 0, 5, 500, {0, 1, 2, 3, 4, 5}},
    {2, 4, 0, 4, 500, {1, 2, 3, 4, 5}},
    {2, 5, 0, 6, 500, {0, 0, 1, 2, 3, 4, 5}},
    {2, 6, 0, 5, 320, {0, 1, 2, 3, 4, 5}},
    {2, 7, 0, 5, 500, {0, 1, 2, 3, 4, 5}},
};

// Twice the bytes per pixel of the fixed modes' colour codes (YUV 4:1:1 takes one and a half).
constexpr uint32_t DoubledBytesPerPixel(uint32_t code)
{
    switch (code) {
    case 0: return 2;
    case 1: return 3;
    case 2: case 5: return 4;
    case 3: case 4: return 6;
    default: return 0;
    }
}

using PacketSizeTable = std::array<PacketSize, kFormats * kModes * kFrameRates>;

constexpr PacketSizeTable BuildPacketSizeTable()
{
    PacketSizeTable table{};
    for (const OfferedRates& offered : kOfferedRates) {
        const uint32_t doubledBytes =
            DoubledBytesPerPixel(kIidcFixedFormatTable[offered.format][offered.mode].ColorCode);
        uint32_t pixels = offered.firstPixels;
        for (uint32_t rate = offered.firstRate; rate <= offered.lastRate; ++rate, pixels *= 2)
            table[(offered.format * kModes + offered.mode) * kFrameRates + rate] = {
                pixels, pixels * doubledBytes / 8, offered.speeds[rate - offered.firstRate]};
    }
    return table;
}

constexpr PacketSizeTable kIidcPacketSizeTable = BuildPacketSizeTable();

constexpr RegisterRange kVersion10004Ranges[] = {
    {0x100, 0, 1, 0, {}},        {0x184, 0x19C, 0, 0, {}}, {0x218, 0x2FC, 0, 0, {}},
    {0x280, 0x4FC, 0, 0, {}},    {0x52C, 0x5FC, 0, 0, {}}, {0x628, 0x628, 0, 0, {}},
    {0x640, 0x644, 0, 0, {}},    {0x700, 0x7FC, 0, 0, {}}, {0x82C, 0x8FC, 0, 0, {}},
    {0x82C, 0x8FC, 0, 0, {}},    {0xF1000000, 0xFFFFFFFF, 0, 0, {}},
};
constexpr RegisterRange kLaterVersionRanges[] = {{0x100, 0, 1, 0, {}}};

#define ZLV_FORMAT7_MODE(m)                                                                              \
    {"F7M" #m "_MAX_IMAGE_SIZE_INQ", 0x8000 + m * 0x1000 + 0x00},                                        \
        {"F7M" #m "_UNIT_SIZE_INQ", 0x8000 + m * 0x1000 + 0x04},                                         \
        {"F7M" #m "_IMAGE_POSITION", 0x8000 + m * 0x1000 + 0x08},                                        \
        {"F7M" #m "_IMAGE_SIZE", 0x8000 + m * 0x1000 + 0x0C},                                            \
        {"F7M" #m "_COLOR_CODING_ID", 0x8000 + m * 0x1000 + 0x10},                                       \
        {"F7M" #m "_COLOR_CODING_INQ", 0x8000 + m * 0x1000 + 0x14},                                      \
        {"F7M" #m "_PIXEL_NUMBER_INQ", 0x8000 + m * 0x1000 + 0x34},                                      \
        {"F7M" #m "_TOTAL_BYTES_HI_INQ", 0x8000 + m * 0x1000 + 0x38},                                    \
        {"F7M" #m "_TOTAL_BYTES_LO_INQ", 0x8000 + m * 0x1000 + 0x3C},                                    \
        {"F7M" #m "_PACKET_PARA_INQ", 0x8000 + m * 0x1000 + 0x40},                                       \
        {"F7M" #m "_BYTE_PER_PACKET", 0x8000 + m * 0x1000 + 0x44},                                       \
        {"F7M" #m "_PACKET_PER_FRAME_INQ", 0x8000 + m * 0x1000 + 0x48},                                  \
        {"F7M" #m "_UNIT_POSITION_INQ", 0x8000 + m * 0x1000 + 0x4C},                                     \
        {"F7M" #m "_VALUE_SETTING", 0x8000 + m * 0x1000 + 0x7C}

// The command and feature registers, then those of the eight Format_7 modes.
constexpr RegisterName kIidcRegisterNameTable[] = {
    {"INITIALIZE", 0x0},
    {"CUR_V_FRM_RATE", 0x600},
    {"CUR_V_MODE", 0x604},
    {"CUR_V_FORMAT", 0x608},
    {"ISO_CHANNEL", 0x60C},
    {"CAMERA_POWER", 0x610},
    {"ISO_ENABLE", 0x614},
    {"MEMORY_SAVE", 0x618},
    {"ONE_SHOT", 0x61C},
    {"MEM_SAVE_CHN", 0x620},
    {"CUR_MEM_CHN", 0x624},
    {"VMODE_ERROR_STATUS", 0x628},
    {"SOFTTRIGGER", 0x62C},
    {"DATADEPTH", 0x630},
    {"BRIGHTNESS", 0x800},
    {"AUTOEXPOSURE", 0x804},
    {"SHARPNESS", 0x808},
    {"WHITE_BALANCE", 0x80C},
    {"HUE", 0x810},
    {"SATURATION", 0x814},
    {"GAMMA", 0x818},
    {"SHUTTER", 0x81C},
    {"GAIN", 0x820},
    {"IRIS", 0x824},
    {"FOCUS", 0x828},
    {"TEMPERATURE", 0x82C},
    {"TRIGGER", 0x830},
    {"TRIGGER_DLY", 0x834},
    {"WHITE_SHD", 0x838},
    {"FRAMERATE", 0x83C},
    {"ZOOM", 0x880},
    {"PAN", 0x884},
    {"TILT", 0x888},
    {"OPTICAL_FILTER", 0x88C},
    {"CAPTURE_SIZE", 0x8C0},
    {"CAPTURE_QUALITY", 0x8C4},
    ZLV_FORMAT7_MODE(0),
    ZLV_FORMAT7_MODE(1),
    ZLV_FORMAT7_MODE(2),
    ZLV_FORMAT7_MODE(3),
    ZLV_FORMAT7_MODE(4),
    ZLV_FORMAT7_MODE(5),
    ZLV_FORMAT7_MODE(6),
    ZLV_FORMAT7_MODE(7),
};
#undef ZLV_FORMAT7_MODE

static_assert(sizeof kIidcRegisterNameTable / sizeof kIidcRegisterNameTable[0] == kRegisterNames,
              "36 command and feature registers and 8 x 14 Format_7 registers");

}  // namespace

uint32_t IsSingleChannelColorCode(uint32_t code)
{
    switch (code) {
    case 0: case 5: case 9: case 10: case 128: case 129: case 130: return 1;
    default: return 0;
    }
}

uint32_t GetIidcBitsPerPixel(uint32_t code)
{
    switch (code) {
    case 1: return 12;
    case 2: case 5: case 7: case 10: return 16;
    case 3: case 4: return 24;
    case 6: case 8: return 48;
    default: return 8;
    }
}

uint32_t GetDisplayBitsPerPixel(uint32_t code)
{
    switch (code) {
    case 0: case 5: case 7: case 9: case 10: case 128: case 129: case 130: return 8;
    default: return 24;
    }
}

uint32_t GetDataDepth(uint32_t code)
{
    switch (code) {
    case 5: case 6: case 7: case 8: case 10: return 16;
    default: return 8;
    }
}

const char* GetColorCodeName(uint32_t code)
{
    static constexpr const char* kNames[] = {"Mono8", "YUV411",      "YUV422",     "YUV444", "RGB8", "Mono16",
                                             "RGB16", "Sign.Mono16", "Sign.RGB16", "RAW8",   "RAW16"};
    static constexpr const char* kSingleChannelNames[] = {"Y8 red", "Y8 green", "Y8 blue"};
    if (code <= 10) return kNames[code];
    if (code - 128u <= 2u) return kSingleChannelNames[code - 128u];
    return "unknown";
}

const char* GetFrameRateName(uint32_t rate)
{
    static constexpr const char* kNames[] = {"1.875 fps", "3.75 fps", "7.5 fps",  "15 fps",
                                             "30 fps",    "60 fps",   "120 fps", "240 fps"};
    return rate < kFrameRates ? kNames[rate] : "unknown";
}

const char* GetBusSpeedName(uint32_t speed)
{
    static constexpr const char* kNames[] = {"S100", "S200", "S400", "S800", "S1600", "S3200"};
    return speed < 6 ? kNames[speed] : "unknown";
}

const char* GetDebayerModeName(const void*, int32_t bitsPerSample, uint32_t mode)
{
    static constexpr const char* kEightBitNames[] = {"2x2",        "2x2 mono",   "3x3",    "2x2 YUV422",
                                                     "2x2 JQRT",   "2x2 JQRT+V", "Single", "3x3 bilin.Mono"};
    if (bitsPerSample == 8) return mode < 8 ? kEightBitNames[mode] : "none";
    return mode == 0 ? "2x2" : "none";
}

uint32_t GetDebayerModeCount(const void*, uint32_t code, uint32_t flag)
{
    if (code != 0 && code != 9 && code != 10) return 0;
    const bool eightBits = GetIidcBitsPerPixel(code) == 8;
    if (flag != 0) return eightBits ? 2 : 0;
    return eightBits ? 6 : 1;
}

const FixedFormatMode* GetFixedFormatModes(uint32_t format)
{
    return format < kFormats ? kIidcFixedFormatTable[format] : nullptr;
}

const FixedFormatMode* GetFixedFormatMode(uint32_t format, uint32_t mode)
{
    return format < kFormats && mode < kModes ? &kIidcFixedFormatTable[format][mode] : nullptr;
}

const PacketSize* GetPacketSizeRow(uint32_t format, uint32_t mode)
{
    return format < kFormats && mode < kModes ? &kIidcPacketSizeTable[(format * kModes + mode) * kFrameRates]
                                              : nullptr;
}

const PacketSize* GetPacketSize(uint32_t format, uint32_t mode, uint32_t rate)
{
    const PacketSize* row = GetPacketSizeRow(format, mode);
    return row != nullptr && rate < kFrameRates ? row + rate : nullptr;
}

uint32_t FindRegisterRange(const RegisterRange* rows, size_t count, uint32_t offset, uint32_t flag)
{
    for (size_t i = 0; i < count; ++i) {
        const RegisterRange& row = rows[i];
        const bool covers = row.Last == 0 ? offset == row.First : offset >= row.First && offset <= row.Last;
        if (!covers) continue;
        if (row.NeedsFlag != 0 && (flag & 0xFFu) == 0) return 0;
        return row.Result;
    }
    return 1;
}

uint32_t IsRegisterInSpecVersion(uint32_t offset, uint32_t version, uint32_t flag)
{
    switch (version) {
    case 0x10004:
        return FindRegisterRange(kVersion10004Ranges, sizeof kVersion10004Ranges / sizeof kVersion10004Ranges[0],
                                 offset, flag);
    case 0x10200: case 0x10300: case 0x10301:
        return FindRegisterRange(kLaterVersionRanges, 1, offset, flag);
    default:
        return 1;
    }
}

uint32_t NextRegisterName(const RegisterName** row, uint32_t* index)
{
    if (row == nullptr || index == nullptr || *index >= kRegisterNames) return 0;
    *row = &kIidcRegisterNameTable[*index];
    ++*index;
    return 1;
}

uint32_t GetIidcAllOnes() { return 0xFFFFFFFFu; }
uint32_t GetIidcZero() { return 0; }
void DoNothingIidc() {}

}  // namespace zlv::legacy::iidc
