// How a window object hears its messages: the framework's window procedure,
// the message maps, commands, and the default procedure.
#include <afxwin.h>

#include <cstdio>
#include <exception>

#include "HandleMap.h"
#include "ThreadState.h"

namespace {

void ReportException(UINT message, const char* what) {
    std::fprintf(stderr, "window procedure: exception for message 0x%04x: %s\n", message, what);
}

}  // namespace

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
ON_WM_NCDESTROY()
END_MESSAGE_MAP()

LRESULT CALLBACK AfxWndProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam) {
    CWnd* wnd = CWnd::FromHandlePermanent(hWnd);
    if (wnd == nullptr || wnd->m_hWnd != hWnd) return ::DefWindowProcA(hWnd, nMsg, wParam, lParam);
    return AfxCallWndProc(wnd, hWnd, nMsg, wParam, lParam);
}

LRESULT AfxCallWndProc(CWnd* pWnd, HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam) {
    MSG& current = qw::afx::CurrentMessage();
    MSG outer = current;
    current = MSG{hWnd, nMsg, wParam, lParam, 0, {}};
    LRESULT result = 0;
    // No exception leaves a window procedure: a failed WM_CREATE fails the
    // creation, any other message answers 0.
    try {
        result = pWnd->WindowProc(nMsg, wParam, lParam);
    } catch (const std::exception& e) {
        ReportException(nMsg, e.what());
        result = nMsg == WM_CREATE ? -1 : 0;
    } catch (...) {
        ReportException(nMsg, "not a standard exception");
        result = nMsg == WM_CREATE ? -1 : 0;
    }
    current = outer;
    return result;
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    if (!OnWndMsg(message, wParam, lParam, &result))
        result = DefWindowProc(message, wParam, lParam);
    return result;
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    LRESULT result = 0;
    if (message == WM_COMMAND) {
        if (!OnCommand(wParam, lParam)) return FALSE;
        result = 1;
    } else {
        const AFX_MSGMAP_ENTRY* entry = FindMessageEntry(message);
        if (entry == nullptr) return FALSE;
        result = entry->pfnCall(this, wParam, lParam);  // may delete the object (WM_NCDESTROY)
    }
    if (pResult != nullptr) *pResult = result;
    return TRUE;
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
    UINT id = LOWORD(wParam);
    int code = HIWORD(wParam);
    HWND control(static_cast<uint32_t>(lParam));
    if (!control) {
        if (id == 0) return FALSE;  // a menu or accelerator command needs an id
        code = CN_COMMAND;          // both are commands, whatever their code says
    }
    return OnCmdMsg(id, code, nullptr, nullptr);
}

BOOL CWnd::PreTranslateMessage(MSG*) {
    return FALSE;
}

const MSG* CWnd::GetCurrentMessage() {
    return &qw::afx::CurrentMessage();
}

LRESULT CWnd::Default() {
    const MSG& m = qw::afx::CurrentMessage();
    return DefWindowProc(m.message, m.wParam, m.lParam);
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (m_pfnSuper != nullptr)
        return ::CallWindowProcA(m_pfnSuper, m_hWnd, message, wParam, lParam);
    return ::DefWindowProcA(m_hWnd, message, wParam, lParam);
}

void CWnd::PostNcDestroy() {}

int CWnd::OnCreate(LPCREATESTRUCT) {
    return static_cast<int>(Default());
}

void CWnd::OnDestroy() {
    Default();
}

void CWnd::OnClose() {
    Default();
}

void CWnd::OnTimer(UINT_PTR) {
    Default();
}

BOOL CWnd::OnQueryEndSession() {
    return static_cast<BOOL>(Default());
}

void CWnd::OnEndSession(BOOL) {
    Default();
}

UINT CWnd::OnPowerBroadcast(UINT, UINT) {
    return static_cast<UINT>(Default());
}

void CWnd::OnNcDestroy() {
    if (CWinThread* thread = AfxGetThread()) {
        if (thread->m_pMainWnd == this) {
            // The thread's main window going ends the thread's message loop.
            ::PostQuitMessage(0);
            thread->m_pMainWnd = nullptr;
        }
        if (thread->m_pActiveWnd == this) thread->m_pActiveWnd = nullptr;
    }
    LONG_PTR ours = ::GetWindowLongPtrA(m_hWnd, GWLP_WNDPROC);
    Default();
    // Give the window its own procedure back unless somebody subclassed it after us.
    if (m_pfnSuper != nullptr && ::GetWindowLongPtrA(m_hWnd, GWLP_WNDPROC) == ours)
        ::SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
    Detach();
    PostNcDestroy();
}
