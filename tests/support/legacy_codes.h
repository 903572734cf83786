// The legacy family's status codes as the tests expect them.
#pragma once

#include <zlv/kez.h>

namespace zlvtest {

constexpr KEZ_ResultCode kDone = 0;
constexpr KEZ_ResultCode kBadDestination = 0x88000002;
constexpr KEZ_ResultCode kBadSource = 0x88000003;
constexpr KEZ_ResultCode kBadWidth = 0x88000004;
constexpr KEZ_ResultCode kBadHeight = 0x88000005;
constexpr KEZ_ResultCode kBadPattern = 0x88000006;
constexpr KEZ_ResultCode kBadRecord = 0x88000007;
constexpr KEZ_ResultCode kNotServed = 0x88000012;
constexpr KEZ_ResultCode kOutOfMemory = 0x8800001A;

}  // namespace zlvtest
