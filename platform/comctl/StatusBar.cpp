// The status bar "msctls_statusbar32": a strip along the parent's bottom (or top, CCS_TOP)
// that follows the parent's size when told WM_SIZE, parts with their texts (sunken, without
// borders or raised), and the size grip, drawn by the visual style's "Status" class when
// one is in force.
#include <commctrl.h>
#include <wingdi.h>
#include <winuser.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "comctl/Classes.h"
#include "user/controls/ControlLook.h"
#include "user/controls/ControlState.h"

namespace qw::comctl {
namespace {

using user::controls::DropState;
using user::controls::FillSolid;
using user::controls::StateOf;
using user::controls::StyleOf;

// Keeps a vector of parts per window and paints them side by side. Align gives the bar its place
// and height from the parent's client area and the font, and runs at creation, on WM_SIZE and on a
// font change. PartRect turns the stored right edges into rectangles for painting, for SB_GETRECT
// and for the area that SB_SETTEXTA repaints. The SB_ messages change the parts and invalidate;
// the drawing waits for WM_PAINT.
constexpr int kMaxParts = 256;
constexpr int kGripSize = 16;  // SM_CXVSCROLL
constexpr int kSpGripper = 3;  // the "Status" class's grip part

struct Part {
    // A negative edge lets the part run to the end of the bar, short of the grip if there is one.
    int right = -1;
    std::string text;
    UINT type = 0;  // SBT_*
};

struct StatusState {
    // Starts with one part, and SB_SETPARTS refuses a count of zero, so parts[0] exists for
    // WM_SETTEXT.
    std::vector<Part> parts = std::vector<Part>(1);
    HFONT font;
};

StatusState* S(HWND hwnd) {
    return StateOf<StatusState>(hwnd);
}

int BarHeight(HWND hwnd) {
    HDC dc = GetDC(hwnd);
    HGDIOBJ old = SelectObject(dc, user::controls::FontOr(S(hwnd)->font));
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(hwnd, dc);
    // The text's height, or 12 if that is more, plus 9: a font 13 high gives 22, one of 16 gives
    // 25.
    return std::max(tm.tmHeight > 0 ? tm.tmHeight : 13, kGripSize - 4) + 9;
}

// Along the parent's edge, the parent's width; unless CCS_NOPARENTALIGN or CCS_NORESIZE.
void Align(HWND hwnd) {
    DWORD style = StyleOf(hwnd);
    HWND parent = GetParent(hwnd);
    if (!parent || (style & (CCS_NOPARENTALIGN | CCS_NORESIZE))) return;
    RECT pc;
    GetClientRect(parent, &pc);
    int h = BarHeight(hwnd);
    // CCS_TOP is one of the two bits that make up CCS_BOTTOM, so a plain bit test would take a
    // bottom bar for a top one. With neither bit set the bar goes to the bottom.
    bool top = (style & CCS_BOTTOM) == CCS_TOP;
    SetWindowPos(hwnd, HWND(), 0, top ? 0 : pc.bottom - h, pc.right, h,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

// A bar along the top has no grip even with SBARS_SIZEGRIP, as it does not touch the parent's
// lower corner.
bool HasGrip(HWND hwnd) {
    return (StyleOf(hwnd) & SBARS_SIZEGRIP) && (StyleOf(hwnd) & CCS_BOTTOM) != CCS_TOP;
}

RECT PartRect(HWND hwnd, size_t i) {
    StatusState* s = S(hwnd);
    RECT c;
    GetClientRect(hwnd, &c);
    // Only parts with an open end stop short of the grip; a fixed edge is limited by the client
    // width alone.
    int right = c.right - (HasGrip(hwnd) ? kGripSize : 0);
    // Parts stand 2 pixels apart: after one that ends at 100 the next starts at 102.
    int left = i == 0 ? 0 : s->parts[i - 1].right + 2;
    int end =
        s->parts[i].right < 0 ? right : std::min(s->parts[i].right, static_cast<int>(c.right));
    if (i + 1 == s->parts.size() && s->parts[i].right < 0) end = right;
    // When the bar is too narrow for a part, left is pulled back to end, which gives a width of
    // zero instead of a negative one, and Paint skips the part.
    return RECT{std::min(left, end), c.top + 2, end, c.bottom};
}

void ClassicGrip(HDC dc, const RECT& c) {
    // Three pairs of diagonal lines, shadow and highlight.
    for (int k = 0; k < 3; ++k)
        for (int d = 0; d < 2; ++d) {
            // Offsets 3 and 4, 7 and 8, 11 and 12 from the right edge, the first of each pair
            // light and the second dark. Each line climbs one pixel up for one to the right until
            // it meets the edge.
            int off = 3 + 4 * k + d;
            COLORREF colour = d == 0 ? GetSysColor(COLOR_3DHIGHLIGHT) : GetSysColor(COLOR_3DSHADOW);
            for (int i = 0; i <= off && i < kGripSize; ++i)
                FillSolid(
                    dc,
                    RECT{c.right - 1 - off + i, c.bottom - 1 - i, c.right - off + i, c.bottom - i},
                    colour);
        }
}

void Paint(HWND hwnd, HDC dc) {
    StatusState* s = S(hwnd);
    RECT c;
    GetClientRect(hwnd, &c);
    FillRect(dc, &c, GetSysColorBrush(COLOR_3DFACE));
    HGDIOBJ oldFont = SelectObject(dc, user::controls::FontOr(s->font));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    for (size_t i = 0; i < s->parts.size(); ++i) {
        RECT r = PartRect(hwnd, i);
        if (r.right <= r.left) continue;
        const Part& p = s->parts[i];
        if (!(p.type & SBT_NOBORDERS))
            DrawEdge(dc, &r, (p.type & SBT_POPOUT) ? BDR_RAISEDINNER : BDR_SUNKENOUTER, BF_RECT);
        if (p.type & SBT_OWNERDRAW) {
            DRAWITEMSTRUCT dis{};
            dis.CtlID = static_cast<UINT>(GetWindowLongPtrA(hwnd, GWLP_ID));
            dis.itemID = static_cast<UINT>(i);
            dis.hwndItem = hwnd;
            dis.hDC = dc;
            dis.rcItem = RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
            dis.itemData = reinterpret_cast<ULONG_PTR>(p.text.data());
            SendMessageA(GetParent(hwnd), WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
            continue;
        }
        RECT text{r.left + 3, r.top + 1, r.right - 1, r.bottom - 1};
        DrawTextA(dc, p.text.c_str(), -1, &text,
                  DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
    SelectObject(dc, oldFont);
    // Drawn after the parts, so it stays visible over a last part whose fixed edge reaches into
    // the corner.
    if (HasGrip(hwnd)) {
        RECT grip{c.right - kGripSize, c.bottom - kGripSize, c.right, c.bottom};
        // The classic lines are the fallback for when DrawThemed reports that it drew nothing.
        if (!DrawThemed(hwnd, u"Status", dc, kSpGripper, 0, grip)) ClassicGrip(dc, c);
    }
}

LRESULT CALLBACK StatusProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_CREATE:
            Align(hwnd);
            return 0;
        case WM_NCDESTROY:
            DropState<StatusState>(hwnd);
            break;
        case WM_SIZE:
            // The parent tells its own size; the bar lays itself along it.
            Align(hwnd);
            InvalidateRect(hwnd, nullptr, TRUE);
            return 0;
        case WM_SETFONT:
            S(hwnd)->font = HFONT(static_cast<uint32_t>(wParam));
            // The height comes from the font, so the bar is laid out anew even if no redraw was
            // asked for.
            Align(hwnd);
            if (LOWORD(lParam)) InvalidateRect(hwnd, nullptr, TRUE);
            return 0;
        case WM_GETFONT:
            return S(hwnd)->font.value;
        case WM_ERASEBKGND:
            return 1;
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(hwnd, &ps);
            Paint(hwnd, dc);
            EndPaint(hwnd, &ps);
            return 0;
        }
        case WM_SETTEXT: {
            // The default handling keeps the window's own text, while the first part holds the
            // copy that is painted.
            DefWindowProcA(hwnd, msg, wParam, lParam);
            S(hwnd)->parts[0].text = lParam ? reinterpret_cast<const char*>(lParam) : "";
            InvalidateRect(hwnd, nullptr, TRUE);
            return TRUE;
        }
        case SB_SETTEXTA: {
            StatusState* s = S(hwnd);
            // The low byte is the part and the high byte its type: 0x0201 means part 1, raised
            // (SBT_POPOUT).
            size_t part = LOBYTE(LOWORD(wParam));
            if (part >= s->parts.size()) return FALSE;
            s->parts[part].type = LOWORD(wParam) & 0xFF00;
            s->parts[part].text = lParam ? reinterpret_cast<const char*>(lParam) : "";
            if (s->parts[part].type & SBT_OWNERDRAW)
                s->parts[part].text.assign(reinterpret_cast<const char*>(&lParam), sizeof lParam);
            RECT r = PartRect(hwnd, part);
            InvalidateRect(hwnd, &r, TRUE);
            return TRUE;
        }
        case SB_GETTEXTA:
        case SB_GETTEXTLENGTHA: {
            StatusState* s = S(hwnd);
            size_t part = LOWORD(wParam);
            if (part >= s->parts.size()) return 0;
            const Part& p = s->parts[part];
            // For an owner-drawn part the text holds the bytes of the application's value, so they
            // are copied back into an LPARAM and not treated as characters.
            if (p.type & SBT_OWNERDRAW) {
                LPARAM data = 0;
                std::memcpy(&data, p.text.data(), std::min(sizeof data, p.text.size()));
                return data;
            }
            // The message carries no buffer size, so the caller must provide the length plus one;
            // SB_GETTEXTLENGTHA gives that length beforehand.
            if (msg == SB_GETTEXTA && lParam)
                std::memcpy(reinterpret_cast<char*>(lParam), p.text.c_str(), p.text.size() + 1);
            // Length in the low word, type in the high one: a sunken part reading "Ready" gives 5.
            return MAKELONG(static_cast<WORD>(p.text.size()), static_cast<WORD>(p.type));
        }
        case SB_SETPARTS: {
            StatusState* s = S(hwnd);
            int count = static_cast<int>(wParam);
            if (count <= 0 || count > kMaxParts || lParam == 0) return FALSE;
            auto* rights = reinterpret_cast<const int*>(lParam);
            // Parts that remain keep their text and type, and added ones start empty.
            s->parts.resize(static_cast<size_t>(count));
            for (int i = 0; i < count; ++i) s->parts[i].right = rights[i];
            InvalidateRect(hwnd, nullptr, TRUE);
            return TRUE;
        }
        case SB_GETPARTS: {
            StatusState* s = S(hwnd);
            auto* rights = reinterpret_cast<int*>(lParam);
            // A null array just asks for the number of parts. Otherwise the smaller of the
            // caller's count and the real one limits the copy.
            if (rights)
                for (size_t i = 0; i < std::min<size_t>(wParam, s->parts.size()); ++i)
                    rights[i] = s->parts[i].right;
            return static_cast<LRESULT>(s->parts.size());
        }
        case SB_GETRECT: {
            StatusState* s = S(hwnd);
            if (wParam >= s->parts.size() || lParam == 0) return FALSE;
            *reinterpret_cast<RECT*>(lParam) = PartRect(hwnd, wParam);
            return TRUE;
        }
        case SB_GETBORDERS: {
            auto* b = reinterpret_cast<int*>(lParam);
            if (!b) return FALSE;
            b[0] = 0;
            // These match PartRect, which leaves 2 pixels above the parts and 2 between them; the
            // values have to change together.
            b[1] = 2;
            b[2] = 2;
            return TRUE;
        }
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

}  // namespace

void RegisterStatusBarClass() {
    user::controls::RegisterControlClass(STATUSCLASSNAMEA, StatusProc, CS_DBLCLKS);
}

}  // namespace qw::comctl
