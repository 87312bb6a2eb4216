// A control's own state: one object per window, held in the window's first bytes
// (the class's cbWndExtra), made on first use and freed at WM_NCDESTROY.
#pragma once

#include <winuser.h>

namespace qw::user::controls {

template <class State>
State* StateOf(HWND hwnd) {
    auto* s = reinterpret_cast<State*>(GetWindowLongPtrA(hwnd, 0));
    if (s == nullptr && IsWindow(hwnd)) {
        s = new State{};
        SetWindowLongPtrA(hwnd, 0, reinterpret_cast<LONG_PTR>(s));
    }
    return s;
}

template <class State>
void DropState(HWND hwnd) {
    delete reinterpret_cast<State*>(SetWindowLongPtrA(hwnd, 0, 0));
}

// The id, as WM_COMMAND carries it to the parent.
inline void Notify(HWND hwnd, UINT code) {
    HWND parent = GetParent(hwnd);
    if (!parent) return;
    SendMessageA(parent, WM_COMMAND,
                 MAKEWPARAM(static_cast<WORD>(GetWindowLongPtrA(hwnd, GWLP_ID)), code),
                 static_cast<LPARAM>(hwnd.value));
}

inline DWORD StyleOf(HWND hwnd) {
    return static_cast<DWORD>(GetWindowLongPtrA(hwnd, GWL_STYLE));
}

}  // namespace qw::user::controls
