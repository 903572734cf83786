#include "reference/raw16_reference.h"

#include <cstring>
#include <vector>

#include "reference/output_codes.h"

namespace zlvref {

namespace {

// Stands for the one-call output among the codes: BGR8 of 8-bit samples, green their plain mean.
constexpr uint32_t kFirstByteBgr8 = 0xFFFFFFFFu;

// The four samples of the window whose top-left corner is (x, y).
struct Window {
    uint32_t r, g1, g2, b;
};

// Red sits where the column parity matches bit 0 and the row parity bit 1 of the exchanged code;
// blue at the other column and the other row; the two remaining corners are green.
Window WindowAt(const std::vector<uint32_t>& samples, uint32_t width, uint32_t x, uint32_t y, uint32_t pattern)
{
    auto sample = [&](uint32_t col, uint32_t row) { return samples[static_cast<size_t>(row) * width + col]; };
    const uint32_t exchanged = pattern == 1 ? 2 : pattern == 2 ? 1 : pattern;
    const uint32_t colPhase = exchanged & 1, rowPhase = (exchanged >> 1) & 1;
    const uint32_t redCol = x + ((x + colPhase) & 1), redRow = y + ((y + rowPhase) & 1);
    const uint32_t blueCol = redCol == x ? x + 1 : x, blueRow = redRow == y ? y + 1 : y;
    return {sample(redCol, redRow), sample(redCol, blueRow), sample(blueCol, redRow), sample(blueCol, blueRow)};
}

// Writes one pixel of the output code from its window; the fourth channel is left as it was.
void StorePixel(uint8_t* p, uint32_t code, const Window& w)
{
    OutputCode c;
    DescribeOutputCode(code, c);
    const uint32_t g = (w.g1 + w.g2) >> 1;
    if (c.kind == OutputCode::Mono) {
        const uint32_t luma = c.bt709 ? 54 * w.r + 184 * g + 18 * w.b + 128 : 77 * w.r + 150 * g + 29 * w.b;
        StoreElement(p, c, luma >> (c.Words() ? 8 : 16));
    } else if (c.Words()) {
        StoreChannels(p, c, w.r, g, w.b);
    } else {
        StoreChannels(p, c, w.r >> 8, (w.g1 + w.g2) >> 9, w.b >> 8);
    }
}

// Pixels 0 to width - 2 of rows 0 to height - 2 from their windows; then the last column takes a whole
// copy of the pixel before it, and the last row a whole copy of the row above.
void Demosaic(Bytes& dst, const std::vector<uint32_t>& samples, uint32_t width, uint32_t height, uint32_t code,
              uint32_t pattern)
{
    const size_t bpp = code == kFirstByteBgr8 ? 3 : Raw16OutputBytesPerPixel(code);
    const size_t rowBytes = width * bpp;
    for (uint32_t y = 0; y + 1 < height; ++y) {
        uint8_t* row = dst.data() + y * rowBytes;
        for (uint32_t x = 0; x + 1 < width; ++x) {
            const Window w = WindowAt(samples, width, x, y, pattern);
            uint8_t* p = row + x * bpp;
            if (code == kFirstByteBgr8) {
                p[0] = static_cast<uint8_t>(w.b);
                p[1] = static_cast<uint8_t>((w.g1 + w.g2) >> 1);
                p[2] = static_cast<uint8_t>(w.r);
            } else {
                StorePixel(p, code, w);
            }
        }
        std::memcpy(row + (width - 1) * bpp, row + (width - 2) * bpp, bpp);
    }
    std::memcpy(dst.data() + (height - 1) * rowBytes, dst.data() + (height - 2) * rowBytes, rowBytes);
}

}  // namespace

size_t Raw16OutputBytesPerPixel(uint32_t code)
{
    // Every 8-bit code but YUV 4:2:2, and the 16-bit words.
    OutputCode c;
    if (!DescribeOutputCode(code, c) || c.kind == OutputCode::Yuv422 || (c.Words() && c.bits != 16)) return 0;
    return c.PixelBytes();
}

bool RefRaw16Demosaic2x2(Bytes& dst, const Bytes& src, uint32_t width, uint32_t height, uint32_t code,
                         uint32_t pattern)
{
    if (Raw16OutputBytesPerPixel(code) == 0) return false;
    std::vector<uint32_t> samples(static_cast<size_t>(width) * height);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<uint32_t>(src[2 * i]) | static_cast<uint32_t>(src[2 * i + 1]) << 8;
    Demosaic(dst, samples, width, height, code, pattern);
    return true;
}

void RefRaw16FirstByteToBgr8(Bytes& dst, const Bytes& src, uint32_t width, uint32_t height, uint32_t pattern)
{
    std::vector<uint32_t> samples(static_cast<size_t>(width) * height);
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = src[2 * i];
    Demosaic(dst, samples, width, height, kFirstByteBgr8, pattern);
}

}  // namespace zlvref
