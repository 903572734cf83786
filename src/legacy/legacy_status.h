// Status codes of the legacy family and its C boundary.
#pragma once

#include <cstdint>

#include <zlv/kez.h>

#include "core/export_guard.h"

namespace zlv::legacy {

constexpr KEZ_ResultCode kKezDone = 0;
constexpr KEZ_ResultCode kKezUnclassified = 0x88000001;
constexpr KEZ_ResultCode kKezNotImplemented = 0x88000012;  // an output code the function does not serve
constexpr KEZ_ResultCode kKezInvalidOperation = 0x88000014;
constexpr KEZ_ResultCode kKezOutOfMemory = 0x8800001A;
constexpr KEZ_ResultCode kKezAborted = 0x8800001E;

// A failed check on the k-th parameter, counting from 1.
constexpr KEZ_ResultCode KezBadParameter(unsigned k)
{
    return kKezUnclassified + static_cast<KEZ_ResultCode>(k);
}

// Runs the body of a legacy export: memory exhaustion gives "Out of memory", any other exception
// "Unclassified error".
template <class Body>
KEZ_ResultCode GuardLegacy(const Body& body) noexcept
{
    return GuardExport<KEZ_ResultCode>(body, kKezOutOfMemory, kKezUnclassified);
}

}  // namespace zlv::legacy
