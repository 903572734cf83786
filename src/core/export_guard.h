// The C boundary: no exception leaves an exported function.
#pragma once

#include <cstdint>
#include <new>

#include <zlv/zlv_types.h>

namespace zlv {

// Runs the body of an exported function; memory exhaustion becomes `onResources`, any other exception
// `onFault`.
template <class T>
struct Same {
    using type = T;
};

template <class Result = int32_t, class Body>
Result GuardExport(const Body& body, typename Same<Result>::type onResources = ZlvErrorResources,
                   typename Same<Result>::type onFault = ZlvErrorInternalFault) noexcept
{
    try {
        return body();
    } catch (const std::bad_alloc&) {
        return onResources;
    } catch (...) {
        return onFault;
    }
}

}  // namespace zlv
