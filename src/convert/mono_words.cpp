// Mono images of 10 to 16 bits in 16-bit words to the output codes of their own depth and to 8 bits.
#include <zlv/zlv.h>

#include <cstring>

#include "convert/mono_words.h"
#include "convert/pixel_map.h"
#include "core/export_guard.h"
#include "core/output_format.h"
#include "core/samples.h"

namespace zlv {
namespace {

// The word codes that carry a sample of `Bits` bits: mono (both lumas, a plain copy), and the colour
// codes of three and of three of four channels.
template <unsigned Bits>
struct WordCodes {
    static constexpr uint32_t kMono601 = FindOutputCode(1, Bits, false, Luma::Bt601);
    static constexpr uint32_t kMono709 = FindOutputCode(1, Bits, false, Luma::Bt709);
    static constexpr uint32_t kBgr = FindOutputCode(3, Bits, false, Luma::None);
    static constexpr uint32_t kRgb = FindOutputCode(3, Bits, true, Luma::None);
    static constexpr uint32_t kBgra = FindOutputCode(4, Bits, false, Luma::None);
    static constexpr uint32_t kRgba = FindOutputCode(4, Bits, true, Luma::None);
};

template <class Writer, class Samples>
void WordsToPixels(void* destination, const void* source, uint32_t count)
{
    MapPixels<2, Writer::kBytes>(destination, source, count,
                                 [](uint8_t* out, const uint8_t* in) { Writer::StoreGrey(out, Samples::At(in, 0)); });
}

// Little-endian words with `Bits` significant bits at the low end; bits above them are not cleared:
// the 8-bit outputs lose them, the word outputs pass them on.
template <unsigned Bits>
int32_t TransformWordsLE(void* destination, const void* source, uint32_t count, uint32_t code)
{
    using Codes = WordCodes<Bits>;
    using Samples = WordSamples<Bits>;
    if (!destination || !source || count == 0) return ZlvErrorBadParameter;
    if (code == Codes::kMono601 || code == Codes::kMono709) {
        std::memmove(destination, source, 2 * size_t{count});
        return ZlvErrorSuccess;
    }
    const bool served =
        WithOutputCode<0, 1, 2, 3, 4, 5, Codes::kBgr, Codes::kRgb, Codes::kBgra, Codes::kRgba>(code, [&](auto c) {
            WordsToPixels<PixelWriter<decltype(c)::value, Bits>, Samples>(destination, source, count);
        });
    return served ? ZlvErrorSuccess : ZlvErrorNotImplemented;
}

}  // namespace

int32_t TransformY14ImageLE(void* destination, const void* source, uint32_t count, uint32_t code)
{
    return TransformWordsLE<14>(destination, source, count, code);
}

int32_t TransformY16ImageLE(void* destination, const void* source, uint32_t count, uint32_t code)
{
    return TransformWordsLE<16>(destination, source, count, code);
}

}  // namespace zlv

using namespace zlv;

ZlvErrorType ZlvY10ImageTransformLE(void* destination, const void* source, uint32_t count, uint32_t code)
{
    return GuardExport([&] { return TransformWordsLE<10>(destination, source, count, code); });
}

ZlvErrorType ZlvY12ImageTransformLE(void* destination, const void* source, uint32_t count, uint32_t code)
{
    return GuardExport([&] { return TransformWordsLE<12>(destination, source, count, code); });
}

// Big-endian 16-bit words read byte by byte: green is the high byte h; red and blue are raised by one
// from bits 7 and 6 of the low byte unless h is 255. Mono16 keeps the source words as they are.
ZlvErrorType ZlvY16ImageTransform(void* destination, const void* source, uint32_t count, uint32_t code)
{
    return GuardExport([&]() -> int32_t {
        if (!destination || !source || count == 0) return ZlvErrorBadParameter;
        if (code == OutputMono16 || code == OutputMono16Bt709) {
            std::memmove(destination, source, 2 * size_t{count});
            return ZlvErrorSuccess;
        }
        const bool served = WithOutputCode<0, 1, 2, 3, 4, 5>(code, [&](auto c) {
            using Writer = PixelWriter<decltype(c)::value, 8>;
            MapPixels<2, Writer::kBytes>(destination, source, count, [](uint8_t* out, const uint8_t* in) {
                const uint32_t h = in[0], l = in[1];
                const uint32_t r = h == 255 ? 255 : h + (l >> 7);
                const uint32_t b = h == 255 ? 255 : h + ((l >> 6) & 1);
                Writer::Store(out, r, h, b);
            });
        });
        return served ? ZlvErrorSuccess : ZlvErrorNotImplemented;
    });
}
