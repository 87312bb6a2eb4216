// Minimizing, maximizing and restoring a window of the calling thread, as ShowWindow
// does them: the window's normal rectangle kept to come back to, WS_MINIMIZE and
// WS_MAXIMIZE in its style, WM_GETMINMAXINFO asked before maximizing, and the
// placement's messages with WM_SIZE's SIZE_MINIMIZED / SIZE_MAXIMIZED / SIZE_RESTORED.
#pragma once

#include <winuser.h>

namespace qw::desktop {

// Whether `cmd` minimizes, maximizes or restores the window as it is (SW_SHOWNORMAL and
// SW_RESTORE restore only a minimized or maximized window; SW_SHOW leaves it as it is).
bool ChangesMinMax(UINT style, int cmd);
// Does it, after the window was shown if it had to be.
void MinMaxOwn(HWND hwnd, int cmd);

}  // namespace qw::desktop
