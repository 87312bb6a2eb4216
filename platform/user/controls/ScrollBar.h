// Scroll bars: the model every bar keeps (range, page, position, track position), its
// parts and how they are drawn, and a press on a bar with the drag that follows, which
// turn into WM_VSCROLL/WM_HSCROLL codes. The "ScrollBar" class and the scroll calls
// (SetScrollInfo ...) are built on it; a list box draws its own bar with it.
#pragma once

#include <wingdi.h>
#include <winuser.h>

namespace qw::user::controls {

// The width of a vertical bar and the height of a horizontal one (SM_CXVSCROLL).
constexpr int kScrollBarSize = 16;

struct ScrollModel {
    int min = 0;
    int max = 100;
    UINT page = 0;
    int pos = 0;
    int trackPos = 0;
    bool tracking = false;
    UINT disabledArrows = 0;  // ESB_DISABLE_*
    bool shown = true;

    // The highest position the page allows.
    int MaxPos() const;
    // Applies SetScrollInfo's fields; answers the position.
    int Apply(const SCROLLINFO& info);
    void Fill(SCROLLINFO* info) const;
};

enum class ScrollPart { None, LineUp, PageUp, Thumb, PageDown, LineDown };

struct ScrollLayout {
    RECT lineUp, pageUp, thumb, pageDown, lineDown;
    ScrollPart PartAt(POINT p) const;
};

ScrollLayout LayOut(const RECT& bar, bool vertical, const ScrollModel& model);
void DrawScrollBar(HDC dc, const RECT& bar, bool vertical, const ScrollModel& model, bool enabled,
                   ScrollPart pressed);

// A press of the left button on a bar and what follows until its release: a line or a
// page at the press, the thumb's tracking positions while it is dragged. `target` hears
// `message` (WM_VSCROLL or WM_HSCROLL) with `barControl` as lParam (null for a window's
// own bar).
class ScrollDrag {
public:
    bool Press(HWND target, UINT message, HWND barControl, const RECT& bar, bool vertical,
               ScrollModel* model, POINT p);
    void Move(const RECT& bar, bool vertical, ScrollModel* model, POINT p);
    void Release(ScrollModel* model);
    bool Active() const { return part_ != ScrollPart::None; }
    ScrollPart Part() const { return part_; }

private:
    void Send(UINT code, int pos) const;
    HWND target_;
    HWND barControl_;
    UINT message_ = 0;
    ScrollPart part_ = ScrollPart::None;
    int grab_ = 0;  // where in the thumb it was taken
};

// A window's own bars (SB_HORZ, SB_VERT), made on first use.
ScrollModel* WindowBar(HWND hwnd, int bar);
void DropWindowBars(HWND hwnd);

// The message a bar's codes travel in.
inline UINT ScrollMessage(bool vertical) {
    return vertical ? WM_VSCROLL : WM_HSCROLL;
}

}  // namespace qw::user::controls
