// The one parallel driver: every pixel loop of the library runs through RunInBands or RunInTwoPhases.
//
// The driver alone decides how many threads a call gets; the bytes never depend on it.
// - A call whose work (bytes read and written) gives no thread kMinBytesPerThread runs on the calling
//   thread alone, and opens no parallel region.
// - Otherwise the work is cut into chunks for as many workers as it fills. Each worker owns a run of
//   them, so a frame's rows stay with the same thread from call to call, and a thread that has done its
//   own run takes the next chunk of another's, so that a thread that arrives late finds its share done.
//   Small shares are one chunk: a claim across threads costs more than it saves.
// - The region's team keeps one size from call to call (a new size makes the runtime end or start
//   threads, which costs milliseconds). It shrinks by one when two regions close together ended far
//   behind their first finished thread: then the application's own threads hold cores, and a team that
//   leaves them those cores never waits on a descheduled thread, the calling one included. After a pause
//   the team doubles, up to the full team; the pause grows while grown teams shrink again soon after.
#pragma once

#include <omp.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>

namespace zlv {

#ifndef ZLV_MIN_BYTES_PER_THREAD
#define ZLV_MIN_BYTES_PER_THREAD (64 * 1024)
#endif
// The work that pays for one more thread: below it, waking a worker costs more than its share saves.
// Measured with spinning workers: a region costs 2 to 5 us to open, about what one thread converts of
// 64 KiB; a 160x120 frame (under 100 KiB read and written) is faster alone, a 320x240 frame faster split.
inline constexpr size_t kMinBytesPerThread = ZLV_MIN_BYTES_PER_THREAD;

namespace driver {

// The shape of one call: `threads` in the region (1: no region), of which the work fills `workers`,
// each with `chunks` chunks of it.
struct Plan {
    int threads = 1;
    size_t workers = 1;
    size_t chunks = 1;
};

// Plans a call whose work is `bytes` read and written.
Plan PlanCall(size_t bytes);

// Items [0, n) cut into `perWorker` chunks for each of `owners` workers. Worker w owns chunks
// w * perWorker onwards and takes them in order, so that a frame's rows stay with the same thread (and
// its caches) from call to call; with more than one chunk a worker, a thread with none of its own left
// takes the others' next ones.
class Chunks {
public:
    // Beyond this many workers, the others only take over chunks.
    static constexpr size_t kMaxOwners = 64;

    Chunks(size_t n, size_t workers, size_t perWorker);

    template <class Body>
    void Run(size_t thread, const Body& body)
    {
        if (thread < owners_) Drain(thread, body);
        // A share of one chunk is over before a late thread could be helped: the region waits for it
        // all the same, and looking at every other run would cost each thread more than the chunk.
        if (perWorker_ == 1) return;
        for (size_t i = 1; i < owners_; ++i) Drain((thread + i) % owners_, body);
    }

private:
    template <class Body>
    void Drain(size_t owner, const Body& body)
    {
        std::atomic<uint32_t>& taken = taken_[owner].count;
        // A look before the claim: a drained run costs a read, not a write that every thread fights over.
        while (taken.load(std::memory_order_relaxed) < perWorker_) {
            const size_t k = taken.fetch_add(1, std::memory_order_relaxed);
            const size_t begin = (owner * perWorker_ + k) * chunk_;
            if (k >= perWorker_ || begin >= n_) return;
            body(begin, std::min(n_, begin + chunk_));
        }
    }

    // Each owner's count on a cache line of its own, so that owners claiming their own chunks do not
    // contend.
    struct alignas(64) Taken {
        std::atomic<uint32_t> count;
    };
    size_t n_, owners_, perWorker_, chunk_;
    Taken taken_[kMaxOwners];
};

// n * bytesPerItem, saturated.
inline size_t BytesOf(size_t n, size_t bytesPerItem)
{
    return bytesPerItem != 0 && n > static_cast<size_t>(-1) / bytesPerItem ? static_cast<size_t>(-1)
                                                                           : n * bytesPerItem;
}

// Notes when the first thread of a region finishes its work; after the region, Review shrinks later teams
// when the region ended far behind that (a thread started late, or lost its core on the way).
class Finishes {
public:
    explicit Finishes(size_t chunksPerWorker);
    void Finish();
    void Review(int threads) const;

private:
    long long start_;
    size_t chunksPerWorker_;
    std::atomic<long long> first_;
};

}  // namespace driver

// Runs body(begin, end) over disjoint ranges that cover [0, n) once, on the calling thread and, when the
// work is large enough, an OpenMP team. Bodies need no lock. `bytesPerItem` is what one item reads and
// writes, for sizing the team.
template <class Body>
void RunInBands(size_t n, size_t bytesPerItem, const Body& body)
{
    if (n == 0) return;
    const driver::Plan plan = driver::PlanCall(driver::BytesOf(n, bytesPerItem));
    if (plan.threads <= 1) {
        body(0, n);
        return;
    }
    driver::Chunks chunks(n, plan.workers, plan.chunks);
    driver::Finishes finishes(plan.chunks);
#pragma omp parallel num_threads(plan.threads)
    {
        chunks.Run(static_cast<size_t>(omp_get_thread_num()), body);
        finishes.Finish();
    }
    finishes.Review(plan.threads);
}

// Two loops, each covering its range as RunInBands does: first(begin, end) over [0, n1), then, once
// every range of the first is done, second(begin, end) over [0, n2). For work whose second loop reads
// what the first wrote. Each loop gives the bytes of one of its items, and the team is sized for both.
template <class First, class Second>
void RunInTwoPhases(size_t n1, size_t bytesPerItem1, const First& first, size_t n2, size_t bytesPerItem2,
                    const Second& second)
{
    if (n1 == 0 && n2 == 0) return;
    const size_t bytes1 = driver::BytesOf(n1, bytesPerItem1), bytes2 = driver::BytesOf(n2, bytesPerItem2);
    const driver::Plan plan = driver::PlanCall(bytes1 > static_cast<size_t>(-1) - bytes2 ? bytes1 : bytes1 + bytes2);
    if (plan.threads <= 1) {
        if (n1 != 0) first(0, n1);
        if (n2 != 0) second(0, n2);
        return;
    }
    driver::Chunks chunks1(n1, plan.workers, plan.chunks), chunks2(n2, plan.workers, plan.chunks);
    driver::Finishes finishes(plan.chunks);
#pragma omp parallel num_threads(plan.threads)
    {
        const size_t thread = static_cast<size_t>(omp_get_thread_num());
        // A thread held back in the first loop holds the barrier, so that is where it shows.
        chunks1.Run(thread, first);
        finishes.Finish();
#pragma omp barrier
        chunks2.Run(thread, second);
    }
    finishes.Review(plan.threads);
}

}  // namespace zlv
