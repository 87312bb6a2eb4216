/*
 * Keeps the keyboard-cue flags of this process's windows in one map, guarded by a mutex, and
 * answers the messages that read and change them. A change request climbs from child to parent;
 * the top window works out whether it alters anything and, if so, sends the update to itself and
 * all its descendants, each of which stores its own new state and repaints. The mutex is held only
 * around map access, never while a message is sent, since the handlers lock it again.
 */
#include "user/dialog/UiState.h"

#include <map>
#include <mutex>
#include <vector>

namespace qw::user::dialog {
namespace {

constexpr WORD kAll = UISF_HIDEFOCUS | UISF_HIDEACCEL | UISF_ACTIVE;

std::mutex lock;
std::map<uint32_t, WORD> states;  // windows of this process that were told a state

// Computes the new state without storing it, so callers can compare first. Clearing UISF_HIDEFOCUS
// (1) from 3 leaves 2; an unknown action changes nothing.
WORD Apply(WORD state, WPARAM wParam) {
    WORD flags = HIWORD(wParam) & kAll;
    switch (LOWORD(wParam)) {
        case UIS_SET:
        case UIS_INITIALIZE:  // the last input is taken to have been the mouse's
            return state | flags;
        case UIS_CLEAR:
            return state & static_cast<WORD>(~flags);
    }
    return state;
}

void Store(HWND hwnd, WORD state) {
    std::lock_guard guard(lock);
    states[hwnd.value] = state;
}

BOOL CALLBACK Collect(HWND child, LPARAM param) {
    reinterpret_cast<std::vector<HWND>*>(param)->push_back(child);
    return TRUE;
}

// WM_UPDATEUISTATE to the window and everything inside it.
void Broadcast(HWND top, WPARAM wParam) {
    // The list is complete before the first message goes out, so the handlers do not run in the
    // middle of the enumeration.
    std::vector<HWND> all{top};
    EnumChildWindows(top, Collect, reinterpret_cast<LPARAM>(&all));
    for (HWND w : all) SendMessageA(w, WM_UPDATEUISTATE, wParam, 0);
}

}  // namespace

WORD UiStateOf(HWND hwnd) {
    std::lock_guard guard(lock);
    auto it = states.find(hwnd.value);
    return it == states.end() ? 0 : it->second;
}

bool UiStateMessage(HWND hwnd, UINT msg, WPARAM wParam, LRESULT* result) {
    switch (msg) {
        case WM_CHANGEUISTATE: {
            *result = 0;
            HWND parent = GetParent(hwnd);
            if ((GetWindowLongPtrA(hwnd, GWL_STYLE) & WS_CHILD) && parent) {
                SendMessageA(parent, WM_CHANGEUISTATE, wParam, 0);
                return true;
            }
            WORD before = UiStateOf(hwnd);
            if (Apply(before, wParam) != before) Broadcast(hwnd, wParam);
            return true;
        }
        case WM_UPDATEUISTATE: {
            *result = 0;
            WORD before = UiStateOf(hwnd), after = Apply(before, wParam);
            // A window already in that state is not repainted.
            if (after == before) return true;
            Store(hwnd, after);
            InvalidateRect(hwnd, nullptr, FALSE);
            return true;
        }
        case WM_QUERYUISTATE:
            *result = UiStateOf(hwnd);
            return true;
        case WM_NCDESTROY: {
            std::lock_guard guard(lock);
            states.erase(hwnd.value);
            // False lets the window's own handling of its destruction go on; erasing the entry
            // keeps a later window with the same handle value from inheriting the state.
            return false;
        }
    }
    return false;
}

void InitialiseUiState(HWND dialog) {
    HWND parent = GetParent(dialog);
    bool page = (GetWindowLongPtrA(dialog, GWL_STYLE) & WS_CHILD) && parent;
    WORD hidden = page ? static_cast<WORD>(SendMessageA(parent, WM_QUERYUISTATE, 0, 0))
                       : static_cast<WORD>(UISF_HIDEFOCUS | UISF_HIDEACCEL);
    std::vector<HWND> all{dialog};
    EnumChildWindows(dialog, Collect, reinterpret_cast<LPARAM>(&all));
    // Written straight to the map, so the starting state causes no messages and no repaint.
    for (HWND w : all) Store(w, hidden);
}

void ShowCues(HWND dialog, WORD flags) {
    if (UiStateOf(dialog) & flags)
        SendMessageA(dialog, WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, flags), 0);
}

}  // namespace qw::user::dialog
