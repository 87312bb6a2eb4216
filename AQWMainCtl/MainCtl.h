// The library's process-wide state, made by the load sequence when the library comes into a
// process and destroyed when it goes; every process has its own.
#pragma once

#include <AQWSystemInfo.h>
#include <wintypes.h>

#include <memory>

#include "EHSSState.h"
#include "Library.h"
#include "PowerSchemeLibrary.h"

class CMainCtl {
public:
    // The state of this process; null while the library is not loaded.
    static CMainCtl* Get();
    // The load sequence; FALSE when a step fails, and then nothing is kept.
    static BOOL Attach();
    static void Detach();

    // Steps 2 to 6 of the load sequence on a new object (step 1 made its members).
    BOOL Load();

    DWORD m_dwPlatform = 0;
    AQW_HW_INFO m_HwInfo = {};
    AQW_SW_INFO m_SwInfo = {};
    CPowerSchemeLibrary m_PowerScheme;
    CHardwareLibrary m_Hardware;
    CEHSSState m_EHSS;
};
