// Pixel-count transforms: one source pixel gives one output pixel, with no rows or borders.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/row_driver.h"
#include "convert/pixel_spans_avx2.h"

namespace zlv {

// convert(out, in) for every pixel, the count cut into chunks over the threads; `vector` (a VectorSpan
// or a PackedSpan), where given, converts a leading run of each chunk by the same rule. `convert` reads
// its whole source pixel before it writes, so a reorder between layouts of one pixel size may run in place.
template <size_t InBytes, size_t OutBytes, class Convert, class Vector = VectorSpan>
void MapPixels(void* destination, const void* source, size_t count, const Convert& convert, Vector vector = {})
{
    RunInBands(count, InBytes + OutBytes, [&](size_t begin, size_t end) {
        // Locals, so that the compiler knows the stores cannot move the pointers.
        uint8_t* const dst = static_cast<uint8_t*>(destination);
        const uint8_t* const src = static_cast<const uint8_t*>(source);
        const Convert pixel = convert;
        size_t i = begin;
        if (vector) i += vector(dst + begin * OutBytes, src + begin * InBytes, end - begin);
        for (; i < end; ++i) pixel(dst + i * OutBytes, src + i * InBytes);
    });
}

}  // namespace zlv
