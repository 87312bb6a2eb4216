// Dialog units: a template's coordinates, a quarter of the dialog font's average
// character width across and an eighth of its height down.
#pragma once

#include <windef.h>
#include <wingdi.h>

namespace qw::user::dialog {

// The base units of `font`: the average width of its Latin letters (as Windows
// measures it, rounded) and the height of a line.
SIZE BaseUnitsOf(HFONT font);
// The system font's units, which GetDialogBaseUnits gives.
constexpr SIZE kSystemUnits{8, 16};

RECT ToPixels(const RECT& units, SIZE base);

}  // namespace qw::user::dialog
