// The "Edit" class, single line: typing at the caret, a selection (EM_SETSEL, the
// mouse, Shift with the arrows), a limit, read-only and digits-only forms, EN_CHANGE
// and the focus notifications to the parent.
#include <wingdi.h>
#include <winuser.h>

#include <algorithm>
#include <cctype>
#include <string>

#include "kernel/CodePage.h"
#include "user/controls/ControlLook.h"
#include "user/controls/ControlState.h"
#include "user/controls/ControlTheme.h"
#include "user/controls/Controls.h"
#include "user/dialog/ShiftState.h"

namespace qw::user::controls {
namespace {

constexpr size_t kNoLimit = 0x7FFFFFFE;
constexpr int kMargin = 2;
constexpr WPARAM kLeftButtonDown = 0x0001;  // MK_LBUTTON

// One ANSI character in the other case, by the machine's code page.
unsigned char ChangeCase(unsigned char c, bool upper) {
    std::u16string wide = codepage::AnsiToWide(std::string(1, static_cast<char>(c)));
    // The text holds one byte per character and all positions count bytes, so a character that
    // does not convert to exactly one unit and back stays as it was.
    if (wide.size() != 1) return c;
    wide[0] = upper ? codepage::UpperWide(wide[0]) : codepage::LowerWide(wide[0]);
    std::string back = codepage::WideToAnsi(wide);
    return back.size() == 1 ? static_cast<unsigned char>(back[0]) : c;
}

// The text itself is not kept here but by the window (see Store). The positions are byte offsets
// into it, from 0 to its length. The anchor stays put while the caret moves, so either may be the
// larger; SelStart and SelEnd put them in order, and equal values mean no selection.
struct EditState {
    HFONT font;
    size_t anchor = 0, caret = 0;  // the selection runs between them
    // Counted in bytes. WM_SETTEXT and ReplaceSelection both cut what they are given to this.
    size_t limit = 30000;
    // The first character drawn at the left margin; ScrollToCaret moves it.
    size_t firstVisible = 0;
    bool focused = false;
    bool modified = false;
    bool selecting = false;  // the left button is down
};

std::string Text(HWND hwnd) {
    return TextOf(hwnd);
}

size_t SelStart(const EditState& s) {
    return std::min(s.anchor, s.caret);
}
size_t SelEnd(const EditState& s) {
    return std::max(s.anchor, s.caret);
}

void Redraw(HWND hwnd) {
    InvalidateRect(hwnd, nullptr, TRUE);
}

// Puts the text in the window (DefWindowProc keeps it) and tells the parent.
void Store(HWND hwnd, const std::string& text, bool byUser) {
    // Goes straight to DefWindowProc. A WM_SETTEXT sent to the window would arrive in EditProc,
    // which resets the selection and calls Store again.
    DefWindowProcA(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    if (byUser) StateOf<EditState>(hwnd)->modified = true;
    Redraw(hwnd);
    // Both notifications are sent, not posted, so the parent's handler runs before Store returns
    // and may send messages back to this edit. The state has to be complete by now.
    Notify(hwnd, EN_UPDATE);
    Notify(hwnd, EN_CHANGE);
}

// The stars match the text in length, so positions in the one are valid in the other.
std::string Shown(HWND hwnd, const std::string& text) {
    if (StyleOf(hwnd) & ES_PASSWORD) return std::string(text.size(), '*');
    return text;
}

// Measures with the font selected in the dc, so callers select the edit's own font first.
int WidthOf(HDC dc, const std::string& text, size_t from, size_t to) {
    if (to <= from) return 0;
    SIZE size{};
    GetTextExtentPoint32A(dc, text.data() + from, static_cast<int>(to - from), &size);
    return size.cx;
}

// Keeps the caret inside the visible part.
void ScrollToCaret(HWND hwnd, HDC dc, EditState* s, const std::string& shown) {
    RECT r;
    GetClientRect(hwnd, &r);
    int room = std::max<int>(1, r.right - 2 * kMargin);
    if (s->caret < s->firstVisible) s->firstVisible = s->caret;
    // Drops characters at the left until the stretch up to the caret fits. With 7 px characters,
    // room for 56 px and the caret at 12, the first visible one goes from 0 to 4, leaving eight
    // characters. It stops at the caret at the latest, even when a single character is too wide.
    while (s->firstVisible < s->caret && WidthOf(dc, shown, s->firstVisible, s->caret) > room)
        ++s->firstVisible;
}

// Replaces the selection with `insert` as typed or pasted; false when the limit refuses it.
bool ReplaceSelection(HWND hwnd, std::string insert, bool byUser) {
    EditState* s = StateOf<EditState>(hwnd);
    std::string text = Text(hwnd);
    // Cut to the text's length, since the stored positions are used as offsets here.
    size_t start = std::min(SelStart(*s), text.size()), end = std::min(SelEnd(*s), text.size());
    // What stays once the selection is gone. With a limit of 10, nine characters and two of them
    // selected, 7 stay, so an insert of 5 is cut to 3.
    size_t keep = text.size() - (end - start);
    if (keep + insert.size() > s->limit) {
        insert.resize(s->limit > keep ? s->limit - keep : 0);
        Notify(hwnd, EN_MAXTEXT);
        // With a selection the work goes on even when nothing of the insert is left: the selected
        // text is still removed.
        if (insert.empty() && start == end) return false;
    }
    text.replace(start, end - start, insert);
    // Set before Store, whose notifications let the parent ask for the selection while it runs.
    s->anchor = s->caret = start + insert.size();
    Store(hwnd, text, byUser);
    return true;
}

// Painting also settles the state: it cuts the positions to the text and scrolls to the caret, so
// other code can move the caret and merely invalidate the window.
void Paint(HWND hwnd, HDC dc) {
    EditState* s = StateOf<EditState>(hwnd);
    DWORD style = StyleOf(hwnd);
    bool enabled = IsWindowEnabled(hwnd);
    bool readOnly = (style & ES_READONLY) != 0;
    RECT r;
    GetClientRect(hwnd, &r);
    // Comes before all measuring below, which depends on the selected font.
    HGDIOBJ oldFont = SelectObject(dc, FontOr(s->font));
    // A read-only or disabled edit asks as a static does, as Windows does.
    HBRUSH back = (readOnly || !enabled) ? AskColours(hwnd, dc, WM_CTLCOLORSTATIC, COLOR_BTNFACE)
                                         : AskColours(hwnd, dc, WM_CTLCOLOREDIT, COLOR_WINDOW);
    FillRect(dc, &r, back);
    std::string shown = Shown(hwnd, Text(hwnd));
    s->caret = std::min(s->caret, shown.size());
    s->anchor = std::min(s->anchor, shown.size());
    ScrollToCaret(hwnd, dc, s, shown);
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    // Centres the line; text taller than the client area starts at the top instead.
    int y = std::max<int>(0, (r.bottom - tm.tmHeight) / 2);
    int x = kMargin;
    size_t from = s->firstVisible;
    // Cuts off the part of the selection scrolled out at the left. With the first visible
    // character at 4, a selection from 2 to 6 is drawn from 4 to 6.
    size_t selStart = std::max(SelStart(*s), from), selEnd = std::max(SelEnd(*s), from);
    bool showSel = (s->focused || (style & ES_NOHIDESEL)) && selEnd > selStart;
    SetBkMode(dc, TRANSPARENT);
    // Read after AskColours, because the parent may set the text colour in the dc while it
    // answers. It is kept since a selected run changes the dc's colour.
    COLORREF normal = enabled ? GetTextColor(dc) : GetSysColor(COLOR_GRAYTEXT);
    // Draws the characters from a up to b and moves x past them, so the runs must be drawn from
    // left to right without gaps.
    auto run = [&](size_t a, size_t b, bool selected) {
        if (b <= a) return;
        int w = WidthOf(dc, shown, a, b);
        if (selected) {
            RECT band{x, y, x + w, y + tm.tmHeight};
            FillRect(dc, &band, GetSysColorBrush(COLOR_HIGHLIGHT));
            SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
        } else {
            SetTextColor(dc, normal);
        }
        TextOutA(dc, x, y, shown.data() + a, static_cast<int>(b - a));
        x += w;
    };
    if (showSel) {
        run(from, selStart, false);
        run(selStart, selEnd, true);
        run(selEnd, shown.size(), false);
    } else {
        run(from, shown.size(), false);
    }
    if (s->focused && enabled) {
        // The caret is a bar one pixel wide, painted with the text. It moves on screen only when
        // the window is painted again.
        int cx = kMargin + WidthOf(dc, shown, from, s->caret);
        RECT caret{cx, y, cx + 1, y + tm.tmHeight};
        FillRect(dc, &caret, GetSysColorBrush(COLOR_WINDOWTEXT));
    }
    SelectObject(dc, oldFont);
}

// The frame WS_EX_CLIENTEDGE or WS_BORDER gives, in the look's colours.
void PaintFrame(HWND hwnd) {
    LONG_PTR ex = GetWindowLongPtrA(hwnd, GWL_EXSTYLE);
    if (!(ex & WS_EX_CLIENTEDGE) && !(StyleOf(hwnd) & WS_BORDER)) return;
    // The frame lies outside the client area, so this takes the dc of the whole window, whose
    // origin is the window's own corner.
    HDC dc = GetWindowDC(hwnd);
    if (!dc) return;
    RECT w;
    GetWindowRect(hwnd, &w);
    RECT r{0, 0, w.right - w.left, w.bottom - w.top};
    FieldFrame(hwnd, dc, r, (ex & WS_EX_CLIENTEDGE) != 0);
    ReleaseDC(hwnd, dc);
}

size_t PositionAt(HWND hwnd, int x) {
    EditState* s = StateOf<EditState>(hwnd);
    std::string shown = Shown(hwnd, Text(hwnd));
    HDC dc = GetDC(hwnd);
    HGDIOBJ old = SelectObject(dc, FontOr(s->font));
    size_t best = s->firstVisible;
    // Looks for the first character boundary to the right of x, then takes the nearer of it and
    // the one before. With 8 px characters and nothing scrolled the boundaries are 2, 10 and 18: x
    // 13 gives position 1, x 15 gives 2, and 14, halfway, goes to the right. A point beyond the
    // text gives its length.
    for (size_t i = s->firstVisible; i <= shown.size(); ++i) {
        int left = kMargin + WidthOf(dc, shown, s->firstVisible, i);
        if (left > x) {
            int prev = kMargin + WidthOf(dc, shown, s->firstVisible, i - (i > 0 ? 1 : 0));
            best = (x - prev < left - x) ? i - 1 : i;
            break;
        }
        best = i;
    }
    SelectObject(dc, old);
    ReleaseDC(hwnd, dc);
    return best;
}

// Extending leaves the anchor in place, so the selection grows or shrinks. Otherwise the anchor
// comes along and the selection is gone.
void MoveCaret(HWND hwnd, size_t to, bool extend) {
    EditState* s = StateOf<EditState>(hwnd);
    s->caret = to;
    if (!extend) s->anchor = to;
    Redraw(hwnd);
}

LRESULT KeyDown(HWND hwnd, WPARAM key) {
    EditState* s = StateOf<EditState>(hwnd);
    size_t size = Text(hwnd).size();
    bool shift = dialog::ShiftHeld();
    switch (key) {
        case VK_LEFT:
            // A plain arrow first collapses the selection to the edge on its side, without a
            // further step. With 2 to 6 selected, Left goes to 2 and Right to 6.
            if (!shift && SelStart(*s) != SelEnd(*s))
                MoveCaret(hwnd, SelStart(*s), false);
            else
                MoveCaret(hwnd, s->caret > 0 ? s->caret - 1 : 0, shift);
            return 0;
        case VK_RIGHT:
            if (!shift && SelStart(*s) != SelEnd(*s))
                MoveCaret(hwnd, SelEnd(*s), false);
            else
                MoveCaret(hwnd, std::min(s->caret + 1, size), shift);
            return 0;
        case VK_HOME:
            MoveCaret(hwnd, 0, shift);
            return 0;
        case VK_END:
            MoveCaret(hwnd, size, shift);
            return 0;
        case VK_DELETE:
            if (StyleOf(hwnd) & ES_READONLY) return 0;
            // With nothing selected, Delete selects the character after the caret, and the
            // replacement with nothing then removes it. At the end of the text there is none to
            // take.
            if (SelStart(*s) == SelEnd(*s)) {
                if (s->caret >= size) return 0;
                s->anchor = s->caret + 1;
            }
            ReplaceSelection(hwnd, "", true);
            return 0;
    }
    return 0;
}

void Char(HWND hwnd, WPARAM wParam) {
    EditState* s = StateOf<EditState>(hwnd);
    DWORD style = StyleOf(hwnd);
    if (style & ES_READONLY) return;
    auto c = static_cast<unsigned char>(wParam);
    // Backspace is handled as a character and Delete as a key. With no selection it selects the
    // character before the caret in the same way.
    if (c == VK_BACK) {
        if (SelStart(*s) == SelEnd(*s)) {
            if (s->caret == 0) return;
            s->anchor = s->caret - 1;
        }
        ReplaceSelection(hwnd, "", true);
        return;
    }
    if (c < 0x20) return;  // Enter, Escape, Tab and the other controls type nothing
    if ((style & ES_NUMBER) && !std::isdigit(c)) return;
    if (style & ES_UPPERCASE) c = ChangeCase(c, true);
    if (style & ES_LOWERCASE) c = ChangeCase(c, false);
    ReplaceSelection(hwnd, std::string(1, static_cast<char>(c)), true);
}

LRESULT CALLBACK EditProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_NCDESTROY:
            // Leaves the switch rather than returning, so DefWindowProc still gets the message.
            DropState<EditState>(hwnd);
            break;
        case WM_GETDLGCODE:
            // In a dialog this keeps the arrows and characters for the edit instead of moving the
            // focus, and marks it as a control that understands EM_SETSEL.
            return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
        case WM_SETFONT:
            StateOf<EditState>(hwnd)->font = HFONT(static_cast<uint32_t>(wParam));
            if (LOWORD(lParam)) Redraw(hwnd);
            return 0;
        case WM_GETFONT:
            return StateOf<EditState>(hwnd)->font.value;
        case WM_SETTEXT: {
            EditState* s = StateOf<EditState>(hwnd);
            std::string text = lParam ? reinterpret_cast<const char*>(lParam) : "";
            if (text.size() > s->limit) text.resize(s->limit);
            // Everything is reset before Store, which notifies the parent for this text too. A
            // parent that sets the text from its EN_CHANGE handler comes back in here.
            s->anchor = s->caret = 0;
            s->firstVisible = 0;
            s->modified = false;
            Store(hwnd, text, false);
            return TRUE;
        }
        case WM_ENABLE:
            Redraw(hwnd);
            return 0;
        case WM_ERASEBKGND:
            // Claims the erasing as done: Paint fills the whole client area itself, and a separate
            // erase would flicker.
            return 1;
        case WM_NCPAINT:
            PaintFrame(hwnd);
            return 0;
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(hwnd, &ps);
            Paint(hwnd, dc);
            EndPaint(hwnd, &ps);
            // Nothing else draws a child's frame yet.
            PaintFrame(hwnd);
            return 0;
        }
        case WM_SETFOCUS:
            StateOf<EditState>(hwnd)->focused = true;
            Redraw(hwnd);
            Notify(hwnd, EN_SETFOCUS);
            return 0;
        case WM_KILLFOCUS: {
            EditState* s = StateOf<EditState>(hwnd);
            s->focused = false;
            s->selecting = false;
            Redraw(hwnd);
            Notify(hwnd, EN_KILLFOCUS);
            return 0;
        }
        case WM_LBUTTONDOWN: {
            if (GetFocus() != hwnd) SetFocus(hwnd);
            size_t at = PositionAt(hwnd, static_cast<short>(LOWORD(lParam)));
            MoveCaret(hwnd, at, dialog::ShiftHeld());
            StateOf<EditState>(hwnd)->selecting = true;
            return 0;
        }
        case WM_MOUSEMOVE:
            // The edit does not capture the mouse, so the button may come up over another window
            // and leave `selecting` set. The button's bit in wParam keeps a later move from
            // extending the selection.
            if (StateOf<EditState>(hwnd)->selecting && (wParam & kLeftButtonDown))
                MoveCaret(hwnd, PositionAt(hwnd, static_cast<short>(LOWORD(lParam))), true);
            return 0;
        case WM_LBUTTONUP:
            StateOf<EditState>(hwnd)->selecting = false;
            return 0;
        case WM_KEYDOWN:
            dialog::NoteKey(WM_KEYDOWN, wParam);
            return KeyDown(hwnd, wParam);
        case WM_KEYUP:
            dialog::NoteKey(WM_KEYUP, wParam);
            return 0;
        case WM_CHAR:
            Char(hwnd, wParam);
            return 0;
        case EM_GETSEL: {
            EditState* s = StateOf<EditState>(hwnd);
            auto start = static_cast<DWORD>(SelStart(*s)), end = static_cast<DWORD>(SelEnd(*s));
            if (wParam) *reinterpret_cast<DWORD*>(wParam) = start;
            if (lParam) *reinterpret_cast<DWORD*>(lParam) = end;
            // The result has 16 bits for each position, so larger ones show as 0xFFFF. The two
            // pointers receive the full values.
            return MAKELONG(std::min<DWORD>(start, 0xFFFF), std::min<DWORD>(end, 0xFFFF));
        }
        case EM_SETSEL: {
            // A start of -1 takes the selection away; an end of -1 (or past it) is the end.
            EditState* s = StateOf<EditState>(hwnd);
            size_t size = Text(hwnd).size();
            auto start = static_cast<int>(wParam), end = static_cast<int>(lParam);
            if (start == -1) {
                s->anchor = s->caret;
            } else {
                // In five characters, 0 and -1 select everything: a is 0 and b is 5. The start
                // becomes the anchor and the end the caret, and they may come in reverse order.
                size_t a = std::min<size_t>(start < 0 ? size : size_t(start), size);
                size_t b = std::min<size_t>(end < 0 ? size : size_t(end), size);
                s->anchor = a;
                s->caret = b;
            }
            Redraw(hwnd);
            return 0;
        }
        case EM_REPLACESEL:
            ReplaceSelection(hwnd, lParam ? reinterpret_cast<const char*>(lParam) : "", false);
            return 0;
        case EM_LIMITTEXT: {
            EditState* s = StateOf<EditState>(hwnd);
            // Zero lifts the limit. Text already longer than a new limit stays; only later changes
            // are cut.
            s->limit = wParam == 0 ? kNoLimit : std::min<size_t>(wParam, kNoLimit);
            return 0;
        }
        case EM_GETLIMITTEXT:
            return static_cast<LRESULT>(StateOf<EditState>(hwnd)->limit);
        case EM_GETMODIFY:
            return StateOf<EditState>(hwnd)->modified ? TRUE : FALSE;
        case EM_SETMODIFY:
            StateOf<EditState>(hwnd)->modified = wParam != 0;
            return 0;
        case EM_SETREADONLY: {
            // The style bit is the only record of read-only. Paint, KeyDown and Char read it each
            // time, so changing it takes effect at once.
            LONG_PTR style = GetWindowLongPtrA(hwnd, GWL_STYLE);
            SetWindowLongPtrA(hwnd, GWL_STYLE,
                              wParam ? (style | ES_READONLY) : (style & ~ES_READONLY));
            Redraw(hwnd);
            return TRUE;
        }
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

}  // namespace

void RegisterEditClass() {
    RegisterControlClass("Edit", EditProc, CS_DBLCLKS | CS_PARENTDC);
}

}  // namespace qw::user::controls
