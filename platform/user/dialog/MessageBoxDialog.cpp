/*
 * Shows a message box as a modal dialog on the calling thread and returns the id of the button
 * that answered it. PresentBox creates an empty dialog, BoxProc has Layout measure the text and
 * add the controls in WM_INITDIALOG, and RunModal then runs it with a callback that looks for an
 * answer from the desktop. Both ways of answering end in BoxProc's WM_COMMAND when the button
 * exists. They share one BoxState, which tells a click made here, which must be reported, from one
 * that repeats the desktop's answer.
 */
#include "user/dialog/MessageBoxDialog.h"

#include <errhandlingapi.h>
#include <winerror.h>
#include <wingdi.h>
#include <winuser.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "desktop/client/ThreadQueue.h"
#include "desktop/protocol/BoxButtons.h"
#include "desktop/protocol/NonClient.h"
#include "kernel/CodePage.h"
#include "user/dialog/DialogNavigation.h"
#include "user/dialog/DialogState.h"
#include "user/dialog/DialogTemplateWriter.h"

namespace qw::user::dialog {
namespace {

constexpr int kMargin = 12;
constexpr int kIcon = 32;
constexpr int kButtonWidth = 75, kButtonHeight = 23, kButtonGap = 6;
constexpr int kMaxTextWidth = 480;

// Lives on PresentBox's stack, and the dialog holds a bare pointer to it in DWLP_USER, so it has
// to outlast RunModal. `request` is borrowed from the caller in the same way.
struct BoxState {
    const desktop::BoxRequest* request;
    std::vector<uint32_t> buttons;
    bool byDesktop = false;  // the desktop answered; the click only ends the box
    bool lost = false;
};

const char* Label(uint32_t id) {
    switch (id) {
        case IDOK:
            return "OK";
        case IDCANCEL:
            return "Cancel";
        case IDABORT:
            return "&Abort";
        case IDRETRY:
            return "&Retry";
        case IDIGNORE:
            return "&Ignore";
        case IDYES:
            return "&Yes";
        case IDNO:
            return "&No";
    }
    return "";
}

// A template of the box's window alone; its controls come in WM_INITDIALOG.
std::vector<BYTE> BoxTemplate(const desktop::BoxRequest& box) {
    // The size is left at zero because it depends on the measured text; Layout sets it once the
    // dialog and its font exist.
    return DialogTemplateWriter(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
                                (box.style & MB_TOPMOST) ? WS_EX_TOPMOST : 0, 0, 0, box.caption)
        .Take();
}

// Each control is put just behind `previous` in the z-order, which the dialog manager follows for
// Tab and for groups, so controls must be added in the order they are to be tabbed through. If
// creation fails, `previous` stays as it was and the next control still joins the chain.
HWND AddControl(HWND dlg, HWND* previous, LPCSTR cls, LPCSTR text, DWORD style, RECT r, int id) {
    HWND c = CreateWindowExA(WS_EX_NOPARENTNOTIFY, cls, text, WS_CHILD | WS_VISIBLE | style, r.left,
                             r.top, r.right - r.left, r.bottom - r.top, dlg, HMENU(id), HINSTANCE(),
                             nullptr);
    if (!c) return c;
    if (*previous) SetWindowPos(c, *previous, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    *previous = c;
    SendMessageA(c, WM_SETFONT, SendMessageA(dlg, WM_GETFONT, 0, 0), FALSE);
    return c;
}

// Sizes follow from the text. With an icon, text of 200 by 13 and two buttons, textLeft is 56,
// content 32 and textTop 12 + 19 / 2 = 21. The row is 156 wide, so the width is max(268, 180) =
// 268, buttonsTop is 56 and the height 91.
void Layout(HWND dlg, BoxState* state) {
    const desktop::BoxRequest& box = *state->request;
    HFONT font = HFONT(static_cast<uint32_t>(SendMessageA(dlg, WM_GETFONT, 0, 0)));
    RECT text{0, 0, kMaxTextWidth, 0};
    // The text is measured in the dialog's own font, the one AddControl gives the static, or the
    // wrapped lines would not fit the rectangle made for them.
    HDC dc = GetDC(dlg);
    HGDIOBJ old = SelectObject(dc, font);
    DrawTextA(dc, box.text.c_str(), -1, &text,
              DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS);
    SelectObject(dc, old);
    ReleaseDC(dlg, dc);
    // The icon bits become 1 to 4, and the stock icons are numbered in the same order:
    // MB_ICONWARNING, 0x30, gives 3 and so 32515, IDI_WARNING. Other values show no icon.
    UINT iconKind = (box.style & MB_ICONMASK) >> 4;
    HICON icon = iconKind >= 1 && iconKind <= 4
                     ? LoadIconA(HINSTANCE(), MAKEINTRESOURCE(32512 + iconKind))
                     : HICON();
    int textLeft = icon ? kMargin + kIcon + kMargin : kMargin;
    int textHeight = text.bottom - text.top, textWidth = text.right - text.left;
    int content = std::max(icon ? kIcon : 0, textHeight);
    int textTop = kMargin + (content - textHeight) / 2;
    int n = static_cast<int>(state->buttons.size());
    int row = n * kButtonWidth + (n - 1) * kButtonGap;
    int width = std::max(textLeft + textWidth + kMargin, row + 2 * kMargin);
    int buttonsTop = kMargin + content + kMargin;
    int height = buttonsTop + kButtonHeight + kMargin;

    HWND previous;
    if (icon) {
        HWND i = AddControl(dlg, &previous, "Static", "", SS_ICON,
                            RECT{kMargin, kMargin, kMargin + kIcon, kMargin + kIcon}, kBoxIconId);
        SendMessageA(i, STM_SETICON, static_cast<WPARAM>(icon.value), 0);
    }
    AddControl(dlg, &previous, "Static", box.text.c_str(), SS_LEFT | SS_NOPREFIX | WS_GROUP,
               RECT{textLeft, textTop, textLeft + textWidth, textTop + textHeight}, kBoxTextId);
    uint32_t def = desktop::proto::DefaultButton(box.style);
    int x = (width - row) / 2;
    HWND defButton;
    for (int k = 0; k < n; ++k) {
        uint32_t id = state->buttons[static_cast<size_t>(k)];
        // WS_GROUP on the first button alone makes the whole row one group for the arrow keys,
        // apart from the text before it.
        DWORD style =
            WS_TABSTOP | (k == 0 ? WS_GROUP : 0) | (id == def ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
        HWND b = AddControl(dlg, &previous, "Button", Label(id), style,
                            RECT{x, buttonsTop, x + kButtonWidth, buttonsTop + kButtonHeight},
                            static_cast<int>(id));
        if (id == def) defButton = b;
        x += kButtonWidth + kButtonGap;
    }
    // Enter presses the button named by defId, so it has to agree with the one drawn as
    // BS_DEFPUSHBUTTON.
    if (DialogInfo* info = FindDialog(dlg)) info->defId = def;

    // The window around that client area, in the middle of the work area.
    RECT w, c;
    GetWindowRect(dlg, &w);
    GetClientRect(dlg, &c);
    // A client rectangle starts at zero, so window width less c.right is what the frame takes; the
    // caption is counted the same way in the height.
    int cx = width + (w.right - w.left) - c.right, cy = height + (w.bottom - w.top) - c.bottom;
    SetWindowPos(dlg, HWND(), (desktop::kScreenWidth - cx) / 2,
                 (desktop::kScreenHeight - 30 - cy) / 2, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE);
    if (defButton) FocusControl(dlg, defButton);
}

bool Has(const BoxState& s, uint32_t id) {
    return std::find(s.buttons.begin(), s.buttons.end(), id) != s.buttons.end();
}

INT_PTR CALLBACK BoxProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto* state = reinterpret_cast<BoxState*>(GetWindowLongPtrA(dlg, DWLP_USER));
    switch (msg) {
        case WM_INITDIALOG:
            // Stored before Layout runs, so that a WM_COMMAND sent while the controls are being
            // set up finds the state.
            SetWindowLongPtrA(dlg, DWLP_USER, lParam);
            Layout(dlg, reinterpret_cast<BoxState*>(lParam));
            return FALSE;  // the default button has the focus
        case WM_COMMAND: {
            if (state == nullptr || HIWORD(wParam) != BN_CLICKED) return FALSE;
            uint32_t id = LOWORD(wParam);
            // Escape and the close box answer Cancel, or OK on a box with OK alone.
            if (id == IDCANCEL && !Has(*state, IDCANCEL)) {
                // A Yes/No box has neither Cancel nor a lone OK, so Escape is swallowed here and
                // the box stays open.
                if (state->buttons != std::vector<uint32_t>{IDOK}) return TRUE;
                id = IDOK;
            }
            if (!Has(*state, id)) return TRUE;
            // An answer that came from the desktop is not sent back to it.
            if (!state->byDesktop) {
                desktop::ThreadQueue& q = desktop::ThreadQueue::Current();
                desktop::proto::AnswerBoxReply reply;
                q.Call(desktop::proto::AnswerBoxRequest{state->request->id, id}, &reply);
                // Answered at the desktop the moment before: that answer is the one
                // events.log holds, so it is the one the program gets.
                uint32_t first = 0;
                if (reply.error != 0 && q.TakeBoxAnswer(state->request->id, &first)) id = first;
            }
            EndDialog(dlg, id);
            return TRUE;
        }
    }
    return FALSE;
}

}  // namespace

int PresentBox(const desktop::BoxRequest& box) {
    // A box that was answered leaves the caller's last error as it was.
    DWORD lastError = GetLastError();
    desktop::ThreadQueue& q = desktop::ThreadQueue::Current();
    BoxState state{&box, desktop::proto::BoxButtons(box.style)};
    std::vector<BYTE> bytes = BoxTemplate(box);
    HWND dlg = CreateFromResource(HINSTANCE(), bytes.data(), bytes.size(), box.owner, BoxProc,
                                  reinterpret_cast<LPARAM>(&state));
    // Zero, which is no button's id, tells the caller that no box was shown.
    if (!dlg) return 0;
    if (box.style & MB_SETFOREGROUND) SetForegroundWindow(dlg);
    auto watch = [&] {
        uint32_t answer = 0;
        if (q.TakeBoxAnswer(box.id, &answer)) {
            // Answered at the desktop: the box's button is pressed here, as a person would.
            state.byDesktop = true;
            // The click runs through BoxProc like any other, so byDesktop must be set before it.
            // An answer with no button here ends the dialog directly.
            HWND button = GetDlgItem(dlg, static_cast<int>(answer));
            if (button)
                SendMessageA(button, BM_CLICK, 0, 0);
            else
                EndDialog(dlg, answer);
        } else if (!q.Connected()) {
            // Without the desktop no answer can be recorded, so the box closes and PresentBox
            // reports the failure instead of a button.
            state.lost = true;
            EndDialog(dlg, 0);
        }
    };
    INT_PTR result = RunModal(dlg, TopLevelOf(box.owner), watch, false);
    // A button pressed here was told to the desktop, which echoes the answer back.
    uint32_t echo = 0;
    // Taken and dropped, so that it is not left waiting in the queue under this box's id.
    q.TakeBoxAnswer(box.id, &echo);
    if (state.lost) {
        SetLastError(ERROR_PIPE_NOT_CONNECTED);
        return 0;
    }
    SetLastError(lastError);
    return static_cast<int>(result);
}

}  // namespace qw::user::dialog
