// The output-code table and the per-pixel writers built from it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>

#include <zlv/zlv_types.h>

namespace zlv {

enum class Luma : uint8_t { None, Bt601, Bt709 };

struct OutputFormat {
    uint8_t channels;  // 1 mono, 3 colour, 4 colour with a fourth channel that conversions leave alone
    uint8_t bits;      // bits per channel: 8 (bytes) or 10 to 16 (little-endian words)
    bool rgbOrder;     // colour: R first; otherwise B first
    Luma luma;         // mono: the weighting of R, G and B
};

inline constexpr uint32_t kOutputFormatCount = 31;

// Indexed by OutputFormatCode. Code 6 (YUV 4:2:2) is stored in pixel pairs and has no pixel writer.
inline constexpr OutputFormat kOutputFormats[kOutputFormatCount] = {
    {1, 8, false, Luma::Bt601},   {3, 8, false, Luma::None},   {4, 8, false, Luma::None},
    {3, 8, true, Luma::None},     {4, 8, true, Luma::None},    {1, 8, false, Luma::Bt709},
    {2, 8, false, Luma::None},    {1, 16, false, Luma::Bt601}, {1, 16, false, Luma::Bt709},
    {3, 16, false, Luma::None},   {3, 16, true, Luma::None},   {1, 10, false, Luma::Bt601},
    {1, 10, false, Luma::Bt709},  {1, 12, false, Luma::Bt601}, {1, 12, false, Luma::Bt709},
    {1, 14, false, Luma::Bt601},  {1, 14, false, Luma::Bt709}, {3, 10, false, Luma::None},
    {3, 12, false, Luma::None},   {3, 14, false, Luma::None},  {4, 10, false, Luma::None},
    {4, 12, false, Luma::None},   {4, 14, false, Luma::None},  {4, 16, false, Luma::None},
    {3, 10, true, Luma::None},    {3, 12, true, Luma::None},   {3, 14, true, Luma::None},
    {4, 10, true, Luma::None},    {4, 12, true, Luma::None},   {4, 14, true, Luma::None},
    {4, 16, true, Luma::None},
};

constexpr size_t BytesPerOutputPixel(uint32_t code)
{
    const OutputFormat& f = kOutputFormats[code];
    return size_t{f.channels} * (f.bits == 8 ? 1 : 2);
}

// The code of the output with these channels, bits per channel, order and luma, or -1.
constexpr int32_t FindOutputCode(unsigned channels, unsigned bits, bool rgbOrder, Luma luma)
{
    for (uint32_t code = 0; code < kOutputFormatCount; ++code) {
        const OutputFormat& f = kOutputFormats[code];
        if (code != OutputYuv422 && f.channels == channels && f.bits == bits && f.rgbOrder == rgbOrder &&
            f.luma == luma)
            return static_cast<int32_t>(code);
    }
    return -1;
}

// BT.601 luma has no rounding term, BT.709 adds 128; samples wider than the output shift further.
template <Luma L, unsigned Shift>
constexpr uint32_t LumaOf(uint32_t r, uint32_t g, uint32_t b)
{
    if constexpr (L == Luma::Bt709)
        return (54 * r + 184 * g + 18 * b + 128) >> Shift;
    else
        return (77 * r + 150 * g + 29 * b) >> Shift;
}

inline void StoreWord(uint8_t* p, uint32_t v)
{
    const uint16_t w = static_cast<uint16_t>(v);
    std::memcpy(p, &w, 2);  // the host is little-endian, as the outputs are
}

// The 8-bit BT.601 studio-range form of an R, G, B byte triple, shifts flooring: luma with its offset of
// 16 (16 to 235), chroma without its offset of 128.
struct StudioYCbCr {
    uint32_t y;
    int32_t cb, cr;
};

// The weights of each component, each sum rounded by 128 before the shift by 8.
struct StudioWeights {
    int32_t red, green, blue;
};
inline constexpr StudioWeights kStudioY{66, 129, 25}, kStudioCb{-38, -74, 112}, kStudioCr{112, -94, -18};

inline StudioYCbCr StudioYCbCrOf(uint32_t red, uint32_t green, uint32_t blue)
{
    const int32_t r = static_cast<int32_t>(red), g = static_cast<int32_t>(green), b = static_cast<int32_t>(blue);
    auto weigh = [&](const StudioWeights& k) { return (k.red * r + k.green * g + k.blue * b + 128) >> 8; };
    return {static_cast<uint32_t>(weigh(kStudioY) + 16), weigh(kStudioCb), weigh(kStudioCr)};
}

// The YUV 4:2:2 group U Y0 V Y1 of two pixels: studio-range lumas, and each chroma the floor of the mean
// of the two pixels' offset chroma.
inline void StoreYuv422Pair(uint8_t* p, uint32_t r0, uint32_t g0, uint32_t b0, uint32_t r1, uint32_t g1,
                            uint32_t b1)
{
    const StudioYCbCr first = StudioYCbCrOf(r0, g0, b0), second = StudioYCbCrOf(r1, g1, b1);
    p[0] = static_cast<uint8_t>((first.cb + 128 + second.cb + 128) >> 1);
    p[1] = static_cast<uint8_t>(first.y);
    p[2] = static_cast<uint8_t>((first.cr + 128 + second.cr + 128) >> 1);
    p[3] = static_cast<uint8_t>(second.y);
}

// Stores pixels of output `Code` from channel values of `SourceBits` bits. Colour channels drop the
// bits that the output has not; a luma keeps the 8-bit weights and shifts by 8 plus those bits, so an
// 8-bit source gives its 8-bit luma in a 16-bit word unscaled. The fourth channel is never written.
// YUV 4:2:2 (of 8-bit channels) is stored in pixel pairs only, two bytes a pixel.
template <uint32_t Code, unsigned SourceBits>
struct PixelWriter {
    static_assert(Code < kOutputFormatCount, "no output of this code");
    static constexpr uint32_t kCode = Code;
    static constexpr OutputFormat kFormat = kOutputFormats[Code];
    static constexpr size_t kBytes = BytesPerOutputPixel(Code);
    static constexpr bool kPairs = Code == OutputYuv422;
    static constexpr bool kWords = kFormat.bits != 8;
    static constexpr unsigned kDrop = SourceBits > kFormat.bits ? SourceBits - kFormat.bits : 0;

