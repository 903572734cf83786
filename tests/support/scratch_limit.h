// Runs of a call whose scratch memory cannot be had: in a child process (a death test) the address
// space is capped just above what is mapped.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>

#include "support/address_limit.h"
#include "support/guarded_buffer.h"

namespace zlvtest {

// Runs in a child process: takes a 4096 x 4096 mosaic and a Mono8 destination, then caps the address
// space a few MiB above what is mapped, far below the 48 MiB of YUV 4:4:4 scratch. Reports what the call
// did on stderr and exits 0 only for `expected` with both buffers as they were.
template <class Call>
[[noreturn]] void CallWithScratchOutOfReach(Call&& call, int64_t expected)
{
    const uint32_t side = 4096;
    const size_t pixels = size_t(side) * side;
    GuardedBuffer src(pixels), dst(pixels);
    for (size_t i = 0; i < pixels; ++i) src.data()[i] = uint8_t(i * 37 + (i >> 12));
    dst.fill(0x5A);
    if (!CapAddressSpace(size_t(8) << 20)) {
        std::fprintf(stderr, "could not cap the address space\n");
        _exit(2);
    }
    const int64_t status = call(dst.data(), src.data(), side, side);
    bool dstIntact = true, srcIntact = true;
    for (size_t i = 0; i < pixels; ++i) {
        dstIntact = dstIntact && dst.data()[i] == 0x5A;
        srcIntact = srcIntact && src.data()[i] == uint8_t(i * 37 + (i >> 12));
    }
    std::fprintf(stderr, "status %lld, destination %s, source %s\n", static_cast<long long>(status),
                 dstIntact ? "untouched" : "written", srcIntact ? "untouched" : "written");
    _exit(status == expected && dstIntact && srcIntact ? 0 : 1);
}

}  // namespace zlvtest
