// Scan-line resampling by the nearest element or by a blend of two neighbours.
#include "convert/resample.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>

#include "core/row_driver.h"

namespace zlv {
namespace {

// trunc(scaled + 0.5) to 64 bits, kept as its low 32 bits and limited to `last`. A value that no
// 64-bit integer holds (huge, infinite, NaN) is limited as well instead of being converted.
uint32_t LimitedPosition(double scaled, uint32_t last)
{
    const double t = scaled + 0.5;
    if (!(t >= -0x1p63 && t < 0x1p63)) return last;
    const uint32_t position = static_cast<uint32_t>(static_cast<uint64_t>(static_cast<int64_t>(t)));
    return position > last ? last : position;
}

template <size_t Bytes>
void CopyNearestLine(uint8_t* out, const uint8_t* in, const uint32_t* indices, size_t count)
{
    for (size_t i = 0; i < count; ++i) std::memcpy(out + i * Bytes, in + size_t{indices[i]} * Bytes, Bytes);
}

// Each byte is blended on its own in 1024ths with unsigned weights; a 16-bit sample is two bytes here.
template <size_t Bytes>
void BlendLinearLine(uint8_t* out, const uint8_t* in, const int32_t* positions, const int32_t* fractions,
                     size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        const int32_t f = fractions[i];
        // The neighbour lies on the side of the fraction's sign; a fraction of 0 blends the element with itself.
        const uint32_t wb = f < 0 ? 0u - static_cast<uint32_t>(f) : static_cast<uint32_t>(f);
        const uint32_t wa = 1024u - wb;
        const ptrdiff_t step = f > 0 ? ptrdiff_t{Bytes} : f < 0 ? -ptrdiff_t{Bytes} : 0;
        const uint8_t* a = in + static_cast<size_t>(positions[i]) * Bytes;
        const uint8_t* b = a + step;
        for (size_t k = 0; k < Bytes; ++k) out[i * Bytes + k] = static_cast<uint8_t>((wa * a[k] + wb * b[k]) >> 10);
    }
}

// The bytes that `lines` lines of `lineBytes` bytes cover, line k starting k * step bytes from `first`.
struct Span {
    uintptr_t begin, end;
};
Span SpanOfLines(const void* first, ptrdiff_t step, int32_t lines, size_t lineBytes)
{
    const uintptr_t a = reinterpret_cast<uintptr_t>(first);
    const uintptr_t last = a + static_cast<uintptr_t>(step * (lines - 1));
    return {std::min(a, last), std::max(a, last) + lineBytes};
}

// Line k of either buffer starts k * stride elements from the first line; the offsets are 64-bit. The
// lines are split over the threads only where no destination line overlaps another or the source: an
// overlapping call keeps the order of a single pass.
template <size_t Bytes, class Line>
void ForEachLine(void* destination, const void* source, size_t count, int32_t destinationStride, int32_t sourceCount,
                 int32_t sourceStride, int32_t lines, const Line& line)
{
    uint8_t* const dst = static_cast<uint8_t*>(destination);
    const uint8_t* const src = static_cast<const uint8_t*>(source);
    const ptrdiff_t dstStep = ptrdiff_t{destinationStride} * ptrdiff_t{Bytes};
    const ptrdiff_t srcStep = ptrdiff_t{sourceStride} * ptrdiff_t{Bytes};
    const size_t outBytes = count * Bytes, inBytes = static_cast<size_t>(sourceCount) * Bytes;
    const Span out = SpanOfLines(dst, dstStep, lines, outBytes), in = SpanOfLines(src, srcStep, lines, inBytes);
    const bool apart = (lines == 1 || static_cast<size_t>(dstStep < 0 ? -dstStep : dstStep) >= outBytes) &&
                       (out.end <= in.begin || in.end <= out.begin);
    if (!apart) {
        for (ptrdiff_t k = 0; k < lines; ++k) line(dst + k * dstStep, src + k * srcStep);
        return;
    }
    RunInBands(static_cast<size_t>(lines), outBytes + inBytes, [&](size_t first, size_t end) {
        for (size_t k = first; k < end; ++k) {
            const ptrdiff_t i = static_cast<ptrdiff_t>(k);
            line(dst + i * dstStep, src + i * srcStep);
        }
    });
}

template <size_t Bytes>
bool ResampleLinesOf(void* destination, const void* source, size_t count, int32_t destinationStride,
                     int32_t sourceCount, int32_t sourceStride, int32_t lines, ResampleMode mode, double ratio)
{
    if (mode == ResampleNearest) {
        const std::unique_ptr<uint32_t[]> indices(new (std::nothrow) uint32_t[count]);
        if (!indices) return false;
        FillNearestIndexTable(indices.get(), count, sourceCount, ratio);
        ForEachLine<Bytes>(destination, source, count, destinationStride, sourceCount, sourceStride, lines,
                           [&](uint8_t* out, const uint8_t* in) {
                               CopyNearestLine<Bytes>(out, in, indices.get(), count);
                           });
        return true;
    }
    const std::unique_ptr<int32_t[]> positions(new (std::nothrow) int32_t[count]);
    const std::unique_ptr<int32_t[]> fractions(new (std::nothrow) int32_t[count]);
    if (!positions || !fractions) return false;
    FillLinearIndexTable(positions.get(), fractions.get(), count, sourceCount, ratio);
    ForEachLine<Bytes>(destination, source, count, destinationStride, sourceCount, sourceStride, lines,
                       [&](uint8_t* out, const uint8_t* in) {
                           BlendLinearLine<Bytes>(out, in, positions.get(), fractions.get(), count);
                       });
    return true;
}

}  // namespace

