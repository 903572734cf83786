// Legacy one-call converters of mono, RGB and YUV runs, planes, 12-bit unpacking and interlace: the
// null checks in argument order, then the kernels of the newer family's twins with the same arguments.
// Sizes are not checked; the kernels take 64-bit counts and convert whole groups only.
#include <zlv/kez.h>

#include <cstddef>

#include "convert/one_call.h"
#include "convert/yuv.h"
#include "convert/yuv_tables.h"
#include "legacy/legacy_status.h"

using namespace zlv;
using namespace zlv::legacy;

namespace {

// Destination and source of a run of pixels.
template <class Convert>
KEZ_ResultCode ConvertRun(const void* destination, const void* source, const Convert& convert)
{
    return GuardLegacy([&]() -> KEZ_ResultCode {
        // The first failing check decides the status and the kernel is not run. With both pointers
        // null the answer is parameter 1, 0x88000002.
        if (!destination) return KezBadParameter(1);
        if (!source) return KezBadParameter(2);
        // The callables passed in return nothing, so after the checks only an exception, turned
        // into a status by GuardLegacy, can keep the result from being done.
        convert();
        return kKezDone;
    });
}

// The Ex forms' flags follow the pointers and the count.
template <class Convert>
KEZ_ResultCode ConvertY16RunEx(const void* destination, const void* source, uint32_t byteOrder, uint32_t useBits,
                               uint32_t bits, const Convert& convert)
{
    return GuardLegacy([&]() -> KEZ_ResultCode {
        if (!destination) return KezBadParameter(1);
        if (!source) return KezBadParameter(2);
        // The numbers jump from 2 to 4 because parameter 3 is the pixel count, which is not
        // examined. Only 0 and 1 pass as a byte order.
        if (byteOrder > 1) return KezBadParameter(4);
        if (useBits > 1) return KezBadParameter(5);
        // 0 to 16 pass, and 17 gives parameter 6, 0x88000007. The range is enforced even when
        // useBits is 0, so callers must pass a valid bit count in either case.
        if (bits > 16) return KezBadParameter(6);
        convert();
        return kKezDone;
    });
}

// Three colour planes (and, where the function has one, a Y plane that may be null) before the source.
template <class Convert>
KEZ_ResultCode ConvertToPlanes(const uint8_t* red, const uint8_t* green, const uint8_t* blue, const void* source,
                               unsigned sourceParameter, const Convert& convert)
{
    // The Y plane is not among the arguments, so a null one cannot be reported from here; it
    // reaches the kernel through the callable.
    return GuardLegacy([&]() -> KEZ_ResultCode {
        if (!red) return KezBadParameter(1);
        if (!green) return KezBadParameter(2);
        if (!blue) return KezBadParameter(3);
        // The source's position depends on the export, so the caller supplies it: 0x88000006 where
        // a Y plane stands before the source, 0x88000005 where none does.
        if (!source) return KezBadParameter(sourceParameter);
        convert();
        return kKezDone;
    });
}

// Red, green, blue and luma come first, which makes the source the fifth argument.
constexpr unsigned kSourceAfterLuma = 5;
// Without a luma argument the source moves up to fourth. Passing the wrong one of these two
// constants would blame the wrong argument.
constexpr unsigned kSourceAfterBlue = 4;

}  // namespace

KEZ_ResultCode KEZ_Y8ToBGR(void* destination, const void* source, uint32_t count)
{
    return ConvertRun(destination, source, [&] { ConvertY8ToBgr8(destination, source, count); });
}

KEZ_ResultCode KEZ_Y16ToBGR(void* destination, const void* source, uint32_t count)
{
    // The fixed 1, 0, 0 are the byte order, useBits and bits, so this equals KEZ_Y16ToBGREx called
    // with those values.
    return ConvertRun(destination, source, [&] { ConvertY16ToBgr8(destination, source, count, 1, 0, 0); });
}

