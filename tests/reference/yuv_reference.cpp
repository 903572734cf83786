#include "reference/yuv_reference.h"

#include <array>
#include <cmath>

#include "reference/output_codes.h"

namespace zlvref {

namespace {

// Entry of a packed chroma table: the truncated products of the centred byte, high half and low half,
// each as a 16-bit two's-complement number. Shifts are done on unsigned values.
uint32_t PackedEntry(uint8_t byte, double highWeight, double lowWeight)
{
    const double c = static_cast<double>(static_cast<int>(byte) - 128);
    const int32_t high = static_cast<int32_t>(std::trunc(c * highWeight));
    const int32_t low = static_cast<int32_t>(std::trunc(c * lowWeight));
    return (static_cast<uint32_t>(high) << 16) | (static_cast<uint32_t>(low) & 0xFFFFu);
}

ChromaTerms Unpack(uint32_t entry)
{
    return {static_cast<int16_t>(static_cast<uint16_t>(entry >> 16)), static_cast<int16_t>(static_cast<uint16_t>(entry))};
}

struct PackedTables {
    std::array<uint32_t, 256> u{}, v{};
    PackedTables()
    {
        for (int i = 0; i < 256; ++i) {
            u[i] = PackedEntry(static_cast<uint8_t>(i), 1.771, -0.3457);
            v[i] = PackedEntry(static_cast<uint8_t>(i), 1.4022, -0.7144);
        }
    }
};

const PackedTables& Tables()
{
    static const PackedTables tables;
    return tables;
}

int Clamp255(int x) { return x < 0 ? 0 : x > 255 ? 255 : x; }

void PutPixel(Bytes& dst, size_t pixel, uint32_t code, const Rgb& c)
{
    StoreColour8(&dst[pixel * OutputBytesPerPixel(code)], code, c.r, c.g, c.b);
}

// Converts the whole groups of kPixels pixels among `count`; lumaAt says where each Y sits inside a
// group of groupBytes bytes, uAt and vAt where its chroma bytes are.
template <size_t kPixels>
bool ConvertGroups(Bytes& dst, const Bytes& src, size_t count, uint32_t code, size_t groupBytes, size_t uAt,
                   size_t vAt, const std::array<size_t, kPixels>& lumaAt)
{
    if (code > 5) return false;
    for (size_t g = 0; g < count / kPixels; ++g) {
        const uint8_t* group = src.data() + g * groupBytes;
        for (size_t k = 0; k < kPixels; ++k)
            PutPixel(dst, g * kPixels + k, code, YuvToRgb(group[lumaAt[k]], group[uAt], group[vAt]));
    }
    return true;
}

}  // namespace

ChromaTerms PackedUTerms(uint8_t u) { return Unpack(Tables().u[u]); }
ChromaTerms PackedVTerms(uint8_t v) { return Unpack(Tables().v[v]); }

Rgb YuvToRgb(uint8_t y, uint8_t u, uint8_t v)
{
    const ChromaTerms cu = PackedUTerms(u), cv = PackedVTerms(v);
    return {Clamp255(y + cv.high), Clamp255(y + cu.low + cv.low), Clamp255(y + cu.high)};
}

bool RefYuv422Transform(Bytes& dst, const Bytes& src, size_t count, uint32_t code)
{
    return ConvertGroups<2>(dst, src, count, code, 4, 0, 2, {1, 3});
}

bool RefYuv411Transform(Bytes& dst, const Bytes& src, size_t count, uint32_t code)
{
    return ConvertGroups<4>(dst, src, count, code, 6, 0, 3, {1, 2, 4, 5});
}

bool RefYuv444Transform(Bytes& dst, const Bytes& src, size_t count, uint32_t code)
{
    return ConvertGroups<1>(dst, src, count, code, 3, 0, 2, {1});
}

}  // namespace zlvref
