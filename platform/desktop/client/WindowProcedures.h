// Calling the procedure of a window of this process, as a dispatched or as a
// sent message.
#pragma once

#include <winuser.h>

namespace qw::desktop {

// A dispatched message: the procedure alone.
LRESULT CallProcedure(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// A sent message: the thread's WH_CALLWNDPROC hooks see it first, its
// WH_CALLWNDPROCRET hooks the result.
LRESULT SendToProcedure(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, bool byThisThread,
                        bool byThisProcess);
inline LRESULT SendToOwnProcedure(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return SendToProcedure(hwnd, msg, wParam, lParam, true, true);
}

}  // namespace qw::desktop
