// Processor features, looked up once per call by the kernels that have vector rows.
#pragma once

namespace zlv {

inline bool CpuHasAvx2() { return __builtin_cpu_supports("avx2"); }
inline bool CpuHasSsse3() { return __builtin_cpu_supports("ssse3"); }

}  // namespace zlv
