// The drawing of our visual style's parts, and the table uxtheme.dll calls it through.
#include <errhandlingapi.h>
#include <stringapiset.h>
#include <vssym32.h>
#include <winerror.h>
#include <wingdi.h>

#include <string>

#include "Look.h"
#include "ThemeClasses.h"
#include "machine/VisualStyle.h"

namespace qw::uxtheme {
namespace {

// Paints the parts of buttons and status bars with plain GDI calls and hands its entry points out
// through the table at the end. An entry that takes a part first turns the handle into a class
// with ClassOf, then has ValidPart check part and state, and only then draws or measures. That
// order matters: the drawing helpers use the state without checking it again. What the entries
// change in the device context they put back before returning.
void Fill(HDC dc, int left, int top, int right, int bottom, COLORREF colour) {
    RECT r{left, top, right, bottom};
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &r, brush);
    DeleteObject(brush);
}

// Goes num/den of the way from a to b in each channel; den must not be zero. The channels are
// widened to int, so a falling one works: from 255 to 197 at 1/20 is 255 + -58/20 = 253, the
// division truncating towards zero.
COLORREF Mix(COLORREF a, COLORREF b, int num, int den) {
    auto channel = [&](int x, int y) { return x + (y - x) * num / den; };
    return RGB(channel(GetRValue(a), GetRValue(b)), channel(GetGValue(a), GetGValue(b)),
               channel(GetBValue(a), GetBValue(b)));
}

// Null marks a state a push button has not; ValidPart relies on this, and DrawPart dereferences
// the result after it.
const look::ButtonLook* ButtonLookOf(int state) {
    switch (state) {
        case PBS_NORMAL:
            return &look::kNormal;
        case PBS_HOT:
            return &look::kHot;
        case PBS_PRESSED:
            return &look::kPressed;
        case PBS_DISABLED:
            return &look::kDisabled;
        case PBS_DEFAULTED:
            return &look::kDefaulted;
        default:
            return nullptr;
    }
}

void DrawPushButton(HDC dc, const RECT& r, const look::ButtonLook& l) {
    int width = r.right - r.left, height = r.bottom - r.top;
    // Below three pixels either way no face fits between the borders, so the whole rectangle takes
    // the border colour.
    if (width < 3 || height < 3) {
        Fill(dc, r.left, r.top, r.right, r.bottom, l.border);
        return;
    }
    // The face, row by row from its top colour to its bottom colour.
    int rows = height - 2;
    // At a height of 23 there are 21 rows and i/20 runs from 0 to 1, so the first and last rows
    // have the exact end colours. A single row divides by 1 instead of 0.
    for (int i = 0; i < rows; ++i)
        Fill(dc, r.left + 1, r.top + 1 + i, r.right - 1, r.top + 2 + i,
             Mix(l.faceTop, l.faceBottom, i, rows > 1 ? rows - 1 : 1));
    // Painted after the face, which would otherwise cover it: two one-pixel frames, one inside the
    // other.
    if (l.ring != CLR_INVALID) {
        for (int inset = 1; inset <= 2; ++inset) {
            RECT ring{r.left + inset, r.top + inset, r.right - inset, r.bottom - inset};
            HBRUSH brush = CreateSolidBrush(l.ring);
            FrameRect(dc, &ring, brush);
            DeleteObject(brush);
        }
    }
    // The border, its corner pixels left out, so the corners look round.
    Fill(dc, r.left + 1, r.top, r.right - 1, r.top + 1, l.border);
    Fill(dc, r.left + 1, r.bottom - 1, r.right - 1, r.bottom, l.border);
    Fill(dc, r.left, r.top + 1, r.left + 1, r.bottom - 1, l.border);
    Fill(dc, r.right - 1, r.top + 1, r.right, r.bottom - 1, l.border);
}

// A check box's or radio button's state: 0 unchecked, 1 checked, 2 mixed; and its look of
// normal 0, hot 1, pressed 2 or disabled 3. False for a state the part has not.
bool SplitBoxState(int part, int state, int* check, int* look) {
    // Four looks for each check value make 12 states for a check box and 8 for a radio button,
    // which has no mixed one. State 7 gives 6 / 4 = 1, checked, and 6 % 4 = 2, pressed.
    int last = part == BP_CHECKBOX ? CBS_MIXEDDISABLED : RBS_CHECKEDDISABLED;
    if (state < 1 || state > last) return false;
    *check = (state - 1) / 4;
    *look = (state - 1) % 4;
    return true;
}

void DrawBox(HDC dc, const RECT& r, int part, int state) {
    int check = 0, look = 0;
    // The result can be ignored because ValidPart has already accepted the state. The local look
    // does not hide the namespace, since a variable is not considered before "::".
    SplitBoxState(part, state, &check, &look);
    const COLORREF faces[] = {look::kBoxFace, look::kBoxHotFace, look::kBoxPressedFace,
                              look::kBoxDisabledFace};
    COLORREF face = faces[look];
    COLORREF rim = look == 3 ? look::kBoxDisabledRim : look::kBoxRim;
    COLORREF mark = look == 3 ? look::kBoxDisabledRim : check == 2 ? look::kMixedMark : look::kMark;
    if (part == BP_CHECKBOX) {
        Fill(dc, r.left, r.top, r.right, r.bottom, rim);
        Fill(dc, r.left + 1, r.top + 1, r.right - 1, r.bottom - 1, face);
        if (check == 0) return;
        // A tick three pixels thick: down from the left, then up to the right.
        int x = r.left + 3, y = r.top + 5;
        // dy runs 0, 1, 2, 1, 0, -1, -2. The tick has a fixed size, covering columns and rows 3 to
        // 9 of the box, which centres it in one of 13x13.
        for (int i = 0; i < 7; ++i) {
            int dy = i < 3 ? i : 4 - i;
            Fill(dc, x + i, y + dy, x + i + 1, y + dy + 3, mark);
        }
        return;
    }
    // The corner ellipses are as wide as the shape itself, which makes a square rectangle a
    // circle. The old brush and pen go back before the new ones are deleted, as GDI objects must
    // not be deleted while selected.
    auto disc = [&](int inset, COLORREF inside, COLORREF edge) {
        HBRUSH brush = CreateSolidBrush(inside);
        HPEN pen = CreatePen(PS_SOLID, 1, edge);
        HGDIOBJ oldBrush = SelectObject(dc, brush), oldPen = SelectObject(dc, pen);
        int w = r.right - r.left - 2 * inset;
        RoundRect(dc, r.left + inset, r.top + inset, r.right - inset, r.bottom - inset, w, w);
        SelectObject(dc, oldBrush);
        SelectObject(dc, oldPen);
        DeleteObject(brush);
        DeleteObject(pen);
    };
    disc(0, face, rim);
    if (check != 0) disc(4, mark, mark);
}

void DrawGroupLine(HDC dc, const RECT& r) {
    Fill(dc, r.left + 1, r.top, r.right - 1, r.top + 1, look::kGroupLine);
    Fill(dc, r.left + 1, r.bottom - 1, r.right - 1, r.bottom, look::kGroupLine);
    Fill(dc, r.left, r.top + 1, r.left + 1, r.bottom - 1, look::kGroupLine);
    Fill(dc, r.right - 1, r.top + 1, r.right, r.bottom - 1, look::kGroupLine);
}

void DrawGripper(HDC dc, const RECT& r) {
    // Dots on a four-pixel grid from the bottom-right corner: three, two, one.
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column <= row; ++column) {
            // Row 0 is the top one, at bottom - 12 with a single dot; row 2, at bottom - 4, has
            // dots at right - 4, - 8 and - 12.
            int x = r.right - 4 - 4 * column, y = r.bottom - 4 - 4 * (2 - row);
            // The highlight goes first: the dot then covers its top left pixel and leaves three
            // showing.
            Fill(dc, x + 1, y + 1, x + 3, y + 3, look::kGripHighlight);
            Fill(dc, x, y, x + 2, y + 2, look::kGripDot);
        }
    }
}

