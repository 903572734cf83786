// Caps the address space of the calling process a little above what it has mapped, so that the next
// large allocation fails. Meant for death tests, which run it in a child process.
#pragma once

#include <dlfcn.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>

namespace zlvtest {

// The sanitizer's shadow memory needs more address space than a cap leaves.
inline bool RunningUnderAddressSanitizer()
{
#if defined(__SANITIZE_ADDRESS__)
    return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return true;
#endif
#endif
    // The library may be instrumented while this file is not.
    return dlsym(RTLD_DEFAULT, "__asan_init") != nullptr;
}

inline size_t AddressSpaceInUse()
{
    unsigned long pages = 0;
    FILE* statm = std::fopen("/proc/self/statm", "r");
    if (statm == nullptr) return 0;
    if (std::fscanf(statm, "%lu", &pages) != 1) pages = 0;
    std::fclose(statm);
    return size_t(pages) * size_t(sysconf(_SC_PAGESIZE));
}

// False when the cap could not be set.
inline bool CapAddressSpace(size_t headroomBytes)
{
    const size_t inUse = AddressSpaceInUse();
    rlimit limit;
    if (inUse == 0 || getrlimit(RLIMIT_AS, &limit) != 0) return false;
    limit.rlim_cur = inUse + headroomBytes;
    return setrlimit(RLIMIT_AS, &limit) == 0;
}

}  // namespace zlvtest
