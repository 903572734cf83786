// Descriptions of IIDC 1394 cameras: names and sizes of their colour codes, frame rates, bus speeds and
// debayering modes, the fixed video formats with their packet sizes, the command registers that each
// IIDC version offers, and the names of the registers. Colour codes are camera colour codes.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zlv::legacy::iidc {

struct FixedFormatMode {
    uint32_t Width, Height, ColorCode;
};

struct PacketSize {
    uint32_t PixelsPerPacket, QuadletsPerPacket, MinimumSpeed;  // a bus-speed index
};

// Last 0: the row covers its first offset only.
struct RegisterRange {
    uint32_t First, Last;
    uint8_t Result, NeedsFlag, Reserved[2];
};

struct RegisterName {
    const char* Name;
    uint64_t Offset;
};

constexpr uint32_t kFormats = 8, kModes = 8, kFrameRates = 8;
constexpr uint32_t kRegisterNames = 148;

uint32_t IsSingleChannelColorCode(uint32_t code);
uint32_t GetIidcBitsPerPixel(uint32_t code);
uint32_t GetDisplayBitsPerPixel(uint32_t code);
uint32_t GetDataDepth(uint32_t code);
const char* GetColorCodeName(uint32_t code);
const char* GetFrameRateName(uint32_t rate);  // rate index r: 1.875 x 2^r frames per second
const char* GetBusSpeedName(uint32_t speed);
const char* GetDebayerModeName(const void* unused, int32_t bitsPerSample, uint32_t mode);
uint32_t GetDebayerModeCount(const void* unused, uint32_t code, uint32_t flag);

// Null for an index above 7.
const FixedFormatMode* GetFixedFormatModes(uint32_t format);  // the format's eight modes
const FixedFormatMode* GetFixedFormatMode(uint32_t format, uint32_t mode);
const PacketSize* GetPacketSizeRow(uint32_t format, uint32_t mode);  // the eight frame rates
const PacketSize* GetPacketSize(uint32_t format, uint32_t mode, uint32_t rate);

// The result byte of the first row that covers the offset; 1 when none does or the version is unknown.
uint32_t IsRegisterInSpecVersion(uint32_t offset, uint32_t version, uint32_t flag);
uint32_t FindRegisterRange(const RegisterRange* rows, size_t count, uint32_t offset, uint32_t flag);

// Hands out the register names one by one: row *index, then *index + 1; 0 after the last row.
uint32_t NextRegisterName(const RegisterName** row, uint32_t* index);

// Queries of the group that have nothing to report.
uint32_t GetIidcAllOnes();
uint32_t GetIidcZero();
void DoNothingIidc();

}  // namespace zlv::legacy::iidc
