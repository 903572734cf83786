// The one parallel driver: every pixel loop of the library runs through RunInBands.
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

}  // namespace zlv
