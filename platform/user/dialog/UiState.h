// Keyboard cues: whether a dialog and its controls underline their mnemonics and show the
// focus (UISF_HIDEACCEL, UISF_HIDEFOCUS). A dialog starts with both hidden; Alt shows both,
// a key that moves the focus shows the focus. WM_CHANGEUISTATE goes up to the top-level
// window, which sends WM_UPDATEUISTATE to itself and every window inside it when the state
// changes; WM_QUERYUISTATE answers a window's state.
#pragma once

#include <winuser.h>

namespace qw::user::dialog {

// WM_CHANGEUISTATE, WM_UPDATEUISTATE and WM_QUERYUISTATE for the dialog manager's windows
// and the standard controls: true with the answer in `result` when `msg` is one of them
// (WM_NCDESTROY forgets the window and answers false).
bool UiStateMessage(HWND hwnd, UINT msg, WPARAM wParam, LRESULT* result);

// The state a new dialog's windows start with: its parent's for a page, else both hidden.
void InitialiseUiState(HWND dialog);

// The dialog's top-level window hears that a key showed the cues.
void ShowCues(HWND dialog, WORD flags);

// The window's state (0: everything shown).
WORD UiStateOf(HWND hwnd);

}  // namespace qw::user::dialog
