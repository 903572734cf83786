// How large a call's team is, and how it follows the threads that arrive late.
#include "core/row_driver.h"

#include <chrono>

namespace zlv::driver {
namespace {

// A worker this late was kept off its core (a scheduler slice is milliseconds); waking a sleeping worker
// takes tens of microseconds and does not count.
constexpr long long kLateNanoseconds = 500'000;
// How long a shrunk team waits before it doubles. The wait doubles, up to the longest, each time a grown
// team meets late threads again soon after it grew, and halves, down to the first, when it met none.
constexpr long long kFirstPauseNanoseconds = 500'000'000;
constexpr long long kLongestPauseNanoseconds = 8'000'000'000;
// Chunks per worker: enough for the others to take over a late worker's share, few enough that each
// chunk is long rows of work.
constexpr size_t kChunksPerWorker = 4;

// The team's state, shared by every calling thread; relaxed, since a stale value only sizes one call.
std::atomic<int> g_shrunkTo{0};  // 0: the full team
std::atomic<long long> g_growAt{0};
std::atomic<long long> g_grownAt{0};
std::atomic<long long> g_lateAt{0};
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
            // A team that grew and met no late thread since then has its pause halved.
            long long pause = g_pause.load(std::memory_order_relaxed);
            if (g_lateAt.load(std::memory_order_relaxed) < g_grownAt.load(std::memory_order_relaxed))
                pause = std::max(pause / 2, kFirstPauseNanoseconds);
            g_pause.store(pause, std::memory_order_relaxed);
            g_shrunkTo.store(shrunk, std::memory_order_relaxed);
            g_grownAt.store(now, std::memory_order_relaxed);
            g_growAt.store(now + pause, std::memory_order_relaxed);
        }
        if (shrunk != 0) team = std::min(team, shrunk);
    }
    if (team <= 1) return {};
    return {team, std::min(fill, static_cast<size_t>(team))};
}

size_t ChunkOf(size_t n, size_t workers)
{
    const size_t chunks = workers * kChunksPerWorker;
    return n / chunks + (n % chunks != 0);
}

void Arrivals::Arrive()
{
    if (omp_get_thread_num() == 0) {
        leader_.store(Now(), std::memory_order_relaxed);
        return;
    }
    // A worker that starts before the calling thread is on time.
    const long long leader = leader_.load(std::memory_order_relaxed);
    if (leader != 0 && Now() - leader > kLateNanoseconds) late_.fetch_add(1, std::memory_order_relaxed);
}

void Arrivals::Review(int threads) const
{
    const int late = late_.load(std::memory_order_relaxed);
    if (late == 0) return;
    const long long now = Now();
    g_lateAt.store(now, std::memory_order_relaxed);
    long long pause = g_pause.load(std::memory_order_relaxed);
    pause = now - g_grownAt.load(std::memory_order_relaxed) < pause ? std::min(2 * pause, kLongestPauseNanoseconds)
                                                                    : kFirstPauseNanoseconds;
    g_pause.store(pause, std::memory_order_relaxed);
    const int size = std::max(1, threads - late);
    const int shrunk = g_shrunkTo.load(std::memory_order_relaxed);
    g_shrunkTo.store(shrunk != 0 ? std::min(shrunk, size) : size, std::memory_order_relaxed);
    g_growAt.store(now + pause, std::memory_order_relaxed);
}

}  // namespace zlv::driver
