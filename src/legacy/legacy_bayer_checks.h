// The argument checks that every legacy function with a Bayer pattern runs before its kernel.
#pragma once

#include <cstdint>
#include <optional>

#include <zlv/kez.h>

#include "bayer/bayer_pattern.h"
#include "legacy/legacy_status.h"

namespace zlv::legacy {

// A bad pattern gives the code of the fifth parameter, where the one-calls have it, in every function.
constexpr KEZ_ResultCode kKezBadBayerPattern = KezBadParameter(5);

// Which sizes a conversion must see even: those of kernels that step over pixel pairs, or whose halves
// must cover the whole image.
enum class EvenSizes { None, Width, WidthAndHeight };

// After the argument checks: an empty image is done at once; a width or height below 2, and an odd one
// where the kernel cannot take it, are refused. Nothing when the kernel may run.
inline std::optional<KEZ_ResultCode> RefuseSizes(uint32_t width, uint32_t height, EvenSizes even)
{
    if (width == 0 || height == 0) return kKezDone;
    if (width < 2) return KezBadParameter(3);
    if (height < 2) return KezBadParameter(4);
    if (even != EvenSizes::None && width % 2 != 0) return KezBadParameter(3);
    if (even == EvenSizes::WidthAndHeight && height % 2 != 0) return KezBadParameter(4);
    return std::nullopt;
}

// The checks of every function with a pattern argument: destination, source, pattern, then whether the
// code is served, then the sizes. `convert(pattern)` runs with the exchanged pattern and gives the result.
// Unguarded: the caller catches.
template <class Convert>
KEZ_ResultCode CheckThenConvert(void* destination, const void* source, uint32_t width, uint32_t height,
                                uint32_t bayerPattern, bool served, EvenSizes even, const Convert& convert)
{
    if (!destination) return KezBadParameter(1);
    if (!source) return KezBadParameter(2);
    if (!IsAcceptedBayerPattern(bayerPattern)) return kKezBadBayerPattern;
    if (!served) return kKezNotImplemented;
    if (const auto refusal = RefuseSizes(width, height, even)) return *refusal;
    return convert(ExchangeBayerPattern(bayerPattern));
}

// The same behind the family's usual guard.
template <class Convert>
KEZ_ResultCode CheckAndConvert(void* destination, const void* source, uint32_t width, uint32_t height,
                               uint32_t bayerPattern, bool served, EvenSizes even, const Convert& convert)
{
    return GuardLegacy([&] {
        return CheckThenConvert(destination, source, width, height, bayerPattern, served, even, convert);
    });
}

}  // namespace zlv::legacy
