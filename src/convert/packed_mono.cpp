// Bit-packed (10p, 12p) and 12Packed mono images to the 8-bit outputs and the words of their own depth.
#include <zlv/zlv.h>

#include "convert/mono_words.h"
#include "convert/pixel_map.h"
#include "core/export_guard.h"
#include "core/output_format.h"
#include "core/samples.h"

namespace zlv {
namespace {

// Calls convert(writer) for the codes that a source of `Bits` bits serves: 0 to 5 and its own depth.
template <unsigned Bits, class Convert>
bool WithPackedMonoCode(uint32_t code, const Convert& convert)
{
    using Codes = WordCodes<Bits>;
    return WithOutputCode<0, 1, 2, 3, 4, 5, Codes::kMono601, Codes::kMono709, Codes::kBgr, Codes::kRgb, Codes::kBgra,
                          Codes::kRgba>(code, [&](auto c) { convert(PixelWriter<decltype(c)::value, Bits>{}); });
}

// Each pixel is unpacked on its own from its bit position, so any chunk can start at any pixel.
template <unsigned Bits>
int32_t TransformPackedStream(void* destination, const void* source, uint32_t count, uint32_t code)
{
    const PackedPixelStream<Bits> stream{static_cast<const uint8_t*>(source), 0, count};
    const bool served = WithPackedMonoCode<Bits>(code, [&](auto writer) {
        using Writer = decltype(writer);
        MapPixelIndices<Writer::kBytes>(destination, count,
                                        [stream](uint8_t* out, size_t i) { Writer::StoreGrey(out, stream.At(i)); });
    });
    return served ? ZlvErrorSuccess : ZlvErrorNotImplemented;
}

// Pairs b0 b1 b2: P0 = b0 << 4 | low nibble of b1, P1 = b2 << 4 | high nibble of b1.
int32_t TransformMono12Packed(void* destination, const void* source, uint32_t count, uint32_t code)
{
    const bool served = WithPackedMonoCode<12>(code, [&](auto writer) {
        using Writer = decltype(writer);
        MapPixels<3, 2 * Writer::kBytes>(destination, source, count / 2, [](uint8_t* out, const uint8_t* in) {
            const uint32_t p0 = uint32_t{in[0]} << 4 | (in[1] & 0xF), p1 = uint32_t{in[2]} << 4 | in[1] >> 4;
            Writer::StoreGrey(out, p0);
            Writer::StoreGrey(out + Writer::kBytes, p1);
        });
    });
    return served ? ZlvErrorSuccess : ZlvErrorNotImplemented;
}

}  // namespace
}  // namespace zlv

using namespace zlv;

ZlvErrorType ZlvY10pImageTransform(void* destination, const void* source, uint32_t count, uint32_t code)
{
    return GuardExport([&]() -> int32_t {
        if (!destination || !source) return ZlvErrorBadParameter;
        return TransformPackedStream<10>(destination, source, count, code);
    });
}

ZlvErrorType ZlvY12pImageTransform(void* destination, const void* source, uint32_t count, uint32_t code)
{
    return GuardExport([&]() -> int32_t {
        if (!destination || !source || count % 2) return ZlvErrorBadParameter;
        return TransformPackedStream<12>(destination, source, count, code);
    });
}

ZlvErrorType ZlvY12PackedImageTransform(void* destination, const void* source, uint32_t count, uint32_t code)
{
    return GuardExport([&]() -> int32_t {
        if (!destination || !source || count % 2) return ZlvErrorBadParameter;
        return TransformMono12Packed(destination, source, count, code);
    });
}
