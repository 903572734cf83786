#include "reference/bayer_packed_reference.h"

#include <cstring>

#include "reference/output_codes.h"

namespace zlvref {

namespace {

// How one output code stores a pixel.
struct PackedOutput {
    enum Kind { Mono601, Mono709, Bgr, Rgb } kind;
    unsigned channels;  // 1, 3 or 4 (the fourth never computed)
    unsigned depth;     // 8: bytes; 10 or 12: little-endian words
};

bool DescribeOutput(BayerPacking packing, uint32_t code, PackedOutput& out)
{
    const unsigned wide = packing == BayerPacking::P10 ? 10 : 12;
    OutputCode c;
    if (!DescribeOutputCode(code, c) || c.kind == OutputCode::Yuv422) return false;
    // The 8-bit codes, and the word codes of the source's own depth only.
    if (c.Words() && c.bits != wide) return false;
    const PackedOutput::Kind kind = c.kind == OutputCode::Mono ? (c.bt709 ? PackedOutput::Mono709 : PackedOutput::Mono601)
                                    : c.kind == OutputCode::Bgr ? PackedOutput::Bgr
                                                                : PackedOutput::Rgb;
    out = {kind, c.channels, c.bits};
    return true;
}

}  // namespace

unsigned BayerPackingDepth(BayerPacking packing) { return packing == BayerPacking::P10 ? 10 : 12; }

size_t BayerPackedBytes(BayerPacking packing, uint32_t width, uint32_t height)
{
    return static_cast<size_t>(width) * height * BayerPackingDepth(packing) / 8;
}

unsigned BayerPackedSample(BayerPacking packing, const Bytes& src, size_t k)
{
    if (packing == BayerPacking::Packed12) {
        const uint8_t* group = &src[3 * (k / 2)];
        // Byte 0 and byte 2 hold the top eight bits of the first and second sample; byte 1 their low
        // nibbles, the first sample's in its low half.
        return k % 2 == 0 ? (unsigned(group[0]) << 4) | (group[1] & 0x0F) : (unsigned(group[2]) << 4) | (group[1] >> 4);
    }
    const unsigned bits = BayerPackingDepth(packing);
    unsigned value = 0;
    for (unsigned i = 0; i < bits; ++i) {
        const size_t bit = bits * k + i;
        value |= ((src[bit / 8] >> (bit % 8)) & 1u) << i;
    }
    return value;
}

Bytes PackBayerSamples(BayerPacking packing, const std::vector<unsigned>& values)
{
    const unsigned bits = BayerPackingDepth(packing);
    Bytes out(values.size() * bits / 8, 0);
    if (packing == BayerPacking::Packed12) {
        for (size_t k = 0; k + 1 < values.size(); k += 2) {
            const unsigned a = values[k] & 0xFFF, b = values[k + 1] & 0xFFF;
            out[3 * (k / 2)] = static_cast<uint8_t>(a >> 4);
            out[3 * (k / 2) + 1] = static_cast<uint8_t>((a & 0x0F) | ((b & 0x0F) << 4));
            out[3 * (k / 2) + 2] = static_cast<uint8_t>(b >> 4);
        }
        return out;
    }
    for (size_t k = 0; k < values.size(); ++k)
        for (unsigned i = 0; i < bits; ++i)
            if ((values[k] >> i) & 1u) {
                const size_t bit = bits * k + i;
                out[bit / 8] = static_cast<uint8_t>(out[bit / 8] | (1u << (bit % 8)));
            }
    return out;
}

bool BayerPackedCodeServed(BayerPacking packing, uint32_t code)
{
    PackedOutput unused;
    return DescribeOutput(packing, code, unused);
}

namespace {

void DemosaicInto(Bytes& dst, const Bytes& src, BayerPacking packing, uint32_t width, uint32_t height,
                  const PackedOutput& out, uint32_t pattern)
{
    // 12Packed's 8-bit outputs work on the high bytes; every other output on the sample moved to the
    // top of 16 bits.
    const bool highBytes = packing == BayerPacking::Packed12 && out.depth == 8;
    const unsigned sampleDepth = highBytes ? 8 : 16;
    const unsigned drop = sampleDepth - out.depth;
    const size_t wordBytes = out.depth == 8 ? 1 : 2;
    const size_t bpp = out.channels * wordBytes;
    const size_t rowBytes = static_cast<size_t>(width) * bpp;

    const uint32_t c = pattern == 1 ? 2 : pattern == 2 ? 1 : pattern;
    const uint32_t redColumnParity = c & 1, redRowParity = (c >> 1) & 1;

    // Every sample unpacked once, in the form the output works on.
    std::vector<uint32_t> samples(static_cast<size_t>(width) * height);
    for (size_t k = 0; k < samples.size(); ++k) {
        const unsigned v = BayerPackedSample(packing, src, k);
        samples[k] = highBytes ? v >> 4 : v << (16 - BayerPackingDepth(packing));
    }
    auto sample = [&](uint32_t x, uint32_t y) { return samples[static_cast<size_t>(y) * width + x]; };
    auto put = [&](size_t at, uint32_t value) {
        if (wordBytes == 1) {
            dst[at] = static_cast<uint8_t>(value);
        } else {
            dst[at] = static_cast<uint8_t>(value & 0xFF);
            dst[at + 1] = static_cast<uint8_t>(value >> 8);
        }
    };
    // Pixel (x, y) from the window whose top-left sample is (wx, y).
    auto compute = [&](uint32_t x, uint32_t wx, uint32_t y) {
        const uint32_t redCol = wx % 2 == redColumnParity ? wx : wx + 1;
        const uint32_t blueCol = redCol == wx ? wx + 1 : wx;
        const uint32_t redRow = y % 2 == redRowParity ? y : y + 1;
        const uint32_t blueRow = redRow == y ? y + 1 : y;
        const uint32_t r = sample(redCol, redRow), b = sample(blueCol, blueRow);
        const uint32_t greens = sample(blueCol, redRow) + sample(redCol, blueRow);
        const size_t at = static_cast<size_t>(y) * rowBytes + x * bpp;
        switch (out.kind) {
        case PackedOutput::Mono601: put(at, (77 * r + 150 * (greens >> 1) + 29 * b) >> (8 + drop)); break;
        case PackedOutput::Mono709: put(at, (54 * r + 184 * (greens >> 1) + 18 * b + 128) >> (8 + drop)); break;
        case PackedOutput::Bgr:
            put(at, b >> drop);
            put(at + wordBytes, greens >> (drop + 1));
            put(at + 2 * wordBytes, r >> drop);
            break;
        case PackedOutput::Rgb:
            put(at, r >> drop);
            put(at + wordBytes, greens >> (drop + 1));
            put(at + 2 * wordBytes, b >> drop);
            break;
        }
    };

    for (uint32_t y = 0; y + 1 < height; ++y) {
        for (uint32_t x = 0; x + 1 < width; ++x) compute(x, x, y);
        uint8_t* row = &dst[static_cast<size_t>(y) * rowBytes];
        if (highBytes)
            compute(width - 1, width - 2, y);  // computed again: its own fourth byte stays
        else
            std::memmove(row + (width - 1) * bpp, row + (width - 2) * bpp, bpp);  // the whole pixel
    }
    std::memmove(&dst[(height - 1) * rowBytes], &dst[(height - 2) * rowBytes], rowBytes);
}

}  // namespace

bool RefPackedBayerDemosaic(Bytes& dst, const Bytes& src, BayerPacking packing, uint32_t width, uint32_t height,
                            uint32_t code, uint32_t pattern)
{
    PackedOutput out;
    if (!DescribeOutput(packing, code, out)) return false;
    DemosaicInto(dst, src, packing, width, height, out, pattern);
    return true;
}

void RefBitStreamBayerToMono16(Bytes& dst, const Bytes& src, BayerPacking packing, uint32_t width, uint32_t height,
                               bool bt709, uint32_t pattern)
{
    // The luma of the samples at the top of 16 bits, kept in all 16 bits of the word.
    const PackedOutput out{bt709 ? PackedOutput::Mono709 : PackedOutput::Mono601, 1, 16};
    DemosaicInto(dst, src, packing, width, height, out, pattern);
}

}  // namespace zlvref
