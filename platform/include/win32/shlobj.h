// The shell's object interfaces; so far the default icon extraction.
#pragma once

#include "wintypes.h"

#define GIL_SIMULATEDOC 0x0001

// nIconSize: the large icon's size in the low word, the small one's in the high word
// (0: the system's sizes). S_OK, S_FALSE when the file has no such icon, E_FAIL when the
// file cannot be read (kernel/IconExtract.cpp).
WINBASEAPI HRESULT WINAPI SHDefExtractIconA(LPCSTR pszIconFile, int iIndex, UINT uFlags,
                                            HICON* phiconLarge, HICON* phiconSmall, UINT nIconSize);
#define SHDefExtractIcon SHDefExtractIconA
