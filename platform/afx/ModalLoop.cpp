#include "ModalLoop.h"

#include "ThreadState.h"

namespace qw::afx {
namespace {

BOOL PreTranslate(CWnd* window, HMODULE module, MSG* msg) {
    CWinApp* app = ApplicationOfModule(module);
    if (!app) app = AfxGetApp();
    if (app && app->PreTranslateMessage(msg)) return TRUE;
    for (HWND h = msg->hwnd; h; h = ::GetParent(h)) {
        CWnd* wnd = CWnd::FromHandlePermanent(h);
        if (wnd && wnd->PreTranslateMessage(msg)) return TRUE;
        if (h == window->m_hWnd || !(::GetWindowLongPtrA(h, GWL_STYLE) & WS_CHILD)) break;
    }
    return FALSE;
}

}  // namespace

void RunModalLoop(CWnd* window, HMODULE module, const std::function<bool()>& ended) {
    HWND hWnd = window->m_hWnd;
    HWND owner = ::GetWindow(hWnd, GW_OWNER);
    bool disabled = false;
    if (owner && ::IsWindowEnabled(owner)) {
        ::EnableWindow(owner, FALSE);
        disabled = true;
    }
    MSG msg;
    while (!ended() && ::IsWindow(hWnd)) {
        BOOL got = ::GetMessageA(&msg, HWND(), 0, 0);
        if (got <= 0) {
            if (got == 0) ::PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        if (!PreTranslate(window, module, &msg)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageA(&msg);
        }
    }
    if (disabled) ::EnableWindow(owner, TRUE);
}

}  // namespace qw::afx
