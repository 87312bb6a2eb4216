// SetFocus and GetFocus for the thread's own windows, with WM_KILLFOCUS and
// WM_SETFOCUS carrying the other window. A stand-in for the desktop's focus, which
// will keep one focus per thread queue and activate the window's top level; this
// file goes when that lands.
#include <errhandlingapi.h>
#include <processthreadsapi.h>
#include <winerror.h>
#include <winuser.h>

namespace {
thread_local HWND focus;
}

HWND WINAPI GetFocus(void) {
    if (focus && !IsWindow(focus)) focus = HWND();
    return focus;
}

HWND WINAPI SetFocus(HWND hWnd) {
    HWND old = GetFocus();
    if (hWnd && !IsWindow(hWnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return HWND();
    }
    if (hWnd && GetWindowThreadProcessId(hWnd, nullptr) != GetCurrentThreadId()) {
        SetLastError(ERROR_ACCESS_DENIED);
        return HWND();
    }
    if (hWnd == old) return old;
    focus = hWnd;
    if (old) SendMessageA(old, WM_KILLFOCUS, static_cast<WPARAM>(hWnd.value), 0);
    // The old window may have moved the focus on in its WM_KILLFOCUS.
    if (hWnd && focus == hWnd) SendMessageA(hWnd, WM_SETFOCUS, static_cast<WPARAM>(old.value), 0);
    return old;
}
