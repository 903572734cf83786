// The legacy family's error texts and their lookup, its version word, technology flags and build
// information, and what the family sets up when the library loads.
#include "legacy/legacy_info.h"

#include <zlv/kez.h>

#include "convert/yuv_tables.h"
#include "core/text_index.h"
#include "legacy/legacy_status.h"

namespace zlv {

// Answers the exports that report error texts, the version word, technology flags and build words.
// One load-time initializer constructs the YUV converter, fills the index from error codes to
// table rows and computes the version word; the query exports here only read the last two. Each
// query checks its output pointer inside GuardLegacy, so a bad argument or an exception comes back
// as a status code. The technology flags and build words need no load-time state: they are worked
// out on each call.
YuvConverter LegacyYuvConverter{};

namespace legacy {
namespace {

struct ErrorTextRow {
    // Held in 64 unsigned bits so that 0x88000001 stays 2281701377 and turns into the signed index
    // key without becoming negative.
    uint64_t code;  // a 32-bit code
    // A null text marks the end of the table. The code cannot mark it, because the closing row's 0
    // is also the code of "No error".
    const char* text;
};

// The order is kept: the index gives a code that stood twice its first row.
constexpr ErrorTextRow kLegacyErrorTextTable[] = {
    {0xCCCCCCCC, "No description for this error available"},
    {0, "No error"},
    {0x88000001, "Unclassified error"},
    {0x88000002, "Parameter 1 is invalid"},
    {0x88000003, "Parameter 2 is invalid"},
    {0x88000004, "Parameter 3 is invalid"},
    {0x88000005, "Parameter 4 is invalid"},
    {0x88000006, "Parameter 5 is invalid"},
    {0x88000007, "Parameter 6 is invalid"},
    {0x88000008, "Parameter 7 is invalid"},
    {0x88000009, "Parameter 8 is invalid"},
    {0x8800000A, "Parameter 9 is invalid"},
    {0x8800000B, "Parameter 10 is invalid"},
    {0x8800000C, "Parameter 11 is invalid"},
    {0x8800000D, "Parameter 12 is invalid"},
    {0x88000010, "Camera not found"},
    {0x88000011, "Wyr camera not found"},
    {0x88000012, "Feature support is not implemented (yet?)"},
    {0x88000013, "Feature not supported by camera"},
    {0x88000014, "Invalid operation for the selected feature"},
    {0x88000015, "The API was not initialized - Rfo_Init() has to be called first"},
    {0x8800001D, "second call to Rfo_Init() : The API was already initialized"},
    {0x88000016, "The camera was not initialized before grabbing"},
    {0x88000017, "The camera is busy"},
    {0x88000018, "Invalid camera settings selected"},
    {0x88000019, "Insufficient FireWire ressources"},
    {0x8800001A, "Out of memory"},
    {0x8800001B, "Operation not allowed in this mode"},
    {0x8800001C, "Timeout period expired"},
    {0x8800001E, "The current command was aborted"},
    {0x8800001F, "Notification has to be registered with a Type"},
    {0x8A000001, "Card not present"},
    {0x8A000002, "No logical Device"},
    {0x8A000003, "Not enough memory"},
    {0x8A000004, "Not allowed in this mode"},
    {0x8A000005, "Timeout"},
    {0x8A000006, "Already started"},
    {0x8A000007, "Not started"},
    {0x8A000008, "Busy at the moment"},
    {0x8A000009, "No resources available"},
    {0x8A00000A, "No data available"},
    {0x8A00000B, "No acknowledge"},
    {0x8A00000C, "Interrupt install error"},
    {0x8A00000D, "Error waiting for busreset"},
    {0x8A00000F, "RCode not RCODE_COMPLETE"},
    {0x8A000010, "Something still pending"},
    {0x8A000011, "Input parameter range"},
    {0x8A000012, "Unrecognized chipversion"},
    {0x8A000013, "Hardware error"},
    {0x8A000014, "Not implemented"},
    {0x8A000015, "Cancelled"},
    {0x8A000016, "Memory not locked"},
    {0x8A000017, "Bus reset in between"},
    {0x8A000018, "No IsoManager present"},
    {0x8A000019, "No BusManager present"},
    {0x8A0003E9, "Card already opened"},
    {0x8A0003EA, "Card not open yet"},
    {0x8A0003EB, "No details"},
    {0x8A0003EC, "Driver not installed"},
    {0x8A0003ED, "Don't have buffers"},
    {0x8A0003EE, "Parameter error"},
    {0x8A0003EF, "Error creating WinDevice"},
    {0x8A0003F0, "Internal Windows error"},
    {0x8A0003F1, "Error DevIoCtl"},
    {0x8A0003F2, "Wrong length return data"},
    {0x8A0003F3, "Wrong handle"},
    {0x8A0003F4, "Function not implemented"},
    {0x8A0003F5, "Driver runs already"},
    {0x8A0003F6, "Couldn't start"},
    {0x8A0003F7, "Installation error"},
    {0x8A0003F8, "Driver and DLL don't match"},
    {0x8A0003F9, "Wrong nodeaddress"},
    {0x8A0003FA, "Partial info. copied"},
    {0x8A0003FB, "No memory"},
    {0x8A0003FC, "Requested function not available"},
    {0x8A0003FD, "Not connected to target"},
    {0x8A0003FE, "A pararmeter had to be adjusted"},
    {0x88000000, "General API Error"},
    {0x8A000000, "General Sablecap Error"},
    {0, nullptr},
};

// Counts the closing null row too, so it is one more than the number of rows the indexing loop
// inserts.
constexpr size_t kLegacyErrorTextRows = sizeof kLegacyErrorTextTable / sizeof kLegacyErrorTextTable[0];
// Given for a code that has no row. It differs from the text of the 0xCCCCCCCC row, so the two
// cases can be told apart.
constexpr const char* kNotFoundText = "return code not found";

// Keys are the codes widened with zeros and compared signed, so a sign-extended code finds nothing.
CodeIndex<int64_t, kLegacyErrorTextRows> LegacyErrorTextIndex;

// Zero until the load-time initializer stores the computed word, 0x01000000 for version 1.0.0.0.
uint32_t LegacyVersionWord = 0;

// Capability words of the machine's technologies, one bit each; the first and second word give the
// two flags of each technology entry.
struct ProbeRecord {
    // ProbeTechnoInfo leaves these words alone; they are zero only because KEZ_GetTechnoInfo
    // value-initializes the record.
    uint32_t Reserved[4];
    uint32_t FirstCapabilities;
    uint32_t SecondCapabilities;
};

// This library relies on no technology that needs a probe, so it reports none.
int32_t ProbeTechnoInfo(ProbeRecord* record)
{
    // Both words are written whatever the record held, so every technology flag derived from them
    // comes out 0.
    record->FirstCapabilities = 0;
    record->SecondCapabilities = 0;
    return 0;
}

// The capability bit of each of the six technology entries.
constexpr unsigned kTechnologyBits[6] = {0, 1, 2, 3, 4, 8};

// Maps each code to its row number rather than to its text, so a lookup goes back through the
// table.
void IndexLegacyErrorTexts() noexcept
{
    LegacyErrorTextIndex.Clear();
    // Stops at the null text. Testing for code 0 would stop at row 1, "No error", and leave nearly
    // the whole table out of the index.
    for (uint64_t row = 0; kLegacyErrorTextTable[row].text != nullptr; ++row)
        LegacyErrorTextIndex.Insert(static_cast<int64_t>(kLegacyErrorTextTable[row].code), row);
}

// Runs once at load; allocates nothing and cannot throw.
void InitLegacyInterface() noexcept
{
    ConstructYuvConverter(LegacyYuvConverter);
    IndexLegacyErrorTexts();
    // Computed once here, so KEZ_GetVersion only copies a finished word.
    LegacyVersionWord = ComputeLegacyVersionWord();
}

// The comma expression calls the initializer for its effects and yields true. Keep it below the
// index and the version word: dynamic initialization within one source file follows the order of
// definition. The order between source files is not fixed, so another file's static initializer
// may still see the version word as 0.
const bool kLegacyInterfaceLoaded = (InitLegacyInterface(), true);

}  // namespace

void FillVersionQuadruples(VersionRecord* record)
{
    record->First = {1, 0, 0, 0};
    // Only this second quadruple enters the version word; changing the first alone leaves
    // KEZ_GetVersion's answer as it is.
    record->Second = {1, 0, 0, 0};
}

uint32_t ComputeLegacyVersionWord()
{
    VersionRecord record{};
    FillVersionQuadruples(&record);
    // The outer cast back to 32 unsigned bits matters: a uint16_t would be promoted to signed int
    // before the shift by 24. The parts stay apart in the word while each is at most 255.
    const auto part = [](int64_t v) { return static_cast<uint32_t>(static_cast<uint16_t>(v)); };
    const VersionQuadruple& v = record.Second;
    // Shifts bind tighter than the bitwise or, so no parentheses are needed: 1, 0, 0, 0 gives
    // 0x01000000.
    return part(v.Major) << 24 | part(v.Minor) << 16 | part(v.Patch) << 8 | part(v.Build);
}

// The results are string literals: they live as long as the library is loaded and must not be
// freed.
const char* BuildInformationText(uint32_t selector)
{
    switch (selector) {
    case 0: return "Release X86 OpenMP";
    case 1: return "X86";
    case 2: return "Release";
    case 3: return "OpenMP";
    // Empty rather than null, so the copy in KEZ_GetApiInfoString gets a real string for every
    // selector.
    default: return "";
    }
}

}  // namespace legacy
}  // namespace zlv

