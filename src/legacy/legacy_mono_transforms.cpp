// Legacy mono transforms: the two pointer checks, then the codes each function serves, then the shared
// kernels. Counts are not checked; indices and byte offsets are 64-bit, so every count converts whole.
#include <zlv/kez.h>

#include "convert/mono_rgb.h"
#include "convert/mono_words.h"
#include "convert/packed_mono.h"
#include "core/output_format.h"
#include "legacy/legacy_status.h"

using namespace zlv;
using namespace zlv::legacy;

namespace {

template <uint32_t... Codes>
constexpr bool IsOneOf(uint32_t code)
{
    return ((code == Codes) || ...);
}

// Destination, source, then whether the function serves the code; a kernel answers false only for a
// code or record that it cannot convert, having written nothing.
template <class Convert>
KEZ_ResultCode TransformMono(void* destination, const void* source, bool served, const Convert& convert)
{
    return GuardLegacy([&]() -> KEZ_ResultCode {
        if (!destination) return KezBadParameter(1);
        if (!source) return KezBadParameter(2);
        if (!served) return kKezNotImplemented;
        return convert() ? kKezDone : kKezNotImplemented;
    });
}

// Both 12-bit packed names read pairs b0 b1 b2 as (b0 << 4 | b1 & 15, b2 << 4 | b1 >> 4), and an odd
// count's last pixel from b0 and b1 of its pair.
KEZ_ResultCode TransformPacked12(void* destination, const void* source, uint32_t count, uint32_t code)
{
    return TransformMono(destination, source, IsOneOf<0, 1, 3, 5, 13, 14, 21, 28>(code),
                         [&] { return ConvertMono12Packed(destination, source, count, code, OddPixel::Convert); });
}

}  // namespace

KEZ_ResultCode KEZ_Y8ImageTransform(void* destination, const void* source, uint32_t count, uint32_t code)
{
    return TransformMono(destination, source, code <= OutputYuv422,
                         [&] { return ConvertGreyPixels(destination, source, count, code); });
}

KEZ_ResultCode KEZ_Y10ImageTransform(void* destination, const void* source, uint32_t count, uint32_t code)
{
    return TransformMono(destination, source, code <= 5 || IsOneOf<11, 12, 20, 27>(code),
                         [&] { return ConvertWordsLE<10>(destination, source, count, code); });
}

KEZ_ResultCode KEZ_Y12ImageTransform(void* destination, const void* source, uint32_t count, uint32_t code)
{
    return TransformMono(destination, source, IsOneOf<0, 1, 3, 5, 13, 14, 21, 28>(code),
                         [&] { return ConvertWordsLE<12>(destination, source, count, code); });
}

KEZ_ResultCode KEZ_Y14ImageTransform(void* destination, const void* source, uint32_t count, uint32_t code)
{
    return TransformMono(destination, source, code <= 5 || IsOneOf<15, 16, 22, 29>(code),
                         [&] { return ConvertWordsLE<14>(destination, source, count, code); });
}

// Little-endian words; the 8-bit value is the high byte, nothing added for the bits below it.
KEZ_ResultCode KEZ_Y16ImageTransform(void* destination, const void* source, uint32_t count, uint32_t code)
{
    return TransformMono(destination, source, code <= 5,
                         [&] { return ConvertWordsLE<16>(destination, source, count, code); });
}

KEZ_ResultCode KEZ_Y10pImageTransform(void* destination, const void* source, uint32_t count, uint32_t code)
{
    return TransformMono(destination, source, code <= 5 || IsOneOf<11, 12>(code),
                         [&] { return ConvertMono10p(destination, source, count, code); });
}

KEZ_ResultCode KEZ_Y12pImageTransform(void* destination, const void* source, uint32_t count, uint32_t code)
{
    return TransformPacked12(destination, source, count, code);
}

KEZ_ResultCode KEZ_Y12PackedImageTransform(void* destination, const void* source, uint32_t count, uint32_t code)
{
    return TransformPacked12(destination, source, count, code);
}

// Every failure of the record, the code, the byte order or the shift is "not implemented".
KEZ_ResultCode KEZ_Y16ImageTransformEx(void* destination, const void* source, uint32_t count, uint32_t code,
                                       const Container16Params* parameters)
{
    return TransformMono(destination, source, true, [&] {
        return ConvertY16ImageEx(destination, source, count, code, parameters) == Y16ExOutcome::Converted;
    });
}
