// Bit-packed (10p, 12p) and 12Packed mono images to the 8-bit outputs and the words of their own depth.
#include "convert/grey_spans_avx2.h"
#include "convert/mono_words.h"
#include "convert/packed_mono.h"
#include "convert/pixel_map.h"
#include "core/output_format.h"
#include "core/samples.h"

namespace zlv {
namespace {

// Calls convert(writer) for the codes that a source of `Bits` bits serves: 0 to 5 and its own depth.
template <unsigned Bits, class Convert>
bool WithPackedMonoCode(uint32_t code, const Convert& convert)
{
    return WithOutputCode<IsByteOrWordOutputOf<Bits>>(code, [&](auto c) { convert(PixelWriter<decltype(c)::value, Bits>{}); });
}

// The output stage's span for grey samples of a packed source, by writer: bytes (the samples' top 8
// bits) for the 8-bit codes, the whole samples for the words.
template <class Writer, unsigned Bits, class Decode16, class Decode8>
auto PackedGreySpan(size_t groupPixels, size_t groupBytes, size_t spareGroups, Decode16 words, Decode8 bytes)
{
    if constexpr (Writer::kWords)
        return GreySpan<uint16_t>{words, SelectPackRun16(Writer::kCode, Bits), groupPixels, groupBytes,
                                  Writer::kBytes, spareGroups};
    else
        return GreySpan<uint8_t>{bytes, SelectPackRun(Writer::kCode), groupPixels, groupBytes, Writer::kBytes,
                                 spareGroups};
}

// Pixels are unpacked in whole byte groups, each group from its own bytes only; a 10p count that is no
// multiple of four ends with single pixels taken from the stream.
template <unsigned Bits>
bool ConvertPackedStream(void* destination, const void* source, size_t count, uint32_t code)
{
    using Group = PackedStreamGroup<Bits>;
    constexpr size_t kGroupPixels = Group::kPixels, kGroupBytes = Group::kBytes;
    const PackedPixelStream<Bits> stream{static_cast<const uint8_t*>(source)};
    const bool served = WithPackedMonoCode<Bits>(code, [&](auto writer) {
        using Writer = decltype(writer);
        const size_t groups = count / kGroupPixels;
        const auto convert = [](uint8_t* out, const uint8_t* in) {
            const PackedPixelStream<Bits> group{in, 0, Group::kPixels};
            for (size_t i = 0; i < Group::kPixels; ++i) Writer::StoreGrey(out + i * Writer::kBytes, group.At(i));
        };
        constexpr size_t kOut = kGroupPixels * Writer::kBytes;
        if constexpr (Writer::kFormat.channels == 1) {
            // Mono outputs unpack straight into the destination: bytes (the top 8 bits) or words.
            MapPixels<kGroupBytes, kOut>(destination, source, groups, convert,
                                         UnpackPackedSpan(Bits, Writer::kBytes == 1));
        } else {
            MapPixels<kGroupBytes, kOut>(destination, source, groups, convert,
                                         PackedGreySpan<Writer, Bits>(kGroupPixels, kGroupBytes, kPackedSpareGroups,
                                                                DecodeGreyPackedSpan(Bits), DecodeGreyPackedBytesSpan(Bits)));
        }
        auto* dst = static_cast<uint8_t*>(destination);
        for (size_t i = groups * kGroupPixels; i < count; ++i) Writer::StoreGrey(dst + i * Writer::kBytes, stream.At(i));
    });
    return served;
}

}  // namespace

bool ConvertMono12Packed(void* destination, const void* source, size_t count, uint32_t code, OddPixel odd)
{
    const bool served = WithPackedMonoCode<12>(code, [&](auto writer) {
        using Writer = decltype(writer);
        const size_t pairs = count / 2;
        MapPixels<3, 2 * Writer::kBytes>(
            destination, source, pairs,
            [](uint8_t* out, const uint8_t* in) {
                const Mono12PackedPair pair = ReadMono12PackedPair(in);
                Writer::StoreGrey(out, pair.first);
                Writer::StoreGrey(out + Writer::kBytes, pair.second);
            },
            PackedGreySpan<Writer, 12>(2, 3, 0, DecodeGrey12PackedSpan(), DecodeGrey12PackedBytesSpan()));
        if (count % 2 && odd == OddPixel::Convert) {
            // Only b0 and b1 of the last pair lie inside the source.
            const uint8_t* in = static_cast<const uint8_t*>(source) + 3 * pairs;
            Writer::StoreGrey(static_cast<uint8_t*>(destination) + 2 * pairs * Writer::kBytes,
                              uint32_t{in[0]} << 4 | (in[1] & 0xFu));
        }
    });
    return served;
}

bool ConvertMono10p(void* destination, const void* source, size_t count, uint32_t code)
{
    return ConvertPackedStream<10>(destination, source, count, code);
}

bool ConvertMono12p(void* destination, const void* source, size_t count, uint32_t code)
{
    return ConvertPackedStream<12>(destination, source, count, code);
}

}  // namespace zlv
