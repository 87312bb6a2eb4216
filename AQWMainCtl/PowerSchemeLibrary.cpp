#include "PowerSchemeLibrary.h"

#include <libloaderapi.h>

namespace {

template <class F>
void Resolve(HMODULE module, const char* name, F* entry) {
    *entry = reinterpret_cast<F>(GetProcAddress(module, name));
}

}  // namespace

CPowerSchemeLibrary::~CPowerSchemeLibrary() {
    if (m_hModule) FreeLibrary(m_hModule);
}

BOOL CPowerSchemeLibrary::Load() {
    m_hModule = LoadLibraryA("powrprof.dll");
    if (!m_hModule) return FALSE;
#define RESOLVE(name) Resolve(m_hModule, #name, &pfn##name)
    RESOLVE(CallNtPowerInformation);
    RESOLVE(CanUserWritePwrScheme);
    RESOLVE(DeletePwrScheme);
    RESOLVE(EnumPwrSchemes);
    RESOLVE(GetActivePwrScheme);
    RESOLVE(GetCurrentPowerPolicies);
    RESOLVE(GetPwrCapabilities);
    RESOLVE(GetPwrDiskSpindownRange);
    RESOLVE(IsAdminOverrideActive);
    RESOLVE(IsPwrHibernateAllowed);
    RESOLVE(IsPwrShutdownAllowed);
    RESOLVE(IsPwrSuspendAllowed);
    RESOLVE(ReadGlobalPwrPolicy);
    RESOLVE(ReadProcessorPwrScheme);
    RESOLVE(ReadPwrScheme);
    RESOLVE(SetActivePwrScheme);
    RESOLVE(SetSuspendState);
    RESOLVE(WriteGlobalPwrPolicy);
    RESOLVE(WriteProcessorPwrScheme);
    RESOLVE(WritePwrScheme);
#undef RESOLVE
    return TRUE;
}
