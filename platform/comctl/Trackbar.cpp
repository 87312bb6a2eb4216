// The trackbar "msctls_trackbar32": a thumb on a channel between a range's ends, with tick
// marks; the mouse drags the thumb or pages towards a click, the keys step it, and the
// parent hears WM_HSCROLL (WM_VSCROLL when TBS_VERT) with the TB_* codes. NM_CUSTOMDRAW
// lets the parent draw over or instead of the tics, the channel and the thumb.
#include <commctrl.h>
#include <wingdi.h>
#include <winuser.h>

#include <algorithm>

#include "comctl/Classes.h"
#include "user/controls/ControlLook.h"
#include "user/controls/ControlState.h"
#include "user/controls/ControlTheme.h"

namespace qw::comctl {
namespace {

using user::controls::DropState;
using user::controls::FillSolid;
using user::controls::StateOf;
using user::controls::StyleOf;

// The odd width leaves 5 pixels on each side of a middle one, so the thumb's middle pixel can lie
// exactly on the offset of its position.
constexpr int kThumbWidth = 11;
constexpr int kThumbLength = 21;
constexpr int kChannelInset = 8;  // from the ends: half a thumb and a margin
// Measured across the axis: from the top in a horizontal trackbar, from the left in a vertical
// one.
constexpr int kChannelTop = 8;
constexpr int kChannelThickness = 4;
// The channel and thumb colours serve the styled look; the classic one is drawn by DrawEdge and
// DrawFrameControl. The tick colour serves both.
constexpr COLORREF kChannelFace = RGB(236, 235, 230);
constexpr COLORREF kChannelRim = RGB(157, 156, 153);
constexpr COLORREF kThumbFace = RGB(244, 243, 238);
constexpr COLORREF kThumbRim = RGB(28, 81, 128);
constexpr COLORREF kThumbPressed = RGB(200, 214, 237);
constexpr COLORREF kTick = RGB(0, 0, 0);

// One trackbar's state. The range messages keep min <= max and pos between them, which the clamps
// in SetPos and PositionAt rely on.
struct TrackbarState {
    int min = 0, max = 100, pos = 0;
    int page = 20, line = 1, ticFreq = 1;
    bool pageSet = false;  // else a fifth of the range
    bool dragging = false;
    bool paging = false;
    // How far from the thumb's middle the press was, along the axis; taken off each mouse position
    // in a drag.
    int grab = 0;
    bool focused = false;
};

TrackbarState* S(HWND hwnd) {
    return StateOf<TrackbarState>(hwnd);
}
bool Vertical(HWND hwnd) {
    return StyleOf(hwnd) & TBS_VERT;
}

// The channel in client coordinates. A 200 pixel wide trackbar has it from 8 to 192; in one too
// short for both insets std::max makes it empty instead of inside out.
RECT Channel(HWND hwnd) {
    RECT c;
    GetClientRect(hwnd, &c);
    if (Vertical(hwnd))
        return RECT{kChannelTop, c.top + kChannelInset, kChannelTop + kChannelThickness,
                    std::max(c.top + kChannelInset, c.bottom - kChannelInset)};
    return RECT{c.left + kChannelInset, kChannelTop,
                std::max(c.left + kChannelInset, c.right - kChannelInset),
                kChannelTop + kChannelThickness};
}

// Where along the channel a position lies.
int Offset(HWND hwnd, int pos) {
    TrackbarState* s = S(hwnd);
    RECT ch = Channel(hwnd);
    // The last pixel of the channel stands for max, so the distance is one less than the length:
    // 183 for a channel from 8 to 192. With a range of 0 to 10, position 3 lies at 8 + 183 * 3 /
    // 10 = 62.
    int length = (Vertical(hwnd) ? ch.bottom - ch.top : ch.right - ch.left) - 1;
    int start = Vertical(hwnd) ? ch.top : ch.left;
    // An empty range would divide by zero below.
    if (s->max <= s->min) return start;
    return start + static_cast<int>(static_cast<long>(length) * (pos - s->min) / (s->max - s->min));
}

// The inverse of Offset, to the nearest position: half the length is added before the division. In
// a range of 0 to 10 on a channel from 8 to 192, pixel 62 gives (54 * 10 + 91) / 183 = 3.
int PositionAt(HWND hwnd, int along) {
    TrackbarState* s = S(hwnd);
    RECT ch = Channel(hwnd);
    int length = (Vertical(hwnd) ? ch.bottom - ch.top : ch.right - ch.left) - 1;
    int start = Vertical(hwnd) ? ch.top : ch.left;
    if (length <= 0) return s->min;
    long span = s->max - s->min;
    int pos =
        s->min + static_cast<int>((static_cast<long>(along - start) * span + length / 2) / length);
    // A drag may lead far past either end, where the division gives positions outside the range.
    return std::clamp(pos, s->min, s->max);
}

// Along the axis the thumb is centred on its position's offset; across it the place is fixed at 8
// - (21 - 4) / 2 + 1 = 1, so it spans 1 to 22 and covers the channel's 8 to 12.
RECT Thumb(HWND hwnd) {
    int at = Offset(hwnd, S(hwnd)->pos);
    int half = kThumbWidth / 2;
    int top = kChannelTop - (kThumbLength - kChannelThickness) / 2 + 1;
    top = std::max(top, 0);
    if (Vertical(hwnd)) return RECT{top, at - half, top + kThumbLength, at + half + 1};
    return RECT{at - half, top, at + half + 1, top + kThumbLength};
}

bool Inside(const RECT& r, POINT p) {
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

// The code goes in the low word and the position in the high one, which holds just 16 bits.
// Callers store the new position first, so a parent that asks with TBM_GETPOS while it handles the
// message gets the new one.
void Tell(HWND hwnd, UINT code, int pos = 0) {
    HWND parent = GetParent(hwnd);
    if (!parent) return;
    SendMessageA(parent, Vertical(hwnd) ? WM_VSCROLL : WM_HSCROLL,
                 MAKEWPARAM(code, static_cast<WORD>(pos)), static_cast<LPARAM>(hwnd.value));
}

void Redraw(HWND hwnd) {
    InvalidateRect(hwnd, nullptr, TRUE);
}

// Moves the thumb without telling the parent; the mouse and key paths call Tell themselves,
// TBM_SETPOS does not. An unchanged position returns before the redraw, even when one is asked
// for.
void SetPos(HWND hwnd, int pos, bool redraw) {
    TrackbarState* s = S(hwnd);
    pos = std::clamp(pos, s->min, s->max);
    if (pos == s->pos) return;
    s->pos = pos;
    if (redraw) Redraw(hwnd);
}

// One NM_CUSTOMDRAW stage; its answer.
LRESULT Stage(HWND hwnd, HDC dc, DWORD stage, DWORD_PTR item, const RECT& r) {
    NMCUSTOMDRAW cd{};
    cd.dwDrawStage = stage;
    cd.hdc = dc;
    cd.rc = r;
    // Zero for the stages of the whole control, a TBCD_* value for those of a part.
    cd.dwItemSpec = item;
    cd.uItemState = (S(hwnd)->focused ? CDIS_FOCUS : 0) | (S(hwnd)->dragging ? CDIS_SELECTED : 0) |
                    (IsWindowEnabled(hwnd) ? 0 : CDIS_DISABLED);
    return NotifyParent(hwnd, NM_CUSTOMDRAW, &cd.hdr);
}

void DrawTics(HWND hwnd, HDC dc) {
    TrackbarState* s = S(hwnd);
    DWORD style = StyleOf(hwnd);
    if (style & TBS_NOTICKS) return;
    // Just the thumb's far edge across the axis is used, so the tics stay in place as the thumb
    // moves.
    RECT t = Thumb(hwnd);
    int below = (Vertical(hwnd) ? t.right : t.bottom) + 2;
    auto tick = [&](int pos, int length) {
        int at = Offset(hwnd, pos);
        RECT r = Vertical(hwnd) ? RECT{below, at, below + length, at + 1}
                                : RECT{at, below, at + 1, below + length};
        FillSolid(dc, r, kTick);
    };
    // A step below 1 would keep the loop from ever reaching max.
    int freq = std::max(1, s->ticFreq);
    // The inner tics leave out both ends, which get longer ones below with or without
    // TBS_AUTOTICKS. A range of 1 to 8 with a step of 1 gets inner tics at 2 to 7.
    if (style & TBS_AUTOTICKS)
        for (int p = s->min + freq; p < s->max; p += freq) tick(p, 3);
    tick(s->min, 4);
    tick(s->max, 4);
}

void DrawChannel(HWND hwnd, HDC dc) {
    RECT ch = Channel(hwnd);
    if (!user::controls::StyleInForce(hwnd)) {
        DrawEdge(dc, &ch, EDGE_SUNKEN, BF_RECT);  // classic: a groove
        return;
    }
    FillSolid(dc, ch, kChannelFace);
    user::controls::FrameSolid(dc, ch, kChannelRim);
}

void DrawThumb(HWND hwnd, HDC dc) {
    if (StyleOf(hwnd) & TBS_NOTHUMB) return;
    RECT t = Thumb(hwnd);
    bool enabled = IsWindowEnabled(hwnd);
    if (!user::controls::StyleInForce(hwnd)) {
        // Classic: a raised block.
        DrawFrameControl(dc, &t, DFC_BUTTON, DFCS_BUTTONPUSH | (enabled ? 0 : DFCS_INACTIVE));
        return;
    }
    user::controls::RoundedRim(dc, t, enabled ? kThumbRim : user::controls::kDisabledRim,
                               S(hwnd)->dragging ? kThumbPressed : kThumbFace);
    // The green line of the look along the thumb's pointing end.
    RECT mark = Vertical(hwnd) ? RECT{t.right - 3, t.top + 2, t.right - 1, t.bottom - 2}
                               : RECT{t.left + 2, t.bottom - 3, t.right - 2, t.bottom - 1};
    if (enabled) FillSolid(dc, mark, RGB(33, 161, 33));
}

// Draws the background, the parts and the focus rectangle, and asks the parent by custom draw
// stages on the way. The answer to CDDS_PREPAINT decides which later stages are sent.
void Paint(HWND hwnd, HDC dc) {
    RECT c;
    GetClientRect(hwnd, &c);
    LRESULT pre = Stage(hwnd, dc, CDDS_PREPAINT, 0, c);
    // The parent has drawn everything: no background, parts, focus or further stages follow.
    if (pre & CDRF_SKIPDEFAULT) return;
    HBRUSH back = user::controls::AskColours(hwnd, dc, WM_CTLCOLORSTATIC, COLOR_3DFACE);
    FillRect(dc, &c, back);
    struct Part {
        DWORD_PTR spec;
        void (*draw)(HWND, HDC);
        RECT r;
    };
    RECT ticsRect = c;
    // The order is the stacking: the thumb comes last because it covers the channel.
    for (const Part& part :
         {Part{TBCD_TICS, &DrawTics, ticsRect}, Part{TBCD_CHANNEL, &DrawChannel, Channel(hwnd)},
          Part{TBCD_THUMB, &DrawThumb, Thumb(hwnd)}}) {
        // Stays the default when the parent did not ask for item stages, so the part is drawn.
        LRESULT answer = CDRF_DODEFAULT;
        if (pre & CDRF_NOTIFYITEMDRAW)
            answer = Stage(hwnd, dc, CDDS_ITEMPREPAINT, part.spec, part.r);
        if (!(answer & CDRF_SKIPDEFAULT)) part.draw(hwnd, dc);
        // Sent even when the parent skipped the default drawing of the part.
        if (answer & CDRF_NOTIFYPOSTPAINT) Stage(hwnd, dc, CDDS_ITEMPOSTPAINT, part.spec, part.r);
    }
    if (S(hwnd)->focused) {
        RECT f{c.left, c.top, c.right, c.bottom};
        DrawFocusRect(dc, &f);
    }
    if (pre & CDRF_NOTIFYPOSTPAINT) Stage(hwnd, dc, CDDS_POSTPAINT, 0, c);
}

// The words are signed: with the mouse captured, a point left of or above the client area is
// negative, and 0xFFFB must read as -5.
POINT PointOf(LPARAM lParam) {
    return POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
}

// Moves first and tells afterwards. The code is sent even when the position was already at its end
// and SetPos changed nothing. Up and left lead towards min in both directions of the control.
void Key(HWND hwnd, WPARAM key) {
    TrackbarState* s = S(hwnd);
    UINT code;
    int to;
    switch (key) {
        case VK_LEFT:
        case VK_UP:
            code = TB_LINEUP, to = s->pos - s->line;
            break;
        case VK_RIGHT:
        case VK_DOWN:
            code = TB_LINEDOWN, to = s->pos + s->line;
            break;
        case VK_PRIOR:
            code = TB_PAGEUP, to = s->pos - s->page;
            break;
        case VK_NEXT:
            code = TB_PAGEDOWN, to = s->pos + s->page;
            break;
        case VK_HOME:
            code = TB_TOP, to = s->min;
            break;
        case VK_END:
            code = TB_BOTTOM, to = s->max;
            break;
        default:
            return;
    }
    SetPos(hwnd, to, true);
    Tell(hwnd, code);
}

// The keys that Key acts on; the two lists must stay alike, so that each of these keys ends with
// TB_ENDTRACK on its release and others send nothing.
bool Steps(WPARAM key) {
    return key == VK_LEFT || key == VK_UP || key == VK_RIGHT || key == VK_DOWN || key == VK_PRIOR ||
           key == VK_NEXT || key == VK_HOME || key == VK_END;
}

LRESULT CALLBACK TrackbarProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_NCDESTROY:
            DropState<TrackbarState>(hwnd);
            break;
        case WM_GETDLGCODE:
            // Without this a dialog would take the arrow keys to move between its controls.
            return DLGC_WANTARROWS;
        case WM_ERASEBKGND:
            // Nothing to erase: Paint fills the whole client area itself.
            return 1;
        case WM_ENABLE:
            Redraw(hwnd);
            return 0;
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(hwnd, &ps);
            Paint(hwnd, dc);
            EndPaint(hwnd, &ps);
            return 0;
        }
        case WM_SETFOCUS:
            S(hwnd)->focused = true;
            Redraw(hwnd);
            return 0;
        case WM_KILLFOCUS:
            S(hwnd)->focused = false;
            Redraw(hwnd);
            return 0;
        case WM_LBUTTONDOWN: {
            TrackbarState* s = S(hwnd);
            if (GetFocus() != hwnd) SetFocus(hwnd);
            POINT p = PointOf(lParam);
            RECT t = Thumb(hwnd);
            if (Inside(t, p)) {
                s->dragging = true;
                SetCapture(hwnd);  // the thumb follows the mouse outside the trackbar
                // Remembering the distance from the middle keeps the thumb from jumping to the
                // mouse on the first move. A press 3 pixels right of the middle leaves it 3 pixels
                // behind throughout.
                s->grab =
                    (Vertical(hwnd) ? p.y - (t.top + t.bottom) / 2 : p.x - (t.left + t.right) / 2);
                Redraw(hwnd);
                return 0;
            }
            // A page towards the click.
            int along = Vertical(hwnd) ? p.y : p.x;
            int thumbAt = Offset(hwnd, s->pos);
            // Level with the thumb's middle but outside the thumb, a click has no direction.
            if (along == thumbAt) return 0;
            bool up = along < thumbAt;
            SetPos(hwnd, s->pos + (up ? -s->page : s->page), true);
            // Lets the release of the button send TB_ENDTRACK for a page as well.
            s->paging = true;
            SetCapture(hwnd);
            Tell(hwnd, up ? TB_PAGEUP : TB_PAGEDOWN);
            return 0;
        }
        case WM_MOUSEMOVE: {
            TrackbarState* s = S(hwnd);
            if (!s->dragging) return 0;
            POINT p = PointOf(lParam);
            int pos = PositionAt(hwnd, (Vertical(hwnd) ? p.y : p.x) - s->grab);
            // Several pixels can share a position; the parent hears of each change once, not of
            // each mouse move.
            if (pos == s->pos) return 0;
            SetPos(hwnd, pos, true);
            Tell(hwnd, TB_THUMBTRACK, s->pos);
            return 0;
        }
        case WM_LBUTTONUP:
        case WM_CANCELMODE:
        case WM_CAPTURECHANGED: {
            TrackbarState* s = S(hwnd);
            // Releasing the capture sends WM_CAPTURECHANGED, which comes back to this case and
            // ends the drag or page there. The outer call then finds both flags clear, so the
            // closing codes go out once.
            if (msg != WM_CAPTURECHANGED && GetCapture() == hwnd) ReleaseCapture();
            if (s->dragging) {
                // Cleared before the parent is told, for its handler may cause another of these
                // messages. A cancelled drag keeps the position it reached.
                s->dragging = false;
                Redraw(hwnd);
                Tell(hwnd, TB_THUMBPOSITION, s->pos);
                Tell(hwnd, TB_ENDTRACK);
            } else if (s->paging) {
                s->paging = false;
                Tell(hwnd, TB_ENDTRACK);
            }
            return 0;
        }
        case WM_KEYDOWN:
            Key(hwnd, wParam);
            return 0;
        case WM_KEYUP:
            if (Steps(wParam)) Tell(hwnd, TB_ENDTRACK);
            return 0;

