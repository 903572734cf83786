// The output codes 0 to 30 as a destination stores them: one row per code, written from the table of
// codes alone, for every reference and test that needs a code's layout.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace zlvref {

struct OutputCode {
    enum Kind { Mono, Bgr, Rgb, Yuv422 } kind;
    unsigned channels;      // a pixel's channels: 1, 3, or 4 with the fourth never written (Yuv422: 1)
    unsigned elementBytes;  // 1, or 2 for a little-endian word (Yuv422: 2 bytes a pixel)
    unsigned bits;          // significant bits of each stored value
    bool bt709;             // the mono weighting
    size_t PixelBytes() const { return size_t(channels) * elementBytes; }
    bool Words() const { return kind != Yuv422 && elementBytes == 2; }
};

// False, `out` unchanged, for a code above 30.
bool DescribeOutputCode(uint32_t code, OutputCode& out);

// A code's name for test traces, as "Mono12Bt709", "Bgra16" or "Yuv422"; empty for a code above 30.
std::string OutputCodeName(uint32_t code);

// BT.601 luma has no rounding term; BT.709 adds half a step.
uint8_t Luma601(int r, int g, int b);
uint8_t Luma709(int r, int g, int b);

// Bytes that one destination pixel takes under an output code (2 for YUV 4:2:2); 0 for codes above 30.
size_t OutputBytesPerPixel(uint32_t code);

// Destination bytes that `count` pixels need under `code`. YUV 4:2:2 rounds up to whole pairs;
// unknown codes get room for the widest layout.
size_t DestinationBytes(uint32_t code, size_t count);

// Stores `value` as one element of `c` at `p`: a byte, or a little-endian word.
void StoreElement(uint8_t* p, const OutputCode& c, uint32_t value);

// Stores the colour channels of one pixel of a colour code at `p`, in the code's order and element
// width; a fourth channel is left alone.
void StoreChannels(uint8_t* p, const OutputCode& c, uint32_t r, uint32_t g, uint32_t b);

// Writes one pixel of 8-bit colour at `p` under the 8-bit codes but YUV 4:2:2 and the two Mono16 codes:
// BT.601 or BT.709 luma (a Mono16 word holds it unscaled), or the three channels in the code's order;
// the fourth byte of BGRA8 and RGBA8 is left alone. Other codes write nothing.
void StoreColour8(uint8_t* p, uint32_t code, int r, int g, int b);

}  // namespace zlvref
