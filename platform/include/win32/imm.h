// Input-method editors (imm32.dll): whether a keyboard layout is one, and turning
// them off for threads of this process.
#pragma once

#include "wintypes.h"

#ifdef __cplusplus
extern "C" {
#endif

// Non-zero for a layout whose handle has the editor mark (high word 0xE0xx).
WINBASEAPI BOOL WINAPI ImmIsIME(HKL hKL);
// Turns editors off for a thread of this process (0 the calling one), or with
// (DWORD)-1 for every thread of the process, those started later included.
WINBASEAPI BOOL WINAPI ImmDisableIME(DWORD idThread);

#ifdef __cplusplus
}
#endif
