// Kernels of the one-call converters: 16-bit words to bytes, RGB8 and Mono8 conversions, colour planes,
// 12Packed unpacking and field interleaving.
#include "convert/one_call.h"

#include <cstring>
#include <memory>
#include <new>
#include <type_traits>

#include "convert/mono_rgb.h"
#include "convert/mono_words.h"
#include "convert/packed_mono.h"
#include "convert/pixel_map.h"
#include "convert/yuv.h"
#include "core/output_format.h"
#include "core/row_driver.h"
#include "core/samples.h"
#include "convert/pixel_spans_avx2.h"

namespace zlv {
namespace {

// ---- 16-bit words to bytes ----

// 1 << exponent as a 16-bit mask: none for a negative exponent or one beyond the word.
uint32_t WordBit(int64_t exponent) { return exponent >= 0 && exponent < 16 ? 1u << exponent : 0; }

// With `useBits` 1 the top byte of `bits` significant bits: fewer than 8 bits give 0 (no negative
// shift), and a shift past the word leaves nothing either.
WordRounding SelectWordRounding(uint32_t useBits, uint32_t bits)
{
    // Every value but 1 lands here, 0 and 2 alike, and `bits` is then ignored.
    if (useBits != 1) return kHighByteRounding;
    // Widened before the subtraction so that fewer than 8 bits give a negative number, not a huge
    // unsigned one: 5 bits give -3.
    const int64_t shift = int64_t{bits} - 8;
    // Both out-of-range cases become 16, which empties a 16-bit word and stays a defined shift of
    // a 32-bit value.
    const uint32_t wordShift = shift < 0 || shift > 16 ? 16 : static_cast<uint32_t>(shift);
    // For 12 bits this is {4, 0x08, 0x04}: bits 4 to 11 form the byte, bit 3 raises it and bit 2
    // raises blue. For 8 bits the shift is 0 and both masks are 0, as no bits lie below the byte.
    return {wordShift, WordBit(shift - 1), WordBit(shift - 2)};
}

// The vector span converts a leading run of each chunk and the lambda the rest, so both must give
// the same byte for a word, or the result would depend on where the chunks are cut.
template <bool Swapped>
void WordsToMono8(void* destination, const void* source, size_t count, WordRounding rule)
{
    using Samples = WordSamples<16, 0, Swapped>;
    // `blueCarry` is left out because a mono output has no use for it. The values are compared,
    // not `useBits`, so 16 significant bits, which give the same rule, also get the vector span.
    const bool highByte = rule.shift == kHighByteRounding.shift && rule.carry == kHighByteRounding.carry;
    MapPixels<2, 1>(
        destination, source, count,
        [rule](uint8_t* out, const uint8_t* in) {
            // Under the high-byte rule 0x1280 gives 0x13, 0x127F gives 0x12 and 0xFF80 stays 0xFF.
            out[0] = static_cast<uint8_t>(RoundedByte(Samples::At(in, 0), rule.shift, rule.carry));
        },
        highByte ? WordsToRoundedHighBytesSpan(Swapped) : nullptr);
}

// The high-byte rule has a vector decoder into the output stage.
template <bool Swapped>
void WordsToGreyBgr8(void* destination, const void* source, size_t count, WordRounding rule)
{
    using Samples = WordSamples<16, 0, Swapped>;
    using Writer = PixelWriter<OutputBgr8, 8>;
    // The vector decoder has bits 7 and 6 built in for red and blue, so all three fields must
    // match before it may stand in for the rule.
    const bool highByte = rule.shift == kHighByteRounding.shift && rule.carry == kHighByteRounding.carry &&
                          rule.blueCarry == kHighByteRounding.blueCarry;
    MapPixels<2, Writer::kBytes>(
        destination, source, count,
        [rule](uint8_t* out, const uint8_t* in) {
            // The three bytes can differ by one. Under the high-byte rule 0x1240 stores red 0x12,
            // green 0x12 and blue 0x13, while 0x1280 raises red only.
            const uint32_t w = Samples::At(in, 0);
            const uint32_t g = (w >> rule.shift) & 0xFF;
            Writer::Store(out, RoundedByte(w, rule.shift, rule.carry), g,
                          RoundedByte(w, rule.shift, rule.blueCarry));
        },
        PackedSpan{highByte ? DecodeRoundedWordsSpan(Swapped) : nullptr, SelectPackRun(Writer::kCode), 1, 2,
                   Writer::kBytes});
}

// ---- RGB weightings ----

inline uint8_t WeighRgb(uint32_t r, uint32_t g, uint32_t b, const RgbWeights& w)
{
    // The order of the additions matters: the AVX2 luma repeats it in double precision so that
    // both paths truncate alike. With kY8Weights, (10, 20, 30) sums to about 18.6 and gives 18.
    return static_cast<uint8_t>(static_cast<int32_t>(r * w.r + g * w.g + b * w.b));
}

// ---- Colour planes ----

template <bool WithLuma>
void StorePixel(const ColorPlanes& planes, size_t i, uint8_t r, uint8_t g, uint8_t b, uint8_t y)
{
    planes.red[i] = r;
    planes.green[i] = g;
    planes.blue[i] = b;
    // Without luma this store is not compiled at all, so a null `planes.luma` is never indexed.
    if constexpr (WithLuma) planes.luma[i] = y;
}

// Calls convert(std::true_type or std::false_type): whether there is a Y plane is settled once per call.
template <class Convert>
void WithLumaPlane(const ColorPlanes& planes, const Convert& convert)
{
    // `convert` is instantiated for both types, which keeps the test for a Y plane out of the
    // pixel loops.
    if (planes.luma)
        convert(std::true_type{});
    else
        convert(std::false_type{});
}

// Groups [0, groups) of `GroupPixels` pixels in `GroupBytes` bytes into the planes over the threads:
// `vector`, where given, converts a leading run of each band, and group(g) the rest. `group` holds its
// pointers by value and is copied into the band, so that the compiler knows the stores cannot move them.
template <size_t GroupPixels, size_t GroupBytes, class Group>
void GroupsIntoPlanes(const ColorPlanes& planes, const uint8_t* src, size_t groups, PlanesSpan vector,
                      const Group& group)
{
    // The second argument is the bytes one group touches, counting four planes even when there is
    // no Y: a 4:2:2 group has 2 * 4 + 4 = 12.
    RunInBands(groups, GroupPixels * 4 + GroupBytes, [&](size_t first, size_t end) {
        size_t g = first;
        if (vector) {
            const size_t p = first * GroupPixels;
            // The span indexes its planes from 0, so they are moved to the band's first pixel. A
            // null luma must stay null, since the span tests it to decide whether to write Y.
            const ColorPlanes at{planes.red + p, planes.green + p, planes.blue + p,
                                 planes.luma ? planes.luma + p : nullptr};
            // The span counts pixels while `g` counts groups. For 50 groups of 4:2:2 it is offered
            // 100 pixels, converts 96 in steps of 32 and returns 96; `g` moves on by 48 and the
            // loop below converts the last 2 groups.
            g += vector(at, src + first * GroupBytes, (end - first) * GroupPixels) / GroupPixels;
        }
        const Group local = group;
        for (; g < end; ++g) local(g);
    });
}

using YuvRule = Rgb8 (*)(const YuvTables&, uint32_t, uint32_t, uint32_t);

// Width x height pixels in groups of `Pixels`; each group's U and V serve its Y bytes in order.
template <size_t Pixels, YuvRule Rule>
void YuvToPlanes(const ColorPlanes& planes, const void* source, uint32_t width, uint32_t height, PlanesSpan vector)
{
    using Group = YuvGroup<Pixels>;
    const YuvTables& tables = GetYuvTables();
    const uint8_t* const src = static_cast<const uint8_t*>(source);
    // The product is formed in 64 bits and halved or quartered only afterwards, so groups run on
    // across row ends: a 3 x 3 image in 4:2:2 has 4 groups, and its ninth pixel is not written.
    const size_t groups = size_t{width} * height / Pixels;
    WithLumaPlane(planes, [&](auto withLuma) {
        GroupsIntoPlanes<Pixels, Group::kBytes>(planes, src, groups, vector, [&tables, planes, src](size_t g) {
            const uint8_t* in = src + g * Group::kBytes;
            const uint32_t u = in[Group::kU], v = in[Group::kV];
            for (size_t k = 0; k < Pixels; ++k) {
                const uint8_t y = in[Group::kY[k]];
                const Rgb8 p = Rule(tables, y, u, v);
                // Y goes to its plane as read from the source, not recomputed from the converted
                // colour. With four pixels a group, k = 1 of group 3 is pixel 13.
                StorePixel<decltype(withLuma)::value>(planes, g * Pixels + k, p.r, p.g, p.b, y);
            }
        });
    });
}

// ---- 12Packed ----

inline void StoreBigEndianWord(uint8_t* out, uint32_t v)
{
    // Written byte by byte, so the order does not depend on the processor's. Only the low 16 bits
    // of `v` are kept.
    out[0] = static_cast<uint8_t>(v >> 8);
    out[1] = static_cast<uint8_t>(v);
}

}  // namespace

void ConvertY16ToY8(void* destination, const void* source, size_t count, uint32_t byteSwapped, uint32_t useBits,
                    uint32_t bits)
{
    const WordRounding rule = SelectWordRounding(useBits, bits);
    // Any nonzero value means big-endian. The order becomes a template argument here, so the pixel
    // loop has no test for it.
    if (byteSwapped)
        WordsToMono8<true>(destination, source, count, rule);
    else
        WordsToMono8<false>(destination, source, count, rule);
}

void ConvertY16ToY8Swapped(void* destination, const void* source, size_t count)
{
    WordsToMono8<true>(destination, source, count, kHighByteRounding);
}

void ConvertY16ToBgr8(void* destination, const void* source, size_t count, uint32_t byteSwapped, uint32_t useBits,
                      uint32_t bits)
{
    // One rule serves all three channels. With 9 significant bits it is {1, 0x01, 0}: red is
    // raised by bit 0 and blue is never raised, as no second bit lies below the byte.
    const WordRounding rule = SelectWordRounding(useBits, bits);
    if (byteSwapped)
        WordsToGreyBgr8<true>(destination, source, count, rule);
    else
        WordsToGreyBgr8<false>(destination, source, count, rule);
}

void ConvertRgb8ToBgr8(void* destination, const void* source, size_t count)
{
    ExchangeRgb8ToBgr8(destination, source, count);
}

void ConvertRgb8ToY8(void* destination, const void* source, size_t count)
{
    // The span handles whole steps of 32 pixels and the lambda the remainder, or everything where
    // the span is null. Both take kY8Weights, so a change of weights reaches both.
    MapPixels<3, 1>(
        destination, source, count,
        [](uint8_t* out, const uint8_t* in) { out[0] = WeighRgb(in[0], in[1], in[2], kY8Weights); }, Rgb8ToY8Span());
}

void ConvertY8ToBgr8(void* destination, const void* source, size_t count)
{
    ReplicateMono8ToBgr8(destination, source, count);
}

void ConvertRgb8ToRgbyPlanes(uint8_t* red, uint8_t* green, uint8_t* blue, uint8_t* luma,
                             const void* source, uint32_t width, uint32_t height)
{
    const ColorPlanes planes{red, green, blue, luma};
    const uint8_t* const src = static_cast<const uint8_t*>(source);
    WithLumaPlane(planes, [&](auto withLuma) {
        // A group is a single pixel here, so the group index is also the index into the planes.
        GroupsIntoPlanes<1, 3>(planes, src, size_t{width} * height, Rgb8ToPlanesSpan(), [planes, src](size_t i) {
            const uint8_t* in = src + 3 * i;
            const uint8_t r = in[0], g = in[1], b = in[2];
            StorePixel<decltype(withLuma)::value>(planes, i, r, g, b, WeighRgb(r, g, b, kPlaneLumaWeights));
        });
    });
}

void ConvertYuv444ToRgbyPlanes(uint8_t* red, uint8_t* green, uint8_t* blue, uint8_t* luma,
                               const void* source, uint32_t width, uint32_t height)
{
    // No span is passed: the vector chroma terms reproduce the packed tables, while this
    // conversion follows the lookup rule, so the group loop does all the work.
    YuvToPlanes<1, YuvToRgbLookup>({red, green, blue, luma}, source, width, height, nullptr);
}

void ConvertYuv422ToRgbyPlanes(uint8_t* red, uint8_t* green, uint8_t* blue, uint8_t* luma,
                               const void* source, uint32_t width, uint32_t height)
{
    // The span and the rule must stay a pair. Both follow the packed tables, and the rule finishes
    // what the span leaves of each band.
    YuvToPlanes<2, YuvToRgbPacked>({red, green, blue, luma}, source, width, height, Yuv422ToPlanesSpan());
}

void ConvertYuv411ToRgbyPlanes(uint8_t* red, uint8_t* green, uint8_t* blue, uint8_t* luma,
                               const void* source, uint32_t width, uint32_t height)
{
    YuvToPlanes<4, YuvToRgbLookup>({red, green, blue, luma}, source, width, height, nullptr);
}

void ConvertYuv444ToRgbPlanes(uint8_t* red, uint8_t* green, uint8_t* blue,
                              const void* source, uint32_t width, uint32_t height)
{
    // The null luma selects the instantiation that stores three planes.
    ConvertYuv444ToRgbyPlanes(red, green, blue, nullptr, source, width, height);
}

void ConvertYuv422ToRgbPlanes(uint8_t* red, uint8_t* green, uint8_t* blue,
                              const void* source, uint32_t width, uint32_t height)
{
    ConvertYuv422ToRgbyPlanes(red, green, blue, nullptr, source, width, height);
}

void ConvertYuv411ToRgbPlanes(uint8_t* red, uint8_t* green, uint8_t* blue,
                              const void* source, uint32_t width, uint32_t height)
{
    ConvertYuv411ToRgbyPlanes(red, green, blue, nullptr, source, width, height);
}

void UnpackPacked12BitTo8Bit(void* destination, const void* source, size_t count)
{
    // The default OddPixel::Skip applies, so a count of 5 writes 4 bytes.
    ConvertMono12Packed(destination, source, count, OutputMono8);  // the high 8 bits of each pixel
}

void UnpackPacked12BitTo16Bit(void* destination, const void* source, size_t count)
{
    // The unit mapped is a pair, 3 bytes in and 4 out, hence count / 2.
    MapPixels<3, 4>(
        destination, source, count / 2,
        [](uint8_t* out, const uint8_t* in) {
            const Mono12PackedPair pair = ReadMono12PackedPair(in);
            // The shift puts the 12 bits at the top of the word and leaves the low four 0: 0xABC
            // becomes 0xABC0, stored as AB C0.
            StoreBigEndianWord(out, pair.first << 4);
            StoreBigEndianWord(out + 2, pair.second << 4);
        },
        Packed12ToBigEndianWordsSpan());
}

void InterleaveFields(void* destination, const void* source, uint32_t rowBytes, uint32_t rows)
{
    uint8_t* const dst = static_cast<uint8_t*>(destination);
    const uint8_t* const firstField = static_cast<const uint8_t*>(source);
    const size_t row = rowBytes;
    // The product is taken before the halving, so an odd row count starts the second field in
    // mid-row: 5 rows of 10 bytes put it at byte 25.
    const uint8_t* const secondField = firstField + row * rows / 2;
    // Each step reads two rows and writes two, hence 4 * row. Step t writes only rows 2t and 2t +
    // 1, so no two bands write the same bytes.
    RunInBands(rows / 2, 4 * row, [&](size_t begin, size_t end) {
        for (size_t t = begin; t < end; ++t) {
            // With 4 rows the output takes source rows 2, 0, 3, 1 in that order.
            std::memcpy(dst + 2 * t * row, secondField + t * row, row);
            std::memcpy(dst + (2 * t + 1) * row, firstField + t * row, row);
        }
    });
}

// A copy of the whole image lets the rows be written in any order, so the interleave runs in parallel
// as the out-of-place one does.
bool InterleaveFieldsInPlace(void* image, uint32_t rowBytes, uint32_t rows)
{
    if (rows < 2 || rowBytes == 0) return true;  // no row moves
    const size_t bytes = size_t{rowBytes} * rows;
    // The nothrow form turns a failed allocation into a null pointer, and so into the false below,
    // instead of an exception.
    const std::unique_ptr<uint8_t[]> copy(new (std::nothrow) uint8_t[bytes]);
    if (!copy) return false;
    uint8_t* const original = static_cast<uint8_t*>(image);
    // The copy must be complete before the interleave starts, because that overwrites the rows it
    // would otherwise still have to read.
    RunInBands(bytes, 2, [&](size_t begin, size_t end) {
        std::memcpy(copy.get() + begin, original + begin, end - begin);
    });
    // With an odd row count the last row is not written, so in place it keeps its former contents.
    InterleaveFields(image, copy.get(), rowBytes, rows);
    return true;
}

}  // namespace zlv
