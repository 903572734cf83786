// The one parallel driver: every pixel loop of the library runs through RunInBands or RunInTwoPhases.
#pragma once

#include <omp.h>

#include <algorithm>
#include <cstddef>

namespace zlv {

// Runs body(begin, end) over [0, n) in one OpenMP parallel region of the runtime's default team, which
// the calling thread joins: thread t of T takes the contiguous chunk [t*c, min(n, (t+1)*c)) with
// c = ceil(n / T). Chunks are disjoint, so bodies need no lock.
template <class Body>
void RunInBands(size_t n, const Body& body)
{
    if (n == 0) return;
#pragma omp parallel
    {
        const size_t threads = static_cast<size_t>(omp_get_num_threads());
        const size_t thread = static_cast<size_t>(omp_get_thread_num());
        const size_t chunk = n / threads + (n % threads != 0);
        const size_t begin = thread * chunk;
        const size_t end = std::min(n, begin + chunk);
        if (begin < end) body(begin, end);
    }
}

// Two loops in one parallel region: first(begin, end) over [0, n1), a barrier that every thread passes
// (threads without a chunk included), then second(begin, end) over [0, n2), each split as RunInBands
// splits. For work whose second loop reads what other threads wrote in the first.
template <class First, class Second>
void RunInTwoPhases(size_t n1, const First& first, size_t n2, const Second& second)
{
    if (n1 == 0 && n2 == 0) return;
#pragma omp parallel
    {
        const size_t threads = static_cast<size_t>(omp_get_num_threads());
        const size_t thread = static_cast<size_t>(omp_get_thread_num());
        const size_t chunk1 = n1 / threads + (n1 % threads != 0);
        const size_t begin1 = std::min(n1, thread * chunk1);
        const size_t end1 = std::min(n1, begin1 + chunk1);
        if (begin1 < end1) first(begin1, end1);
#pragma omp barrier
        const size_t chunk2 = n2 / threads + (n2 % threads != 0);
        const size_t begin2 = std::min(n2, thread * chunk2);
        const size_t end2 = std::min(n2, begin2 + chunk2);
        if (begin2 < end2) second(begin2, end2);
    }
}

}  // namespace zlv
