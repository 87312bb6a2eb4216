// The process-status functions: a process's modules and their names.
#pragma once

#include "wintypes.h"

WINBASEAPI BOOL WINAPI EnumProcessModules(HANDLE hProcess, HMODULE* lphModule, DWORD cb,
                                          LPDWORD lpcbNeeded);
WINBASEAPI DWORD WINAPI GetModuleBaseNameA(HANDLE hProcess, HMODULE hModule, LPSTR lpBaseName,
                                           DWORD nSize);

#define GetModuleBaseName GetModuleBaseNameA
