// The one-call Bayer conversions with and without a colour correction, shared by both function
// families. They check sizes and kinds but no pointers or patterns, and return a status of their own
// that each front end translates into its family's code.
#pragma once

#include <cstdint>

#include "colorcorrect/correction_records.h"

namespace zlv::color {

enum class BayerConversion : uint8_t {
    Raw8ToY8,      // 8-bit Bayer to BT.601 luma bytes
    Raw8ToBgr8,    // 8-bit Bayer to BGR8
    Raw12ToBgr8,   // 12Packed Bayer to BGR8 from the samples' high bytes
    Raw12ToBgr16,  // 12Packed Bayer to BGR16 holding the 12-bit values
    Raw16ToBgr16,  // big-endian 16-bit Bayer words, less `shift` low bits, to BGR16
    Raw16ToY16,    // the same to BT.601 luma words
};

// The one kind of record each conversion applies: the 8-bit matrix for 8-bit outputs, the 16-bit one
// for 16-bit outputs.
constexpr uint32_t MatrixKindOf(BayerConversion conversion)
{
    return conversion <= BayerConversion::Raw12ToBgr8 ? CorrectionMatrixInt8 : CorrectionMatrixInt16;
}

enum class ConversionStatus : uint8_t {
    Done,
    NotRegistered,  // the handle is not a live handle of the registry
    KindNotServed,  // the record's kind is not the one this conversion applies
    SizeNotServed,  // width or height below 2, or an odd width the conversion does not take: nothing written
};

// The 8-bit sources end an odd width on a single pixel that repeats the one before it; the 12Packed
// rows hold whole pairs and the 16-bit tail rule assumes pairs, so those want an even width.
constexpr bool TakesOddWidth(BayerConversion conversion)
{
    return conversion == BayerConversion::Raw8ToY8 || conversion == BayerConversion::Raw8ToBgr8;
}

// `record` null converts without correction. `pattern` is the exchanged Bayer code; `shift` (Raw16
// conversions only) above 16 acts as 16. Buffers hold width x height pixels of their format.
ConversionStatus ConvertBayer(BayerConversion conversion, void* destination, const void* source, uint32_t width,
                              uint32_t height, uint32_t pattern, uint32_t shift, const CorrectionRecord* record);

// The same with a handle: null converts without correction; otherwise the handle's record is copied
// under the registry's lock and the conversion runs from the copy.
ConversionStatus ConvertBayerWithHandle(BayerConversion conversion, void* destination, const void* source,
                                        uint32_t width, uint32_t height, uint32_t pattern, uint32_t shift,
                                        const void* handle);

}  // namespace zlv::color
