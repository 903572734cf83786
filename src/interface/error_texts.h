// Translation of legacy statuses into the codes of the newer family.
#pragma once

#include <cstdint>

#include <zlv/zlv_types.h>

namespace zlv {

// By exact value: only these legacy statuses have a counterpart, every other one is "Other error".
constexpr ZlvErrorType TranslateLegacyError(int64_t status)
{
    if (status == 0) return ZlvErrorSuccess;
    if (status == 234) return ZlvErrorMoreData;
    if (status == 0x88000000) return ZlvErrorInternalFault;
    if (status >= 0x88000002 && status <= 0x8800000D) return ZlvErrorBadParameter;
    if (status == 0x88000012) return ZlvErrorNotImplemented;
    if (status == 0x88000013) return ZlvErrorNotSupported;
    if (status == 0x88000015) return ZlvErrorApiNotStarted;
    if (status == 0x88000019 || status == 0x8800001A) return ZlvErrorResources;
    return ZlvErrorOther;
}

}  // namespace zlv
