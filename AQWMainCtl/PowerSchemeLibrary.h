// "powrprof.dll" and its entry points, resolved by name when the library is loaded. An entry
// point that does not resolve stays null, and the operation that needs it fails.
#pragma once

#include <powrprof.h>
#include <wintypes.h>

class CPowerSchemeLibrary {
public:
    CPowerSchemeLibrary() = default;
    ~CPowerSchemeLibrary();
    CPowerSchemeLibrary(const CPowerSchemeLibrary&) = delete;
    CPowerSchemeLibrary& operator=(const CPowerSchemeLibrary&) = delete;

    // FALSE when the file cannot be loaded.
    BOOL Load();

    decltype(&::CallNtPowerInformation) pfnCallNtPowerInformation = nullptr;
    decltype(&::CanUserWritePwrScheme) pfnCanUserWritePwrScheme = nullptr;
    decltype(&::DeletePwrScheme) pfnDeletePwrScheme = nullptr;
    decltype(&::EnumPwrSchemes) pfnEnumPwrSchemes = nullptr;
    decltype(&::GetActivePwrScheme) pfnGetActivePwrScheme = nullptr;
    decltype(&::GetCurrentPowerPolicies) pfnGetCurrentPowerPolicies = nullptr;
    decltype(&::GetPwrCapabilities) pfnGetPwrCapabilities = nullptr;
    decltype(&::GetPwrDiskSpindownRange) pfnGetPwrDiskSpindownRange = nullptr;
    decltype(&::IsAdminOverrideActive) pfnIsAdminOverrideActive = nullptr;
    decltype(&::IsPwrHibernateAllowed) pfnIsPwrHibernateAllowed = nullptr;
    decltype(&::IsPwrShutdownAllowed) pfnIsPwrShutdownAllowed = nullptr;
    decltype(&::IsPwrSuspendAllowed) pfnIsPwrSuspendAllowed = nullptr;
    decltype(&::ReadGlobalPwrPolicy) pfnReadGlobalPwrPolicy = nullptr;
    decltype(&::ReadProcessorPwrScheme) pfnReadProcessorPwrScheme = nullptr;
    decltype(&::ReadPwrScheme) pfnReadPwrScheme = nullptr;
    decltype(&::SetActivePwrScheme) pfnSetActivePwrScheme = nullptr;
    decltype(&::SetSuspendState) pfnSetSuspendState = nullptr;
    decltype(&::WriteGlobalPwrPolicy) pfnWriteGlobalPwrPolicy = nullptr;
    decltype(&::WriteProcessorPwrScheme) pfnWriteProcessorPwrScheme = nullptr;
    decltype(&::WritePwrScheme) pfnWritePwrScheme = nullptr;

private:
    HMODULE m_hModule = nullptr;
};
