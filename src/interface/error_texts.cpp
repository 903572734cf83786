// The texts of the newer family's codes, their lookup, and the library information that the newer
// family reports through the legacy family's queries.
#include "interface/error_texts.h"

#include <zlv/kez.h>
#include <zlv/zlv.h>

#include "core/export_guard.h"
#include "core/text_index.h"
#include "legacy/legacy_info.h"

namespace zlv {
namespace {

struct ErrorTextRow {
    ZlvErrorType code;
    const char* text;
};

constexpr ErrorTextRow kZlvErrorTextTable[] = {
    {ZlvErrorSuccess, "No error"},
    {ZlvErrorInternalFault, "Unexpected fault in ZelvoC or driver"},
    {ZlvErrorApiNotStarted, "ZlvStartup() was not called before the current command"},
    {ZlvErrorNotFound, "The designated instance (camera, feature etc.) cannot be found"},
    {ZlvErrorBadHandle, "The given handle is not valid"},
    {ZlvErrorDeviceNotOpen, "Device was not opened for usage"},
    {ZlvErrorInvalidAccess, "Operation is invalid with the current access mode"},
    {ZlvErrorBadParameter, "One of the parameters was invalid (usually an illegal pointer)"},
    {ZlvErrorStructSize, "The given struct size is not valid for this version of the API"},
    {ZlvErrorMoreData, "More data was returned in a string/list than space was provided"},
    {ZlvErrorWrongType, "The feature type for this access function was wrong"},
    {ZlvErrorInvalidValue, "The value was not valid; either out of bounds or not an increment of the minimum"},
    {ZlvErrorTimeout, "Timeout during wait"},
    {ZlvErrorOther, "Other error"},
    {ZlvErrorResources, "Resources not available (e.g memory)"},
    {ZlvErrorInvalidCall, "Call is invalid in the current context (e.g callback)"},
    {ZlvErrorNoTransportLayer, "No transport layers were found"},
    {ZlvErrorNotImplemented, "API feature is not implemented"},
    {ZlvErrorNotSupported, "API feature is not supported"},
    {0, nullptr},
};

constexpr size_t kZlvErrorTextRows = sizeof kZlvErrorTextTable / sizeof kZlvErrorTextTable[0];
constexpr const char* kNotFoundText = "return code not found";

CodeIndex<ZlvErrorType, kZlvErrorTextRows> ErrorTextIndex;

// Runs once at load; allocates nothing and cannot throw.
void BuildErrorTextIndex() noexcept
{
    ErrorTextIndex.Clear();
    for (uint64_t row = 0; kZlvErrorTextTable[row].text != nullptr; ++row)
        ErrorTextIndex.Insert(kZlvErrorTextTable[row].code, row);
}

const bool kErrorTextIndexBuilt = (BuildErrorTextIndex(), true);

}  // namespace
}  // namespace zlv

using namespace zlv;

ZlvErrorType ZlvGetErrorInfo(ZlvErrorType code, char* buffer, uint32_t length)
{
    return GuardExport([&]() -> ZlvErrorType {
        if (buffer == nullptr || length == 0) return ZlvErrorBadParameter;
        const uint64_t* row = ErrorTextIndex.Find(code);
        // An unknown code is no failure, even when its text is cut.
        if (row == nullptr) return CopyCutText(buffer, length, kNotFoundText), ZlvErrorSuccess;
        return CopyCutText(buffer, length, kZlvErrorTextTable[*row].text) ? ZlvErrorSuccess : ZlvErrorMoreData;
    });
}

ZlvErrorType ZlvGetVersion(uint32_t* version)
{
    return GuardExport([&]() -> ZlvErrorType { return TranslateLegacyError(KEZ_GetVersion(version)); });
}

ZlvErrorType ZlvGetTechnoInfo(TechnoInfo* info)
{
    return GuardExport([&]() -> ZlvErrorType {
        if (info == nullptr) return ZlvErrorBadParameter;
        TechnoInfo local{};
        const KEZ_ResultCode status = KEZ_GetTechnoInfo(&local);
        *info = local;
        return TranslateLegacyError(status);
    });
}

ZlvErrorType ZlvGetApiInfoString(uint32_t selector, char* buffer, uint32_t length)
{
    return GuardExport([&]() -> ZlvErrorType {
        if (buffer == nullptr) return ZlvErrorBadParameter;
        CopyTerminatedText(buffer, length, legacy::BuildInformationText(selector));
        return ZlvErrorSuccess;
    });
}
