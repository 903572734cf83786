// The output stage: a run of decoded pixels, held as three planes of 8-bit red, green and blue, packed
// into any output code. A family decodes a stretch of a row into the planes (small enough to stay in the
// first-level cache) and hands it to the packer of the call's code, so it gets every output from one
// decoder. The plain packer is the reference; the vector packer gives the same bytes.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "core/output_format.h"

namespace zlv {

// Pixels in one decoded run: three planes of this many bytes stay well inside the first-level cache.
inline constexpr size_t kDecodedRun = 512;

struct DecodedRun {
    alignas(32) uint8_t r[kDecodedRun];
    alignas(32) uint8_t g[kDecodedRun];
    alignas(32) uint8_t b[kDecodedRun];
};

// The same for samples wider than a byte: 16-bit channels, none above the bit width that its packer is
// chosen for.
struct DecodedRun16 {
    alignas(32) uint16_t r[kDecodedRun];
    alignas(32) uint16_t g[kDecodedRun];
    alignas(32) uint16_t b[kDecodedRun];
};

// Packs pixels [0, n) of the planes into n pixels of one output code at `out` (for YUV 4:2:2, n even and
// `out` at a group). The fourth channel of a 4-channel output is not written.
using PackRun = void (*)(uint8_t* out, const uint8_t* r, const uint8_t* g, const uint8_t* b, size_t n);
using PackRun16 = void (*)(uint8_t* out, const uint16_t* r, const uint16_t* g, const uint16_t* b, size_t n);

template <uint32_t Code, unsigned Bits>
void PackRun16Plain(uint8_t* out, const uint16_t* r, const uint16_t* g, const uint16_t* b, size_t n)
{
    using Writer = PixelWriter<Code, Bits>;
    for (size_t i = 0; i < n; ++i) Writer::Store(out + i * Writer::kBytes, r[i], g[i], b[i]);
}

template <uint32_t Code>
void PackRunPlain(uint8_t* out, const uint8_t* r, const uint8_t* g, const uint8_t* b, size_t n)
{
    using Writer = PixelWriter<Code, 8>;
    if constexpr (Writer::kPairs) {
        for (size_t i = 0; i + 1 < n; i += 2)
            Writer::StorePair(out + i * Writer::kBytes, r[i], g[i], b[i], r[i + 1], g[i + 1], b[i + 1]);
    } else {
        for (size_t i = 0; i < n; ++i) Writer::Store(out + i * Writer::kBytes, r[i], g[i], b[i]);
    }
}

// The vector steps of a decoder take 32 pixels; a stretch of fewer is left to the plain rule.
inline constexpr size_t kDecodeStep = 32;

// Pixels [begin, end) of a row (at least kDecodeStep of them) in runs: decode(run, x, n) fills the planes
// with pixels [x, x + n), n at least kDecodeStep, and the run is packed at pixel x of `out`, whose pixels
// have `outPixelBytes` each. With an even begin and end, every run starts and ends at an even pixel.
template <class Run = DecodedRun, class Pack, class Decode>
void DecodeAndPack(uint8_t* out, size_t outPixelBytes, size_t begin, size_t end, Pack pack, const Decode& decode)
{
    Run run;
    for (size_t x = begin; x < end;) {
        size_t n = std::min(kDecodedRun, end - x);
        // A last run shorter than a step would be too short: the one before it leaves it a whole step.
        if (end - x - n != 0 && end - x - n < kDecodeStep) n = end - x - kDecodeStep;
        decode(run, x, n);
        pack(out + x * outPixelBytes, run.r, run.g, run.b, n);
        x += n;
    }
}

// A run of grey pixels: one plane that stands for all three channels, so that a packer takes it as red,
// green and blue alike.
template <class Sample>
struct GreyRun {
    alignas(32) Sample r[kDecodedRun];
    const Sample* g = r;
    const Sample* b = r;
};

// A decoder of whole source pixels: n pixels (n at least kDecodeStep) from `in` into the run's planes
// [0, n).
template <class Run>
using DecodeInto = void (*)(Run& run, const uint8_t* in, size_t n);
using DecodeSpan = DecodeInto<DecodedRun>;

// A pixel-count span through the output stage, for spans of whole items of `pixelsPerItem` pixels (1,
// 2 or 4: a YUV 4:2:2 pair is an item of two), each `inBytesPerItem` bytes. Called as a vector span:
// converts items [0, count - spareItems) and returns the items done (none below one vector step); the
// spare items are left to the plain rule, for decoders that read a few bytes beyond their last item.
// Every run starts at a whole item, its length being a multiple of 4 but for the last.
template <class Run>
struct StageSpan {
    using Sample = std::remove_extent_t<decltype(Run::r)>;
    DecodeInto<Run> decode = nullptr;
    void (*pack)(uint8_t* out, const Sample* r, const Sample* g, const Sample* b, size_t n) = nullptr;
    size_t pixelsPerItem = 1, inBytesPerItem = 1, outBytesPerPixel = 1, spareItems = 0;

    explicit operator bool() const { return decode != nullptr && pack != nullptr; }
    size_t operator()(uint8_t* out, const uint8_t* in, size_t count) const
    {
        if (count <= spareItems) return 0;
        const size_t items = count - spareItems, pixels = items * pixelsPerItem;
        if (pixels < kDecodeStep) return 0;
        DecodeAndPack<Run>(out, outBytesPerPixel, 0, pixels, pack, [&](Run& run, size_t x, size_t n) {
            decode(run, in + x / pixelsPerItem * inBytesPerItem, n);
        });
        return items;
    }
};
using PackedSpan = StageSpan<DecodedRun>;
template <class Sample>
using GreySpan = StageSpan<GreyRun<Sample>>;

// The packer of output `code` (any of the 31): the vector one where the processor has it, else the plain.
PackRun SelectPackRun(uint32_t code);
// The plain packer alone, as the reference.
PackRun SelectPlainPackRun(uint32_t code);
// The same for channels of `bits` bits (10, 12, 14 or 16) into any output of whole pixels; nullptr for
// YUV 4:2:2 or another width.
PackRun16 SelectPackRun16(uint32_t code, unsigned bits);
PackRun16 SelectPlainPackRun16(uint32_t code, unsigned bits);

}  // namespace zlv
