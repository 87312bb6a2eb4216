// Making the window of a CWnd: CreateEx hands the object to the framework's
// window procedure, which attaches it at the window's first message, so that
// WM_NCCREATE and WM_CREATE already reach the object.
//
// A window of a class registered elsewhere has the class's procedure, not the
// framework's. Windows' framework subclasses such a window through a CBT hook
// before its first message; the desktop has no window hooks yet, so here the
// window is subclassed as soon as CreateWindowExA returns. A class whose
// procedure is DefWindowProcA (the usual case for a program's own class) then
// gets its WM_NCCREATE and WM_CREATE again through the object, which is
// what the hook would have given: the default procedure's part of both is
// the same when repeated. Any other procedure had its creation messages itself.
#include "ThreadState.h"
#include "WndCreation.h"

namespace qw::afx {

CWnd* TakeWindowBeingCreated(HWND hWnd) {
    CWnd*& creating = WindowBeingCreated();
    CWnd* wnd = creating;
    if (wnd == nullptr) return nullptr;
    creating = nullptr;
    return wnd->Attach(hWnd) ? wnd : nullptr;
}

}  // namespace qw::afx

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
    CWnd*& creating = qw::afx::WindowBeingCreated();
    CWnd* outer = creating;
    creating = this;
    HWND hWnd = ::CreateWindowExA(cs.dwExStyle, cs.lpszClass, cs.lpszName,
                                  static_cast<DWORD>(cs.style), cs.x, cs.y, cs.cx, cs.cy,
                                  cs.hwndParent, cs.hMenu, cs.hInstance, cs.lpCreateParams);
    bool reached = creating != this;
    creating = outer;
    if (reached) return hWnd ? TRUE : FALSE;  // a failed window took its object with it
    if (!hWnd) {
        // No window was ever made: the object is cleaned up as if it had one.
        DWORD error = GetLastError();
        PostNcDestroy();
        SetLastError(error);
        return FALSE;
    }
    return SubclassCreated(hWnd, cs);
}

BOOL CWnd::SubclassCreated(HWND hWnd, CREATESTRUCT& cs) {
    auto previous = reinterpret_cast<WNDPROC>(::GetWindowLongPtrA(hWnd, GWLP_WNDPROC));
    if (!Attach(hWnd)) return FALSE;
    if (previous == &AfxWndProc) return TRUE;
    m_pfnSuper = previous;
    ::SetWindowLongPtrA(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AfxWndProc));
    if (previous != &::DefWindowProcA) return TRUE;
    // After DestroyWindow the object may be gone: nothing of it is touched then.
    if (!AfxCallWndProc(this, hWnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs)) ||
        AfxCallWndProc(this, hWnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        ::DestroyWindow(hWnd);
        return FALSE;
    }
    return ::IsWindow(hWnd);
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
