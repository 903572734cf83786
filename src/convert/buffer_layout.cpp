// Buffers described by a camera colour code: bits per pixel, flips, the information-block copy and the
// length of a resampled scan line.
#include "convert/buffer_layout.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "convert/mirror_elements.h"
#include "core/row_driver.h"

namespace zlv {
namespace {

constexpr uint32_t kYuv411 = 1;
constexpr uint32_t kYuv422 = 2;

// Rows a and b of n elements trade places, each mirrored; with a == b the row is mirrored in place.
template <class Element>
void MirrorRowPair(uint8_t* a, uint8_t* b, size_t n, VectorMirrorBlocks vector)
{
    constexpr size_t E = Element::kBytes;
    uint8_t left[E], right[E];
    // Within one row only the first half pairs up; an odd middle element is mirrored on its own.
    const size_t pairs = a == b ? n / 2 : n;
    for (size_t j = vector ? vector(a, b, n) : 0; j < pairs; ++j) {
        uint8_t* const x = a + j * E;
        uint8_t* const y = b + (n - 1 - j) * E;
        std::memcpy(left, x, E);
        std::memcpy(right, y, E);
        StoreMirrored<Element>(x, right);
        StoreMirrored<Element>(y, left);
    }
    if (a == b && n % 2) {
        uint8_t* const middle = a + n / 2 * E;
        std::memcpy(left, middle, E);
        StoreMirrored<Element>(middle, left);
    }
}

// Mirrors every row, or, upside down as well, reverses the whole image: row r and row rows - 1 - r
// trade places mirrored, and an odd count's middle row pairs with itself.
template <class Element>
void MirrorImage(void* buffer, size_t n, size_t rows, bool upsideDown)
{
    uint8_t* const image = static_cast<uint8_t*>(buffer);
    const size_t rowBytes = n * Element::kBytes;
    const VectorMirrorBlocks vector = SelectMirrorBlocks<Element>();
    RunInBands(upsideDown ? (rows + 1) / 2 : rows, (upsideDown ? 4 : 2) * rowBytes, [&](size_t begin, size_t end) {
        for (size_t r = begin; r < end; ++r) {
            const size_t partner = upsideDown ? rows - 1 - r : r;
            MirrorRowPair<Element>(image + r * rowBytes, image + partner * rowBytes, n, vector);
        }
    });
}

// Calls mirror(element, elements per row) with the element layout of a code; false for a code that the
// mirroring modes refuse. YUV 4:1:1 widths are multiples of 4 here. The upside-down mode moves rows of
// the same elements.
template <class Mirror>
bool WithMirrorElement(uint32_t code, uint32_t width, const Mirror& mirror)
{
    switch (code) {
    case 0: case 9: case 128: case 129: case 130: mirror(WholeElement<1>{}, width); return true;
    case kYuv411: mirror(Yuv411Group{}, width / 4); return true;
    case kYuv422:
        // An odd width has no whole groups; its 2-byte elements move whole.
        if (width % 2) mirror(WholeElement<2>{}, width);
        else mirror(Yuv422Group{}, width / 2);
        return true;
    case 5: case 7: case 10: mirror(WholeElement<2>{}, width); return true;
    case 3: case 4: mirror(WholeElement<3>{}, width); return true;
    case 6: case 8: mirror(WholeElement<6>{}, width); return true;
    default: return false;
    }
}

}  // namespace

uint32_t BitsPerPixelOf(uint32_t code)
{
    switch (code) {
    case 0: case 9: case 128: case 129: case 130: return 8;
    case 1: case 132: case 134: case 136: case 144: case 145: case 148: case 149: return 12;
    case 2: case 5: case 7: case 10: return 16;
    case 3: case 4: return 24;
    case 141: return 32;
    case 133: case 135: return 36;
    case 6: case 8: return 48;
    default: return 0;
    }
}

bool FlipServesCode(uint32_t code)
{
    return WithMirrorElement(code, 4, [](auto, size_t) {});
}

bool FlipWidthFits(uint32_t code, uint32_t width) { return code != kYuv411 || width % 4 == 0; }

void FlipImage(void* buffer, uint32_t width, uint32_t height, uint32_t mode, uint32_t code)
{
    if (mode == 2) {
        // Rows of the code's elements; codes that have none are taken as rows of width bytes.
        size_t rowBytes = width;
        WithMirrorElement(code, width, [&](auto element, size_t elements) {
            rowBytes = elements * decltype(element)::kBytes;
        });
        FlipRowsInPlace(buffer, rowBytes, height);
        return;
    }
    WithMirrorElement(code, width, [&](auto element, size_t elements) {
        MirrorImage<decltype(element)>(buffer, elements, height, mode == 3);
    });
}

PvxBlock LocatePvxBlock(uint32_t width, uint32_t height, uint32_t bits, int32_t line, uint32_t kind)
{
    // line x width x bits per pixel reaches 2^69, and a negative line may point before the image.
    __extension__ typedef __int128 Int128;
    const Int128 pixels = Int128{width} * height;
    const Int128 startPixel = line >= 0 ? Int128{line} * width : pixels + line;
    const Int128 startBit = startPixel * bits;
    if (startBit % 8 != 0) return {PvxOutcome::Unaligned, 0, 0};
    const size_t block = kind == 1 ? 12 : kind == 2 ? 52 : 0;
    if (block == 0) return {PvxOutcome::BadKind, 0, 0};
    const Int128 offset = startBit / 8;
    const Int128 imageBytes = pixels * bits / 8;
    if (startBit < 0 || offset + static_cast<Int128>(block) >= imageBytes) return {PvxOutcome::Outside, 0, 0};
    return {PvxOutcome::Found, static_cast<size_t>(offset), block};
}

bool ComputeResampledLength(int32_t count, float sourceFactor, float destinationFactor, int32_t* length)
{
    // The product in single precision, the quotient in double.
    const float product = static_cast<float>(count) * destinationFactor;
    const double quotient = static_cast<double>(product) / static_cast<double>(sourceFactor);
    // Outside this range (NaN included) the truncation or the step up to a multiple of 4 leaves 32 bits.
    if (!(std::fabs(quotient) < 2147483644.0)) return false;
    int32_t v = static_cast<int32_t>(quotient);
    if (v % 4 != 0) v = v / 4 * 4 + 4;
    *length = v;
    return true;
}

void FlipRowsInPlace(void* buffer, size_t rowBytes, size_t rows)
{
    uint8_t* const image = static_cast<uint8_t*>(buffer);
    RunInBands(rows / 2, 4 * rowBytes, [&](size_t begin, size_t end) {
        for (size_t i = begin; i < end; ++i) {
            uint8_t* const top = image + i * rowBytes;
            std::swap_ranges(top, top + rowBytes, image + (rows - 1 - i) * rowBytes);
        }
    });
}

}  // namespace zlv

