// CFrameWnd: a top-level window object that lives on the heap and goes with its window.
#include <afxwin.h>

#include "WndCreation.h"

IMPLEMENT_DYNCREATE(CFrameWnd, CWnd)

BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
ON_WM_CLOSE()
END_MESSAGE_MAP()

const RECT CFrameWnd::rectDefault = {CW_USEDEFAULT, CW_USEDEFAULT, 0, 0};

CFrameWnd::CFrameWnd() = default;

BOOL CFrameWnd::Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                       CWnd* pParentWnd, LPCSTR lpszMenuName, DWORD dwExStyle,
                       CCreateContext* pContext) {
    if (lpszMenuName != nullptr) {
        // Windows have no menu bar yet: the frame fails as it would for a
        // module without that menu, and goes.
        PostNcDestroy();
        SetLastError(1812);  // ERROR_RESOURCE_DATA_NOT_FOUND
        return FALSE;
    }
    return CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect.left, rect.top,
                    qw::afx::RectSpan(rect.left, rect.right),
                    qw::afx::RectSpan(rect.top, rect.bottom),
                    pParentWnd != nullptr ? pParentWnd->m_hWnd : HWND(), HMENU(), pContext);
}

BOOL CFrameWnd::PreCreateWindow(CREATESTRUCT& cs) {
    if (cs.lpszClass == nullptr) {
        if (!qw::afx::RegisterFrameworkClass(qw::afx::kFrameClass,
                                             CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, HCURSOR(),
                                             HBRUSH(6 /* COLOR_WINDOW + 1 */), HICON()))
            return FALSE;
        cs.lpszClass = qw::afx::kFrameClass;
    }
    return TRUE;
}

void CFrameWnd::OnClose() {
    DestroyWindow();
}

void CFrameWnd::PostNcDestroy() {
    delete this;
}

BOOL CFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
    CWinApp* app = AfxGetApp();
    return app != nullptr && app->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}
