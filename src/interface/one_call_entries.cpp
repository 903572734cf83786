// One-call converters of the newer family: each tests its arguments in its documented order, every
// refusal being ZlvErrorBadParameter before anything is written, then calls one kernel.
#include <zlv/zlv.h>

#include <cstddef>

#include "convert/one_call.h"
#include "convert/yuv.h"
#include "convert/yuv_tables.h"
#include "core/export_guard.h"
#include "cygm/cygm.h"

using namespace zlv;

namespace {

// The tests shared by the Ex forms: null, byte-order flag, bit-count flag, bit count, count 0.
bool BadY16Ex(const void* destination, const void* source, uint32_t count, uint32_t byteSwapped, uint32_t useBits,
              uint32_t bits)
{
    // `bits` must lie in 0 to 16 even when `useBits` is 0, so a caller who does not use it still
    // has to pass a value in range; 32 is refused either way.
    return !destination || !source || byteSwapped > 1 || useBits > 1 || bits > 16 || count == 0;
}

}  // namespace

// Makes the same kernel call as ZlvY16ToY8Ex with byteSwapped 1, useBits 0 and bits 0, so the
// short form stands for byte-swapped words. Unlike the Ex form it lets a count of 0 through to the
// kernel.
ZlvErrorType ZlvY16ToY8(void* destination, const void* source, uint32_t count)
{
    return GuardExport([&]() -> int32_t {
        if (!destination || !source) return ZlvErrorBadParameter;
        ConvertY16ToY8(destination, source, count, 1, 0, 0);
        return ZlvErrorSuccess;
    });
}

// Hands the three settings to the kernel unchanged once BadY16Ex has accepted them. That helper
// also serves ZlvY16ToBGREx, so a change to its limits alters both exports.
ZlvErrorType ZlvY16ToY8Ex(void* destination, const void* source, uint32_t count, uint32_t byteSwapped,
                          uint32_t useBits, uint32_t bits)
{
    return GuardExport([&]() -> int32_t {
        if (BadY16Ex(destination, source, count, byteSwapped, useBits, bits)) return ZlvErrorBadParameter;
        ConvertY16ToY8(destination, source, count, byteSwapped, useBits, bits);
        return ZlvErrorSuccess;
    });
}

ZlvErrorType ZlvY16ToY8_MMX(void* destination, const void* source, uint32_t count)
{
    return GuardExport([&]() -> int32_t {
        // Zero is a multiple of 8 and would pass the remainder test; `count < 2` is what refuses
        // it. The smallest accepted count is therefore 8.
        if (!destination || !source || count % 8 != 0 || count < 2) return ZlvErrorBadParameter;
        ConvertY16ToY8Swapped(destination, source, count);
        return ZlvErrorSuccess;
    });
}

// Fixes the settings to 1, 0 and 0 just as ZlvY16ToY8 does, but refuses a count of 0.
ZlvErrorType ZlvY16ToBGR(void* destination, const void* source, uint32_t count)
{
    return GuardExport([&]() -> int32_t {
        if (!destination || !source || count == 0) return ZlvErrorBadParameter;
        ConvertY16ToBgr8(destination, source, count, 1, 0, 0);
        return ZlvErrorSuccess;
    });
}

// Differs from ZlvY16ToY8Ex in the kernel alone; the argument tests and their order are the same.
ZlvErrorType ZlvY16ToBGREx(void* destination, const void* source, uint32_t count, uint32_t byteSwapped,
                           uint32_t useBits, uint32_t bits)
{
    return GuardExport([&]() -> int32_t {
        if (BadY16Ex(destination, source, count, byteSwapped, useBits, bits)) return ZlvErrorBadParameter;
        ConvertY16ToBgr8(destination, source, count, byteSwapped, useBits, bits);
        return ZlvErrorSuccess;
    });
}

// A count of 0 is an error here, whereas ZlvRGB8ToBGR and ZlvRGB8ToY8 hand it on to their kernels.
ZlvErrorType ZlvY8ToBGR(void* destination, const void* source, uint32_t count)
{
    return GuardExport([&]() -> int32_t {
        if (!destination || !source || count == 0) return ZlvErrorBadParameter;
        ConvertY8ToBgr8(destination, source, count);
        return ZlvErrorSuccess;
    });
}

// Null pointers are the only refusal; `count` goes to the kernel untested.
ZlvErrorType ZlvRGB8ToBGR(void* destination, const void* source, uint32_t count)
{
    return GuardExport([&]() -> int32_t {
        if (!destination || !source) return ZlvErrorBadParameter;
        ConvertRgb8ToBgr8(destination, source, count);
        return ZlvErrorSuccess;
    });
}

