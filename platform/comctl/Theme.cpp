// The visual style's parts for the common controls, through the user layer's controls' own
// access to "uxtheme.dll".
#include "comctl/Classes.h"
#include "user/controls/ControlTheme.h"

namespace qw::comctl {

bool DrawThemed(HWND hwnd, const char16_t* themeClass, HDC dc, int part, int state, const RECT& r) {
    user::controls::ControlTheme theme(hwnd, themeClass);
    return theme && theme.Draw(dc, part, state, r);
}

}  // namespace qw::comctl
