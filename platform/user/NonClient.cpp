// DefWindowProc's frames and captions: the frame in the caption's colour with a
// darker outer line, the caption a gradient of the active or inactive caption colours
// with the title in bold, and the close, maximize and minimize buttons; a client edge
// sunken as Windows draws it. Drawn through the window's DC, so only what shows of
// the window is touched.
#include "user/NonClient.h"

#include <wingdi.h>
#include <winuser.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>
#include <unordered_map>

#include "desktop/client/NonClientPainter.h"
#include "desktop/protocol/NonClient.h"

namespace qw::user {
namespace {

using desktop::kCaption;
using desktop::kToolCaption;

// What is remembered per window between calls. Paint records the size it draws, and FramePending
// compares that with the current size to tell whether the frame is due again; Activate records the
// active state that IsActive prefers.
struct FrameState {
    SIZE painted{-1, -1};  // the window's size when its frame was last drawn
    int active = -1;       // from WM_NCACTIVATE; -1: never told
};
// Guards `frames`. It is held only around access to the map and never while drawing.
std::mutex lock;
std::unordered_map<uint32_t, FrameState> frames;

struct Facts {
    RECT window{};  // window coordinates: (0,0) its corner
    uint32_t style = 0;
    uint32_t exStyle = 0;
    // The full thickness on each side, including the client and static edges; Paint takes those
    // off again to get the border proper.
    LONG frame = 0;
    // Height of the caption, 0 for a window without one.
    LONG caption = 0;
};

bool FactsOf(HWND hwnd, Facts* f) {
    RECT r;
    // Fails when the window no longer exists; the callers then draw and report nothing.
    if (!GetWindowRect(hwnd, &r)) return false;
    f->window = RECT{0, 0, r.right - r.left, r.bottom - r.top};
    f->style = static_cast<uint32_t>(GetWindowLongPtrA(hwnd, GWL_STYLE));
    f->exStyle = static_cast<uint32_t>(GetWindowLongPtrA(hwnd, GWL_EXSTYLE));
    f->frame = desktop::FrameOf(f->style, f->exStyle);
    // WS_CAPTION is made of two bits, WS_BORDER and WS_DLGFRAME, so both have to be tested; a
    // window with just a border would otherwise get a caption.
    if ((f->style & WS_CAPTION) == WS_CAPTION)
        f->caption = (f->exStyle & WS_EX_TOOLWINDOW) ? kToolCaption : kCaption;
    return true;
}

bool IsActive(HWND hwnd) {
    {
        std::lock_guard guard(lock);
        auto it = frames.find(hwnd.value);
        // What WM_NCACTIVATE said counts before the foreground window, so a window can show itself
        // active or inactive on request. The foreground window decides only while nothing has been
        // said.
        if (it != frames.end() && it->second.active >= 0) return it->second.active == 1;
    }
    return GetForegroundWindow() == hwnd;
}

// The colour i/n of the way from `a` to `b`, each channel on its own in whole numbers; i = 0 gives
// `a`. A third of the way to black turns a channel of 192 into 192 + (0 - 192) * 1 / 3 = 128. An
// `n` below 1 counts as 1, which avoids a division by zero.
COLORREF Mix(COLORREF a, COLORREF b, int i, int n) {
    auto part = [&](int shift) {
        int x = (a >> shift) & 0xFF, y = (b >> shift) & 0xFF;
        return static_cast<COLORREF>(x + (y - x) * i / std::max(n, 1)) << shift;
    };
    return part(0) | part(8) | part(16);
}

void Fill(HDC dc, const RECT& r, COLORREF colour) {
    // Empty or inverted rectangles are passed over, so callers may hand in strips that have shrunk
    // to nothing in a tiny window.
    if (r.right <= r.left || r.bottom <= r.top) return;
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &r, brush);
    DeleteObject(brush);
}

void Line(HDC dc, int x0, int y0, int x1, int y1, COLORREF colour, int width) {
    HPEN pen = CreatePen(PS_SOLID, width, colour);
    HGDIOBJ old = SelectObject(dc, pen);
    MoveToEx(dc, x0, y0, nullptr);
    LineTo(dc, x1, y1);
    SelectObject(dc, old);
    DeleteObject(pen);
}

// Fills the band between `outer` and `inner` (inner inside outer).
void Band(HDC dc, const RECT& outer, const RECT& inner, COLORREF colour) {
    // Top and bottom take the full width and the sides only the height between them, so the four
    // strips cover the corners once and do not overlap.
    Fill(dc, RECT{outer.left, outer.top, outer.right, inner.top}, colour);
    Fill(dc, RECT{outer.left, inner.bottom, outer.right, outer.bottom}, colour);
    Fill(dc, RECT{outer.left, inner.top, inner.left, inner.bottom}, colour);
    Fill(dc, RECT{inner.right, inner.top, outer.right, inner.bottom}, colour);
}

// A sunken edge two pixels wide just inside `r`.
void SunkenEdge(HDC dc, const RECT& r) {
    Fill(dc, RECT{r.left, r.top, r.right, r.top + 1}, GetSysColor(COLOR_3DSHADOW));
    Fill(dc, RECT{r.left, r.top, r.left + 1, r.bottom}, GetSysColor(COLOR_3DSHADOW));
    // Drawn after the dark strips, so the light colour takes the shared corners at the top right
    // and bottom left. The inner ring does the same.
    Fill(dc, RECT{r.left, r.bottom - 1, r.right, r.bottom}, GetSysColor(COLOR_3DHILIGHT));
    Fill(dc, RECT{r.right - 1, r.top, r.right, r.bottom}, GetSysColor(COLOR_3DHILIGHT));
    RECT i{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
    Fill(dc, RECT{i.left, i.top, i.right, i.top + 1}, GetSysColor(COLOR_3DDKSHADOW));
    Fill(dc, RECT{i.left, i.top, i.left + 1, i.bottom}, GetSysColor(COLOR_3DDKSHADOW));
    Fill(dc, RECT{i.left, i.bottom - 1, i.right, i.bottom}, GetSysColor(COLOR_3DLIGHT));
    Fill(dc, RECT{i.right - 1, i.top, i.right, i.bottom}, GetSysColor(COLOR_3DLIGHT));
}

CaptionButtons ButtonsFor(const Facts& f) {
    // The window starts at 0 in these coordinates, so its right edge is also its width. A button
    // the window lacks shows as an empty rectangle, which is what the callers test for.
    desktop::CaptionButtonRects r = desktop::CaptionButtonsFor(f.window.right, f.style, f.exStyle);
    return CaptionButtons{r.close, r.maximize, r.minimize, r.help};
}

void Button(HDC dc, const RECT& r, COLORREF face, bool enabled) {
    if (r.right <= r.left) return;
    Fill(dc, r, face);
    COLORREF edge = RGB(255, 255, 255);
    Band(dc, r, RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}, edge);
    (void)enabled;
}

void Caption(HDC dc, HWND hwnd, const Facts& f, bool active) {
    RECT bar{f.frame, f.frame, f.window.right - f.frame, f.frame + f.caption};
    COLORREF from = GetSysColor(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION);
    COLORREF to = GetSysColor(active ? COLOR_GRADIENTACTIVECAPTION : COLOR_GRADIENTINACTIVECAPTION);
    int width = bar.right - bar.left;
    constexpr int kStep = 4;
    // The gradient is drawn in strips of four pixels, each in one colour. The last is cut at the
    // bar's end: a width of 10 gives strips of 4, 4 and 2.
    for (int x = 0; x < width; x += kStep)
        Fill(dc, RECT{bar.left + x, bar.top, std::min(bar.left + x + kStep, bar.right), bar.bottom},
             Mix(from, to, x, width));

    CaptionButtons buttons = ButtonsFor(f);
    LONG textRight = bar.right - 2;
    if (buttons.close.right > buttons.close.left) {
        // The title ends two pixels before the leftmost button, which is minimize if present, else
        // help, else close. Without a close button it may use the whole bar.
        textRight = (buttons.minimize.right > buttons.minimize.left ? buttons.minimize.left
                     : buttons.help.right > buttons.help.left       ? buttons.help.left
                                                                    : buttons.close.left) -
                    2;
        RECT c = buttons.close;
        Button(dc, c, RGB(0xE0, 0x4B, 0x2A), true);
        Line(dc, c.left + 4, c.top + 4, c.right - 4, c.bottom - 4, RGB(255, 255, 255), 2);
        Line(dc, c.right - 4, c.top + 4, c.left + 4, c.bottom - 4, RGB(255, 255, 255), 2);
    }
    COLORREF face = active ? RGB(0x2C, 0x6C, 0xF0) : RGB(0x8A, 0xA6, 0xE6);
    // Maximize and minimize are drawn as a pair: this test stands for both, so it counts on
    // minimize having a rectangle whenever maximize has one.
    if (buttons.maximize.right > buttons.maximize.left) {
        RECT m = buttons.maximize;
        Button(dc, m, face, (f.style & WS_MAXIMIZEBOX) != 0);
        HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
        if (f.style & WS_MAXIMIZE) {
            // Two overlapping windows as the restore sign. The front one is filled with the
            // button's colour after the back one is drawn, which hides the back lines running
            // behind it.
            RECT back{m.left + 6, m.top + 3, m.right - 3, m.bottom - 6};
            RECT front{m.left + 3, m.top + 6, m.right - 6, m.bottom - 3};
            FrameRect(dc, &back, white);
            Fill(dc, front, face);
            FrameRect(dc, &front, white);
        } else {
            RECT glyph{m.left + 3, m.top + 3, m.right - 3, m.bottom - 3};
            FrameRect(dc, &glyph, white);
            Fill(dc, RECT{glyph.left, glyph.top + 1, glyph.right, glyph.top + 2},
                 RGB(255, 255, 255));
        }
        DeleteObject(white);
        RECT n = buttons.minimize;
        Button(dc, n, face, (f.style & WS_MINIMIZEBOX) != 0);
        Fill(dc, RECT{n.left + 4, n.bottom - 6, n.left + 10, n.bottom - 4}, RGB(255, 255, 255));
    }

    if (buttons.help.right > buttons.help.left) {
        // "?": a hook of three strokes over a dot.
        RECT q = buttons.help;
        Button(dc, q, face, true);
        COLORREF white = RGB(255, 255, 255);
        int cx = (q.left + q.right) / 2, top = q.top + 4;
        Fill(dc, RECT{cx - 3, top, cx + 3, top + 2}, white);
        Fill(dc, RECT{cx + 2, top + 1, cx + 4, top + 6}, white);
        Fill(dc, RECT{cx - 1, top + 5, cx + 3, top + 7}, white);
        Fill(dc, RECT{cx - 1, top + 7, cx + 1, top + 9}, white);
        Fill(dc, RECT{cx - 1, q.bottom - 5, cx + 1, q.bottom - 3}, white);
    }

    int length = GetWindowTextLengthA(hwnd);
    // One byte more than the length, for the null that GetWindowTextA writes. The text may change
    // between the two calls, so the string is then cut to what was really copied.
    std::string title(static_cast<size_t>(std::max(length, 0)) + 1, '\0');
    int got = GetWindowTextA(hwnd, title.data(), length + 1);
    title.resize(static_cast<size_t>(std::max(got, 0)));
    if (title.empty()) return;
    NONCLIENTMETRICSA metrics{};
    metrics.cbSize = sizeof metrics;
    LOGFONTA lf{};
    if (SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0))
        lf = (f.exStyle & WS_EX_TOOLWINDOW) ? metrics.lfSmCaptionFont : metrics.lfCaptionFont;
    else
        lf.lfHeight = -11, lf.lfWeight = FW_BOLD, std::strcpy(lf.lfFaceName, "Tahoma");
    HFONT font = CreateFontIndirectA(&lf);
    HGDIOBJ old = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
    RECT text{bar.left + 5, bar.top, textRight, bar.bottom};
    // DT_NOPREFIX shows an "&" in a title as it is, and a title too long for its space ends in an
    // ellipsis.
    DrawTextA(dc, title.c_str(), static_cast<int>(title.size()), &text,
              DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    SelectObject(dc, old);
    DeleteObject(font);
}

void Paint(HWND hwnd) {
    Facts f;
    // A hidden window is not recorded as painted, so its frame remains due until it is shown.
    if (!IsWindowVisible(hwnd) || !FactsOf(hwnd, &f)) return;
    {
        std::lock_guard guard(lock);
        // Recorded even when there is no frame to draw. The lock is released before IsActive,
        // which takes the same mutex and would otherwise block on it.
        frames[hwnd.value].painted = SIZE{f.window.right, f.window.bottom};
    }
    if (f.frame == 0 && f.caption == 0) return;
    HDC dc = GetWindowDC(hwnd);
    if (!dc) return;
    bool active = IsActive(hwnd);
    RECT outer = f.window;
    LONG edge = 0;
    if (f.exStyle & WS_EX_CLIENTEDGE) edge += desktop::kClientEdge;
    if (f.exStyle & WS_EX_STATICEDGE) edge += desktop::kStaticEdge;
    // `frame` counts border and edges together. What is left after the edges is the outer band,
    // and its width is also where the client edge starts.
    LONG border = f.frame - edge;  // the frame proper, outside the client edge
    if (border > 0) {
        RECT inner{outer.left + border, outer.top + border, outer.right - border,
                   outer.bottom - border};
        if (f.caption > 0) {
            COLORREF colour = GetSysColor(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION);
            Band(dc, outer, inner, colour);
            // Drawn over the outermost pixel of the band just filled, a third of the way to black,
            // so it has to come second.
            Band(dc, outer, RECT{outer.left + 1, outer.top + 1, outer.right - 1, outer.bottom - 1},
                 Mix(colour, RGB(0, 0, 0), 1, 3));
        } else if (f.style & (WS_THICKFRAME | WS_DLGFRAME)) {
            Band(dc, outer, inner, GetSysColor(COLOR_3DFACE));
        } else {
            Band(dc, outer, inner, GetSysColor(COLOR_WINDOWFRAME));
        }
    }
    if (f.caption > 0) Caption(dc, hwnd, f, active);
    if (f.exStyle & WS_EX_CLIENTEDGE) {
        LONG at = border;
        // The client edge surrounds the client area only, so its top lies below the caption.
        RECT r{at, at + f.caption, f.window.right - at, f.window.bottom - at};
        SunkenEdge(dc, r);
    }
    ReleaseDC(hwnd, dc);
}

void Activate(HWND hwnd, bool active) {
    {
        std::lock_guard guard(lock);
        // Stored before painting, because Paint asks IsActive for the colours.
        frames[hwnd.value].active = active ? 1 : 0;
    }
    Paint(hwnd);
}

// Exists for its initialiser, which hands Paint and Activate to the desktop layer during static
// initialisation, before anything calls them by name. The comma expression makes the result a
// bool.
const bool registered =
    (desktop::RegisterNonClientPainter(desktop::NonClientPainter{&Paint, &Activate}), true);

}  // namespace

