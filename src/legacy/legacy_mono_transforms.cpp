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

// The legacy family's word outputs of a depth: mono and four-channel, never three-channel.
template <unsigned Bits>
constexpr bool IsLegacyWordOutputOf(uint32_t code)
{
    return IsWordOutputOf<Bits>(code) && kOutputFormats[code].channels != 3;
}

// Every 8-bit output and the legacy word outputs of the sample's depth.
template <unsigned Bits>
constexpr bool IsLegacyMonoOutputOf(uint32_t code)
{
    return IsByteOutput(code) || IsLegacyWordOutputOf<Bits>(code);
}

// The 12-bit sources leave out the four-channel 8-bit outputs.
constexpr bool IsLegacyMono12Output(uint32_t code)
{
    return (IsByteOutput(code) && kOutputFormats[code].channels != 4) || IsLegacyWordOutputOf<12>(code);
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
    return TransformMono(destination, source, IsLegacyMono12Output(code),
                         [&] { return ConvertMono12Packed(destination, source, count, code, OddPixel::Convert); });
}

}  // namespace

KEZ_ResultCode KEZ_Y8ImageTransform(void* destination, const void* source, uint32_t count, uint32_t code)
{
    return TransformMono(destination, source, IsByteOrYuv422Output(code),
                         [&] { return ConvertGreyPixels(destination, source, count, code); });
}

KEZ_ResultCode KEZ_Y10ImageTransform(void* destination, const void* source, uint32_t count, uint32_t code)
{
    return TransformMono(destination, source, IsLegacyMonoOutputOf<10>(code),
                         [&] { return ConvertWordsLE<10>(destination, source, count, code); });
}

KEZ_ResultCode KEZ_Y12ImageTransform(void* destination, const void* source, uint32_t count, uint32_t code)
{
    return TransformMono(destination, source, IsLegacyMono12Output(code),
                         [&] { return ConvertWordsLE<12>(destination, source, count, code); });
}

KEZ_ResultCode KEZ_Y14ImageTransform(void* destination, const void* source, uint32_t count, uint32_t code)
{
    return TransformMono(destination, source, IsLegacyMonoOutputOf<14>(code),
                         [&] { return ConvertWordsLE<14>(destination, source, count, code); });
}

// Little-endian words; the 8-bit value is the high byte, nothing added for the bits below it.
KEZ_ResultCode KEZ_Y16ImageTransform(void* destination, const void* source, uint32_t count, uint32_t code)
{
    return TransformMono(destination, source, IsByteOutput(code),
                         [&] { return ConvertWordsLE<16>(destination, source, count, code); });
}

KEZ_ResultCode KEZ_Y10pImageTransform(void* destination, const void* source, uint32_t count, uint32_t code)
{
    return TransformMono(destination, source, IsByteOutput(code) || IsMonoWordOutputOf<10>(code),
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