void FillNearestIndexTable(uint32_t* table, size_t count, int32_t sourceCount, double ratio)
{
    const uint32_t last = static_cast<uint32_t>(sourceCount) - 1;
    for (size_t i = 0; i < count; ++i) table[i] = LimitedPosition(static_cast<double>(i) * ratio, last);
}

void FillLinearIndexTable(int32_t* positions, int32_t* fractions, size_t count, int32_t sourceCount, double ratio)
{
    const uint32_t last = static_cast<uint32_t>(sourceCount) - 1;
    for (size_t i = 0; i < count; ++i) {
        const double scaled = static_cast<double>(i) * ratio;
        const uint32_t position = LimitedPosition(scaled, last);
        positions[i] = static_cast<int32_t>(position);
        int32_t fraction = 0;
        if (position != 0 && position != last) {
            const double v = (scaled - static_cast<double>(position)) * 1024.0;
            // Only a position that wrapped in 32 bits leaves -512..511; one beyond 32 bits is not converted.
            if (v > -2147483649.0 && v < 2147483648.0) fraction = static_cast<int32_t>(v);
        }
        fractions[i] = fraction;
    }
}

bool ResampleLines(void* destination, const void* source, int32_t destinationCount, int32_t destinationStride,
                   int32_t sourceCount, int32_t sourceStride, int32_t lines, uint32_t bytesPerElement,
                   ResampleMode mode, double ratio)
{
    if (destinationCount <= 0 || lines <= 0) return true;
    const size_t count = static_cast<size_t>(destinationCount);
    const auto run = [&](auto bytes) {
        return ResampleLinesOf<decltype(bytes)::value>(destination, source, count, destinationStride, sourceCount,
                                                       sourceStride, lines, mode, ratio);
    };
    switch (bytesPerElement) {
    case 1: return run(std::integral_constant<size_t, 1>{});
    case 2: return run(std::integral_constant<size_t, 2>{});
    case 3: return run(std::integral_constant<size_t, 3>{});
    case 4: return run(std::integral_constant<size_t, 4>{});
    case 5: return run(std::integral_constant<size_t, 5>{});
    default: return run(std::integral_constant<size_t, 6>{});
    }
}

}  // namespace zlv
