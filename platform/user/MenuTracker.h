// The tracking of a popup menu (TrackPopupMenu, TrackPopupMenuEx): at most one per
// thread, its modal loop in the caller. What the menu windows of the thread ask of it.
#pragma once

#include <winuser.h>

#include "user/MenuLevel.h"

namespace qw::user::menu {

// The level that `window` shows in this thread's tracking; null when none.
Level* LevelOf(HWND window);
// Ends this thread's tracking without a choice.
void CancelTracking();
// The answer to a query of MenuQuery.h.
LRESULT AnswerQuery(const COPYDATASTRUCT* query);

}  // namespace qw::user::menu
