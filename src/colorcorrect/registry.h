// The registry of live colour-correction handles: a set of record addresses ordered by address and
// guarded by one recursive mutex, the library's only lock. It is held around an insert, a removal and
// a conversion's look-up-and-copy of its handle, never while a record is built or freed.
//
// These functions speak no status code of either function family; the front ends translate.
#pragma once

#include <cstdint>

#include "colorcorrect/correction_records.h"

namespace zlv::color {

// Build a fixed-point matrix record from nine floats (row-major), register it and return its handle.
// Any failure (memory, the mutex, a registry already torn down) throws; the record is then freed and
// nothing is registered. Never returns null.
wyr::FunctorBase* CreateMatrixInt8Functor(const float* matrix);
wyr::FunctorBase* CreateMatrixInt16Functor(const float* matrix);

enum class DestroyResult : int32_t {
    Destroyed = 0,
    NotRegistered = -1,  // null, foreign, or destroyed before
    Failed = -2,         // the mutex failed, or the registry is torn down
};

// Removes the handle under the lock and frees its record after unlocking; never throws. A handle that
// is not registered is neither read nor freed.
DestroyResult DestroyCorrectionFunctor(const void* handle) noexcept;

// Copies the record of a registered handle under the lock; false (nothing copied) for one that is not
// registered, or when the registry cannot be used.
bool CopyRegisteredCorrection(const void* handle, CorrectionRecord& copy) noexcept;

}  // namespace zlv::color
