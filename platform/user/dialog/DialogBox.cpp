// Modal dialogs: DialogBoxParamA, DialogBoxIndirectParamA and EndDialog. The modal
// loop runs in the caller, as on Windows, with the owner disabled until the end, and
// passes the dialog's keyboard through IsDialogMessageA.
#include <errhandlingapi.h>
#include <winerror.h>
#include <winuser.h>

#include "user/dialog/DialogState.h"

namespace qw::user::dialog {

INT_PTR RunModal(HWND dialog, HWND owner, const std::function<void()>& afterEach, bool quitEnds) {
    DialogInfo* info = FindDialog(dialog);
    if (info == nullptr) return -1;
    info->modal = true;
    if (owner && IsWindowEnabled(owner)) {
        EnableWindow(owner, FALSE);
        info->disabledOwner = owner;
    }
    // Coming up, a modal dialog cancels the active window's modes (a menu it tracks, the
    // mouse it holds), as Windows sends it WM_CANCELMODE.
    if (HWND active = GetActiveWindow(); active && active != dialog)
        SendMessageA(active, WM_CANCELMODE, 0, 0);
    if (!info->ended) ShowWindow(dialog, SW_SHOWNORMAL);
    bool quit = false;
    int quitCode = 0;
    MSG msg;
    while ((info = FindDialog(dialog)) != nullptr && !info->ended) {
        if (afterEach) {
            afterEach();
            if ((info = FindDialog(dialog)) == nullptr || info->ended) break;
        }
        BOOL got = GetMessageA(&msg, HWND(), 0, 0);
        if (got == -1) break;
        if (got == 0) {
            quit = true;
            quitCode = static_cast<int>(msg.wParam);
            if (quitEnds) break;
            continue;
        }
        if (!IsDialogMessageA(dialog, &msg)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
    INT_PTR result = 0;
    if ((info = FindDialog(dialog)) != nullptr) {
        result = info->result;
        if (info->disabledOwner) {
            EnableWindow(info->disabledOwner, TRUE);
            info->disabledOwner = HWND();
        }
    } else if (owner && !IsWindowEnabled(owner)) {
        EnableWindow(owner, TRUE);
    }
    if (IsWindow(dialog)) DestroyWindow(dialog);
    if (quit) PostQuitMessage(quitCode);
    return result;
}

}  // namespace qw::user::dialog

using namespace qw::user::dialog;

namespace {

INT_PTR Modal(HINSTANCE instance, const void* data, size_t size, HWND parent, DLGPROC proc,
              LPARAM param) {
    HWND dialog = CreateFromResource(instance, data, size, parent, proc, param);
    if (!dialog) return -1;
    return RunModal(dialog, TopLevelOf(parent));
}

}  // namespace

INT_PTR WINAPI DialogBoxParamA(HINSTANCE hInstance, LPCSTR lpTemplateName, HWND hWndParent,
                               DLGPROC lpDialogFunc, LPARAM dwInitParam) {
    size_t size = 0;
    const void* data = TemplateBytes(hInstance, lpTemplateName, &size);
    if (!data) return -1;
    return Modal(hInstance, data, size, hWndParent, lpDialogFunc, dwInitParam);
}

INT_PTR WINAPI DialogBoxIndirectParamA(HINSTANCE hInstance, LPCDLGTEMPLATEA hDialogTemplate,
                                       HWND hWndParent, DLGPROC lpDialogFunc, LPARAM dwInitParam) {
    return Modal(hInstance, hDialogTemplate, size_t(1) << 20, hWndParent, lpDialogFunc,
                 dwInitParam);
}

BOOL WINAPI EndDialog(HWND hDlg, INT_PTR nResult) {
    DialogInfo* info = FindDialog(hDlg);
    if (info == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    info->ended = true;
    info->result = nResult;
    // The owner comes back before the dialog goes, so that it can take the activation.
    if (info->disabledOwner) {
        EnableWindow(info->disabledOwner, TRUE);
        info->disabledOwner = HWND();
    }
    ShowWindow(hDlg, SW_HIDE);
    return TRUE;
}
