// The newer family's transforms of runs of mono, RGB-family and YUV pixels.
#include <zlv/zlv.h>

#include "convert/mono_rgb.h"
#include "convert/mono_words.h"
#include "convert/packed_mono.h"
#include "convert/yuv.h"
#include "core/export_guard.h"
#include "core/output_format.h"
#include "interface/image_entries.h"

namespace zlv {
namespace {

int32_t Served(bool converted) { return converted ? ZlvErrorSuccess : ZlvErrorNotImplemented; }

// A run of `count` pixels; null buffers are refused before anything else.
template <class Transform>
ZlvErrorType TransformRun(void* destination, const void* source, uint32_t count, const Transform& transform)
{
    return GuardExport([&]() -> int32_t {
        if (!destination || !source) return ZlvErrorBadParameter;
        return transform(Frame{destination, source, count, 1});
    });
}

}  // namespace

int32_t TransformMono8(const Frame& f, uint32_t code)
{
    if (f.Pixels() == 0) return ZlvErrorBadParameter;
    return Served(ConvertGreyPixels(f.destination, f.source, f.Pixels(), code));
}

// Bits above the significant ones are not cleared: the 8-bit outputs lose them, the word outputs pass
// them on.
template <unsigned Bits>
int32_t TransformWordsLE(const Frame& f, uint32_t code)
{
    if (f.Pixels() == 0) return ZlvErrorBadParameter;
    return Served(ConvertWordsLE<Bits>(f.destination, f.source, f.Pixels(), code));
}

template int32_t TransformWordsLE<10>(const Frame&, uint32_t);
template int32_t TransformWordsLE<12>(const Frame&, uint32_t);
template int32_t TransformWordsLE<14>(const Frame&, uint32_t);
template int32_t TransformWordsLE<16>(const Frame&, uint32_t);

int32_t TransformContainerWords(const Frame& f, uint32_t code, const Container16Params* parameters)
{
    if (f.Pixels() == 0) return ZlvErrorBadParameter;
    switch (ConvertY16ImageEx(f.destination, f.source, f.Pixels(), code, parameters)) {
    case Y16ExOutcome::Converted: return ZlvErrorSuccess;
    case Y16ExOutcome::BadAlignment:
    case Y16ExOutcome::CodeNotServed: return ZlvErrorNotImplemented;
    default: return ZlvErrorInternalFault;
    }
}

int32_t TransformMono12Packed(const Frame& f, uint32_t code)
{
    if (f.Pixels() % 2) return ZlvErrorBadParameter;
    return Served(ConvertMono12Packed(f.destination, f.source, f.Pixels(), code));
}

int32_t TransformMono10p(const Frame& f, uint32_t code)
{
    return Served(ConvertMono10p(f.destination, f.source, f.Pixels(), code));
}

int32_t TransformMono12p(const Frame& f, uint32_t code)
{
    if (f.Pixels() % 2) return ZlvErrorBadParameter;
    return Served(ConvertMono12p(f.destination, f.source, f.Pixels(), code));
}

int32_t TransformColor8(ColorSource layout, const Frame& f, uint32_t code)
{
    return Served(ConvertColorPixels(layout, f.destination, f.source, f.Pixels(), code));
}

int32_t TransformYuv411(const Frame& f, uint32_t code)
{
    if (f.Pixels() < 2 || f.Pixels() % 4) return ZlvErrorBadParameter;
    return Served(ConvertYuv411Groups(f.destination, f.source, f.Pixels() / 4, code));
}

int32_t TransformYuv422(const Frame& f, uint32_t code)
{
    if (f.Pixels() % 2 || f.Pixels() < 2) return ZlvErrorBadParameter;
    // The Mono16 outputs that the pair kernel also serves are the legacy family's.
    if (!IsByteOutput(code)) return ZlvErrorNotImplemented;
    return Served(ConvertYuv422Pairs(f.destination, f.source, f.Pixels() / 2, code));
}

int32_t TransformYuv444(const Frame& f, uint32_t code)
{
    return Served(ConvertYuv444Pixels(f.destination, f.source, f.Pixels(), code));
}

}  // namespace zlv

