// The common controls' window classes and what they share: the WM_NOTIFY they send, and
// the visual style's parts reached through "uxtheme.dll" when the machine has it.
#pragma once

#include <commctrl.h>
#include <winuser.h>

namespace qw::comctl {

void RegisterTrackbarClass();   // "msctls_trackbar32"
void RegisterStatusBarClass();  // "msctls_statusbar32"
void RegisterListViewClass();   // "SysListView32"

// Sends WM_NOTIFY with `header` (its hwndFrom, idFrom and code filled here) to the parent.
LRESULT NotifyParent(HWND control, UINT code, NMHDR* header);

// Draws `part`/`state` of the visual style's `themeClass` (L"Status") in `r`; false when
// no visual style is in force or the machine has none, and the control draws its classic
// face.
bool DrawThemed(HWND hwnd, const char16_t* themeClass, HDC dc, int part, int state, const RECT& r);

}  // namespace qw::comctl
