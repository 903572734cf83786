// Shared scaffolding of the kernel tests: thread counts, buffer placements, guarded runs and a byte
// comparison that names the first difference.
#pragma once

#include <gtest/gtest.h>
#include <omp.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/guarded_buffer.h"

namespace zlvtest {

// Sets the OpenMP team size for the kernels called in its scope, then restores the previous one.
class ScopedThreadCount {
public:
    explicit ScopedThreadCount(int threads) : saved_(omp_get_max_threads()) { omp_set_num_threads(threads); }
    ~ScopedThreadCount() { omp_set_num_threads(saved_); }
    ScopedThreadCount(const ScopedThreadCount&) = delete;
    ScopedThreadCount& operator=(const ScopedThreadCount&) = delete;

private:
    int saved_;
};

// 7 threads split most of the test images into uneven chunks, some threads getting nothing.
constexpr int kThreadCounts[] = {1, 2, 3, 7};

struct Placement {
    Guard guard;
    size_t offset;
    const char* name;
};

// Buffers ending flush against an inaccessible page, and buffers starting one byte after one (odd
// addresses); source and destination alike.
constexpr Placement kPlacements[] = {
    {Guard::After, 0, "flush before a guard page"},
    {Guard::Before, 1, "odd address after a guard page"},
};

// Large images are there for the parallel split only: they run once, at the largest thread count and
// flush before a guard page, which keeps the suites quick under the sanitizers.
constexpr size_t kLargeImagePixels = 16384;
inline bool WorthRunning(size_t pixels, int threads, const Placement& placement)
{
    return pixels < kLargeImagePixels || (threads == 7 && placement.guard == Guard::After);
}

struct GuardedRun {
    int32_t status;
    std::vector<uint8_t> dst;
    bool canaryIntact;
    bool sourceIntact;  // the source holds what it held before the call
};

// Copies `src` and `prefill` into guarded buffers placed as `placement` says, calls
// call(dstPointer, srcPointer) and returns its status with the destination's bytes afterwards (and
// whether the source was left alone).
template <class Call>
GuardedRun RunOnGuardedBuffers(const std::vector<uint8_t>& src, const std::vector<uint8_t>& prefill,
                               const Placement& placement, Call&& call)
{
    GuardedBuffer source(src.size(), placement.guard, placement.offset);
    source.assign(src);
    CanaryBuffer destination(prefill.size(), placement.guard, placement.offset);
    destination.assign(prefill);
    const int32_t status = call(destination.data(), static_cast<const uint8_t*>(source.data()));
    return {status, destination.bytes(), destination.canaryIntact(), source.bytes() == src};
}

// For calls that may write their source as well (the integer demosaics): both buffers get canaries, and
// both come back with the status (of either family, hence 64 bits).
struct WritableSourceRun {
    int64_t status;
    std::vector<uint8_t> dst, src;
    bool canariesIntact;
};

template <class Call>
WritableSourceRun RunWithWritableSource(const std::vector<uint8_t>& src, const std::vector<uint8_t>& prefill,
                                        const Placement& placement, Call&& call)
{
    CanaryBuffer source(src.size(), placement.guard, placement.offset);
    source.assign(src);
    CanaryBuffer destination(prefill.size(), placement.guard, placement.offset);
    destination.assign(prefill);
    const int64_t status = call(destination.data(), source.data());
    return {status, destination.bytes(), source.bytes(), destination.canaryIntact() && source.canaryIntact()};
}

// Equal bytes, or a message with the first differing byte (and its row, when rows are given).
inline ::testing::AssertionResult SameBytes(const std::vector<uint8_t>& expected, const std::vector<uint8_t>& actual,
                                            size_t bytesPerRow = 0)
{
    if (expected.size() != actual.size())
        return ::testing::AssertionFailure()
               << "size " << actual.size() << ", expected " << expected.size();
    size_t first = expected.size(), differing = 0;
    for (size_t i = 0; i < expected.size(); ++i) {
        if (expected[i] == actual[i]) continue;
        if (differing++ == 0) first = i;
    }
    if (differing == 0) return ::testing::AssertionSuccess();
    auto failure = ::testing::AssertionFailure();
    failure << differing << " of " << expected.size() << " bytes differ; first at byte " << first;
    if (bytesPerRow != 0) failure << " (row " << first / bytesPerRow << ", byte " << first % bytesPerRow << " of the row)";
    failure << ": expected " << int(expected[first]) << ", got " << int(actual[first]);
    return failure;
}

// The entry of `table` called `name` (a test's own table of transforms).
template <class Entry, size_t N>
const Entry& FindByName(const Entry (&table)[N], const std::string& name)
{
    for (const Entry& entry : table)
        if (name == entry.name) return entry;
    throw std::logic_error("no transform " + name);
}

// Makes the pages under [data, data + size) read-only while it lives, so that any write faults.
class ScopedReadOnly {
public:
    ScopedReadOnly(void* data, size_t size)
    {
        const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
        const uintptr_t begin = reinterpret_cast<uintptr_t>(data) / page * page;
        const uintptr_t end = (reinterpret_cast<uintptr_t>(data) + size + page - 1) / page * page;
        begin_ = reinterpret_cast<void*>(begin);
        size_ = end - begin;
        ok_ = mprotect(begin_, size_, PROT_READ) == 0;
    }
    ~ScopedReadOnly() { mprotect(begin_, size_, PROT_READ | PROT_WRITE); }
    ScopedReadOnly(const ScopedReadOnly&) = delete;
    ScopedReadOnly& operator=(const ScopedReadOnly&) = delete;
    bool ok() const { return ok_; }

private:
    void* begin_ = nullptr;
    size_t size_ = 0;
    bool ok_ = false;
};

}  // namespace zlvtest
