// How large a call's team is, and how it follows the threads that finish late.
#include "core/row_driver.h"

#include <chrono>
#include <climits>

namespace zlv::driver {
namespace {

// A thread this far behind the others was kept off its core (a scheduler slice is milliseconds); waking
// a sleeping worker takes tens of microseconds and does not count.
constexpr long long kLateNanoseconds = 500'000;
// Two such regions this close together shrink the team; a lone one is a hiccup of the machine, which a
// smaller team would not have spared.
constexpr long long kLateWindowNanoseconds = 100'000'000;
// After a shrink the scheduler needs a few of its ticks to spread the threads over the cores they leave;
// late regions meanwhile do not shrink the team again.
constexpr long long kSettleNanoseconds = 30'000'000;
// A worker's share is cut into chunks of at least this much work, up to the most chunks: enough for the
// others to take over a late worker's share, few enough that each chunk is long rows of work.
constexpr size_t kBytesPerChunk = 256 * 1024;
constexpr size_t kMostChunksPerWorker = 4;
// How long a shrunk team waits before it doubles. The wait doubles, up to the longest, each time a grown
// team shrinks again soon after it grew, and halves, down to the first, when it did not.
constexpr long long kFirstPauseNanoseconds = 500'000'000;
constexpr long long kLongestPauseNanoseconds = 8'000'000'000;

// The team's state, shared by every calling thread; relaxed, since a stale value only sizes one call.
std::atomic<int> g_shrunkTo{0};  // 0: the full team
std::atomic<long long> g_growAt{0};
std::atomic<long long> g_grownAt{0};
std::atomic<long long> g_lateAt{0};  // the last region that a late thread held
std::atomic<long long> g_shrankAt{0};
std::atomic<long long> g_pause{kFirstPauseNanoseconds};

long long Now()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

Plan PlanCall(size_t bytes)
{
    const size_t fill = bytes / kMinBytesPerThread;
    // Inside a parallel region (the library's own, or the application's) a call runs where it is.
    if (fill < 2 || omp_in_parallel()) return {};
    int team = omp_get_max_threads();
    int shrunk = g_shrunkTo.load(std::memory_order_relaxed);
    if (shrunk != 0) {
        const long long now = Now();
        if (now >= g_growAt.load(std::memory_order_relaxed)) {
            // Twice the team, so that a machine still busy costs one late region, and a free one is
            // back to the full team in a few pauses.
            shrunk = 2 * shrunk >= team ? 0 : 2 * shrunk;
            // A team that grew and did not shrink since then has its pause halved.
            long long pause = g_pause.load(std::memory_order_relaxed);
            if (g_shrankAt.load(std::memory_order_relaxed) < g_grownAt.load(std::memory_order_relaxed))
                pause = std::max(pause / 2, kFirstPauseNanoseconds);
            g_pause.store(pause, std::memory_order_relaxed);
            g_shrunkTo.store(shrunk, std::memory_order_relaxed);
            g_grownAt.store(now, std::memory_order_relaxed);
            g_growAt.store(now + pause, std::memory_order_relaxed);
        }
        if (shrunk != 0) team = std::min(team, shrunk);
    }
    if (team <= 1) return {};
    const size_t workers = std::min(fill, static_cast<size_t>(team));
    const size_t perWorker = std::clamp<size_t>(bytes / workers / kBytesPerChunk, 1, kMostChunksPerWorker);
    return {team, workers, perWorker};
}

Chunks::Chunks(size_t n, size_t workers, size_t perWorker)
    : n_(n), owners_(std::min(workers, kMaxOwners)), perWorker_(perWorker)
{
    const size_t count = owners_ * perWorker_;
    chunk_ = n / count + (n % count != 0);
    for (size_t i = 0; i < owners_; ++i) taken_[i].count.store(0, std::memory_order_relaxed);
}

Finishes::Finishes(size_t chunksPerWorker) : start_(Now()), chunksPerWorker_(chunksPerWorker), first_(LLONG_MAX) {}

// Only the first finisher writes; the others, finishing later, only read, so that threads finishing
// together do not fight over the line.
void Finishes::Finish()
{
    const long long now = Now();
    long long seen = first_.load(std::memory_order_relaxed);
    while (now < seen && !first_.compare_exchange_weak(seen, now, std::memory_order_relaxed)) {
    }
}

void Finishes::Review(int threads) const
{
    // The region ended when its last thread finished. Work alone never spreads the finishes by much more
    // than a chunk.
    const long long now = Now(), first = first_.load(std::memory_order_relaxed);
    if (now - first <= kLateNanoseconds + (now - start_) / static_cast<long long>(chunksPerWorker_)) return;
    if (now - g_lateAt.exchange(now, std::memory_order_relaxed) > kLateWindowNanoseconds) return;
    if (now - g_shrankAt.load(std::memory_order_relaxed) < kSettleNanoseconds) return;
    g_shrankAt.store(now, std::memory_order_relaxed);
    long long pause = g_pause.load(std::memory_order_relaxed);
    pause = now - g_grownAt.load(std::memory_order_relaxed) < pause ? std::min(2 * pause, kLongestPauseNanoseconds)
                                                                    : kFirstPauseNanoseconds;
    g_pause.store(pause, std::memory_order_relaxed);
    const int size = std::max(1, threads - 1);
    const int shrunk = g_shrunkTo.load(std::memory_order_relaxed);
    g_shrunkTo.store(shrunk != 0 ? std::min(shrunk, size) : size, std::memory_order_relaxed);
    g_growAt.store(now + pause, std::memory_order_relaxed);
}

}  // namespace zlv::driver
