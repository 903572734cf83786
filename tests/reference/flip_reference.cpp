#include "reference/flip_reference.h"

namespace zlvref {

FlipUnit MirrorUnit(uint32_t code, size_t width)
{
    switch (code) {
    case 0: case 9: case 128: case 129: case 130:
        return {1, 1, {0}};
    case 5: case 7: case 10:
        return {2, 1, {0, 1}};
    case 2:
        // U Y0 V Y1: a pair of pixels shares its chroma, so an even row moves whole pairs with the lumas
        // exchanged; an odd row can only move its 2-byte samples.
        if (width % 2 == 0) return {4, 2, {0, 3, 2, 1}};
        return {2, 1, {0, 1}};
    case 1:
        // U Y0 Y1 V Y2 Y3: four pixels per group, chroma kept in place, the four lumas reversed.
        if (width % 4 != 0) return {0, 0, {}};
        return {6, 4, {0, 5, 4, 3, 2, 1}};
    case 3: case 4:
        return {3, 1, {0, 1, 2}};
    case 6: case 8:
        return {6, 1, {0, 1, 2, 3, 4, 5}};
    default:
        return {0, 0, {}};
    }
}

size_t FlipRowBytes(uint32_t code, size_t width)
{
    if (code == 1) return width / 4 * 6;
    const FlipUnit unit = MirrorUnit(code, width);
    if (unit.order.empty()) return width;
    return width / unit.pixels * unit.bytes;
}

std::vector<uint8_t> RefFlipRows(const std::vector<uint8_t>& image, size_t rowBytes, size_t rows)
{
    std::vector<uint8_t> out(image);
    for (size_t r = 0; r < rows; ++r)
        for (size_t b = 0; b < rowBytes; ++b) out[r * rowBytes + b] = image[(rows - 1 - r) * rowBytes + b];
    return out;
}

namespace {
std::vector<uint8_t> MirrorRows(const std::vector<uint8_t>& image, const FlipUnit& unit, size_t width, size_t height)
{
    std::vector<uint8_t> out(image);
    const size_t units = width / unit.pixels;
    const size_t rowBytes = units * unit.bytes;
    for (size_t r = 0; r < height; ++r)
        for (size_t u = 0; u < units; ++u) {
            const size_t to = r * rowBytes + u * unit.bytes;
            const size_t from = r * rowBytes + (units - 1 - u) * unit.bytes;
            for (size_t k = 0; k < unit.bytes; ++k) out[to + k] = image[from + unit.order[k]];
        }
    return out;
}
}  // namespace

bool RefFlip(std::vector<uint8_t>& image, size_t width, size_t height, uint32_t mode, uint32_t code)
{
    if (width == 0 || height < 2 || mode < 1 || mode > 3) return false;
    if (code == 1 && width % 4 != 0) return false;
    if (mode == 2) {
        image = RefFlipRows(image, FlipRowBytes(code, width), height);
        return true;
    }
    const FlipUnit unit = MirrorUnit(code, width);
    if (unit.order.empty()) return false;
    std::vector<uint8_t> mirrored = MirrorRows(image, unit, width, height);
    if (mode == 3) mirrored = RefFlipRows(mirrored, FlipRowBytes(code, width), height);
    image = mirrored;
    return true;
}

}  // namespace zlvref
