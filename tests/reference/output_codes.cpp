/*
 * Turns an output code into its storage layout and writes pixels in that layout.
 * DescribeOutputCode copies a row out of one table; the naming, sizing and StoreColour8 functions
 * start from that row and handle a refused code themselves. Colour values pass from StoreColour8
 * to StoreElement, by way of StoreChannels when the code is not mono. The store functions get no
 * buffer length, so the caller must provide room for the pixel.
 */
#include "reference/output_codes.h"

namespace zlvref {

bool DescribeOutputCode(uint32_t code, OutputCode& out)
{
    using K = OutputCode::Kind;
    // A row's index is its code, so the order is fixed and the bound below must match the table's
    // size.
    static const OutputCode kCodes[31] = {
        {K::Mono, 1, 1, 8, false},  {K::Bgr, 3, 1, 8, false},   {K::Bgr, 4, 1, 8, false},   // 0 to 2
        {K::Rgb, 3, 1, 8, false},   {K::Rgb, 4, 1, 8, false},   {K::Mono, 1, 1, 8, true},   // 3 to 5
        {K::Yuv422, 1, 2, 8, false}, {K::Mono, 1, 2, 16, false}, {K::Mono, 1, 2, 16, true}, // 6 to 8
        {K::Bgr, 3, 2, 16, false},  {K::Rgb, 3, 2, 16, false},                              // 9, 10
        {K::Mono, 1, 2, 10, false}, {K::Mono, 1, 2, 10, true},                              // 11, 12
        {K::Mono, 1, 2, 12, false}, {K::Mono, 1, 2, 12, true},                              // 13, 14
        {K::Mono, 1, 2, 14, false}, {K::Mono, 1, 2, 14, true},                              // 15, 16
        {K::Bgr, 3, 2, 10, false},  {K::Bgr, 3, 2, 12, false},  {K::Bgr, 3, 2, 14, false},  // 17 to 19
        {K::Bgr, 4, 2, 10, false},  {K::Bgr, 4, 2, 12, false},  {K::Bgr, 4, 2, 14, false},  // 20 to 22
        {K::Bgr, 4, 2, 16, false},                                                          // 23
        {K::Rgb, 3, 2, 10, false},  {K::Rgb, 3, 2, 12, false},  {K::Rgb, 3, 2, 14, false},  // 24 to 26
        {K::Rgb, 4, 2, 10, false},  {K::Rgb, 4, 2, 12, false},  {K::Rgb, 4, 2, 14, false},  // 27 to 29
        {K::Rgb, 4, 2, 16, false},                                                          // 30
    };
    if (code > 30) return false;
    out = kCodes[code];
    return true;
}

std::string OutputCodeName(uint32_t code)
{
    OutputCode c;
    if (!DescribeOutputCode(code, c)) return {};
    // Leaves early because the choice below would label this kind as Rgb.
    if (c.kind == OutputCode::Yuv422) return "Yuv422";
    const bool four = c.channels == 4;
    const char* kind = c.kind == OutputCode::Mono  ? "Mono"
                       : c.kind == OutputCode::Bgr ? (four ? "Bgra" : "Bgr")
                                                   : (four ? "Rgba" : "Rgb");
    return kind + std::to_string(c.bits) + (c.bt709 ? "Bt709" : "");
}

// The weights add up to 256, so white gives exactly 255 and fits the byte.
uint8_t Luma601(int r, int g, int b) { return static_cast<uint8_t>((77 * r + 150 * g + 29 * b) >> 8); }

// White gives 65408 >> 8 = 255, so the added 128 cannot overflow the byte. Blue 8 alone gives 272
// >> 8 = 1, against 232 >> 8 = 0 in Luma601.
uint8_t Luma709(int r, int g, int b) { return static_cast<uint8_t>((54 * r + 184 * g + 18 * b + 128) >> 8); }

size_t OutputBytesPerPixel(uint32_t code)
{
    OutputCode c;
    return DescribeOutputCode(code, c) ? c.PixelBytes() : 0;
}

size_t DestinationBytes(uint32_t code, size_t count)
{
    // Two pixels share four bytes: 3 pixels take 8 bytes, not 6.
    if (code == 6) return 4 * ((count + 1) / 2);
    const size_t bpp = OutputBytesPerPixel(code);
    return count * (bpp == 0 ? 8 : bpp);
}

void StoreElement(uint8_t* p, const OutputCode& c, uint32_t value)
{
    p[0] = static_cast<uint8_t>(value);
    // 0x1234 is stored as 34 12; for byte codes p[1] belongs to the next channel or pixel.
    if (c.elementBytes == 2) p[1] = static_cast<uint8_t>(value >> 8);
}

void StoreChannels(uint8_t* p, const OutputCode& c, uint32_t r, uint32_t g, uint32_t b)
{
    const bool redFirst = c.kind == OutputCode::Rgb;
    StoreElement(p, c, redFirst ? r : b);
    StoreElement(p + c.elementBytes, c, g);
    StoreElement(p + 2 * c.elementBytes, c, redFirst ? b : r);
}

void StoreColour8(uint8_t* p, uint32_t code, int r, int g, int b)
{
    OutputCode c;
    // The lookup is tested first because c stays unset when it fails.
    if (!DescribeOutputCode(code, c) || c.kind == OutputCode::Yuv422) return;
    const bool mono = c.kind == OutputCode::Mono;
    if (c.Words() && !(mono && c.bits == 16)) return;
    if (mono) {
        StoreElement(p, c, c.bt709 ? Luma709(r, g, b) : Luma601(r, g, b));
        return;
    }
    StoreChannels(p, c, uint32_t(r), uint32_t(g), uint32_t(b));
}

}  // namespace zlvref
