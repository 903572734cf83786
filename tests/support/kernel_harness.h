// Shared scaffolding of the kernel tests: thread counts, buffer placements, guarded runs and a byte
// comparison that names the first difference.
#pragma once

#include <gtest/gtest.h>
#include <omp.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <memory>
#include <optional>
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

using ByteVector = std::vector<uint8_t>;
using ByteVectors = std::vector<ByteVector>;

// During a guarded run the source pages are either writable (for calls that write their source, and
// checked afterwards for the others) or read-only, so that a write faults at once.
enum class SourcePages { Writable, ReadOnly };

struct GuardedRun {
    int64_t status;          // of either family, hence 64 bits
    ByteVectors dsts;        // every destination afterwards
    ByteVector src;          // the source afterwards
    bool canariesIntact;     // around every destination and the source
    bool sourceIntact;       // the source holds what it held before the call
    const ByteVector& dst() const { return dsts.front(); }
};

// Copies `src` and each of `prefills` into canary buffers placed as `placement` says, calls
// call(destinationPointers, sourcePointer) and returns its status with every buffer's bytes afterwards.
template <class Call>
GuardedRun RunGuarded(const ByteVector& src, const ByteVectors& prefills, const Placement& placement,
                      SourcePages pages, Call&& call)
{
    CanaryBuffer source(src.size(), placement.guard, placement.offset);
    source.assign(src);
    std::vector<std::unique_ptr<CanaryBuffer>> destinations;
    std::vector<uint8_t*> pointers;
    for (const ByteVector& prefill : prefills) {
        destinations.push_back(std::make_unique<CanaryBuffer>(prefill.size(), placement.guard, placement.offset));
        destinations.back()->assign(prefill);
        pointers.push_back(destinations.back()->data());
    }
    int64_t status;
    {
        std::optional<ScopedReadOnly> readOnly;
        if (pages == SourcePages::ReadOnly) {
            readOnly.emplace(source.data(), src.size());
            if (!readOnly->ok()) ADD_FAILURE() << "the source could not be made read-only";
        }
        status = call(pointers, source.data());
    }
    GuardedRun run{status, {}, source.bytes(), source.canaryIntact(), false};
    run.sourceIntact = run.src == src;
    for (const auto& d : destinations) {
        run.dsts.push_back(d->bytes());
        run.canariesIntact = run.canariesIntact && d->canaryIntact();
    }
    return run;
}

// The same with one destination: call(destinationPointer, sourcePointer).
template <class Call>
GuardedRun RunGuarded(const ByteVector& src, const ByteVector& prefill, const Placement& placement, Call&& call,
                      SourcePages pages = SourcePages::Writable)
{
    return RunGuarded(src, ByteVectors{prefill}, placement, pages,
                      [&](const std::vector<uint8_t*>& dsts, uint8_t* s) { return call(dsts[0], s); });
}

// An image converted in place: it is the run's source, and the run has no destination.
template <class Call>
GuardedRun RunInPlace(const ByteVector& image, const Placement& placement, Call&& call,
                      SourcePages pages = SourcePages::Writable)
{
    return RunGuarded(image, ByteVectors{}, placement, pages,
                      [&](const std::vector<uint8_t*>&, uint8_t* pixels) { return call(pixels); });
}

inline ByteVectors RandomBuffers(const std::vector<size_t>& sizes, uint32_t& seed)
{
    ByteVectors buffers;
    for (size_t size : sizes) buffers.push_back(RandomBytes(size, ++seed));
    return buffers;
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

// Compares every destination; the message names the first buffer that differs.
inline ::testing::AssertionResult SameBuffers(const ByteVectors& expected, const ByteVectors& actual)
{
    if (expected.size() != actual.size())
        return ::testing::AssertionFailure() << actual.size() << " buffers, expected " << expected.size();
    for (size_t i = 0; i < expected.size(); ++i) {
        const auto same = SameBytes(expected[i], actual[i]);
        if (!same) return ::testing::AssertionFailure() << "buffer " << i << ": " << same.message();
    }
    return ::testing::AssertionSuccess();
}

// The entry of `table` called `name` (a test's own table of transforms).
template <class Entry, size_t N>
const Entry& FindByName(const Entry (&table)[N], const std::string& name)
{
    for (const Entry& entry : table)
        if (name == entry.name) return entry;
    throw std::logic_error("no transform " + name);
}

}  // namespace zlvtest
