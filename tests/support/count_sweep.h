// The reference sweep shared by the pixel-count transforms: every served code, over pixel counts,
// thread counts and buffer placements, from random sources into random prefilled destinations.
#pragma once

#include <gtest/gtest.h>
#include <zlv/zlv.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "reference/convert_reference.h"
#include "support/guarded_buffer.h"
#include "support/kernel_harness.h"

namespace zlvtest {

using CountTransform = ZlvErrorType (*)(void*, const void*, uint32_t, uint32_t);
// Converts into the destination as the rule says, or answers false for a code the transform refuses.
using CountReference = std::function<bool(zlvref::Bytes&, const zlvref::Bytes&, size_t, uint32_t)>;

using SourceBytesOf = size_t (*)(size_t count);

// The source is `sourceBytesPerPixel` bytes a pixel, or, for sources whose pixels take no whole number
// of bytes (4:1:1 groups, 10p and 12p streams, 12Packed pairs), exactly `sourceBytes(count)` long, so
// that a read past the last pixel reaches the guard page.
struct CountTransformCase {
    const char* name;
    CountTransform fn;
    CountReference ref;
    size_t sourceBytesPerPixel;
    SourceBytesOf sourceBytes = nullptr;

    size_t SourceBytes(size_t count) const { return sourceBytes ? sourceBytes(count) : count * sourceBytesPerPixel; }
};

// Reports the first failure of each code (status, canary or bytes) and goes on with the next code.
inline void ExpectMatchesReference(const CountTransformCase& t, const std::vector<size_t>& counts, uint32_t lastCode,
                                   uint32_t seed)
{
    for (uint32_t code = 0; code <= lastCode; ++code) {
        zlvref::Bytes none;
        if (!t.ref(none, none, 0, code)) continue;  // refusals are tested on their own
        bool failed = false;
        for (size_t count : counts) {
            for (int threads : kThreadCounts) {
                for (const Placement& placement : kPlacements) {
                    if (failed) break;
                    if (!WorthRunning(count, threads, placement)) continue;
                    const zlvref::Bytes src = RandomBytes(t.SourceBytes(count), ++seed);
                    const zlvref::Bytes prefill = RandomBytes(zlvref::DestinationBytes(code, count), ++seed);
                    zlvref::Bytes expected = prefill;
                    t.ref(expected, src, count, code);

                    ScopedThreadCount scoped(threads);
                    const GuardedRun run = RunGuarded(src, prefill, placement, [&](uint8_t* d, const uint8_t* s) {
                        return t.fn(d, s, static_cast<uint32_t>(count), code);
                    });
                    const auto same = SameBytes(expected, run.dst());
                    if (run.status != 0 || !same || !run.canariesIntact) {
                        failed = true;
                        ADD_FAILURE() << t.name << " code " << code << ", count " << count << ", " << threads
                                      << " threads, " << placement.name << ": status " << run.status << ", canary "
                                      << (run.canariesIntact ? "intact" : "overwritten") << ", " << same.message();
                    }
                }
            }
        }
    }
}

// Every code of `codes` that the reference refuses must give -17, for a `count` that the transform
// accepts, and leave the destination alone.
inline void ExpectRefusesUnservedCodes(const CountTransformCase& t, const std::vector<uint32_t>& codes, uint32_t seed,
                                       size_t count = 18)
{
    const zlvref::Bytes src = RandomBytes(t.SourceBytes(count), seed);
    const zlvref::Bytes prefill = RandomBytes(count * 8, seed + 1);
    for (uint32_t code : codes) {
        zlvref::Bytes probe = prefill;
        if (t.ref(probe, src, count, code)) continue;
        const GuardedRun run = RunGuarded(src, prefill, kPlacements[0], [&](uint8_t* d, const uint8_t* s) {
            return t.fn(d, s, static_cast<uint32_t>(count), code);
        });
        EXPECT_EQ(run.status, ZlvErrorNotImplemented) << t.name << " code " << code;
        EXPECT_TRUE(SameBytes(prefill, run.dst())) << t.name << " code " << code;
        EXPECT_TRUE(run.canariesIntact) << t.name << " code " << code;
    }
}

// A call with chosen null pointers, count and code: its result must be `expected`, and since every such
// case is a refusal or converts nothing, the destination, its canaries and the source stay as they were.
inline void ExpectArgumentCase(CountTransform fn, const char* name, bool nullDst, bool nullSrc, uint32_t count,
                               uint32_t code, int32_t expected, size_t sourceBytes = 64)
{
    const zlvref::Bytes src = RandomBytes(sourceBytes, 1);
    const zlvref::Bytes prefill = RandomBytes(64, 2);
    const GuardedRun run = RunGuarded(src, prefill, kPlacements[0], [&](uint8_t* d, const uint8_t* s) {
        return fn(nullDst ? nullptr : d, nullSrc ? nullptr : s, count, code);
    });
    const std::string where = std::string(name) + " dst " + (nullDst ? "null" : "set") + ", src " +
                              (nullSrc ? "null" : "set") + ", count " + std::to_string(count) + ", code " +
                              std::to_string(code);
    EXPECT_EQ(run.status, expected) << where;
    EXPECT_TRUE(SameBytes(prefill, run.dst())) << where;
    EXPECT_TRUE(run.canariesIntact) << where;
    EXPECT_TRUE(SameBytes(src, run.src)) << where;
}

// A worked example: `count` pixels of `src` converted into a destination prefilled with `marker` must
// give exactly `expected` (bytes the rule leaves alone still hold the marker).
inline void ExpectWorkedBytes(CountTransform fn, const char* name, const zlvref::Bytes& src, uint32_t count,
                              uint32_t code, const zlvref::Bytes& expected, uint8_t marker)
{
    zlvref::Bytes dst(expected.size(), marker);
    const ZlvErrorType status = fn(dst.data(), src.data(), count, code);
    const std::string where = std::string(name) + " code " + std::to_string(code) + " count " + std::to_string(count);
    EXPECT_EQ(status, ZlvErrorSuccess) << where;
    EXPECT_TRUE(SameBytes(expected, dst)) << where;
}

}  // namespace zlvtest
