// The hardware library "APeculiarity.dll" and its 15 entry points, resolved by name. Every
// call goes through a wrapper: an entry point that did not resolve is traced and counts as
// failed (0) without a call; otherwise the entry point's result comes back unchanged.
#pragma once

#include <wintypes.h>

// The monitor thread's parameter block (APeculiarity.h).
typedef struct _EHSS_PARAM EHSS_PARAM;

class CHardwareLibrary {
public:
    CHardwareLibrary() = default;
    ~CHardwareLibrary();
    CHardwareLibrary(const CHardwareLibrary&) = delete;
    CHardwareLibrary& operator=(const CHardwareLibrary&) = delete;

    // Loads the library afresh (freeing any earlier handle) and resolves the entry points;
    // a library that cannot be loaded is traced and leaves them all empty.
    void Load();

    int GetCoolingType(USHORT* pusType);
    int SetCoolingMethod(USHORT* pusType, USHORT* pusMethod);
    int CheckCPUType(USHORT* pusType);
    int CheckSpeedStepMode(ULONG* pulMode);
    int PowerSaveExistence();
    int SpeedStepExistence();
    int GetBrightness(int* pnLevel);
    int SetBrightness(USHORT* pusLevel);
    int GetCPUControlLevel(USHORT* pusLevels);
    int SetCPULevel(USHORT* pusLevel);
    int GetEstimateHoldTime(ULONG* pulState, ULONG* pulRate);
    int GetEHSSParam(EHSS_PARAM* pParam);
    int CheckEnergyStar(USHORT* pusEnergyStar);

private:
    void Free();

    HMODULE m_hModule = nullptr;
    int(WINAPIV* m_pfnGetCoolingType)(USHORT*) = nullptr;
    FARPROC m_pfnGetCoolingMethod = nullptr;  // resolved, never called
    int(WINAPIV* m_pfnSetCoolingMethod)(USHORT*, USHORT*) = nullptr;
    int(WINAPIV* m_pfnCheckCPUType)(USHORT*) = nullptr;
    int(WINAPIV* m_pfnCheckSpeedStepMode)(ULONG*) = nullptr;
    int(WINAPIV* m_pfnPowerSaveExistence)() = nullptr;
    int(WINAPIV* m_pfnSpeedStepExistence)() = nullptr;
    int(WINAPIV* m_pfnGetBrightness)(int*) = nullptr;
    int(WINAPIV* m_pfnSetBrightness)(USHORT*) = nullptr;
    int(WINAPIV* m_pfnGetCPUControlLevel)(USHORT*) = nullptr;
    FARPROC m_pfnGetCPULevel = nullptr;  // resolved, never called
    int(WINAPIV* m_pfnSetCPULevel)(USHORT*) = nullptr;
    int(WINAPIV* m_pfnGetEstimateHoldTime)(ULONG*, ULONG*) = nullptr;
    int(WINAPIV* m_pfnGetEHSSParam)(EHSS_PARAM*) = nullptr;
    int(WINAPIV* m_pfnCheckEnergyStar)(USHORT*) = nullptr;
};
