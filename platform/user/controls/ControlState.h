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

// Registers a control class of the platform: global to the process, its state pointer in the
// window's first bytes (StateOf); `style` the class styles beyond CS_GLOBALCLASS.
inline void RegisterControlClass(const char* name, WNDPROC proc, UINT style) {
    WNDCLASSA wc{};
    wc.style = CS_GLOBALCLASS | style;
    wc.lpfnWndProc = proc;
    wc.cbWndExtra = sizeof(void*);
    wc.lpszClassName = name;
    RegisterClassA(&wc);
}

inline DWORD StyleOf(HWND hwnd) {
    return static_cast<DWORD>(GetWindowLongPtrA(hwnd, GWL_STYLE));
}

}  // namespace qw::user::controls