        case TBM_GETPOS:
            return S(hwnd)->pos;
        case TBM_GETRANGEMIN:
            return S(hwnd)->min;
        case TBM_GETRANGEMAX:
            return S(hwnd)->max;
        case TBM_SETPOS:
            SetPos(hwnd, static_cast<int>(lParam), wParam != 0);
            return 0;
        case TBM_SETRANGE:
        case TBM_SETRANGEMIN:
        case TBM_SETRANGEMAX: {
            TrackbarState* s = S(hwnd);
            if (msg == TBM_SETRANGE) {
                // TBM_SETRANGE packs both ends as signed 16 bit words; the two single messages
                // below carry a full int.
                s->min = static_cast<short>(LOWORD(lParam));
                s->max = static_cast<short>(HIWORD(lParam));
            } else if (msg == TBM_SETRANGEMIN) {
                s->min = static_cast<int>(lParam);
            } else {
                s->max = static_cast<int>(lParam);
            }
            // Crossed ends change places, so the clamp below has a valid range.
            if (s->max < s->min) std::swap(s->min, s->max);
            // A range of 0 to 10 pages by 2, one of 1 to 8 by 7 / 5 = 1, and shorter ones still by
            // 1. A size set by the program is left alone.
            if (!s->pageSet) s->page = std::max(1, (s->max - s->min) / 5);
            s->pos = std::clamp(s->pos, s->min, s->max);
            if (wParam) Redraw(hwnd);
            return 0;
        }
        case TBM_SETTICFREQ:
            S(hwnd)->ticFreq = std::max(1, static_cast<int>(wParam));
            Redraw(hwnd);
            return 0;
        case TBM_SETPAGESIZE: {
            int old = S(hwnd)->page;
            S(hwnd)->page = static_cast<int>(lParam);
            // From here on a change of range no longer recomputes the page.
            S(hwnd)->pageSet = true;
            return old;
        }
        case TBM_GETPAGESIZE:
            return S(hwnd)->page;
        case TBM_SETLINESIZE: {
            int old = S(hwnd)->line;
            S(hwnd)->line = static_cast<int>(lParam);
            return old;
        }
        case TBM_GETLINESIZE:
            return S(hwnd)->line;
        case TBM_GETTHUMBRECT:
            if (lParam) *reinterpret_cast<RECT*>(lParam) = Thumb(hwnd);
            return 0;
        case TBM_GETCHANNELRECT:
            if (lParam) *reinterpret_cast<RECT*>(lParam) = Channel(hwnd);
            return 0;
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

}  // namespace

void RegisterTrackbarClass() {
    user::controls::RegisterControlClass(TRACKBAR_CLASSA, TrackbarProc, CS_DBLCLKS);
}

}  // namespace qw::comctl