    static void Put(uint8_t* p, size_t channel, uint32_t v)
    {
        if constexpr (kWords)
            StoreWord(p + 2 * channel, v);
        else
            p[channel] = static_cast<uint8_t>(v);
    }

    static void Store(uint8_t* p, uint32_t r, uint32_t g, uint32_t b)
    {
        static_assert(!kPairs, "YUV 4:2:2 is stored in pixel pairs");
        if constexpr (kFormat.channels == 1) {
            Put(p, 0, LumaOf<kFormat.luma, 8 + kDrop>(r, g, b));
        } else {
            const uint32_t first = kFormat.rgbOrder ? r : b;
            const uint32_t last = kFormat.rgbOrder ? b : r;
            Put(p, 0, first >> kDrop);
            Put(p, 1, g >> kDrop);
            Put(p, 2, last >> kDrop);
        }
    }

    // Pixels x and x + 1 from p, x even where the output is stored in pairs.
    static void StorePair(uint8_t* p, uint32_t r0, uint32_t g0, uint32_t b0, uint32_t r1, uint32_t g1, uint32_t b1)
    {
        if constexpr (kPairs) {
            static_assert(SourceBits == 8, "YUV 4:2:2 is made of 8-bit channels");
            StoreYuv422Pair(p, r0, g0, b0, r1, g1, b1);
        } else {
            Store(p, r0, g0, b0);
            Store(p + kBytes, r1, g1, b1);
        }
    }

    // A grey sample: every weighting of equal channels gives the sample itself.
    static void StoreGrey(uint8_t* p, uint32_t v)
    {
        static_assert(!kPairs, "YUV 4:2:2 is stored in pixel pairs");
        const uint32_t out = v >> kDrop;
        Put(p, 0, out);
        if constexpr (kFormat.channels > 1) {
            Put(p, 1, out);
            Put(p, 2, out);
        }
    }

    // The fourth channel, for the few conversions that carry one over from their source.
    static void StoreAlpha(uint8_t* p, uint32_t a)
    {
        static_assert(kFormat.channels == 4, "only four-channel outputs have an alpha channel");
        Put(p, 3, a >> kDrop);
    }
};

// What a family serves, as predicates over the table. A code outside the table serves nothing.
constexpr bool IsPixelOutput(uint32_t code) { return code < kOutputFormatCount && code != OutputYuv422; }
// Every output of whole pixels in bytes: the mono, three- and four-channel 8-bit codes.
constexpr bool IsByteOutput(uint32_t code) { return IsPixelOutput(code) && kOutputFormats[code].bits == 8; }
constexpr bool IsByteOrYuv422Output(uint32_t code) { return IsByteOutput(code) || code == OutputYuv422; }
// The 8-bit outputs of three or four channels.
constexpr bool IsColorByteOutput(uint32_t code) { return IsByteOutput(code) && kOutputFormats[code].channels > 1; }
// The word outputs of one depth, of any channels, or mono only.
template <unsigned Bits>
constexpr bool IsWordOutputOf(uint32_t code)
{
    return Bits != 8 && IsPixelOutput(code) && kOutputFormats[code].bits == Bits;
}
template <unsigned Bits>
constexpr bool IsMonoWordOutputOf(uint32_t code)
{
    return IsWordOutputOf<Bits>(code) && kOutputFormats[code].channels == 1;
}
// Every 8-bit output, and the words of the sample's depth.
template <unsigned Bits>
constexpr bool IsByteOrWordOutputOf(uint32_t code)
{
    return IsByteOutput(code) || IsWordOutputOf<Bits>(code);
}
// Every 8-bit output and the Mono16 words, which hold an 8-bit luma unscaled.
constexpr bool IsByteOrMono16Output(uint32_t code) { return IsByteOutput(code) || IsMonoWordOutputOf<16>(code); }

namespace detail {

template <bool (*Served)(uint32_t), uint32_t Code, class Visit>
bool VisitIfServed(uint32_t code, Visit& visit)
{
    if constexpr (Served(Code)) {
        if (code == Code) {
            visit(std::integral_constant<uint32_t, Code>{});
            return true;
        }
    }
    return false;
}

template <bool (*Served)(uint32_t), class Visit, uint32_t... Codes>
bool WithServedCode(uint32_t code, Visit& visit, std::integer_sequence<uint32_t, Codes...>)
{
    return (VisitIfServed<Served, Codes>(code, visit) || ...);
}

}  // namespace detail

// Calls visit(std::integral_constant<uint32_t, Code>) for the runtime `code` if `Served` holds for it;
// returns false (nothing called) when it does not. A transform is instantiated for the codes it serves.
template <bool (*Served)(uint32_t), class Visit>
bool WithOutputCode(uint32_t code, Visit&& visit)
{
    return detail::WithServedCode<Served>(code, visit, std::make_integer_sequence<uint32_t, kOutputFormatCount>{});
}

}  // namespace zlv
