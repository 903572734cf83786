// Sample readers: how one source sample is fetched. Each names its sample width (kBits), a row handle
// and At(row, x); the demosaics and the mono transforms are written once over them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace zlv {

struct ByteSamples {
    static constexpr unsigned kBits = 8;
    using Row = const uint8_t*;
    static Row RowOf(const void* image, size_t width, size_t y)
    {
        return static_cast<const uint8_t*>(image) + y * width;
    }
    static uint32_t At(Row row, size_t x) { return row[x]; }
};

// The first byte in memory of each 16-bit word, as an 8-bit sample (the low byte of a little-endian
// word).
struct FirstBytesOfWords {
    static constexpr unsigned kBits = 8;
    using Row = const uint8_t*;
    static Row RowOf(const void* image, size_t width, size_t y)
    {
        return static_cast<const uint8_t*>(image) + 2 * y * width;
    }
    static uint32_t At(Row row, size_t x) { return row[2 * x]; }
};

// One sample per 16-bit word: `Swapped` exchanges the word's bytes (big-endian words on this host),
// `Shift` moves the significant bits up, and bits moved above bit 15 are lost. `Bits` is the width the
// transform treats the samples as having; nothing masks the bits above it.
template <unsigned Bits, unsigned Shift = 0, bool Swapped = false>
struct WordSamples {
    static constexpr unsigned kBits = Bits, kShift = Shift;
    static constexpr bool kSwapped = Swapped;
    using Row = const uint8_t*;
    static Row RowOf(const void* image, size_t width, size_t y)
    {
        return static_cast<const uint8_t*>(image) + 2 * y * width;
    }
    static uint32_t At(Row row, size_t x)
    {
        uint16_t w;
        std::memcpy(&w, row + 2 * x, 2);
        if constexpr (Swapped) w = static_cast<uint16_t>((w << 8) | (w >> 8));
        if constexpr (Shift != 0) return static_cast<uint16_t>(w << Shift);
        return w;
    }
};

// Words read as the 16-bit container demosaic reads them, with the shift known only at run time: the
// image handle is a ContainerWordImage, and each sample is (word << shift) & 0xFFFF, the word's bytes
// exchanged when `Swapped`. A shift of 16 makes every sample 0.
struct ContainerWordImage {
    const uint8_t* data;
    unsigned shift;  // 0 to 16
};

template <bool Swapped>
struct ContainerWordSamples {
    static constexpr unsigned kBits = 16;
    struct Row {
        const uint8_t* words;
        unsigned shift;
    };
    static Row RowOf(const void* image, size_t width, size_t y)
    {
        const auto* words = static_cast<const ContainerWordImage*>(image);
        return {words->data + 2 * y * width, words->shift};
    }
    static uint32_t At(const Row& row, size_t x)
    {
        uint16_t w;
        std::memcpy(&w, row.words + 2 * x, 2);
        if constexpr (Swapped) w = static_cast<uint16_t>((w << 8) | (w >> 8));
        return (uint32_t{w} << row.shift) & 0xFFFFu;
    }
};

// The top 8 bits of each sample of `Samples`, for outputs that reduce every sample before any sum.
template <class Samples>
struct HighBytesOf {
    static constexpr unsigned kBits = 8;
    using Row = typename Samples::Row;
    static Row RowOf(const void* image, size_t width, size_t y) { return Samples::RowOf(image, width, y); }
    static uint32_t At(Row row, size_t x) { return Samples::At(row, x) >> (Samples::kBits - 8); }
};

// The two 12-bit pixels of a 12Packed pair b0 b1 b2: b0 above the low nibble of b1, b2 above its high
// nibble.
struct Mono12PackedPair {
    uint32_t first, second;
};
inline Mono12PackedPair ReadMono12PackedPair(const uint8_t* in)
{
    return {uint32_t{in[0]} << 4 | (in[1] & 0xFu), uint32_t{in[2]} << 4 | uint32_t{in[1]} >> 4};
}

