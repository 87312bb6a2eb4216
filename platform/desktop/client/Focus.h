// Focus and activation as the calling thread changes them: the desktop keeps which
// window has them (SetInputWindow), the thread sends what Windows sends —
// WM_KILLFOCUS/WM_SETFOCUS with the other window, WM_NCACTIVATE, WM_ACTIVATE
// (WA_ACTIVE, WA_CLICKACTIVE, WA_INACTIVE with the other window) and WM_ACTIVATEAPP
// between processes. A window of another thread hears its part as a notification
// (SendNotifyMessage), so nobody waits on it.
#pragma once

#include <winuser.h>

namespace qw::desktop::focus {

// The top-level window of `hwnd` (itself when it is one).
HWND Root(HWND hwnd);
// The desktop's active window, focus window and capture (null for none or no desktop).
HWND ActiveWindow();
HWND FocusWindow();
HWND CaptureWindow();
// Makes top-level window `top` the active and foreground one; `how` WA_ACTIVE or
// WA_CLICKACTIVE. The previous active window, through *previous. False with the
// last error when the desktop refuses.
bool Activate(HWND top, WORD how, HWND* previous = nullptr);
// Whether ShowWindow's `cmd` activates the window it shows: SW_SHOWNORMAL,
// SW_SHOWMAXIMIZED, SW_SHOW, SW_RESTORE, SW_SHOWDEFAULT.
bool ActivatesWhenShown(int cmd);
// A window of this thread came into sight by a placement without SWP_NOACTIVATE,
// between its WM_WINDOWPOSCHANGING and WM_WINDOWPOSCHANGED: a top-level window is
// activated, unless it has WS_EX_NOACTIVATE.
void Shown(HWND hwnd);
// A top-level window of this thread was hidden or minimized: when it was the active
// window, its owner is activated if it can be, else the topmost window in z-order that
// is visible, enabled, not minimized and neither WS_EX_NOACTIVATE nor WS_EX_TOOLWINDOW;
// with none of those, no window is active and nothing has the focus.
void ActivateOther(HWND leaving);

}  // namespace qw::desktop::focus
