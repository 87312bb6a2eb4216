// Making the window of a CWnd. The object must hear its window's messages from
// the first one on (WM_NCCREATE, WM_CREATE), whatever procedure the window's
// class has: CreateEx watches the thread's sent messages while the window is
// made, and at the new window's first message attaches the object and puts the
// framework's procedure in place of the class's, which the object then calls
// for what it leaves to the default. Windows' framework does the same from a
// CBT hook; the desktop has none, but calls WH_CALLWNDPROC hooks before it
// looks up the procedure of each sent message, WM_NCCREATE included.
#include "ThreadState.h"
#include "WndCreation.h"

LRESULT CALLBACK CWnd::CreationHook(int nCode, WPARAM wParam, LPARAM lParam) {
    CWnd*& creating = qw::afx::WindowBeingCreated();
    const auto* sent = reinterpret_cast<const CWPSTRUCT*>(lParam);
    // WM_NCCREATE is a new window's first message; only CreateWindowExA on this
    // thread sends it, so it is the window of the innermost CreateEx waiting.
    if (nCode == HC_ACTION && creating != nullptr && sent->message == WM_NCCREATE) {
        CWnd* wnd = creating;
        creating = nullptr;
        auto previous = reinterpret_cast<WNDPROC>(::GetWindowLongPtrA(sent->hwnd, GWLP_WNDPROC));
        if (wnd->Attach(sent->hwnd) && previous != &AfxWndProc) {
            wnd->m_pfnSuper = previous;
            ::SetWindowLongPtrA(sent->hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AfxWndProc));
        }
    }
    return ::CallNextHookEx(HHOOK(), nCode, wParam, lParam);
}

BOOL CWnd::PreCreateWindow(CREATESTRUCT& cs) {
    if (cs.lpszClass == nullptr) {
        if (!qw::afx::RegisterFrameworkClass(qw::afx::kChildClass, CS_DBLCLKS, HCURSOR(),
                                             HBRUSH(6 /* COLOR_WINDOW + 1 */), HICON()))
            return FALSE;
        cs.lpszClass = qw::afx::kChildClass;
    }
    return TRUE;
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle,
                    int x, int y, int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu,
                    LPVOID lpParam) {
    if (m_hWnd) {
        SetLastError(ERROR_INVALID_PARAMETER);  // the object has its window already
        return FALSE;
    }
    CREATESTRUCT cs{
        lpParam, AfxGetInstanceHandle(),     nIDorHMenu,     hWndParent,    nHeight,  nWidth, y,
        x,       static_cast<LONG>(dwStyle), lpszWindowName, lpszClassName, dwExStyle};
    if (!PreCreateWindow(cs)) {
        PostNcDestroy();
        return FALSE;
    }
    HHOOK hook =
        ::SetWindowsHookExA(WH_CALLWNDPROC, &CreationHook, HINSTANCE(), qw::afx::CurrentThreadId());
    if (!hook) {
        DWORD error = GetLastError();
        PostNcDestroy();
        SetLastError(error);
        return FALSE;
    }
    CWnd*& creating = qw::afx::WindowBeingCreated();
    CWnd* outer = creating;
    creating = this;
    HWND hWnd = ::CreateWindowExA(cs.dwExStyle, cs.lpszClass, cs.lpszName,
                                  static_cast<DWORD>(cs.style), cs.x, cs.y, cs.cx, cs.cy,
                                  cs.hwndParent, cs.hMenu, cs.hInstance, cs.lpCreateParams);
    bool reached = creating != this;
    creating = outer;
    DWORD error = GetLastError();
    ::UnhookWindowsHookEx(hook);
    if (!reached) {
        // No window was ever made: the object is cleaned up as if it had one.
        PostNcDestroy();
        SetLastError(error);
        return FALSE;
    }
    SetLastError(error);
    return hWnd ? TRUE : FALSE;  // a failed window took its object with it
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle,
                    const RECT& rect, CWnd* pParentWnd, UINT nID, LPVOID lpParam) {
    return CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect.left, rect.top,
                    qw::afx::RectSpan(rect.left, rect.right),
                    qw::afx::RectSpan(rect.top, rect.bottom),
                    pParentWnd != nullptr ? pParentWnd->m_hWnd : HWND(), HMENU(nID), lpParam);
}

BOOL CWnd::Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                  CWnd* pParentWnd, UINT nID, CCreateContext* pContext) {
    return CreateEx(0, lpszClassName, lpszWindowName, dwStyle | WS_CHILD, rect, pParentWnd, nID,
                    pContext);
}
