// CWnd's handlers of painting, owner-drawn items and input: each passes the
// message being handled to the default procedure, so that a class's handler can
// end with its base's, as in the class library.
#include <afxwin.h>

namespace qw::afx {

CWnd* WndFromHandle(HWND hWnd) {
    return CWnd::FromHandle(hWnd);
}

CDC* DCFromHandle(HDC hDC) {
    return CDC::FromHandle(hDC);
}

}  // namespace qw::afx

void CWnd::OnPaint() {
    Default();
}

BOOL CWnd::OnEraseBkgnd(CDC*) {
    return static_cast<BOOL>(Default());
}

void CWnd::OnMeasureItem(int, LPMEASUREITEMSTRUCT) {
    Default();
}

void CWnd::OnDrawItem(int, LPDRAWITEMSTRUCT) {
    Default();
}

void CWnd::OnMouseMove(UINT, CPoint) {
    Default();
}

void CWnd::OnLButtonDown(UINT, CPoint) {
    Default();
}

void CWnd::OnLButtonUp(UINT, CPoint) {
    Default();
}

void CWnd::OnLButtonDblClk(UINT, CPoint) {
    Default();
}

void CWnd::OnRButtonDown(UINT, CPoint) {
    Default();
}

void CWnd::OnRButtonUp(UINT, CPoint) {
    Default();
}

BOOL CWnd::OnMouseWheel(UINT, short, CPoint) {
    return static_cast<BOOL>(Default());
}

void CWnd::OnKeyDown(UINT, UINT, UINT) {
    Default();
}

void CWnd::OnKeyUp(UINT, UINT, UINT) {
    Default();
}

void CWnd::OnChar(UINT, UINT, UINT) {
    Default();
}

BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT) {
    return static_cast<BOOL>(Default());
}

void CWnd::OnSetFocus(CWnd*) {
    Default();
}

void CWnd::OnKillFocus(CWnd*) {
    Default();
}

void CWnd::OnSize(UINT, int, int) {
    Default();
}

void CWnd::OnMove(int, int) {
    Default();
}

HBRUSH CWnd::OnCtlColor(CDC*, CWnd*, UINT) {
    return HBRUSH(static_cast<uint32_t>(Default()));
}

void CWnd::OnSysKeyDown(UINT, UINT, UINT) {
    Default();
}

void CWnd::OnSysKeyUp(UINT, UINT, UINT) {
    Default();
}

void CWnd::OnActivate(UINT, CWnd*, BOOL) {
    Default();
}

void CWnd::OnGetMinMaxInfo(MINMAXINFO*) {
    Default();
}

void CWnd::OnHScroll(UINT, UINT, CScrollBar*) {
    Default();
}

void CWnd::OnVScroll(UINT, UINT, CScrollBar*) {
    Default();
}

void CWnd::OnSysColorChange() {
    Default();
}

LRESULT CWnd::OnThemeChanged() {
    return Default();
}
