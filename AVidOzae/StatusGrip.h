// The main dialog's status bar: no text, only a size grip at its bottom right on the
// button-face colour.
#pragma once

#include <wintypes.h>

// Makes the status bar `bar` paint itself that way (its default painting runs first).
void PaintStatusBarAsGrip(HWND bar);
