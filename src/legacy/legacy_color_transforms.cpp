// Legacy colour and YUV transforms: destination, source, then a code above 5; then the kernels of the
// newer family. Counts are not checked: 4:1:1 converts count >> 2 groups and 4:2:2 count >> 1 pairs,
// leaving the remainder of the destination alone.
#include <zlv/kez.h>

#include "convert/mono_rgb.h"
#include "convert/yuv.h"
#include "core/output_format.h"
#include "convert/yuv_tables.h"
#include "legacy/legacy_status.h"

using namespace zlv;
using namespace zlv::legacy;

namespace {

// Each public function here wraps its kernel call in a lambda and passes it to this template,
// which runs it inside GuardLegacy only after both pointers and the output code have passed. The
// RGB and BGR forms first go through TransformRgbFamily, which adds the channel layout, while the
// YUV forms come directly and turn the pixel count into the unit their kernel steps by. The count
// has no check on the way, so zero also reaches the kernel.
template <class Convert>
KEZ_ResultCode TransformColor(void* destination, const void* source, uint32_t code, const Convert& convert)
{
    return GuardLegacy([&]() -> KEZ_ResultCode {
        if (!destination) return KezBadParameter(1);
        if (!source) return KezBadParameter(2);
        if (!IsByteOutput(code)) return kKezNotImplemented;
        // The code has passed by now, so a false from the kernel is not reported as an unserved
        // code.
        return convert() ? kKezDone : kKezUnclassified;
    });
}

KEZ_ResultCode TransformRgbFamily(ColorSource layout, void* destination, const void* source, uint32_t count,
                                  uint32_t code)
{
    return TransformColor(destination, source, code,
                          [&] { return ConvertColorPixels(layout, destination, source, count, code); });
}

}  // namespace

KEZ_ResultCode KEZ_RGB8ImageTransform(void* destination, const void* source, uint32_t count, uint32_t code)
{
    return TransformRgbFamily(ColorSource::Rgb8, destination, source, count, code);
}

KEZ_ResultCode KEZ_BGR8ImageTransform(void* destination, const void* source, uint32_t count, uint32_t code)
{
    return TransformRgbFamily(ColorSource::Bgr8, destination, source, count, code);
}

KEZ_ResultCode KEZ_RGBA8ImageTransform(void* destination, const void* source, uint32_t count, uint32_t code)
{
    return TransformRgbFamily(ColorSource::Rgba8, destination, source, count, code);
}

KEZ_ResultCode KEZ_BGRA8ImageTransform(void* destination, const void* source, uint32_t count, uint32_t code)
{
    return TransformRgbFamily(ColorSource::Bgra8, destination, source, count, code);
}

KEZ_ResultCode KEZ_YUV411ImageTransform(void* destination, const void* source, uint32_t count, uint32_t code)
{
    // A count of 10 gives 2 groups, so 8 pixels are converted; a count of 3 gives none.
    return TransformColor(destination, source, code,
                          [&] { return ConvertYuv411Groups(destination, source, count >> 2, code); });
}

KEZ_ResultCode KEZ_YUV422ImageTransform(void* destination, const void* source, uint32_t count, uint32_t code)
{
    // A count of 7 gives 3 pairs, so 6 pixels are converted.
    return TransformColor(destination, source, code,
                          [&] { return ConvertYuv422Pairs(destination, source, count >> 1, code); });
}

KEZ_ResultCode KEZ_YUV444ImageTransform(void* destination, const void* source, uint32_t count, uint32_t code)
{
    // Each 4:4:4 pixel has its own chroma, so the count needs no rounding.
    return TransformColor(destination, source, code,
                          [&] { return ConvertYuv444Pixels(destination, source, count, code); });
}