// The byte groups of the bit-packed streams, the fewest whole bytes that hold whole pixels: two 12p
// pixels in 3 bytes, four 10p pixels in 5. These are the only packings; a new one is a case of its own.
template <unsigned Bits>
struct PackedStreamGroup;
template <>
struct PackedStreamGroup<10> {
    static constexpr size_t kPixels = 4, kBytes = 5;
};
template <>
struct PackedStreamGroup<12> {
    static constexpr size_t kPixels = 2, kBytes = 3;
};

// A bit-packed source, least significant bit first and no gaps: pixel k of `Bits` bits is taken from
// the little-endian 16-bit word at byte Bits * k / 8, read byte by byte, which are the only two bytes
// that hold it. Positions are 64-bit, so large images do not wrap.
template <unsigned Bits>
struct PackedPixelStream {
    // Two bytes hold every pixel only where no pixel starts above bit 16 - Bits of its byte.
    static_assert(Bits == 10 || Bits == 12, "the two-byte read serves only the 10p and 12p streams");
    const uint8_t* data;
    uint32_t first = 0;  // index of the stream's first pixel
    uint32_t count = 0;  // pixels in the stream; no read tests it

    uint32_t At(size_t k) const
    {
        const size_t bit = size_t{Bits} * (first + k);
        const uint8_t* p = data + bit / 8;
        const uint32_t word = p[0] | uint32_t{p[1]} << 8;
        return (word >> (bit % 8)) & ((1u << Bits) - 1);
    }
};

// 12Packed Bayer rows, each sample as its 12-bit value moved to the top of 16 bits. Width is even, so
// every row starts with a whole pair.
struct Packed12Samples {
    static constexpr unsigned kBits = 16;
    using Row = const uint8_t*;
    static Row RowOf(const void* image, size_t width, size_t y)
    {
        return static_cast<const uint8_t*>(image) + y * (width / 2) * 3;
    }
    static uint32_t At(Row row, size_t x)
    {
        const Mono12PackedPair pair = ReadMono12PackedPair(row + 3 * (x / 2));
        return (x % 2 ? pair.second : pair.first) << 4;
    }
};

// 12Packed Bayer rows, each sample as its own 12-bit value.
struct Packed12Values {
    static constexpr unsigned kBits = 12;
    using Row = const uint8_t*;
    static Row RowOf(const void* image, size_t width, size_t y) { return Packed12Samples::RowOf(image, width, y); }
    static uint32_t At(Row row, size_t x)
    {
        const Mono12PackedPair pair = ReadMono12PackedPair(row + 3 * (x / 2));
        return x % 2 ? pair.second : pair.first;
    }
};

// The high bytes of 12Packed Bayer samples: the first and third byte of each pair. The middle byte, which
// holds only low nibbles, is never read.
struct Packed12HighBytes {
    static constexpr unsigned kBits = 8;
    using Row = const uint8_t*;
    static Row RowOf(const void* image, size_t width, size_t y) { return Packed12Samples::RowOf(image, width, y); }
    static uint32_t At(Row row, size_t x) { return row[3 * (x / 2) + 2 * (x % 2)]; }
};

// A row of a bit-packed stream: the stream and the index of the row's first pixel in it.
template <unsigned Bits>
struct PackedStreamRow {
    PackedPixelStream<Bits> stream;
    size_t first;
};

// Bayer rows of a bit-packed stream, each sample moved to the top of 16 bits. A row is the stream position
// of its first pixel, so a row may begin inside a byte.
template <unsigned Bits>
struct PackedStreamSamples {
    static_assert(Bits == 10 || Bits == 12, "only the 10p and 12p streams are packed");
    static constexpr unsigned kBits = 16;
    using Row = PackedStreamRow<Bits>;
    static Row RowOf(const void* image, size_t width, size_t y)
    {
        return {{static_cast<const uint8_t*>(image)}, y * width};
    }
    static uint32_t At(const Row& row, size_t x) { return row.stream.At(row.first + x) << (16 - Bits); }
};

}  // namespace zlv