using namespace zlv;

ZlvErrorType ZlvY8ImageTransform(void* destination, const void* source, uint32_t count, uint32_t code)
{
    return TransformRun(destination, source, count, [&](const Frame& f) { return TransformMono8(f, code); });
}

ZlvErrorType ZlvY10ImageTransformLE(void* destination, const void* source, uint32_t count, uint32_t code)
{
    return TransformRun(destination, source, count, [&](const Frame& f) { return TransformWordsLE<10>(f, code); });
}

ZlvErrorType ZlvY12ImageTransformLE(void* destination, const void* source, uint32_t count, uint32_t code)
{
    return TransformRun(destination, source, count, [&](const Frame& f) { return TransformWordsLE<12>(f, code); });
}

ZlvErrorType ZlvY16ImageTransform(void* destination, const void* source, uint32_t count, uint32_t code)
{
    return TransformRun(destination, source, count, [&](const Frame& f) -> int32_t {
        if (f.Pixels() == 0) return ZlvErrorBadParameter;
        return Served(ConvertBigEndianWords(f.destination, f.source, f.Pixels(), code));
    });
}

ZlvErrorType ZlvY16ImageTransformEx(void* destination, const void* source, uint32_t count, uint32_t code,
                                    const Container16Params* parameters)
{
    return TransformRun(destination, source, count,
                        [&](const Frame& f) { return TransformContainerWords(f, code, parameters); });
}

ZlvErrorType ZlvY10pImageTransform(void* destination, const void* source, uint32_t count, uint32_t code)
{
    return TransformRun(destination, source, count, [&](const Frame& f) { return TransformMono10p(f, code); });
}

ZlvErrorType ZlvY12pImageTransform(void* destination, const void* source, uint32_t count, uint32_t code)
{
    return TransformRun(destination, source, count, [&](const Frame& f) { return TransformMono12p(f, code); });
}

ZlvErrorType ZlvY12PackedImageTransform(void* destination, const void* source, uint32_t count, uint32_t code)
{
    return TransformRun(destination, source, count, [&](const Frame& f) { return TransformMono12Packed(f, code); });
}

ZlvErrorType ZlvRGB8ImageTransform(void* destination, const void* source, uint32_t count, uint32_t code)
{
    return TransformRun(destination, source, count,
                        [&](const Frame& f) { return TransformColor8(ColorSource::Rgb8, f, code); });
}

ZlvErrorType ZlvBGR8ImageTransform(void* destination, const void* source, uint32_t count, uint32_t code)
{
    return TransformRun(destination, source, count,
                        [&](const Frame& f) { return TransformColor8(ColorSource::Bgr8, f, code); });
}

ZlvErrorType ZlvRGBA8ImageTransform(void* destination, const void* source, uint32_t count, uint32_t code)
{
    return TransformRun(destination, source, count,
                        [&](const Frame& f) { return TransformColor8(ColorSource::Rgba8, f, code); });
}

ZlvErrorType ZlvBGRA8ImageTransform(void* destination, const void* source, uint32_t count, uint32_t code)
{
    return TransformRun(destination, source, count,
                        [&](const Frame& f) { return TransformColor8(ColorSource::Bgra8, f, code); });
}

ZlvErrorType ZlvYUV411ImageTransform(void* destination, const void* source, uint32_t count, uint32_t code)
{
    return TransformRun(destination, source, count, [&](const Frame& f) { return TransformYuv411(f, code); });
}

ZlvErrorType ZlvYUV422ImageTransform(void* destination, const void* source, uint32_t count, uint32_t code)
{
    return TransformRun(destination, source, count, [&](const Frame& f) { return TransformYuv422(f, code); });
}

ZlvErrorType ZlvYUV444ImageTransform(void* destination, const void* source, uint32_t count, uint32_t code)
{
    return TransformRun(destination, source, count, [&](const Frame& f) { return TransformYuv444(f, code); });
}