KEZ_ResultCode KEZ_Y16ToBGREx(void* destination, const void* source, uint32_t count, uint32_t byteOrder,
                              uint32_t useBits, uint32_t bits)
{
    // The three flags are used twice: first for the range checks, then, unchanged, by the kernel,
    // which runs only if they passed.
    return ConvertY16RunEx(destination, source, byteOrder, useBits, bits,
                           [&] { ConvertY16ToBgr8(destination, source, count, byteOrder, useBits, bits); });
}

KEZ_ResultCode KEZ_Y16ToY8(void* destination, const void* source, uint32_t count)
{
    // Same fixed settings as KEZ_Y16ToBGR: byte order 1, useBits 0 and bits 0.
    return ConvertRun(destination, source, [&] { ConvertY16ToY8(destination, source, count, 1, 0, 0); });
}

KEZ_ResultCode KEZ_Y16ToY8Ex(void* destination, const void* source, uint32_t count, uint32_t byteOrder,
                             uint32_t useBits, uint32_t bits)
{
    // Shares its checks with KEZ_Y16ToBGREx, so both reject the same flags with the same status
    // codes; only the kernel differs.
    return ConvertY16RunEx(destination, source, byteOrder, useBits, bits,
                           [&] { ConvertY16ToY8(destination, source, count, byteOrder, useBits, bits); });
}

KEZ_ResultCode KEZ_Y16ToY8_MMX(void* destination, const void* source, uint32_t count)
{
    // Has its own body instead of using ConvertRun because the count is checked here as well.
    return GuardLegacy([&]() -> KEZ_ResultCode {
        if (!destination) return KezBadParameter(1);
        if (!source) return KezBadParameter(2);
        // The count must be a multiple of 8: 16 passes, 12 gives parameter 3, 0x88000004, and
        // nothing is converted. A count of 0 passes too.
        if (count % 8 != 0) return KezBadParameter(3);
        // Takes no byte order or bit settings, unlike the kernel behind KEZ_Y16ToY8.
        ConvertY16ToY8Swapped(destination, source, count);
        return kKezDone;
    });
}

KEZ_ResultCode KEZ_RGB8ToBGR(void* destination, const void* source, uint32_t count)
{
    return ConvertRun(destination, source, [&] { ConvertRgb8ToBgr8(destination, source, count); });
}

KEZ_ResultCode KEZ_RGB8ToY8(void* destination, const void* source, uint32_t count)
{
    return ConvertRun(destination, source, [&] { ConvertRgb8ToY8(destination, source, count); });
}

KEZ_ResultCode KEZ_YUV411ToBGR(void* destination, const void* source, uint32_t count)
{
    // A count that does not fill whole groups is not reported; the status is done all the same.
    return ConvertRun(destination, source,
                      [&] { ConvertYuv411ToBgr8OneCall(destination, source, count); });
}

KEZ_ResultCode KEZ_YUV422ToBGR(void* destination, const void* source, uint32_t count)
{
    return ConvertRun(destination, source,
                      [&] { ConvertYuv422ToBgr8OneCall(destination, source, count); });
}

KEZ_ResultCode KEZ_YUV444ToBGR(void* destination, const void* source, uint32_t count)
{
    return ConvertRun(destination, source,
                      [&] { ConvertYuv444ToBgr8OneCall(destination, source, count); });
}

KEZ_ResultCode KEZ_RGB8ToRGBYPlanes(uint8_t* red, uint8_t* green, uint8_t* blue, uint8_t* luma, const void* source,
                                    uint32_t width, uint32_t height)
{
    // Only the three colour planes and the source are checked. The luma pointer is captured by the
    // callable and handed on as it is, so null is accepted here.
    return ConvertToPlanes(red, green, blue, source, kSourceAfterLuma, [&] {
        ConvertRgb8ToRgbyPlanes(red, green, blue, luma, source, width, height);
    });
}

KEZ_ResultCode KEZ_YUV411ToRGBYPlanes(uint8_t* red, uint8_t* green, uint8_t* blue, uint8_t* luma,
                                      const void* source, uint32_t width, uint32_t height)
{
    // The same checks and parameter numbers hold for the four RGBY exports, so a null source gives
    // 0x88000006 in each.
    return ConvertToPlanes(red, green, blue, source, kSourceAfterLuma, [&] {
        ConvertYuv411ToRgbyPlanes(red, green, blue, luma, source, width, height);
    });
}

