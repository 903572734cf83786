// Processor features, looked up once per call by the kernels that have vector rows. This is the one
// place where a vector row can be chosen: a build with ZLV_PLAIN_ROWS answers no to every feature, so
// that it runs the plain rules alone.
#pragma once

namespace zlv {

#ifdef ZLV_PLAIN_ROWS
inline bool CpuHasAvx2() { return false; }
inline bool CpuHasSsse3() { return false; }
#else
inline bool CpuHasAvx2() { return __builtin_cpu_supports("avx2"); }
inline bool CpuHasSsse3() { return __builtin_cpu_supports("ssse3"); }
#endif

}  // namespace zlv
