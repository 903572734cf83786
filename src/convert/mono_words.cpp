// Mono images of 10 to 16 bits in 16-bit words to the output codes of their own depth and to 8 bits.
#include <cstring>

#include "convert/mono_words.h"
#include "convert/pixel_map.h"
#include "core/output_format.h"
#include "core/samples.h"

namespace zlv {

template <unsigned Bits>
bool ConvertWordsLE(void* destination, const void* source, size_t count, uint32_t code)
{
    using Samples = WordSamples<Bits>;
    // A mono output of the source's own depth takes the words as they are: bits above the depth
    // are not masked, and memmove lets the buffers overlap or be the same.
    if (IsMonoWordOutputOf<Bits>(code)) {
        std::memmove(destination, source, 2 * count);
        return true;
    }
    // The run-time code reaches the callback as a type, so its value can pick the PixelWriter at
    // compile time; a code that the predicate refuses gives false.
    return WithOutputCode<IsByteOrWordOutputOf<Bits>>(code, [&](auto c) {
        WordsToPixels<PixelWriter<decltype(c)::value, Bits>, Samples>(destination, source, count);
    });
}

// The template's body is visible in this file only, so each depth that callers use needs its
// instantiation here.
template bool ConvertWordsLE<10>(void*, const void*, size_t, uint32_t);
template bool ConvertWordsLE<12>(void*, const void*, size_t, uint32_t);
template bool ConvertWordsLE<14>(void*, const void*, size_t, uint32_t);
template bool ConvertWordsLE<16>(void*, const void*, size_t, uint32_t);

namespace {

// Words of either byte order whose significant bits move up by `Shift` to the top of the word: the
// 8-bit outputs take the top byte of that, the word outputs the whole of it.
template <uint32_t Code, bool Swapped, unsigned Shift>
void ConvertY16ExWords(void* destination, const void* source, size_t count)
{
    WordsToPixels<PixelWriter<Code, 16>, WordSamples<16, Shift, Swapped>>(destination, source, count);
}

}  // namespace

// Turns the run-time shift into a template argument. Shift 5 and anything above 6 return false
// before a byte is written.
template <uint32_t Code, bool Swapped>
bool ConvertY16Ex(void* destination, const void* source, size_t count, uint32_t shift)
{
    switch (shift) {
    case 0: ConvertY16ExWords<Code, Swapped, 0>(destination, source, count); return true;
    case 1: ConvertY16ExWords<Code, Swapped, 1>(destination, source, count); return true;
    case 2: ConvertY16ExWords<Code, Swapped, 2>(destination, source, count); return true;
    case 3: ConvertY16ExWords<Code, Swapped, 3>(destination, source, count); return true;
    case 4: ConvertY16ExWords<Code, Swapped, 4>(destination, source, count); return true;
    case 6: ConvertY16ExWords<Code, Swapped, 6>(destination, source, count); return true;
    default: return false;
    }
}

// Faults are reported in a fixed order: alignment, then output code, byte order and shift, so an
// unserved code hides a bad byte order.
Y16ExOutcome ConvertY16ImageEx(void* destination, const void* source, size_t count, uint32_t code,
                               const Container16Params* parameters)
{
    uint32_t shift = 0, byteOrder = 1;  // no parameters: big-endian words, bits at the high end
    if (parameters) {
        if (parameters->Alignment > 1) return Y16ExOutcome::BadAlignment;
        // BitsUsed 12 gives shift 4, so 0x0ABC becomes 0xABC0 and an 8-bit output keeps 0xAB.
        // BitsUsed 11 gives 5 and 17 wraps to 4294967295; both end as BadShift. Alignment 0
        // ignores BitsUsed.
        shift = parameters->Alignment == 1 ? 16 - parameters->BitsUsed : 0;  // modulo 2^32, as unsigned
        byteOrder = parameters->Endianness;
    }
    Y16ExOutcome outcome = Y16ExOutcome::BadByteOrder;
    const bool served = WithOutputCode<IsContainerMonoOutput>(code, [&](auto c) {
        constexpr uint32_t kCode = decltype(c)::value;
        // Leaves the outcome at its initial BadByteOrder; the code itself was served.
        if (byteOrder > 1) return;
        const bool converted = byteOrder == 0 ? ConvertY16Ex<kCode, false>(destination, source, count, shift)
                                              : ConvertY16Ex<kCode, true>(destination, source, count, shift);
        outcome = converted ? Y16ExOutcome::Converted : Y16ExOutcome::BadShift;
    });
    return served ? outcome : Y16ExOutcome::CodeNotServed;
}

bool ConvertBigEndianWords(void* destination, const void* source, size_t count, uint32_t code)
{
    if (code == OutputMono16 || code == OutputMono16Bt709) {
        // The words stay big-endian in the output, as no bytes are exchanged here.
        std::memmove(destination, source, 2 * count);
        return true;
    }
    return WithOutputCode<IsByteOutput>(code, [&](auto c) {
        using Writer = PixelWriter<decltype(c)::value, 8>;
        MapPixels<2, Writer::kBytes>(
            destination, source, count,
            [](uint8_t* out, const uint8_t* in) {
                // Put together byte by byte, so the host's byte order does not matter: 0x12, 0x34
                // gives 0x1234.
                const uint32_t w = uint32_t{in[0]} << 8 | in[1];
                const WordRounding rule = kHighByteRounding;
                // Green is the plain high byte, while red and blue are rounded, each with its own
                // carry. The channels can therefore differ for one grey word, and a single grey
                // store would not do.
                Writer::Store(out, RoundedByte(w, rule.shift, rule.carry), w >> 8,
                              RoundedByte(w, rule.shift, rule.blueCarry));
            },
            PackedSpan{DecodeRoundedWordsSpan(true), SelectPackRun(Writer::kCode), 1, 2, Writer::kBytes});
    });
}

}  // namespace zlv