// The kernel gets no colour-space argument, so the caller cannot choose the luma weights here as a
// mono destination of ZlvImageTransform can.
ZlvErrorType ZlvRGB8ToY8(void* destination, const void* source, uint32_t count)
{
    return GuardExport([&]() -> int32_t {
        if (!destination || !source) return ZlvErrorBadParameter;
        ConvertRgb8ToY8(destination, source, count);
        return ZlvErrorSuccess;
    });
}

ZlvErrorType ZlvYUV411ToBGR(void* destination, const void* source, uint32_t count)
{
    return GuardExport([&]() -> int32_t {
        // The pixels come in groups of four that share chroma, so a count of 6 is refused. Zero
        // passes the remainder test and is caught by `count < 2`, which makes 4 the smallest
        // accepted count.
        if (!destination || !source || count < 2 || count % 4 != 0) return ZlvErrorBadParameter;
        ConvertYuv411ToBgr8OneCall(destination, source, count);
        return ZlvErrorSuccess;
    });
}

ZlvErrorType ZlvYUV422ToBGR(void* destination, const void* source, uint32_t count)
{
    return GuardExport([&]() -> int32_t {
        // Chroma is shared by pairs, so the count must be even; 0 is caught by `count < 2`,
        // leaving 2 as the smallest accepted value.
        if (!destination || !source || count < 2 || count % 2 != 0) return ZlvErrorBadParameter;
        ConvertYuv422ToBgr8OneCall(destination, source, count);
        return ZlvErrorSuccess;
    });
}

ZlvErrorType ZlvYUV444ToBGR(void* destination, const void* source, uint32_t count)
{
    return GuardExport([&]() -> int32_t {
        // Each pixel carries its own chroma in YUV 4:4:4, so there is no group size to respect and
        // any nonzero count will do.
        if (!destination || !source || count == 0) return ZlvErrorBadParameter;
        ConvertYuv444ToBgr8OneCall(destination, source, count);
        return ZlvErrorSuccess;
    });
}

ZlvErrorType ZlvRGB8ToRGBYPlanes(uint8_t* red, uint8_t* green, uint8_t* blue, uint8_t* luma, const void* source,
                                 uint32_t width, uint32_t height)
{
    return GuardExport([&]() -> int32_t {
        // `luma` is not part of the null test and is handed on as given, in this and the three
        // other RGBY exports, so their kernels have to accept a null there.
        if (!red || !green || !blue || !source) return ZlvErrorBadParameter;
        ConvertRgb8ToRgbyPlanes(red, green, blue, luma, source, width, height);
        return ZlvErrorSuccess;
    });
}

ZlvErrorType ZlvYUV411ToRGBYPlanes(uint8_t* red, uint8_t* green, uint8_t* blue, uint8_t* luma, const void* source,
                                   uint32_t width, uint32_t height)
{
    return GuardExport([&]() -> int32_t {
        // The rule is on the width, not the pixel count, because each row must consist of whole
        // groups: 6 by 2 has 12 pixels, a multiple of 4, and is still refused.
        if (!red || !green || !blue || width % 4 != 0 || !source) return ZlvErrorBadParameter;
        ConvertYuv411ToRgbyPlanes(red, green, blue, luma, source, width, height);
        return ZlvErrorSuccess;
    });
}

ZlvErrorType ZlvYUV422ToRGBYPlanes(uint8_t* red, uint8_t* green, uint8_t* blue, uint8_t* luma, const void* source,
                                   uint32_t width, uint32_t height)
{
    return GuardExport([&]() -> int32_t {
        // An empty image passes these tests, since 0 is even, whereas ZlvYUV422ToRGBPlanes wants
        // at least 2 in both directions.
        if (!red || !green || !blue || !source || width % 2 != 0) return ZlvErrorBadParameter;
        ConvertYuv422ToRgbyPlanes(red, green, blue, luma, source, width, height);
        return ZlvErrorSuccess;
    });
}

ZlvErrorType ZlvYUV444ToRGBYPlanes(uint8_t* red, uint8_t* green, uint8_t* blue, uint8_t* luma, const void* source,
                                   uint32_t width, uint32_t height)
{
    return GuardExport([&]() -> int32_t {
        // No width rule applies to 4:4:4 data, and a width or height of 0 is passed on to the
        // kernel.
        if (!red || !green || !blue || !source) return ZlvErrorBadParameter;
        ConvertYuv444ToRgbyPlanes(red, green, blue, luma, source, width, height);
        return ZlvErrorSuccess;
    });
}

