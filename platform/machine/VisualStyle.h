// The machine's visual style: Windows XP and later draw their controls in it unless
// machine.ini's display.visual_style says classic; earlier Windows have none.
// uxtheme.dll (VisualStyleModule.cpp) answers from here, and its drawing lives in
// libqwuxtheme.so (platform/uxtheme/), loaded on the first call that needs it.
#pragma once

#include <uxtheme.h>

#include <string>
#include <vector>

namespace qw::machine {

// Whether the machine's Windows has visual styles at all (XP or later).
bool MachineHasVisualStyles();
// Whether its visual style is in force now: read anew when machine.ini changed, so a
// change made by another process is seen at once.
bool VisualStyleInForce();

// Whether a change of the machine touches the visual style.
bool ChangesVisualStyle(const std::vector<std::string>& dottedKeys);
// WM_THEMECHANGED to every top-level window, one after another.
void BroadcastThemeChanged();

}  // namespace qw::machine

// What libqwuxtheme.so gives uxtheme.dll: the calls that draw (QwThemeCalls, a C name).
struct QwThemeCallTable {
    HTHEME(WINAPI* open)(HWND, LPCWSTR);
    HRESULT(WINAPI* close)(HTHEME);
    HRESULT(WINAPI* drawBackground)(HTHEME, HDC, int, int, LPCRECT, LPCRECT);
    HRESULT(WINAPI* contentRect)(HTHEME, HDC, int, int, LPCRECT, LPRECT);
    HRESULT(WINAPI* drawText)(HTHEME, HDC, int, int, LPCWSTR, int, DWORD, DWORD, LPCRECT);
};
