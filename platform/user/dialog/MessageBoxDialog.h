// The message box as a drawn dialog of the caller's (desktop/client/BoxPresenter.h):
// icon, word-wrapped text, the style's buttons with its default; answered by a click on
// a button, or at the desktop (`quellwatt answer`), which clicks the button here.
#pragma once

#include "desktop/client/BoxPresenter.h"

namespace qw::user::dialog {

int PresentBox(const desktop::BoxRequest& box);

// The ids of the box's text and icon controls, as Windows numbers them.
constexpr int kBoxTextId = 0xFFFF;
constexpr int kBoxIconId = 0x0014;

}  // namespace qw::user::dialog
