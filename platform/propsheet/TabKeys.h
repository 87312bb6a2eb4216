// The keys that turn a property sheet's tabs: Ctrl+Tab and Ctrl+PgDn to the next tab,
// Ctrl+Shift+Tab and Ctrl+PgUp to the one before, wrapping at either end.
#pragma once

#include <winuser.h>

namespace qw::propsheet {

// Notes Ctrl and Shift from the keys the sheet sees (those posted straight to its
// controls never reach the desktop's key state); the step a key asks of the tabs: +1, -1
// or 0 when it is no tab key.
int TabStepOf(const MSG& msg);

}  // namespace qw::propsheet
