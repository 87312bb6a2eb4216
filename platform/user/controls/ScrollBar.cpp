// The "ScrollBar" class, the scroll calls (SetScrollInfo, GetScrollInfo, SetScrollRange,
// SetScrollPos, GetScrollPos, ShowScrollBar, EnableScrollBar) and the bars' drawing.
#include "user/controls/ScrollBar.h"

#include <errhandlingapi.h>
#include <winerror.h>

#include <algorithm>
#include <map>
#include <mutex>

#include "user/controls/ControlLook.h"
#include "user/controls/ControlState.h"
#include "user/controls/Controls.h"

namespace qw::user::controls {

// Keeps the range, page and position of scroll bars, lays out and draws them, and turns mouse and
// key input into scroll messages. A ScrollModel holds the numbers, LayOut turns them into
// rectangles, and drawing and hit testing share those rectangles so that clicks land on what is
// shown. ScrollDrag carries a mouse press through Press, Move and Release, sending notices as it
// goes, and the owner answers by setting the position itself. A bar control keeps its model in its
// window state, while a window's own two bars live in a locked map keyed by handle. The public
// calls send an SBM_ message for SB_CTL, and otherwise work on the map's model directly.
constexpr COLORREF kTrack = RGB(238, 237, 229);
constexpr COLORREF kThumb = RGB(198, 211, 247);
constexpr COLORREF kArrow = RGB(77, 97, 133);
constexpr COLORREF kDisabledArrow = RGB(201, 199, 186);
// Least thumb length in pixels, so a tiny page in a huge range can still be grabbed. A track
// shorter than this gets no thumb in LayOut.
constexpr int kMinThumb = 8;

// The highest position that still shows a full page: range 0 to 99 with page 10 gives 90. Without
// a page the whole range is reachable, and a page larger than the range gives min, so the result
// is never below min.
int ScrollModel::MaxPos() const {
    return page == 0 ? max : std::max(min, max - static_cast<int>(page) + 1);
}

// Takes the fields named in fMask and returns the position after clamping. Range comes before page
// and page before position, because each limit depends on the one before.
int ScrollModel::Apply(const SCROLLINFO& info) {
    if (info.fMask & SIF_RANGE) {
        min = info.nMin;
        // A reversed range collapses to one value, 10 to 5 becoming 10 to 10, which keeps min <=
        // MaxPos() as std::clamp requires.
        max = std::max(info.nMin, info.nMax);
    }
    // A page can cover at most the whole range: 200 on 0 to 99 is stored as 100, which leaves 0 as
    // the one valid position.
    if (info.fMask & SIF_PAGE) page = std::min<UINT>(info.nPage, static_cast<UINT>(max - min + 1));
    if (info.fMask & SIF_POS) pos = info.nPos;
    // Done even without SIF_POS, since a new range or page can leave the old position outside the
    // limits.
    pos = std::clamp(pos, min, MaxPos());
    // During a thumb drag the owner may set the position from its handler; the dragged position
    // must stay with the mouse.
    if (!tracking) trackPos = pos;
    return pos;
}

// Writes just the fields the mask asks for; the rest of the caller's structure stays as it was.
void ScrollModel::Fill(SCROLLINFO* info) const {
    if (info->fMask & SIF_RANGE) {
        info->nMin = min;
        info->nMax = max;
    }
    if (info->fMask & SIF_PAGE) info->nPage = page;
    if (info->fMask & SIF_POS) info->nPos = pos;
    // Outside a drag the track position is the plain position, so a caller gets a usable value at
    // either time.
    if (info->fMask & SIF_TRACKPOS) info->nTrackPos = tracking ? trackPos : pos;
}

namespace {

// Along the bar's length: the start and end of the thumb.
void ThumbSpan(int start, int end, const ScrollModel& m, int* thumbStart, int* thumbEnd) {
    int track = end - start;
    int range = m.max - m.min + 1;
    // The thumb takes the share of the track that the page takes of the range: track 100, page 10,
    // range 0 to 99 gives 10 pixels. With no page it has the fixed length kScrollBarSize.
    int size = m.page ? std::max(kMinThumb, static_cast<int>(track * static_cast<long>(m.page) /
                                                             std::max(range, 1)))
                      : kScrollBarSize;
    // The fixed length can exceed a short track; without this limit the offset below would turn
    // negative.
    size = std::min(size, track);
    int span = m.MaxPos() - m.min;
    // While dragged, the thumb is placed by the tracked position, so it follows the mouse even if
    // the owner leaves pos alone until the end.
    int at = m.tracking ? m.trackPos : m.pos;
    // The free track is shared out over the reachable positions: with 90 free pixels and positions
    // 0 to 90, position 45 starts 45 pixels in. A span of zero would divide by zero, so the thumb
    // then sits at the start.
    int offset =
        span > 0 ? static_cast<int>(static_cast<long>(track - size) * (at - m.min) / span) : 0;
    *thumbStart = start + offset;
    *thumbEnd = *thumbStart + size;
}

// Right and bottom edges are outside, so neighbouring parts share no pixel and an empty rectangle
// matches no point.
bool Inside(const RECT& r, POINT p) {
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

}  // namespace

ScrollPart ScrollLayout::PartAt(POINT p) const {
    if (Inside(lineUp, p)) return ScrollPart::LineUp;
    if (Inside(lineDown, p)) return ScrollPart::LineDown;
    if (Inside(thumb, p)) return ScrollPart::Thumb;
    if (Inside(pageUp, p)) return ScrollPart::PageUp;
    if (Inside(pageDown, p)) return ScrollPart::PageDown;
    return ScrollPart::None;
}

// Cuts the bar into arrow, page area, thumb, page area and arrow, without gaps along its length.
// Move relies on the arrows' inner edges being the ends of the track.
ScrollLayout LayOut(const RECT& bar, bool vertical, const ScrollModel& m) {
    ScrollLayout l{};
    int start = vertical ? bar.top : bar.left, end = vertical ? bar.bottom : bar.right;
    // A bar too short for two full arrows is split between them, leaving little or no track.
    int arrow = std::min(kScrollBarSize, (end - start) / 2);
    int trackStart = start + arrow, trackEnd = end - arrow;
    int t0 = trackStart, t1 = trackStart;
    // With no range or too little room the thumb and the page-up area are empty, and the page-down
    // area takes the whole track.
    bool thumb = m.max > m.min && trackEnd - trackStart >= kMinThumb;
    if (thumb) ThumbSpan(trackStart, trackEnd, m, &t0, &t1);
    auto span = [&](int a, int b) {
        return vertical ? RECT{bar.left, a, bar.right, b} : RECT{a, bar.top, b, bar.bottom};
    };
    l.lineUp = span(start, trackStart);
    l.lineDown = span(trackEnd, end);
    l.pageUp = span(trackStart, thumb ? t0 : trackStart);
    l.thumb = span(t0, t1);
    l.pageDown = span(thumb ? t1 : trackStart, trackEnd);
    return l;
}

namespace {

// A small filled triangle pointing up, down, left or right in the middle of `r`.
void Arrow(HDC dc, const RECT& r, bool vertical, bool towardsStart, COLORREF colour) {
    int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
    for (int i = 0; i < 4; ++i) {
        // Four strips, one pixel thick, make the triangle: lengths 1, 3, 5, 7 when pointing to the
        // start, and 7, 5, 3, 1 when pointing to the end.
        int half = towardsStart ? i : 3 - i;
        if (vertical)
            FillSolid(dc, RECT{cx - half, cy - 2 + i, cx + half + 1, cy - 1 + i}, colour);
        else
            FillSolid(dc, RECT{cx - 2 + i, cy - half, cx - 1 + i, cy + half + 1}, colour);
    }
}

void Button(HDC dc, const RECT& r, bool pushed, bool enabled, bool vertical, bool towardsStart) {
    if (r.right <= r.left || r.bottom <= r.top) return;
    RoundedRim(dc, r, enabled ? RGB(255, 255, 255) : kDisabledRim,
               pushed ? kPressedFace : (enabled ? kThumb : kFace));
    Arrow(dc, r, vertical, towardsStart, enabled ? kArrow : kDisabledArrow);
}

}  // namespace

void DrawScrollBar(HDC dc, const RECT& bar, bool vertical, const ScrollModel& m, bool enabled,
                   ScrollPart pressed) {
    ScrollLayout l = LayOut(bar, vertical, m);
    FillSolid(dc, bar, kTrack);
    // A page that covers the range leaves nowhere to go, so the arrows turn grey and the thumb is
    // left out, as for a disabled bar.
    bool active = enabled && m.MaxPos() > m.min;  // something to scroll
    Button(dc, l.lineUp, pressed == ScrollPart::LineUp,
           active && !(m.disabledArrows & ESB_DISABLE_LTUP), vertical, true);
    Button(dc, l.lineDown, pressed == ScrollPart::LineDown,
           active && !(m.disabledArrows & ESB_DISABLE_RTDN), vertical, false);
    if (pressed == ScrollPart::PageUp) FillSolid(dc, l.pageUp, kDisabledRim);
    if (pressed == ScrollPart::PageDown) FillSolid(dc, l.pageDown, kDisabledRim);
    if (active && l.thumb.right > l.thumb.left && l.thumb.bottom > l.thumb.top)
        RoundedRim(dc, l.thumb, RGB(255, 255, 255),
                   pressed == ScrollPart::Thumb ? kPressedFace : kThumb);
}

// The message has room for 16 bits of position, so 70000 arrives as 4464. A handler that needs the
// full value during a drag can read it with SIF_TRACKPOS.
void ScrollDrag::Send(UINT code, int pos) const {
    SendMessageA(target_, message_, MAKEWPARAM(code, static_cast<WORD>(pos)),
                 static_cast<LPARAM>(barControl_.value));
}

// Starts a press and returns whether it was taken; a refusal leaves the drag and the model
// untouched. Arrows and page areas send one step at once, while the thumb sends nothing until it
// moves or is released.
bool ScrollDrag::Press(HWND target, UINT message, HWND barControl, const RECT& bar, bool vertical,
                       ScrollModel* m, POINT p) {
    ScrollLayout l = LayOut(bar, vertical, *m);
    ScrollPart part = l.PartAt(p);
    if (part == ScrollPart::None || m->max <= m->min) return false;
    if (part == ScrollPart::LineUp && (m->disabledArrows & ESB_DISABLE_LTUP)) return false;
    if (part == ScrollPart::LineDown && (m->disabledArrows & ESB_DISABLE_RTDN)) return false;
    // Stored before the first Send, which uses them, and kept so that Move and Release reach the
    // same target.
    target_ = target;
    message_ = message;
    barControl_ = barControl;
    part_ = part;
    switch (part) {
        case ScrollPart::LineUp:
            Send(SB_LINEUP, 0);
            break;
        case ScrollPart::LineDown:
            Send(SB_LINEDOWN, 0);
            break;
        case ScrollPart::PageUp:
            Send(SB_PAGEUP, 0);
            break;
        case ScrollPart::PageDown:
            Send(SB_PAGEDOWN, 0);
            break;
        case ScrollPart::Thumb:
            // Where in the thumb the mouse took hold; Move subtracts it so the thumb doesn't jump
            // to put its edge under the pointer.
            grab_ = vertical ? p.y - l.thumb.top : p.x - l.thumb.left;
            m->tracking = true;
            m->trackPos = m->pos;
            break;
        case ScrollPart::None:
            break;
    }
    return true;
}

// Turns the mouse point back into a position, the reverse of ThumbSpan, and tells the target when
// it changes. The model's pos is left for the owner to set.
void ScrollDrag::Move(const RECT& bar, bool vertical, ScrollModel* m, POINT p) {
    if (part_ != ScrollPart::Thumb) return;
    ScrollLayout l = LayOut(bar, vertical, *m);
    int size = vertical ? l.thumb.bottom - l.thumb.top : l.thumb.right - l.thumb.left;
    int trackStart = vertical ? l.lineUp.bottom : l.lineUp.right;
    int trackEnd = vertical ? l.lineDown.top : l.lineDown.left;
    int room = trackEnd - trackStart - size;
    int at = (vertical ? p.y : p.x) - grab_ - trackStart;
    int span = m->MaxPos() - m->min;
    // Adding half of room rounds to the nearest position: with room 90 and span 45, offset 31
    // gives (1395 + 45) / 90 = 16. The clamp holds the ends when the mouse leaves the bar; without
    // room the answer is min.
    int pos =
        room > 0
            ? m->min + static_cast<int>(
                           (static_cast<long>(std::clamp(at, 0, room)) * span + room / 2) / room)
            : m->min;
    // Mouse moves too small to reach another position send no message.
    if (pos == m->trackPos) return;
    // Set before sending, so a handler that asks for SIF_TRACKPOS sees the new value.
    m->trackPos = pos;
    Send(SB_THUMBTRACK, pos);
}

void ScrollDrag::Release(ScrollModel* m) {
    if (part_ == ScrollPart::None) return;
    ScrollPart part = part_;
    // Cleared before the sends, so a second Release reached from a handler returns at once and the
    // end is told one time.
    part_ = ScrollPart::None;
    if (part == ScrollPart::Thumb) {
        int pos = m->trackPos;
        // Sent while tracking is still on, so the owner can read the final track position. If it
        // doesn't set the position in reply, the thumb falls back to the old pos below.
        Send(SB_THUMBPOSITION, pos);
        m->tracking = false;
        m->trackPos = m->pos;
    }
    Send(SB_ENDSCROLL, 0);
}

namespace {

struct Bars {
    ScrollModel horz, vert;
};
// Guards lookups and changes in the map, not the models: callers use the returned pointer after
// the lock is released.
std::mutex barsLock;
std::map<uint32_t, Bars>& AllBars() {
    static std::map<uint32_t, Bars> bars;
    return bars;
}

}  // namespace

// Creates the window's pair of bars on first request. Map entries don't move when others are added
// or removed, so the pointer holds until DropWindowBars erases this window. Values other than
// SB_VERT yield the horizontal bar; BarOf filters them beforehand.
ScrollModel* WindowBar(HWND hwnd, int bar) {
    std::lock_guard lock(barsLock);
    Bars& b = AllBars()[hwnd.value];
    return bar == SB_VERT ? &b.vert : &b.horz;
}

// Ends the life of pointers from WindowBar for this window, and keeps a later window with the same
// handle value from inheriting its bars.
void DropWindowBars(HWND hwnd) {
    std::lock_guard lock(barsLock);
    AllBars().erase(hwnd.value);
}

namespace {

struct ScrollBarState {
    ScrollModel model;
    ScrollDrag drag;
};

bool Vertical(HWND hwnd) {
    return StyleOf(hwnd) & SBS_VERT;
}

RECT BarRect(HWND hwnd) {
    RECT r;
    GetClientRect(hwnd, &r);
    return r;
}

void Paint(HWND hwnd, HDC dc) {
    ScrollBarState* s = StateOf<ScrollBarState>(hwnd);
    RECT r = BarRect(hwnd);
    DWORD style = StyleOf(hwnd);
    // A size box or grip has no bar at all, just a plain face, so the model isn't drawn.
    if (style & (SBS_SIZEBOX | SBS_SIZEGRIP)) {
        FillRect(dc, &r, GetSysColorBrush(COLOR_3DFACE));
        if (style & SBS_SIZEGRIP) {
            // Six dots in a triangle at the bottom right.
            for (int row = 0; row < 3; ++row)
                for (int col = 0; col <= row; ++col) {
                    // Rows hold one, two and three dots, 4 pixels apart, counted leftwards from
                    // the right edge.
                    int x = r.right - 4 - 4 * col, y = r.bottom - 12 + 4 * row;
                    FillSolid(dc, RECT{x - 1, y - 1, x + 1, y + 1}, RGB(184, 180, 163));
                }
        }
        return;
    }
    DrawScrollBar(dc, r, Vertical(hwnd), s->model, IsWindowEnabled(hwnd), s->drag.Part());
}

// The casts through short keep the sign: during capture the mouse can be left of or above the bar,
// and 0xFFFB must read as -5.
POINT PointOf(LPARAM lParam) {
    return POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
}

// Tells the parent of a scroll step and at once of its end. The control's own position stays put
// until the parent sets it. Either arrow pair works whichever way the bar runs, and other keys
// send nothing.
void Key(HWND hwnd, WPARAM key) {
    bool vertical = Vertical(hwnd);
    UINT code;
    switch (key) {
        case VK_UP:
        case VK_LEFT:
            code = SB_LINEUP;
            break;
        case VK_DOWN:
        case VK_RIGHT:
            code = SB_LINEDOWN;
            break;
        case VK_PRIOR:
            code = SB_PAGEUP;
            break;
        case VK_NEXT:
            code = SB_PAGEDOWN;
            break;
        case VK_HOME:
            code = SB_TOP;
            break;
        case VK_END:
            code = SB_BOTTOM;
            break;
        default:
            return;
    }
    HWND parent = GetParent(hwnd);
    SendMessageA(parent, ScrollMessage(vertical), code, static_cast<LPARAM>(hwnd.value));
    SendMessageA(parent, ScrollMessage(vertical), SB_ENDSCROLL, static_cast<LPARAM>(hwnd.value));
}

LRESULT CALLBACK ScrollBarProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_NCDESTROY:
            DropState<ScrollBarState>(hwnd);
            break;
        case WM_GETDLGCODE:
            // Asks the dialog keyboard handling to leave the arrow keys to Key instead of moving
            // the focus.
            return DLGC_WANTARROWS;
        case WM_ERASEBKGND:
            // Paint fills the whole client area, so erasing first would just add flicker.
            return 1;
        case WM_ENABLE:
            InvalidateRect(hwnd, nullptr, TRUE);
            return 0;
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(hwnd, &ps);
            Paint(hwnd, dc);
            EndPaint(hwnd, &ps);
            return 0;
        }
        case WM_LBUTTONDOWN:
        // The class has CS_DBLCLKS, so the second of two quick clicks arrives as a double click
        // and must count as another press.
        case WM_LBUTTONDBLCLK: {
            ScrollBarState* s = StateOf<ScrollBarState>(hwnd);
            if (s->drag.Press(GetParent(hwnd), ScrollMessage(Vertical(hwnd)), hwnd, BarRect(hwnd),
                              Vertical(hwnd), &s->model, PointOf(lParam))) {
                SetCapture(hwnd);  // the drag follows the mouse outside the bar
                InvalidateRect(hwnd, nullptr, FALSE);
            }
            return 0;
        }
        case WM_MOUSEMOVE: {
            ScrollBarState* s = StateOf<ScrollBarState>(hwnd);
            if (s->drag.Active()) {
                s->drag.Move(BarRect(hwnd), Vertical(hwnd), &s->model, PointOf(lParam));
                InvalidateRect(hwnd, nullptr, FALSE);
            }
            return 0;
        }
        case WM_LBUTTONUP:
        case WM_CANCELMODE:
        // Button up, cancel and lost capture end the drag alike, so the owner gets SB_ENDSCROLL
        // however it stops.
        case WM_CAPTURECHANGED: {
            ScrollBarState* s = StateOf<ScrollBarState>(hwnd);
            if (s->drag.Active()) {
                s->drag.Release(&s->model);
                InvalidateRect(hwnd, nullptr, FALSE);
            }
            // Releasing capture sends WM_CAPTURECHANGED back here, which finds the drag already
            // ended. On that message itself the capture has gone elsewhere and must be left alone.
            if (msg != WM_CAPTURECHANGED && GetCapture() == hwnd) ReleaseCapture();
            return 0;
        }
        case WM_KEYDOWN:
            Key(hwnd, wParam);
            return 0;
        case SBM_SETSCROLLINFO: {
            auto* info = reinterpret_cast<const SCROLLINFO*>(lParam);
            if (info == nullptr) return 0;
            int pos = StateOf<ScrollBarState>(hwnd)->model.Apply(*info);
            if (wParam) InvalidateRect(hwnd, nullptr, TRUE);
            return pos;
        }
        case SBM_GETSCROLLINFO: {
            auto* info = reinterpret_cast<SCROLLINFO*>(lParam);
            if (info == nullptr) return FALSE;
            StateOf<ScrollBarState>(hwnd)->model.Fill(info);
            return TRUE;
        }
        case SBM_SETPOS: {
            ScrollModel& m = StateOf<ScrollBarState>(hwnd)->model;
            // Read before Apply, since the reply is the previous position, unlike
            // SBM_SETSCROLLINFO, which answers with the new one.
            int old = m.pos;
            SCROLLINFO info{sizeof info, SIF_POS, 0, 0, 0, static_cast<int>(wParam), 0};
            m.Apply(info);
            if (lParam) InvalidateRect(hwnd, nullptr, TRUE);
            return old;
        }
        case SBM_GETPOS:
            return StateOf<ScrollBarState>(hwnd)->model.pos;
        case SBM_SETRANGE:
        case SBM_SETRANGEREDRAW: {
            ScrollModel& m = StateOf<ScrollBarState>(hwnd)->model;
            int old = m.pos;
            SCROLLINFO info{
                sizeof info, SIF_RANGE, static_cast<int>(wParam), static_cast<int>(lParam), 0,
                0,           0};
            // Goes through Apply so that the position is pulled into the new range; the reply is
            // still the position from before.
            m.Apply(info);
            if (msg == SBM_SETRANGEREDRAW) InvalidateRect(hwnd, nullptr, TRUE);
            return old;
        }
        case SBM_GETRANGE: {
            ScrollModel& m = StateOf<ScrollBarState>(hwnd)->model;
            if (wParam) *reinterpret_cast<int*>(wParam) = m.min;
            if (lParam) *reinterpret_cast<int*>(lParam) = m.max;
            return 0;
        }
        case SBM_ENABLE_ARROWS: {
            ScrollModel& m = StateOf<ScrollBarState>(hwnd)->model;
            // FALSE means that nothing changed, and saves a repaint.
            if (m.disabledArrows == wParam) return FALSE;
            m.disabledArrows = static_cast<UINT>(wParam);
            InvalidateRect(hwnd, nullptr, TRUE);
            return TRUE;
        }
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

// A window's bar of `nBar`, or null (and the last error) when the window is none.
ScrollModel* BarOf(HWND hwnd, int nBar) {
    // Checked before WindowBar, which would otherwise create an entry for a handle that has no
    // window.
    if (!IsWindow(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    // SB_CTL and SB_BOTH are refused here too; callers that accept them deal with them first.
    if (nBar != SB_HORZ && nBar != SB_VERT) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return WindowBar(hwnd, nBar);
}

}  // namespace

void RegisterScrollBarClass() {
    RegisterControlClass("ScrollBar", ScrollBarProc, CS_PARENTDC | CS_DBLCLKS);
}

}  // namespace qw::user::controls

using qw::user::controls::BarOf;
using qw::user::controls::ScrollModel;

// Returns the position after clamping, which may differ from the one asked for. Zero can also mean
// a null structure or a failed lookup.
int WINAPI SetScrollInfo(HWND hwnd, int nBar, LPCSCROLLINFO lpsi, BOOL redraw) {
    if (lpsi == nullptr) return 0;
    if (nBar == SB_CTL)
        return static_cast<int>(
            SendMessageA(hwnd, SBM_SETSCROLLINFO, redraw, reinterpret_cast<LPARAM>(lpsi)));
    ScrollModel* m = BarOf(hwnd, nBar);
    if (m == nullptr) return 0;
    int pos = m->Apply(*lpsi);
    if (redraw) InvalidateRect(hwnd, nullptr, TRUE);
    return pos;
}

BOOL WINAPI GetScrollInfo(HWND hwnd, int nBar, LPSCROLLINFO lpsi) {
    // A mask that asks for no known field is refused, before any window is looked up.
    if (lpsi == nullptr || (lpsi->fMask & SIF_ALL) == 0) return FALSE;
    if (nBar == SB_CTL)
        return static_cast<BOOL>(
            SendMessageA(hwnd, SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(lpsi)));
    ScrollModel* m = BarOf(hwnd, nBar);
    if (m == nullptr) return FALSE;
    m->Fill(lpsi);
    return TRUE;
}

int WINAPI SetScrollPos(HWND hWnd, int nBar, int nPos, BOOL bRedraw) {
    SCROLLINFO old{sizeof old, SIF_POS, 0, 0, 0, 0, 0};
    // The old position has to be read before the change; a failure here leaves the bar as it was.
    // The result 0 may be a failure or a true old position.
    if (!GetScrollInfo(hWnd, nBar, &old)) return 0;
    SCROLLINFO info{sizeof info, SIF_POS, 0, 0, 0, nPos, 0};
    SetScrollInfo(hWnd, nBar, &info, bRedraw);
    return old.nPos;
}

int WINAPI GetScrollPos(HWND hWnd, int nBar) {
    SCROLLINFO info{sizeof info, SIF_POS, 0, 0, 0, 0, 0};
    return GetScrollInfo(hWnd, nBar, &info) ? info.nPos : 0;
}

BOOL WINAPI SetScrollRange(HWND hWnd, int nBar, int nMinPos, int nMaxPos, BOOL bRedraw) {
    // The span, not the end values, is limited: 0 to 32767 passes and 0 to 32768 fails.
    // SetScrollInfo has no such limit.
    if (nMaxPos - static_cast<long>(nMinPos) > 0x7FFF) {
        SetLastError(ERROR_INVALID_SCROLLBAR_RANGE);
        return FALSE;
    }
    SCROLLINFO info{sizeof info, SIF_RANGE, nMinPos, nMaxPos, 0, 0, 0};
    // Tested beforehand because SetScrollInfo returns a position, from which a failure can't be
    // told.
    if (nBar != SB_CTL && BarOf(hWnd, nBar) == nullptr) return FALSE;
    if (nBar == SB_CTL && !IsWindow(hWnd)) return FALSE;
    SetScrollInfo(hWnd, nBar, &info, bRedraw);
    return TRUE;
}

// Either pointer may be null if that end isn't wanted; on failure neither is written.
BOOL WINAPI GetScrollRange(HWND hWnd, int nBar, LPINT lpMinPos, LPINT lpMaxPos) {
    SCROLLINFO info{sizeof info, SIF_RANGE, 0, 0, 0, 0, 0};
    if (!GetScrollInfo(hWnd, nBar, &info)) return FALSE;
    if (lpMinPos) *lpMinPos = info.nMin;
    if (lpMaxPos) *lpMaxPos = info.nMax;
    return TRUE;
}

BOOL WINAPI ShowScrollBar(HWND hWnd, int wBar, BOOL bShow) {
    if (!IsWindow(hWnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // For a bar control hWnd is the bar itself, so it is shown or hidden as a window and no style
    // bits change.
    if (wBar == SB_CTL) {
        ShowWindow(hWnd, bShow ? SW_SHOW : SW_HIDE);
        return TRUE;
    }
    LONG_PTR bits = (wBar == SB_VERT   ? WS_VSCROLL
                     : wBar == SB_HORZ ? WS_HSCROLL
                     : wBar == SB_BOTH ? WS_VSCROLL | WS_HSCROLL
                                       : 0);
    if (bits == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    LONG_PTR style = GetWindowLongPtrA(hWnd, GWL_STYLE);
    // The style bit and the model's shown flag are changed together, so that the two agree.
    SetWindowLongPtrA(hWnd, GWL_STYLE, bShow ? style | bits : style & ~bits);
    if (bits & WS_VSCROLL) qw::user::controls::WindowBar(hWnd, SB_VERT)->shown = bShow;
    if (bits & WS_HSCROLL) qw::user::controls::WindowBar(hWnd, SB_HORZ)->shown = bShow;
    InvalidateRect(hWnd, nullptr, TRUE);
    return TRUE;
}

// Sets which arrows are disabled, with 0 enabling both again. The result tells whether anything
// changed, so repeating a call gives FALSE.
BOOL WINAPI EnableScrollBar(HWND hWnd, UINT wSBflags, UINT wArrows) {
    if (wSBflags == SB_CTL)
        return static_cast<BOOL>(SendMessageA(hWnd, SBM_ENABLE_ARROWS, wArrows, 0));
    bool changed = false;
    for (int bar : {SB_HORZ, SB_VERT}) {
        if (wSBflags != SB_BOTH && static_cast<int>(wSBflags) != bar) continue;
        ScrollModel* m = BarOf(hWnd, bar);
        if (m == nullptr) return FALSE;
        // Collected with |= so that an unchanged vertical bar doesn't hide a change to the
        // horizontal one.
        changed |= m->disabledArrows != wArrows;
        m->disabledArrows = wArrows;
    }
    if (changed) InvalidateRect(hWnd, nullptr, TRUE);
    return changed;
}
