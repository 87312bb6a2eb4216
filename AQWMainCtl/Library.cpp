#include "Library.h"

#include <AQWTrace.h>
#include <libloaderapi.h>

namespace {

template <class F>
void Resolve(HMODULE module, const char* name, F* entry) {
    *entry = reinterpret_cast<F>(GetProcAddress(module, name));
}

}  // namespace

// A missing entry point is traced here, with this module's name, and the call fails.
#define CALL_ENTRY(entry, ...)                \
    do {                                      \
        if (!(entry)) {                       \
            AQW_TRACE(AQW_TRACE_LEVEL_LOGIC); \
            return 0;                         \
        }                                     \
        return (entry)(__VA_ARGS__);          \
    } while (0)

CHardwareLibrary::~CHardwareLibrary() {
    Free();
}

void CHardwareLibrary::Free() {
    if (m_hModule) FreeLibrary(m_hModule);
    m_hModule = nullptr;
    m_pfnGetCoolingType = nullptr;
    m_pfnGetCoolingMethod = nullptr;
    m_pfnSetCoolingMethod = nullptr;
    m_pfnCheckCPUType = nullptr;
    m_pfnCheckSpeedStepMode = nullptr;
    m_pfnPowerSaveExistence = nullptr;
    m_pfnSpeedStepExistence = nullptr;
    m_pfnGetBrightness = nullptr;
    m_pfnSetBrightness = nullptr;
    m_pfnGetCPUControlLevel = nullptr;
    m_pfnGetCPULevel = nullptr;
    m_pfnSetCPULevel = nullptr;
    m_pfnGetEstimateHoldTime = nullptr;
    m_pfnGetEHSSParam = nullptr;
    m_pfnCheckEnergyStar = nullptr;
}

void CHardwareLibrary::Load() {
    Free();
    m_hModule = LoadLibraryA("APeculiarity.dll");
    if (!m_hModule) {
        AQW_TRACE(AQW_TRACE_LEVEL_OS);
        return;
    }
    Resolve(m_hModule, "GetCoolingType", &m_pfnGetCoolingType);
    Resolve(m_hModule, "GetCoolingMethod", &m_pfnGetCoolingMethod);
    Resolve(m_hModule, "SetCoolingMethod", &m_pfnSetCoolingMethod);
    Resolve(m_hModule, "CheckCPUType", &m_pfnCheckCPUType);
    Resolve(m_hModule, "CheckSpeedStepMode", &m_pfnCheckSpeedStepMode);
    Resolve(m_hModule, "PowerSaveExistence", &m_pfnPowerSaveExistence);
    Resolve(m_hModule, "SpeedStepExistence", &m_pfnSpeedStepExistence);
    Resolve(m_hModule, "GetBrightness", &m_pfnGetBrightness);
    Resolve(m_hModule, "SetBrightness", &m_pfnSetBrightness);
    Resolve(m_hModule, "GetCPUControlLevel", &m_pfnGetCPUControlLevel);
    Resolve(m_hModule, "GetCPULevel", &m_pfnGetCPULevel);
    Resolve(m_hModule, "SetCPULevel", &m_pfnSetCPULevel);
    Resolve(m_hModule, "GetEstimateHoldTime", &m_pfnGetEstimateHoldTime);
    Resolve(m_hModule, "GetEHSSParam", &m_pfnGetEHSSParam);
    Resolve(m_hModule, "CheckEnergyStar", &m_pfnCheckEnergyStar);
}

int CHardwareLibrary::GetCoolingType(USHORT* pusType) {
    CALL_ENTRY(m_pfnGetCoolingType, pusType);
}

int CHardwareLibrary::SetCoolingMethod(USHORT* pusType, USHORT* pusMethod) {
    CALL_ENTRY(m_pfnSetCoolingMethod, pusType, pusMethod);
}

int CHardwareLibrary::CheckCPUType(USHORT* pusType) {
    CALL_ENTRY(m_pfnCheckCPUType, pusType);
}

int CHardwareLibrary::CheckSpeedStepMode(ULONG* pulMode) {
    CALL_ENTRY(m_pfnCheckSpeedStepMode, pulMode);
}

int CHardwareLibrary::PowerSaveExistence() {
    CALL_ENTRY(m_pfnPowerSaveExistence);
}

int CHardwareLibrary::SpeedStepExistence() {
    CALL_ENTRY(m_pfnSpeedStepExistence);
}

int CHardwareLibrary::GetBrightness(int* pnLevel) {
    CALL_ENTRY(m_pfnGetBrightness, pnLevel);
}

int CHardwareLibrary::SetBrightness(USHORT* pusLevel) {
    CALL_ENTRY(m_pfnSetBrightness, pusLevel);
}

int CHardwareLibrary::GetCPUControlLevel(USHORT* pusLevels) {
    CALL_ENTRY(m_pfnGetCPUControlLevel, pusLevels);
}

int CHardwareLibrary::SetCPULevel(USHORT* pusLevel) {
    CALL_ENTRY(m_pfnSetCPULevel, pusLevel);
}

int CHardwareLibrary::GetEstimateHoldTime(ULONG* pulState, ULONG* pulRate) {
    CALL_ENTRY(m_pfnGetEstimateHoldTime, pulState, pulRate);
}

int CHardwareLibrary::GetEHSSParam(EHSS_PARAM* pParam) {
    CALL_ENTRY(m_pfnGetEHSSParam, pParam);
}

int CHardwareLibrary::CheckEnergyStar(USHORT* pusEnergyStar) {
    CALL_ENTRY(m_pfnCheckEnergyStar, pusEnergyStar);
}