bool ValidPart(ThemeClass kind, int part, int state) {
    int check = 0, look = 0;
    if (kind == ThemeClass::kButton) {
        switch (part) {
            case BP_PUSHBUTTON:
                return ButtonLookOf(state) != nullptr;
            case BP_CHECKBOX:
            case BP_RADIOBUTTON:
                return SplitBoxState(part, state, &check, &look);
            case BP_GROUPBOX:
                return state == GBS_NORMAL || state == GBS_DISABLED;
        }
        return false;
    }
    // The state is not looked at for status bar parts.
    return part == SP_GRIPPER || part == SP_PANE || part == SP_GRIPPERPANE;
}

HTHEME WINAPI OpenTheme(HWND, LPCWSTR classList) {
    return qw::uxtheme::Open(classList);
}

HRESULT WINAPI CloseTheme(HTHEME theme) {
    return qw::uxtheme::Close(theme) ? S_OK : E_HANDLE;
}

HRESULT WINAPI DrawPart(HTHEME theme, HDC dc, int part, int state, LPCRECT rect, LPCRECT clip) {
    ThemeClass kind;
    if (!ClassOf(theme, &kind)) return E_HANDLE;
    if (rect == nullptr) return E_POINTER;
    if (!ValidPart(kind, part, state)) return E_INVALIDARG;
    // Saves the clip region for RestoreDC below; a zero also tells that the device context cannot
    // be used.
    int saved = SaveDC(dc);
    if (saved == 0) return E_HANDLE;
    // Can only narrow the clipping the caller already has.
    if (clip != nullptr) IntersectClipRect(dc, clip->left, clip->top, clip->right, clip->bottom);
    // ValidPart has limited the parts, so after the push button and the group box a button part
    // can only be a check box or a radio button.
    if (kind == ThemeClass::kButton && part == BP_PUSHBUTTON)
        DrawPushButton(dc, *rect, *ButtonLookOf(state));
    else if (kind == ThemeClass::kButton && part == BP_GROUPBOX)
        DrawGroupLine(dc, *rect);
    else if (kind == ThemeClass::kButton)
        DrawBox(dc, *rect, part, state);
    else if (part == SP_GRIPPER)
        DrawGripper(dc, *rect);
    else
        Fill(dc, rect->left, rect->top, rect->right, rect->bottom, GetSysColor(COLOR_3DFACE));
    RestoreDC(dc, saved);
    return S_OK;
}

