// Mono transforms of samples held one per 16-bit word, shared by the dispatcher and both families.
#pragma once

#include <cstdint>

#include <zlv/zlv_types.h>

#include "convert/grey_spans_avx2.h"
#include "convert/pixel_map.h"
#include "core/output_format.h"

namespace zlv {

// How a word becomes a byte: shifted right by `shift` (16 leaves nothing) and raised by one, unless it
// is 255, when the word has the bit `carry` (grey and red) or `blueCarry` (blue of grey BGR).
struct WordRounding {
    uint32_t shift;
    uint32_t carry;
    uint32_t blueCarry;
};

// The high byte, rounded by the bit below it (blue by the next one down).
inline constexpr WordRounding kHighByteRounding{8, 0x80, 0x40};

inline uint32_t RoundedByte(uint32_t word, uint32_t shift, uint32_t carry)
{
    const uint32_t v = (word >> shift) & 0xFF;
    return v + (v != 255 && (word & carry) != 0);
}

// The output stage's span for grey words: their bytes for the 8-bit codes, the whole samples for the
// words (whose packer drops what the code has not). A mono output takes the sample itself, which the
// compiler's own vector loop stores faster than the stage weighs three equal channels.
template <class Writer, class Samples>
auto GreyWordsSpan()
{
    if constexpr (Writer::kFormat.channels == 1)
        return VectorSpan{};
    else if constexpr (Writer::kWords)
        return GreySpan<uint16_t>{DecodeGreyWordsSpan(Samples::kShift, Samples::kSwapped),
                                  SelectPackRun16(Writer::kCode, Samples::kBits), 1, 2, Writer::kBytes};
    else
        return GreySpan<uint8_t>{DecodeGreyWordBytesSpan(Writer::kDrop, Samples::kShift, Samples::kSwapped),
                                 SelectPackRun(Writer::kCode), 1, 2, Writer::kBytes};
}

// Grey samples, one per 16-bit word as `Samples` reads them, to the pixels of `Writer`.
template <class Writer, class Samples>
void WordsToPixels(void* destination, const void* source, size_t count)
{
    MapPixels<2, Writer::kBytes>(
        destination, source, count,
        [](uint8_t* out, const uint8_t* in) { Writer::StoreGrey(out, Samples::At(in, 0)); },
        GreyWordsSpan<Writer, Samples>());
}

// Words of any byte order and alignment as `parameters` say (null: big-endian, bits at the high end).
// The kernel of each code and byte order converts for a shift of 0, 1, 2, 3, 4 or 6 and returns
// false, writing nothing, for any other.
template <uint32_t Code, bool Swapped>
bool ConvertY16Ex(void* destination, const void* source, size_t count, uint32_t shift);

// The container-word conversion serves every 8-bit output and, of the 16-bit words, mono and BGR only.
constexpr bool IsContainerMonoOutput(uint32_t code)
{
    return IsByteOrMono16Output(code) ||
           (IsWordOutputOf<16>(code) && kOutputFormats[code].channels == 3 && !kOutputFormats[code].rgbOrder);
}

// What the container-word conversion made of its record and code; nothing is written unless Converted.
enum class Y16ExOutcome { Converted, BadAlignment, CodeNotServed, BadByteOrder, BadShift };
// Checks nothing else: pointers and count are the caller's.
Y16ExOutcome ConvertY16ImageEx(void* destination, const void* source, size_t count, uint32_t code,
                               const Container16Params* parameters);

// Little-endian words with `Bits` (10, 12, 14 or 16) significant bits at the low end, to codes 0 to 5,
// the mono words of their own depth (moved unchanged) and their colour words; false, writing nothing,
// for any other code. Pointers and count are the caller's.
template <unsigned Bits>
bool ConvertWordsLE(void* destination, const void* source, size_t count, uint32_t code);

// Big-endian words read byte by byte to codes 0 to 5 and the Mono16 words (moved unchanged): green is
// the high byte; red and blue are the high byte rounded by bits 7 and 6 of the word. False, writing
// nothing, for any other code.
bool ConvertBigEndianWords(void* destination, const void* source, size_t count, uint32_t code);

}  // namespace zlv
