// Runs of a legacy function beside its twin of the newer family: the legacy call on guarded buffers
// with canaries and a read-only source, the twin on plain copies of the same bytes.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "support/guarded_buffer.h"
#include "support/kernel_harness.h"

namespace zlvtest {

// Calls the legacy function on the destinations and the source.
using LegacyCall = std::function<int64_t(const std::vector<uint8_t*>& dsts, const uint8_t* src)>;
// Writes the expected bytes into copies of the prefilled destinations (by calling the twin, or a
// reference where the legacy rule is its own).
using ExpectedBytes = std::function<void(ByteVectors& dsts, const std::vector<uint8_t>& src)>;

// At 1, 2, 3 and 7 threads and both placements (large runs once): status `done`, the expected bytes,
// canaries and source intact. Returns false after reporting the first failure.
inline bool ExpectLegacyMatches(const std::string& what, size_t sourceBytes, const std::vector<size_t>& dstBytes,
                                size_t pixels, const LegacyCall& call, const ExpectedBytes& expected, uint32_t seed,
                                int64_t done = 0)
{
    for (int threads : kThreadCounts) {
        for (const Placement& placement : kPlacements) {
            if (!WorthRunning(pixels, threads, placement)) continue;
            const std::vector<uint8_t> src = RandomBytes(sourceBytes, ++seed);
            const ByteVectors prefills = RandomBuffers(dstBytes, seed);
            ByteVectors want = prefills;
            expected(want, src);
            ScopedThreadCount scoped(threads);
            const GuardedRun run = RunGuarded(src, prefills, placement, SourcePages::ReadOnly, call);
            const auto same = SameBuffers(want, run.dsts);
            if (run.status != done || !same || !run.canariesIntact || !run.sourceIntact) {
                ADD_FAILURE() << what << ", " << threads << " threads, " << placement.name << ": status 0x" << std::hex
                              << run.status << std::dec << ", canary "
                              << (run.canariesIntact ? "intact" : "overwritten") << ", source "
                              << (run.sourceIntact ? "intact" : "changed") << ", " << same.message();
                return false;
            }
        }
    }
    return true;
}

// One call that must give `code` and leave every destination, its canaries and the source alone.
inline void ExpectLegacyLeavesAlone(const std::string& what, size_t sourceBytes, const std::vector<size_t>& dstBytes,
                                    const LegacyCall& call, int64_t code)
{
    uint32_t seed = 0xC0DE;
    const std::vector<uint8_t> src = RandomBytes(sourceBytes, seed);
    const ByteVectors prefills = RandomBuffers(dstBytes, seed);
    const GuardedRun run = RunGuarded(src, prefills, kPlacements[0], SourcePages::ReadOnly, call);
    EXPECT_EQ(run.status, code) << what << std::hex << ": got 0x" << run.status << ", expected 0x" << code;
    EXPECT_TRUE(SameBuffers(prefills, run.dsts)) << what;
    EXPECT_TRUE(run.canariesIntact) << what;
    EXPECT_TRUE(run.sourceIntact) << what;
}

}  // namespace zlvtest