HRESULT WINAPI PartContent(HTHEME theme, HDC, int part, int state, LPCRECT bounds, LPRECT out) {
    ThemeClass kind;
    if (!ClassOf(theme, &kind)) return E_HANDLE;
    if (bounds == nullptr || out == nullptr) return E_POINTER;
    if (!ValidPart(kind, part, state)) return E_INVALIDARG;
    *out = *bounds;
    // The margin of 3 clears the one-pixel border and the two-pixel ring: 75x23 leaves 69x17.
    // Other parts give back their whole bounds.
    if (kind == ThemeClass::kButton && part == BP_PUSHBUTTON) {
        out->left += look::kButtonContentMargin;
        out->top += look::kButtonContentMargin;
        out->right -= look::kButtonContentMargin;
        out->bottom -= look::kButtonContentMargin;
    }
    return S_OK;
}

HRESULT WINAPI DrawPartText(HTHEME theme, HDC dc, int part, int state, LPCWSTR text, int count,
                            DWORD flags, DWORD, LPCRECT rect) {
    ThemeClass kind;
    if (!ClassOf(theme, &kind)) return E_HANDLE;
    if (text == nullptr || rect == nullptr) return E_POINTER;
    if (!ValidPart(kind, part, state)) return E_INVALIDARG;
    int wide = count < 0 ? -1 : count;
    // This first call only measures. With -1 the size includes the terminator, so "OK" gives 3 and
    // the pop below leaves 2.
    int size = WideCharToMultiByte(CP_ACP, 0, text, wide, nullptr, 0, nullptr, nullptr);
    std::string ansi(static_cast<size_t>(size > 0 ? size : 0), '\0');
    if (size > 0) WideCharToMultiByte(CP_ACP, 0, text, wide, ansi.data(), size, nullptr, nullptr);
    if (count < 0 && !ansi.empty()) ansi.pop_back();  // the terminator
    bool disabled = false;
    COLORREF colour = look::kButtonText;
    if (kind == ThemeClass::kButton) {
        int check = 0, face = 0;
        if (part == BP_PUSHBUTTON) disabled = state == PBS_DISABLED;
        if (part == BP_GROUPBOX) disabled = state == GBS_DISABLED;
        if (part == BP_GROUPBOX) colour = look::kGroupText;
        // SplitBoxState must stand before the test of face, which it fills in.
        if (part == BP_CHECKBOX || part == BP_RADIOBUTTON)
            disabled = SplitBoxState(part, state, &check, &face) && face == 3;
    }
    COLORREF oldColour = SetTextColor(dc, disabled ? look::kDisabledText : colour);
    // Keeps the part's own face visible behind the letters.
    int oldMode = SetBkMode(dc, TRANSPARENT);
    // DrawTextA may write to its rectangle, as with DT_CALCRECT, so it gets a copy of the caller's
    // const one.
    RECT r = *rect;
    int drawn = DrawTextA(dc, ansi.c_str(), static_cast<int>(ansi.size()), &r, flags);
    SetBkMode(dc, oldMode);
    SetTextColor(dc, oldColour);
    // DrawTextA returns the text's height and 0 on failure, but for an empty text 0 is no failure.
    return drawn != 0 || ansi.empty() ? S_OK : E_FAIL;
}

}  // namespace
}  // namespace qw::uxtheme

// The entries are matched to the table's fields by position, so their order must follow
// QwThemeCallTable. The extern "C" also gives this const object external linkage, which it would
// not have by default.
extern "C" __attribute__((visibility("default"))) const QwThemeCallTable QwThemeCalls{
    &qw::uxtheme::OpenTheme, &qw::uxtheme::CloseTheme, &qw::uxtheme::DrawPart,
    &qw::uxtheme::PartContent, &qw::uxtheme::DrawPartText};
