// GetBright and SetBright: through the LCD device on a Windows XP Tablet PC (build 2600),
// through the hardware library everywhere else.
#pragma once

#include <wintypes.h>

class CMainCtl;

// Asked at every call: Windows XP build 2600 on a Tablet PC.
bool UseLcdDevice();

// The LCD way always gives 1; the hardware library's result comes back unchanged.
int GetBrightLevel(CMainCtl& ctl, int* pnLevel);
int SetBrightLevel(CMainCtl& ctl, USHORT* pusLevel);
