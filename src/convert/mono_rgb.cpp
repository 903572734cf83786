// Transforms of 8-bit mono and RGB-family images to the 8-bit outputs.
#include <cstring>

#include "convert/mono_rgb.h"
#include "convert/pixel_map.h"
#include "core/output_format.h"
#include "core/pack_row.h"

namespace zlv {
namespace {

// Channel positions of an 8-bit colour source.
struct ColorLayout {
    size_t bytes;
    size_t r, g, b;
    bool hasAlpha;
};
inline constexpr ColorLayout kRgb8{3, 0, 1, 2, false};
inline constexpr ColorLayout kBgr8{3, 2, 1, 0, false};
inline constexpr ColorLayout kRgba8{4, 0, 1, 2, true};
inline constexpr ColorLayout kBgra8{4, 2, 1, 0, true};

// The output code whose layout is the source's own: that conversion is a block move.
constexpr uint32_t OwnCode(const ColorLayout& layout)
{
    if (layout.bytes == 3) return layout.r == 0 ? OutputRgb8 : OutputBgr8;
    return layout.r == 0 ? OutputRgba8 : OutputBgra8;
}

// The vector span that converts `Source` to output `Code`, where there is one: the exchange of red and
// blue between the 3-byte orders, a shuffle from three bytes to four, and fused spans for the rest but
// four bytes to four, which carry the source's fourth byte.
template <const ColorLayout& Source, uint32_t Code>
VectorSpan VectorFor(bool inPlace)
{
    using Writer = PixelWriter<Code, 8>;
    const unsigned red = static_cast<unsigned>(Source.r);
    if constexpr (Source.bytes == 3 && Writer::kBytes == 3)
        return SwapRedBlue3Span(inPlace);  // the other order
    else if constexpr (Source.bytes == 3 && Writer::kBytes == 4)
        return Color3To4BytesSpan(red, Writer::kFormat.rgbOrder);
    else if constexpr (Source.bytes == 4 && Writer::kBytes == 4)
        return nullptr;
    else
        return ColorPixelsSpan(Source.bytes, red, Code);
}

// Count pixels of `Source` to output `Code`; a same-size output may be the source itself.
template <const ColorLayout& Source, uint32_t Code>
void ConvertColor8(void* destination, const void* source, size_t count)
{
    using Writer = PixelWriter<Code, 8>;
    MapPixels<Source.bytes, Writer::kBytes>(destination, source, count, [](uint8_t* out, const uint8_t* in) {
        const uint32_t r = in[Source.r], g = in[Source.g], b = in[Source.b];
        if constexpr (Source.hasAlpha && Writer::kFormat.channels == 4) {
            const uint32_t a = in[3];
            Writer::Store(out, r, g, b);
            Writer::StoreAlpha(out, a);
        } else {
            Writer::Store(out, r, g, b);
        }
    }, VectorFor<Source, Code>(destination == source));
}

template <const ColorLayout& Source>
bool ConvertColor8Image(void* destination, const void* source, size_t count, uint32_t code)
{
    if (code == OwnCode(Source)) {
        if (destination != source) std::memmove(destination, source, count * Source.bytes);
        return true;
    }
    return WithOutputCode<IsByteOutput>(
        code, [&](auto outputCode) { ConvertColor8<Source, decltype(outputCode)::value>(destination, source, count); });
}

// Grey bytes as they lie are a grey run: the output stage's packer takes them as all three planes.
struct GreyBytesSpan {
    PackRun pack;
    explicit operator bool() const { return pack != nullptr; }
    size_t operator()(uint8_t* out, const uint8_t* in, size_t count) const
    {
        pack(out, in, in, in, count);
        return count;
    }
};

// Count grey bytes to the pixels of output `Code`.
template <uint32_t Code>
void ConvertGrey8(void* destination, const void* source, size_t count)
{
    using Writer = PixelWriter<Code, 8>;
    MapPixels<1, Writer::kBytes>(
        destination, source, count, [](uint8_t* out, const uint8_t* in) { Writer::StoreGrey(out, in[0]); },
        GreyBytesSpan{SelectPackRun(Code)});
}

// Neutral chroma, one group per pixel pair; an odd count leaves the last group's Y1 alone. The whole
// pairs are one loop of 32-bit groups, which the compiler vectorises.
void GreyToYuv422(uint8_t* destination, const uint8_t* source, size_t count)
{
    const size_t pairs = count / 2;
    RunInBands(pairs, 6, [&](size_t begin, size_t end) {
        uint8_t* const out = destination;
        const uint8_t* const in = source;
        for (size_t g = begin; g < end; ++g) {
            const uint32_t group = 128u | uint32_t{in[2 * g]} << 8 | 128u << 16 | uint32_t{in[2 * g + 1]} << 24;
            std::memcpy(out + 4 * g, &group, 4);
        }
    });
    if (count % 2 != 0) {
        uint8_t* last = destination + 4 * pairs;
        last[0] = 128;
        last[1] = source[count - 1];
        last[2] = 128;
    }
}

}  // namespace

void ExchangeRgb8ToBgr8(void* destination, const void* source, size_t count)
{
    ConvertColor8<kRgb8, OutputBgr8>(destination, source, count);
}

void ReplicateMono8ToBgr8(void* destination, const void* source, size_t count)
{
    ConvertGrey8<OutputBgr8>(destination, source, count);
}

bool ConvertGreyPixels(void* destination, const void* source, size_t count, uint32_t code)
{
    if (code == OutputYuv422) {
        GreyToYuv422(static_cast<uint8_t*>(destination), static_cast<const uint8_t*>(source), count);
        return true;
    }
    return WithOutputCode<IsByteOutput>(
        code, [&](auto outputCode) { ConvertGrey8<decltype(outputCode)::value>(destination, source, count); });
}

bool ConvertColorPixels(ColorSource layout, void* destination, const void* source, size_t count, uint32_t code)
{
    switch (layout) {
    case ColorSource::Rgb8: return ConvertColor8Image<kRgb8>(destination, source, count, code);
    case ColorSource::Bgr8: return ConvertColor8Image<kBgr8>(destination, source, count, code);
    case ColorSource::Rgba8: return ConvertColor8Image<kRgba8>(destination, source, count, code);
    default: return ConvertColor8Image<kBgra8>(destination, source, count, code);
    }
}

}  // namespace zlv
