// The battery meter's watch: InstallHookProc places the two hooks on the thread of the
// system's battery meter ("SystemTray_Main"); the hook procedures then run inside its
// process, each process with its own copy of the state below.
#pragma once

#include <wintypes.h>

// InstallHookProc's arguments and results.
#define BATTHOOK_INSTALL 0
#define BATTHOOK_REMOVE 1
#define BATTHOOK_OK 0
#define BATTHOOK_NO_METER 2
#define BATTHOOK_HOOK_FAILED 3
#define BATTHOOK_UNHOOK_FAILED 5
#define BATTHOOK_BAD_ARGUMENT 6

// The menu state the window-procedure hook posts to the battery meter's window:
// wParam = highlight state << 16 | check flag, lParam = the WM_MENUSELECT's wParam.
#define WM_BATTMETER_MENUSTATE (WM_APP + 1)

#define APWRCFG_ORDINAL_INSTALLHOOKPROC 5

extern "C" __attribute__((visibility("default"))) int WINAPIV InstallHookProc(int iAction);
