// The screen and the non-client area: how much of a window its frame and
// caption take, from its styles. The sizes are Windows XP's classic default
// metrics; the server derives every client rectangle from them and the client
// fills WM_GETMINMAXINFO with them.
#pragma once

#include <windef.h>
#include <winuser.h>

#include <cstdint>

namespace qw::desktop {

constexpr LONG kScreenWidth = 1024;
constexpr LONG kScreenHeight = 768;
// The taskbar along the bottom; the rest of the screen is the work area, where
// maximized windows go.
constexpr LONG kTaskbarHeight = 30;
constexpr RECT kWorkArea{0, 0, kScreenWidth, kScreenHeight - kTaskbarHeight};
// Where a minimized window goes, out of sight, and its size there (Windows XP's).
constexpr POINT kIconicPosition{-32000, -32000};
constexpr SIZE kIconicSize{160, 31};

constexpr LONG kBorder = 1;       // WS_BORDER alone
constexpr LONG kFixedFrame = 3;   // WS_DLGFRAME, WS_CAPTION, WS_EX_DLGMODALFRAME
constexpr LONG kSizingFrame = 4;  // WS_THICKFRAME
constexpr LONG kCaption = 19;
constexpr LONG kToolCaption = 16;  // WS_EX_TOOLWINDOW
constexpr LONG kClientEdge = 2;    // WS_EX_CLIENTEDGE
constexpr LONG kStaticEdge = 1;    // WS_EX_STATICEDGE
constexpr LONG kMinTrackWidth = 112;
constexpr LONG kMinTrackHeight = 27;

// The frame's width on each side.
inline LONG FrameOf(uint32_t style, uint32_t exStyle) {
    LONG frame = 0;
    if (style & WS_THICKFRAME)
        frame = kSizingFrame;
    else if ((style & WS_DLGFRAME) || (exStyle & WS_EX_DLGMODALFRAME))
        frame = kFixedFrame;
    else if (style & WS_BORDER)
        frame = kBorder;
    if (exStyle & WS_EX_CLIENTEDGE) frame += kClientEdge;
    if (exStyle & WS_EX_STATICEDGE) frame += kStaticEdge;
    return frame;
}

// The client rectangle of a window at `window` (same coordinates); empty, never
// inverted, when the window is smaller than its frame.
inline RECT ClientOf(const RECT& window, uint32_t style, uint32_t exStyle) {
    LONG frame = FrameOf(style, exStyle);
    LONG caption = 0;
    if ((style & WS_CAPTION) == WS_CAPTION)
        caption = (exStyle & WS_EX_TOOLWINDOW) ? kToolCaption : kCaption;
    RECT c{window.left + frame, window.top + frame + caption, window.right - frame,
           window.bottom - frame};
    if (c.right < c.left) c.right = c.left;
    if (c.bottom < c.top) c.bottom = c.top;
    return c;
}

// Where the caption's buttons are, in window coordinates ((0,0) the window's corner,
// `width` its width; empty when the window has no such button): close, maximize (or
// restore), minimize. Drawn there and hit there.
struct CaptionButtonRects {
    RECT close{};
    RECT maximize{};
    RECT minimize{};
    RECT help{};  // WS_EX_CONTEXTHELP without the maximize and minimize buttons: "?"
};
inline CaptionButtonRects CaptionButtonsFor(LONG width, uint32_t style, uint32_t exStyle) {
    CaptionButtonRects b;
    if ((style & WS_CAPTION) != WS_CAPTION || !(style & WS_SYSMENU)) return b;
    bool tool = (exStyle & WS_EX_TOOLWINDOW) != 0;
    LONG frame = FrameOf(style, exStyle);
    LONG side = (tool ? kToolCaption : kCaption) - 3;
    LONG top = frame + 1;
    LONG right = width - frame - 2;
    b.close = RECT{right - side, top, right, top + side};
    if (!tool && (style & (WS_MAXIMIZEBOX | WS_MINIMIZEBOX))) {
        right = b.close.left - 2;
        b.maximize = RECT{right - side, top, right, top + side};
        b.minimize = RECT{b.maximize.left - side, top, b.maximize.left, top + side};
    } else if (!tool && (exStyle & WS_EX_CONTEXTHELP)) {
        right = b.close.left - 2;
        b.help = RECT{right - side, top, right, top + side};
    }
    return b;
}

// Windows asks a window for its limits (WM_GETMINMAXINFO) when it is overlapped
// or has a sizing frame.
inline bool AsksMinMax(uint32_t style) {
    return (style & WS_THICKFRAME) || !(style & (WS_POPUP | WS_CHILD));
}

}  // namespace qw::desktop
