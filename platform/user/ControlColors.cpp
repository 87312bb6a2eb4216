// The system's control colours for DefWindowProc's WM_CTLCOLOR*: edit fields and list
// boxes on the window colour, scroll bars on theirs, everything else (buttons,
// statics, dialogs, message boxes) on the face colour; text in the window-text colour.
#include "desktop/client/ControlColors.h"

#include <wingdi.h>
#include <winuser.h>

namespace qw::user {
namespace {

LRESULT ControlColor(UINT message, HDC dc) {
    int background = COLOR_3DFACE;
    if (message == WM_CTLCOLOREDIT || message == WM_CTLCOLORLISTBOX) background = COLOR_WINDOW;
    if (message == WM_CTLCOLORSCROLLBAR) background = COLOR_SCROLLBAR;
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    SetBkColor(dc, GetSysColor(background));
    return static_cast<LRESULT>(GetSysColorBrush(background).value);
}

const bool registered = (desktop::RegisterControlColorer(&ControlColor), true);

}  // namespace
}  // namespace qw::user
