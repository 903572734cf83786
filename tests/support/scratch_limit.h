// Runs of a call whose scratch memory cannot be had: in a child process (a death test) the address
// space is capped just above what is mapped.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>

#include "support/address_limit.h"
#include "support/guarded_buffer.h"

namespace zlvtest {

// Runs in a child process: takes a width x height mosaic of bytes and a destination of `bytesPerPixel`
// bytes a pixel, then caps the address space `headroom` bytes above what is mapped, below what the call's
// scratch needs. Reports what call(destination, source, width, height) did on stderr and exits 0 only for
// `expected` with both buffers as they were.
template <class Call>
[[noreturn]] void CallWithMemoryOutOfReach(uint32_t width, uint32_t height, size_t bytesPerPixel, size_t headroom,
                                           int64_t expected, Call&& call)
{
    const size_t pixels = size_t(width) * height;
    GuardedBuffer src(pixels), dst(pixels * bytesPerPixel);
    for (size_t i = 0; i < pixels; ++i) src.data()[i] = uint8_t(i * 37 + (i >> 12));
    dst.fill(0x5A);
    if (!CapAddressSpace(headroom)) {
        std::fprintf(stderr, "could not cap the address space\n");
        _exit(2);
    }
    const int64_t status = call(dst.data(), src.data(), width, height);
    bool dstIntact = true, srcIntact = true;
    for (size_t i = 0; i < dst.size(); ++i) dstIntact = dstIntact && dst.data()[i] == 0x5A;
    for (size_t i = 0; i < pixels; ++i) srcIntact = srcIntact && src.data()[i] == uint8_t(i * 37 + (i >> 12));
    std::fprintf(stderr, "status %lld, destination %s, source %s\n", static_cast<long long>(status),
                 dstIntact ? "untouched" : "written", srcIntact ? "untouched" : "written");
    _exit(status == expected && dstIntact && srcIntact ? 0 : 1);
}

// A 4096 x 4096 mosaic to Mono8 with 8 MiB to spare, far below the 48 MiB of YUV 4:4:4 scratch.
template <class Call>
[[noreturn]] void CallWithScratchOutOfReach(Call&& call, int64_t expected)
{
    CallWithMemoryOutOfReach(4096, 4096, 1, size_t(8) << 20, expected, call);
}

// A 4 x 2^21 frame, whose 3x3 line table (8 bytes a line, 16 MiB) cannot be had with 4 MiB to spare.
template <class Call>
[[noreturn]] void CallWithLineTableOutOfReach(size_t bytesPerPixel, int64_t expected, Call&& call)
{
    CallWithMemoryOutOfReach(4, uint32_t(1) << 21, bytesPerPixel, size_t(4) << 20, expected, call);
}

}  // namespace zlvtest
