// What the dialog manager keeps for each dialog of the process: its font and units,
// the default button, the focus it gives back when activated again, and a modal
// dialog's end.
#pragma once

#include <windef.h>
#include <winuser.h>

#include <functional>
#include <map>

namespace qw::user::dialog {

struct DialogInfo {
    HFONT font;
    bool ownsFont = false;
    SIZE units{8, 16};  // the dialog's base units: a character's average width and height
    UINT defId = 0;     // 0: none set
    HWND savedFocus;
    bool modal = false;
    bool ended = false;
    INT_PTR result = 0;
    HWND disabledOwner;                 // the owner the modal loop disabled
    std::map<uint32_t, DWORD> helpIds;  // control -> its template's help number
    bool helpMode = false;              // after a click on the caption's "?"
};

// The dialog's record; null for a window that is no dialog.
DialogInfo* FindDialog(HWND hwnd);
DialogInfo& AddDialog(HWND hwnd);
void RemoveDialog(HWND hwnd);

// The controls a dialog's keyboard walks through, in order: its children, and the
// children of each child that is a control parent (WS_EX_CONTROLPARENT) in its place.
bool IsControlParent(HWND hwnd);
// The dialog that owns `control` for the keyboard: the outermost dialog among its
// ancestors up to the first that is no control parent.
HWND OuterDialogOf(HWND control);

// Moves the focus to `control` and lets the default button follow it (a push button
// with the focus looks default; else the dialog's default does).
void FocusControl(HWND dialog, HWND control);

// The class "#32770", its procedure DefDlgProcA.
void RegisterDialogClass();

// Makes the dialog from a template's bytes (DLGTEMPLATE or the extended form, read by
// kernel/DialogTemplate.h); null with the last error on failure.
HWND CreateFromResource(HINSTANCE instance, const void* data, size_t size, HWND owner, DLGPROC proc,
                        LPARAM param);

// The modal loop in the caller: shows the dialog, disables `owner` (when enabled) until
// EndDialog, and returns EndDialog's result. `afterEach` runs before every wait for a message (a
// message box watches the desktop's answer there). A WM_QUIT ends the loop when
// `quitEnds`, else waits for the end; either way it is posted again afterwards.
INT_PTR RunModal(HWND dialog, HWND owner, const std::function<void()>& afterEach = {},
                 bool quitEnds = true);

// A dialog template resource's bytes; null with the last error when there is none.
const void* TemplateBytes(HINSTANCE instance, LPCSTR name, size_t* size);

// The window whose owner a dialog for `parent` gets: its top-level window.
HWND TopLevelOf(HWND parent);

}  // namespace qw::user::dialog
