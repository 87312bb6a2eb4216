// DefWindowProc's WM_CTLCOLOR*: the system's colours set on the control's DC and its
// brush answered. That needs drawing, which lives above this layer: the layer that
// paints registers it (from a static initialiser). Without it the answer is 0.
#pragma once

#include <winuser.h>

namespace qw::desktop {

using ControlColorer = LRESULT (*)(UINT message, HDC dc);
void RegisterControlColorer(ControlColorer colorer);
LRESULT DefControlColor(UINT message, HDC dc);

}  // namespace qw::desktop
