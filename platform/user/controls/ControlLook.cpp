/*
 * Paints the shared pieces of the controls onto a device context the caller supplies. Most shapes
 * come down to solid fills and one-pixel frames, each made with a brush that is deleted again
 * before the helper returns, so the caller has nothing to free. Layers go down in a fixed order,
 * face first, then rim, ring or mark over it. Label puts back the text settings it changes,
 * whereas AskColours leaves its colours in the dc for the text drawn next.
 */
#include "user/controls/ControlLook.h"

#include <algorithm>
#include <vector>

namespace qw::user::controls {

HFONT FontOr(HFONT font) {
    return font ? font : HFONT(GetStockObject(DEFAULT_GUI_FONT));
}

// The parent answers with a brush handle, and zero counts as no answer. Only then is the
// background colour set here; otherwise it stays as the parent left it. Neither brush is the
// caller's to delete.
HBRUSH AskColours(HWND control, HDC dc, UINT message, int colourIndex) {
    HWND parent = GetParent(control);
    LRESULT answer = 0;
    if (parent)
        answer = SendMessageA(parent, message, static_cast<WPARAM>(dc.value),
                              static_cast<LPARAM>(control.value));
    if (answer != 0) return HBRUSH(static_cast<uint32_t>(answer));
    SetBkColor(dc, GetSysColor(colourIndex));
    return GetSysColorBrush(colourIndex);
}

void FillSolid(HDC dc, const RECT& r, COLORREF colour) {
    HBRUSH b = CreateSolidBrush(colour);
    FillRect(dc, &r, b);
    DeleteObject(b);
}

void FrameSolid(HDC dc, const RECT& r, COLORREF colour) {
    HBRUSH b = CreateSolidBrush(colour);
    FrameRect(dc, &r, b);
    DeleteObject(b);
}

// For a 10 by 10 rectangle at 0,0 the top edge runs from x 2 to 7 and the corner pixel sits at
// 1,1. The pixels 0,0, 1,0 and 0,1 are never touched, so the background shows through there.
void RoundedRim(HDC dc, const RECT& r, COLORREF rim, COLORREF face) {
    FillSolid(dc, RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}, face);
    FillSolid(dc, RECT{r.left + 2, r.top, r.right - 2, r.top + 1}, rim);
    FillSolid(dc, RECT{r.left + 2, r.bottom - 1, r.right - 2, r.bottom}, rim);
    FillSolid(dc, RECT{r.left, r.top + 2, r.left + 1, r.bottom - 2}, rim);
    FillSolid(dc, RECT{r.right - 1, r.top + 2, r.right, r.bottom - 2}, rim);
    // The corners' inner pixels round the rim off.
    SetPixel(dc, r.left + 1, r.top + 1, rim);
    SetPixel(dc, r.right - 2, r.top + 1, rim);
    SetPixel(dc, r.left + 1, r.bottom - 2, rim);
    SetPixel(dc, r.right - 2, r.bottom - 2, rim);
}

void PushFace(HDC dc, const RECT& r, bool pushed, bool isDefault, bool enabled) {
    COLORREF rim = enabled ? kRim : kDisabledRim;
    RoundedRim(dc, r, rim, pushed ? kPressedFace : kFace);
    if (isDefault && enabled && !pushed)
        FrameSolid(dc, RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}, kDefaultRing);
}

void CheckBox(HDC dc, const RECT& box, UINT check, bool pushed, bool enabled) {
    FillSolid(dc, box, enabled ? (pushed ? kPressedFace : RGB(255, 255, 255)) : kFace);
    FrameSolid(dc, box, enabled ? RGB(28, 81, 128) : kDisabledRim);
    if (check == BST_UNCHECKED) return;
    COLORREF mark = enabled ? (check == BST_CHECKED ? kMark : RGB(130, 200, 130)) : kDisabledRim;
    // A tick of three pixels' thickness: down from the left, then up to the right.
    int x = box.left + 3, y = box.top + 5;
    // dy runs 0, 1, 2, 1, 0, -1, -2. With the box at 0,0 the tick covers x 3 to 9 and y 3 to 9.
    for (int i = 0; i < 7; ++i) {
        int dy = i < 3 ? i : 4 - i;
        for (int t = 0; t < 3; ++t) SetPixel(dc, x + i, y + dy + t, mark);
    }
}

void RadioDisc(HDC dc, const RECT& box, bool checked, bool pushed, bool enabled) {
    HBRUSH face = CreateSolidBrush(enabled ? (pushed ? kPressedFace : RGB(255, 255, 255)) : kFace);
    HPEN rim = CreatePen(PS_SOLID, 1, enabled ? RGB(28, 81, 128) : kDisabledRim);
    HGDIOBJ oldBrush = SelectObject(dc, face), oldPen = SelectObject(dc, rim);
    int w = box.right - box.left;
    // Corner ellipses as wide as the box turn a square into a circle.
    RoundRect(dc, box.left, box.top, box.right, box.bottom, w, w);
    // The old objects go back in first, because GDI does not delete a brush or pen properly while
    // a dc holds it.
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(face);
    DeleteObject(rim);
    if (!checked) return;
    HBRUSH dot = CreateSolidBrush(enabled ? kMark : kDisabledRim);
    HPEN none = CreatePen(PS_SOLID, 1, enabled ? kMark : kDisabledRim);
    oldBrush = SelectObject(dc, dot);
    oldPen = SelectObject(dc, none);
    RoundRect(dc, box.left + 4, box.top + 4, box.right - 4, box.bottom - 4, w - 8, w - 8);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(dot);
    DeleteObject(none);
}

std::string TextOf(HWND hwnd) {
    int n = GetWindowTextLengthA(hwnd);
    // One byte more than the length, for the closing NUL. The buffer starts zeroed, so a failed
    // read gives an empty string.
    std::vector<char> text(static_cast<size_t>(std::max(n, 0)) + 1);
    GetWindowTextA(hwnd, text.data(), static_cast<int>(text.size()));
    return text.data();
}

RECT Label(HDC dc, const std::string& text, RECT r, UINT format, bool enabled) {
    int oldMode = SetBkMode(dc, TRANSPARENT);
    COLORREF old = enabled ? GetTextColor(dc) : SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    // DT_CALCRECT changes the rectangle and draws nothing, so the measuring works on a copy.
    RECT took = r;
    DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &took, format | DT_CALCRECT);
    DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &r, format);
    if (!enabled) SetTextColor(dc, old);
    SetBkMode(dc, oldMode);
    return took;
}

}  // namespace qw::user::controls