KEZ_ResultCode KEZ_YUV422ToRGBYPlanes(uint8_t* red, uint8_t* green, uint8_t* blue, uint8_t* luma,
                                      const void* source, uint32_t width, uint32_t height)
{
    return ConvertToPlanes(red, green, blue, source, kSourceAfterLuma, [&] {
        ConvertYuv422ToRgbyPlanes(red, green, blue, luma, source, width, height);
    });
}

KEZ_ResultCode KEZ_YUV444ToRGBYPlanes(uint8_t* red, uint8_t* green, uint8_t* blue, uint8_t* luma,
                                      const void* source, uint32_t width, uint32_t height)
{
    return ConvertToPlanes(red, green, blue, source, kSourceAfterLuma, [&] {
        ConvertYuv444ToRgbyPlanes(red, green, blue, luma, source, width, height);
    });
}

KEZ_ResultCode KEZ_YUV411ToRGBPlanes(uint8_t* red, uint8_t* green, uint8_t* blue, const void* source,
                                     uint32_t width, uint32_t height)
{
    // The planes-only exports have no luma argument, so they name the source as parameter 4, and a
    // null one gives 0x88000005.
    return ConvertToPlanes(red, green, blue, source, kSourceAfterBlue, [&] {
        ConvertYuv411ToRgbPlanes(red, green, blue, source, width, height);
    });
}

KEZ_ResultCode KEZ_YUV422ToRGBPlanes(uint8_t* red, uint8_t* green, uint8_t* blue, const void* source,
                                     uint32_t width, uint32_t height)
{
    return ConvertToPlanes(red, green, blue, source, kSourceAfterBlue, [&] {
        ConvertYuv422ToRgbPlanes(red, green, blue, source, width, height);
    });
}

KEZ_ResultCode KEZ_YUV444ToRGBPlanes(uint8_t* red, uint8_t* green, uint8_t* blue, const void* source,
                                     uint32_t width, uint32_t height)
{
    return ConvertToPlanes(red, green, blue, source, kSourceAfterBlue, [&] {
        ConvertYuv444ToRgbPlanes(red, green, blue, source, width, height);
    });
}

// The pixel count is formed in 64 bits, as the newer twins form it.
KEZ_ResultCode KEZ_Packed12BitTo16Bit(void* destination, const void* source, uint32_t width, uint32_t height)
{
    // Widening width before the multiplication keeps the product from wrapping at 32 bits: 65536 x
    // 65536 would otherwise give 0 pixels instead of 4294967296.
    return ConvertRun(destination, source,
                      [&] { UnpackPacked12BitTo16Bit(destination, source, size_t{width} * height); });
}

KEZ_ResultCode KEZ_Packed12BitTo8Bit(void* destination, const void* source, uint32_t width, uint32_t height)
{
    // Needs the same widening as the 16-bit form, since width and height are both 32-bit.
    return ConvertRun(destination, source,
                      [&] { UnpackPacked12BitTo8Bit(destination, source, size_t{width} * height); });
}

// The second field starts at byte floor(width x height / 2) on both paths; an odd last row is left alone.
KEZ_ResultCode KEZ_InterlacedToProgressive(void* destination, const void* source, uint32_t width, uint32_t height)
{
    // Written out instead of using ConvertRun because the in-place path can fail, and that failure
    // has to become a status of its own.
    return GuardLegacy([&]() -> KEZ_ResultCode {
        if (!destination) return KezBadParameter(1);
        if (!source) return KezBadParameter(2);
        // Equal start addresses choose the in-place kernel. It answers false when it cannot do the
        // work, which is returned as 0x8800001A, "Out of memory".
        if (destination == source)
            return InterleaveFieldsInPlace(destination, width, height) ? kKezDone
                                                                                            : kKezOutOfMemory;
        // Reached only with two different pointers. This path has no result to test, so it ends in
        // done unless an exception is thrown.
        InterleaveFields(destination, source, width, height);
        return kKezDone;
    });
}
