// The kernel's interfaces in one include, as Windows' winbase.h gathers them.
#pragma once

#include "errhandlingapi.h"
#include "fileapi.h"
#include "handleapi.h"
#include "ioapiset.h"
#include "libloaderapi.h"
#include "lstring.h"
#include "memoryapi.h"
#include "minwinbase.h"
#include "privateprofile.h"
#include "processenv.h"
#include "processthreadsapi.h"
#include "securitybaseapi.h"
#include "stringapiset.h"
#include "synchapi.h"
#include "sysinfoapi.h"
#include "systempower.h"
#include "winerror.h"
#include "wintypes.h"

// ---- Resources of a module (kernel/Resources.cpp) ----
#include "winlangid.h"

DECLARE_HANDLE(HRSRC);

WINBASEAPI HRSRC WINAPI FindResourceA(HMODULE hModule, LPCSTR lpName, LPCSTR lpType);
WINBASEAPI HRSRC WINAPI FindResourceExA(HMODULE hModule, LPCSTR lpType, LPCSTR lpName,
                                        WORD wLanguage);
WINBASEAPI HGLOBAL WINAPI LoadResource(HMODULE hModule, HRSRC hResInfo);
WINBASEAPI LPVOID WINAPI LockResource(HGLOBAL hResData);
WINBASEAPI DWORD WINAPI SizeofResource(HMODULE hModule, HRSRC hResInfo);
WINBASEAPI BOOL WINAPI FreeResource(HGLOBAL hResData);

#define FindResource FindResourceA
#define FindResourceEx FindResourceExA