ZlvErrorType ZlvYUV411ToRGBPlanes(uint8_t* red, uint8_t* green, uint8_t* blue, const void* source, uint32_t width,
                                  uint32_t height)
{
    return GuardExport([&]() -> int32_t {
        // Keeps the width rule of the RGBY form but has no luma plane. A zero width or height
        // still reaches the kernel.
        if (!red || !green || !blue || !source || width % 4 != 0) return ZlvErrorBadParameter;
        ConvertYuv411ToRgbPlanes(red, green, blue, source, width, height);
        return ZlvErrorSuccess;
    });
}

ZlvErrorType ZlvYUV422ToRGBPlanes(uint8_t* red, uint8_t* green, uint8_t* blue, const void* source, uint32_t width,
                                  uint32_t height)
{
    return GuardExport([&]() -> int32_t {
        // The lower limits hold for both sides, so an image of 640 by 1 fails here although
        // ZlvYUV422ToRGBYPlanes accepts that size.
        if (!red || !green || !blue || !source || width < 2 || height < 2 || width % 2 != 0)
            return ZlvErrorBadParameter;
        ConvertYuv422ToRgbPlanes(red, green, blue, source, width, height);
        return ZlvErrorSuccess;
    });
}

ZlvErrorType ZlvYUV444ToRGBPlanes(uint8_t* red, uint8_t* green, uint8_t* blue, const void* source, uint32_t width,
                                  uint32_t height)
{
    return GuardExport([&]() -> int32_t {
        // An empty image is refused here, unlike in ZlvYUV411ToRGBPlanes and
        // ZlvYUV444ToRGBYPlanes.
        if (!red || !green || !blue || !source || width == 0 || height == 0) return ZlvErrorBadParameter;
        ConvertYuv444ToRgbPlanes(red, green, blue, source, width, height);
        return ZlvErrorSuccess;
    });
}

ZlvErrorType ZlvPacked12BitTo16Bit(void* destination, const void* source, uint32_t width, uint32_t height)
{
    return GuardExport([&]() -> int32_t {
        // Two 12-bit pixels share three bytes, so an even width keeps each row a whole number of
        // groups: a width of 4 takes 6 bytes.
        if (width % 2 != 0 || !destination || !source) return ZlvErrorBadParameter;
        // Widening before the multiplication keeps the product from wrapping at 32 bits where
        // size_t has 64.
        UnpackPacked12BitTo16Bit(destination, source, size_t{width} * height);
        return ZlvErrorSuccess;
    });
}

ZlvErrorType ZlvPacked12BitTo8Bit(void* destination, const void* source, uint32_t width, uint32_t height)
{
    return GuardExport([&]() -> int32_t {
        if (width % 2 != 0 || !destination || !source) return ZlvErrorBadParameter;
        // The kernel is given a pixel count, not a byte count: 4 by 2 passes 8, which stands for
        // 12 packed source bytes.
        UnpackPacked12BitTo8Bit(destination, source, size_t{width} * height);
        return ZlvErrorSuccess;
    });
}

ZlvErrorType ZlvInterlacedToProgressive(void* destination, const void* source, uint32_t width, uint32_t height)
{
    return GuardExport([&]() -> int32_t {
        // The frame consists of two fields with equally many rows, so an odd height cannot be
        // split between them.
        if (!destination || !source || height % 2 != 0) return ZlvErrorBadParameter;
        // Only identical pointers select the in-place routine, which can fail and is then reported
        // as ZlvErrorResources. Buffers that overlap partly take the two-buffer path below.
        if (destination == source)
            return InterleaveFieldsInPlace(destination, width, height) ? ZlvErrorSuccess
                                                                                         : ZlvErrorResources;
        InterleaveFields(destination, source, width, height);
        return ZlvErrorSuccess;
    });
}

ZlvErrorType ZlvIRaw8CYGMToMono(void* destination, const void* source, uint32_t width, uint32_t height,
                                uint32_t pattern)
{
    return GuardExport([&]() -> int32_t {
        // A width below 2 leaves no window to start a row from.
        if (!destination || !source || pattern < 128 || pattern > 131 || height < 6 || height % 4 != 0 ||
            width < 2)
            return ZlvErrorBadParameter;
        // The height tests leave 8 as the smallest accepted height, because 6 satisfies the lower
        // limit but is not a multiple of 4.
        DemosaicCygmToGreyBgr8(static_cast<uint8_t*>(destination), static_cast<const uint8_t*>(source), width,
                               height);
        return ZlvErrorSuccess;
    });
}
