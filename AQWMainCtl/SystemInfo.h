// What the machine offers: the hardware library's answers (AQW_HW_INFO) and what the
// operating system allows (AQW_SW_INFO), for GetAHwInfo, GetASwInfo and the load sequence.
#pragma once

#include <AQWSystemInfo.h>

class CHardwareLibrary;
class CPowerSchemeLibrary;

// Fills the words in field order; the first query that fails ends it with 0.
int FillHwInfo(CHardwareLibrary& hardware, AQW_HW_INFO* pHwInfo);
// The processor control kind by platform and speed-step mode, then the levels, then the
// sleep button, standby and hibernation from the power-scheme interface.
int FillSwInfo(CHardwareLibrary& hardware, CPowerSchemeLibrary& power, DWORD dwPlatform,
               AQW_SW_INFO* pSwInfo);