// True when the window has a frame or caption that has not been drawn at its current size,
// including one never drawn at all. A window without either is never pending.
bool FramePending(HWND hwnd) {
    Facts f;
    if (!FactsOf(hwnd, &f) || (f.frame == 0 && f.caption == 0)) return false;
    std::lock_guard guard(lock);
    // Entries of destroyed windows are dropped here, which keeps the map from growing with every
    // window the process has had. erase returns the next entry, so the walk goes on safely after a
    // removal.
    for (auto it = frames.begin(); it != frames.end();)
        it = IsWindow(HWND(it->first)) ? std::next(it) : frames.erase(it);
    auto it = frames.find(hwnd.value);
    return it == frames.end() || it->second.painted.cx != f.window.right ||
           it->second.painted.cy != f.window.bottom;
}

void MarkFramePending(HWND hwnd) {
    std::lock_guard guard(lock);
    // No real window has the size -1 by -1, so the next FramePending finds a difference. The
    // remembered active state is left alone.
    frames[hwnd.value].painted = SIZE{-1, -1};
}

CaptionButtons CaptionButtonsOf(HWND hwnd) {
    Facts f;
    // For a window that is gone, all rectangles are empty, which reads as no buttons.
    if (!FactsOf(hwnd, &f)) return {};
    return ButtonsFor(f);
}

}  // namespace qw::user