using namespace zlv;
using namespace zlv::legacy;

KEZ_ResultCode KEZ_GetErrorInfo(KEZ_ResultCode code, char* buffer, uint32_t length)
{
    return GuardLegacy([&]() -> KEZ_ResultCode {
        // The number is the argument's position, and the status has a row of its own: 2 gives
        // 0x88000003, "Parameter 2 is invalid".
        if (buffer == nullptr) return KezBadParameter(2);
        // With length 0 there is no room even for a terminator.
        if (length == 0) return KezBadParameter(3);
        // Gives a pointer to the stored row number, or null for a code that was not indexed.
        const uint64_t* row = LegacyErrorTextIndex.Find(code);
        // An unknown code is not a failure: the fallback text is copied and the status is still
        // done, so a caller can tell only by the text.
        CopyCutText(buffer, length, row != nullptr ? kLegacyErrorTextTable[*row].text : kNotFoundText);
        return kKezDone;
    });
}

KEZ_ResultCode KEZ_GetVersion(uint32_t* version)
{
    return GuardLegacy([&]() -> KEZ_ResultCode {
        if (version == nullptr) return KezBadParameter(1);
        *version = LegacyVersionWord;
        return kKezDone;
    });
}

KEZ_ResultCode KEZ_GetTechnoInfo(TechnoInfo* info)
{
    return GuardLegacy([&]() -> KEZ_ResultCode {
        if (info == nullptr) return KezBadParameter(1);
        *info = TechnoInfo{};
        ProbeRecord probe{};
        // The result can be dropped because the probe has no other return than 0.
        ProbeTechnoInfo(&probe);
        for (unsigned entry = 0; entry < 6; ++entry) {
            // Entry and bit number agree up to entry 4; entry 5 reads bit 8.
            const unsigned bit = kTechnologyBits[entry];
            // The shift happens before the mask, so this is (word >> bit) & 1. A word of 0x100
            // would set the flag of entry 5 alone.
            info->Flags[entry][0] = static_cast<uint8_t>(probe.FirstCapabilities >> bit & 1u);
            info->Flags[entry][1] = static_cast<uint8_t>(probe.SecondCapabilities >> bit & 1u);
        }
        return kKezDone;
    });
}

KEZ_ResultCode KEZ_GetApiInfoString(uint32_t selector, char* buffer, uint32_t length)
{
    return GuardLegacy([&]() -> KEZ_ResultCode {
        if (buffer == nullptr) return KezBadParameter(1);  // answered as the first parameter would be
        // A selector above 3 is no error: the empty text is copied and the status is done. The
        // length goes to the copy unchecked here, unlike in KEZ_GetErrorInfo.
        CopyTerminatedText(buffer, length, BuildInformationText(selector));
        return kKezDone;
    });
}

// Kept for callers linked against it; it has never converted anything.
KEZ_ResultCode KEZ_Y16ToY8_MT(uint8_t*, const void*, uint32_t) { return kKezInvalidOperation; }
