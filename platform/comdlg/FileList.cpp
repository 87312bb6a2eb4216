#include "FileList.h"

#include <wingdi.h>

#include <algorithm>
#include <string>
#include <vector>

namespace qw::comdlg {

void MeasureFileRow(HWND dialog, MEASUREITEMSTRUCT* mis) {
    HDC dc = GetDC(dialog);
    auto font = HFONT(static_cast<uint32_t>(SendMessageA(dialog, WM_GETFONT, 0, 0)));
    HGDIOBJ old = font ? SelectObject(dc, font) : HGDIOBJ();
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    if (old) SelectObject(dc, old);
    ReleaseDC(dialog, dc);
    mis->itemHeight = static_cast<UINT>(std::max<int>(tm.tmHeight + 2, 16));
}

void DrawFileRow(const DRAWITEMSTRUCT& dis) {
    HDC dc = dis.hDC;
    RECT row = dis.rcItem;
    bool sel = dis.itemState & ODS_SELECTED;
    FillRect(dc, &row, GetSysColorBrush(sel ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    if (dis.itemID == static_cast<UINT>(-1)) return;  // an empty list with the focus
    int y = row.top, h = row.bottom - row.top;
    // A folder's mark: a small tabbed folder; a file's: a page with a folded corner.
    RECT mark{row.left + 4, y + 3, row.left + 18, y + h - 3};
    if (dis.itemData) {
        HBRUSH yellow = CreateSolidBrush(RGB(0xF0, 0xC8, 0x50));
        FillRect(dc, &mark, yellow);
        RECT tab{row.left + 4, y + 2, row.left + 10, y + 4};
        FillRect(dc, &tab, yellow);
        DeleteObject(yellow);
    } else {
        FillRect(dc, &mark, GetSysColorBrush(COLOR_WINDOW));
        FrameRect(dc, &mark, GetSysColorBrush(COLOR_3DSHADOW));
    }
    auto n = SendMessageA(dis.hwndItem, LB_GETTEXTLEN, dis.itemID, 0);
    std::vector<char> text(static_cast<size_t>(std::max<LRESULT>(n, 0)) + 1);
    SendMessageA(dis.hwndItem, LB_GETTEXT, dis.itemID, reinterpret_cast<LPARAM>(text.data()));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(sel ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    RECT t{row.left + 22, y, row.right - 2, row.bottom};
    DrawTextA(dc, text.data(), -1, &t, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    if (dis.itemState & ODS_FOCUS) DrawFocusRect(dc, &row);
}

}  // namespace qw::comdlg
