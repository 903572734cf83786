// Runs of a legacy function beside its twin of the newer family: the legacy call on guarded buffers
// with canaries and a read-only source, the twin on plain copies of the same bytes.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/guarded_buffer.h"
#include "support/kernel_harness.h"

namespace zlvtest {

using ByteVectors = std::vector<std::vector<uint8_t>>;
// Calls the legacy function on the destinations and the source.
using LegacyCall = std::function<int64_t(const std::vector<uint8_t*>& dsts, const uint8_t* src)>;
// Writes the expected bytes into copies of the prefilled destinations (by calling the twin, or a
// reference where the legacy rule is its own).
using ExpectedBytes = std::function<void(ByteVectors& dsts, const std::vector<uint8_t>& src)>;

struct LegacyRun {
    int64_t status;
    ByteVectors dsts;
    bool canariesIntact;
    bool sourceIntact;
};

inline LegacyRun RunLegacy(const std::vector<uint8_t>& src, const ByteVectors& prefills, const Placement& placement,
                           const LegacyCall& call)
{
    GuardedBuffer source(src.size(), placement.guard, placement.offset);
    source.assign(src);
    std::vector<std::unique_ptr<CanaryBuffer>> destinations;
    std::vector<uint8_t*> pointers;
    for (const auto& prefill : prefills) {
        destinations.push_back(std::make_unique<CanaryBuffer>(prefill.size(), placement.guard, placement.offset));
        destinations.back()->assign(prefill);
        pointers.push_back(destinations.back()->data());
    }
    int64_t status;
    {
        ScopedReadOnly readOnly(source.data(), src.size());
        status = call(pointers, source.data());
    }
    LegacyRun run{status, {}, true, source.bytes() == src};
    for (const auto& d : destinations) {
        run.dsts.push_back(d->bytes());
        run.canariesIntact = run.canariesIntact && d->canaryIntact();
    }
    return run;
}

inline ByteVectors RandomBuffers(const std::vector<size_t>& sizes, uint32_t& seed)
{
    ByteVectors buffers;
    for (size_t size : sizes) buffers.push_back(RandomBytes(size, ++seed));
    return buffers;
}

inline ::testing::AssertionResult SameByteVectors(const ByteVectors& expected, const ByteVectors& actual)
{
    for (size_t i = 0; i < expected.size(); ++i) {
        const auto same = SameBytes(expected[i], actual[i]);
        if (!same) return ::testing::AssertionFailure() << "buffer " << i << ": " << same.message();
    }
    return ::testing::AssertionSuccess();
}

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
            const LegacyRun run = RunLegacy(src, prefills, placement, call);
            const auto same = SameByteVectors(want, run.dsts);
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
    const LegacyRun run = RunLegacy(src, prefills, kPlacements[0], call);
    EXPECT_EQ(run.status, code) << what << std::hex << ": got 0x" << run.status << ", expected 0x" << code;
    EXPECT_TRUE(SameByteVectors(prefills, run.dsts)) << what;
    EXPECT_TRUE(run.canariesIntact) << what;
    EXPECT_TRUE(run.sourceIntact) << what;
}

}  // namespace zlvtest
