// Window-manager work that must run in the thread that owns a window, asked
// for by another thread (Windows does ShowWindow on another thread's window by
// sending to that thread). Travels as a send with proto::kSendInternal.
#pragma once

#include <winuser.h>

namespace qw::desktop {

enum InternalOp : UINT {
    kOpShowWindow = 1,  // wParam: nCmdShow
};

// Runs `op` for `hwnd` in its owning thread; the result goes back to the asker.
LRESULT RunInternal(UINT op, HWND hwnd, WPARAM wParam, LPARAM lParam);

// Calls the window procedure of a window of this process (a dispatched message).
LRESULT CallProcedure(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// The same for a sent message: the thread's WH_CALLWNDPROC hooks see it first,
// its WH_CALLWNDPROCRET hooks the result.
LRESULT SendToProcedure(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, bool byThisThread,
                        bool byThisProcess);
inline LRESULT SendToOwnProcedure(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return SendToProcedure(hwnd, msg, wParam, lParam, true, true);
}

// The window hierarchy as the shared table has it.
bool IsDescendant(HWND ancestor, HWND hwnd);

}  // namespace qw::desktop
