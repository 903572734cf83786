// The buffers and size of one conversion, as the entries of every family take them.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zlv {

// An image of width x height pixels; a run of pixels is one row of its count.
struct Frame {
    void* destination;
    const void* source;
    uint32_t width;
    uint32_t height;

    // Formed in 64 bits: the callers hold fewer than 2^32 pixels, but a product of two 32-bit sizes may not.
    size_t Pixels() const { return static_cast<size_t>(uint64_t{width} * height); }
};

}  // namespace zlv
