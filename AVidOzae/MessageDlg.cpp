#include "MessageDlg.h"

#include <wingdi.h>
#include <winuser.h>

#include <algorithm>

#include "AppletApp.h"
#include "resource.h"

CMessageDlg::CMessageDlg(HWND hOwner, std::string text)
    : CMessageDlg(hOwner, std::move(text), IDD_MESSAGE, IDC_MESSAGE_TEXT) {}

CMessageDlg::CMessageDlg(HWND hOwner, std::string text, int templateId, int textId)
    : m_hOwner(hOwner), m_Text(std::move(text)), m_iTemplate(templateId), m_iTextId(textId) {}

CConfirmDlg::CConfirmDlg(HWND hOwner, std::string text)
    : CMessageDlg(hOwner, std::move(text), IDD_CONFIRM, IDC_CONFIRM_TEXT) {}

INT_PTR CMessageDlg::DoModal() {
    return DialogBoxParamA(theApp.m_hInstance, MAKEINTRESOURCEA(m_iTemplate), m_hOwner, DialogProc,
                           reinterpret_cast<LPARAM>(this));
}

INT_PTR CALLBACK CMessageDlg::DialogProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    if (uMsg == WM_INITDIALOG) {
        auto* self = reinterpret_cast<CMessageDlg*>(lParam);
        self->Layout(hDlg);
        return TRUE;
    }
    if (uMsg == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
        EndDialog(hDlg, LOWORD(wParam));
        return TRUE;
    }
    return FALSE;
}

namespace {

RECT ClientRectOf(HWND hDlg, HWND control) {
    RECT rect{};
    GetWindowRect(control, &rect);
    MapWindowPoints(HWND(), hDlg, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

}  // namespace

void CMessageDlg::Layout(HWND hDlg) {
    HWND text = GetDlgItem(hDlg, m_iTextId);
    HFONT font = m_hOwner ? HFONT(SendMessageA(m_hOwner, WM_GETFONT, 0, 0)) : HFONT();
    if (font)
        SendMessageA(text, WM_SETFONT, static_cast<WPARAM>(font), FALSE);
    else
        font = HFONT(SendMessageA(text, WM_GETFONT, 0, 0));
    SetWindowTextA(text, m_Text.c_str());

    // The text's size, line by line.
    HDC dc = GetDC(text);
    HGDIOBJ old = SelectObject(dc, font);
    int width = 0, height = 0;
    size_t start = 0;
    while (start <= m_Text.size()) {
        size_t end = m_Text.find('\n', start);
        if (end == std::string::npos) end = m_Text.size();
        std::string line = m_Text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        SIZE size{};
        GetTextExtentPoint32A(dc, line.empty() ? " " : line.c_str(),
                              line.empty() ? 1 : static_cast<int>(line.size()), &size);
        width = std::max(width, line.empty() ? 0 : static_cast<int>(size.cx));
        height += size.cy;
        start = end + 1;
    }
    SelectObject(dc, old);
    ReleaseDC(text, dc);

    RECT textRect = ClientRectOf(hDlg, text);
    int dw = width - (textRect.right - textRect.left);
    int dh = height - (textRect.bottom - textRect.top);
    MoveWindow(text, textRect.left, textRect.top, width, height, FALSE);

    RECT window{};
    GetWindowRect(hDlg, &window);
    int newWidth = window.right - window.left + dw;
    int newHeight = window.bottom - window.top + std::max(dh, 0);
    SetWindowPos(hDlg, HWND(), 0, 0, newWidth, newHeight, SWP_NOMOVE | SWP_NOZORDER);

    // The buttons keep their distance from the bottom and are centred as a row.
    RECT client{};
    GetClientRect(hDlg, &client);
    HWND ok = GetDlgItem(hDlg, IDOK);
    HWND cancel = GetDlgItem(hDlg, IDCANCEL);
    RECT okRect = ClientRectOf(hDlg, ok);
    int shift = std::max(dh, 0);
    if (cancel) {
        RECT cancelRect = ClientRectOf(hDlg, cancel);
        int row = cancelRect.right - okRect.left;
        int left = (client.right - row) / 2;
        MoveWindow(ok, left, okRect.top + shift, okRect.right - okRect.left,
                   okRect.bottom - okRect.top, FALSE);
        MoveWindow(cancel, left + (cancelRect.left - okRect.left), cancelRect.top + shift,
                   cancelRect.right - cancelRect.left, cancelRect.bottom - cancelRect.top, FALSE);
    } else {
        int w = okRect.right - okRect.left;
        MoveWindow(ok, (client.right - w) / 2, okRect.top + shift, w, okRect.bottom - okRect.top,
                   FALSE);
    }
    InvalidateRect(hDlg, nullptr, TRUE);
}
