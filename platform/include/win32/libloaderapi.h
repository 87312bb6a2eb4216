// Modules: loading product libraries and system modules by name, finding their procedures
// by name or by ordinal, and the paths of loaded modules.
#pragma once
#include "wintypes.h"

WINBASEAPI HMODULE WINAPI LoadLibraryA(LPCSTR lpLibFileName);
WINBASEAPI BOOL WINAPI FreeLibrary(HMODULE hLibModule);
// lpProcName is a name, or an ordinal as MAKEINTRESOURCE(n).
WINBASEAPI FARPROC WINAPI GetProcAddress(HMODULE hModule, LPCSTR lpProcName);
WINBASEAPI HMODULE WINAPI GetModuleHandleA(LPCSTR lpModuleName);
WINBASEAPI DWORD WINAPI GetModuleFileNameA(HMODULE hModule, LPSTR lpFilename, DWORD nSize);

// DllMain's reasons (winnt.h in Windows). A library that defines
// `BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID)` is called with DLL_PROCESS_ATTACH when
// it is loaded (a FALSE fails LoadLibraryA with ERROR_DLL_INIT_FAILED, or the start of a
// program it came with) and with DLL_PROCESS_DETACH when FreeLibrary unloads it.
#define DLL_PROCESS_DETACH 0
#define DLL_PROCESS_ATTACH 1
#define DLL_THREAD_ATTACH 2
#define DLL_THREAD_DETACH 3

#define LoadLibrary LoadLibraryA
#define GetModuleHandle GetModuleHandleA
#define GetModuleFileName GetModuleFileNameA
