// The visual-style library "uxtheme.dll" (Windows XP and later): whether a visual style
// is in force, and the drawing of a control's parts in it. Parts and states are in
// vssym32.h.
#pragma once

#include "wingdi.h"
#include "wintypes.h"
#include "winuser.h"

DECLARE_HANDLE(HTHEME);

WINBASEAPI BOOL WINAPI IsThemeActive(void);
WINBASEAPI BOOL WINAPI IsAppThemed(void);
// The theme data of the first class in a semicolon-separated list that the style has
// ("Button", "Status"); null when no visual style is in force or none matches.
WINBASEAPI HTHEME WINAPI OpenThemeData(HWND hwnd, LPCWSTR pszClassList);
WINBASEAPI HRESULT WINAPI CloseThemeData(HTHEME hTheme);
WINBASEAPI HRESULT WINAPI DrawThemeBackground(HTHEME hTheme, HDC hdc, int iPartId, int iStateId,
                                              LPCRECT pRect, LPCRECT pClipRect);
WINBASEAPI HRESULT WINAPI GetThemeBackgroundContentRect(HTHEME hTheme, HDC hdc, int iPartId,
                                                        int iStateId, LPCRECT pBoundingRect,
                                                        LPRECT pContentRect);
WINBASEAPI HRESULT WINAPI DrawThemeText(HTHEME hTheme, HDC hdc, int iPartId, int iStateId,
                                        LPCWSTR pszText, int cchText, DWORD dwTextFlags,
                                        DWORD dwTextFlags2, LPCRECT pRect);
