// The frame and caption that DefWindowProc draws (WM_NCPAINT, WM_NCACTIVATE, a new
// title): our own look in the spirit of XP, in the system colours.
#pragma once

#include <windef.h>

namespace qw::user {

// Whether the window's frame waits to be drawn: never drawn, or drawn at another
// size. BeginPaint sends WM_NCPAINT first then.
bool FramePending(HWND hwnd);
// The frame is to be drawn again (RedrawWindow's RDW_FRAME).
void MarkFramePending(HWND hwnd);

// Where the caption's buttons are, in window coordinates (empty when the window has
// no such button): close, maximize (or restore), minimize, and the "?" of a window with
// WS_EX_CONTEXTHELP and neither of the other two.
struct CaptionButtons {
    RECT close{};
    RECT maximize{};
    RECT minimize{};
    RECT help{};
};
CaptionButtons CaptionButtonsOf(HWND hwnd);

}  // namespace qw::user
