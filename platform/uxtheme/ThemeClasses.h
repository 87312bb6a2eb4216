// The classes of our visual style and the theme data handles OpenThemeData gives.
#pragma once

#include <uxtheme.h>

namespace qw::uxtheme {

enum class ThemeClass { kButton, kStatus };

// A new handle for the first class of `classList` ("Button;Edit") that the style has;
// null (and E_PROP_ID_UNSUPPORTED as the last error) when it has none.
HTHEME Open(LPCWSTR classList);
bool Close(HTHEME theme);
// The class of an open handle; false for a handle that is not one.
bool ClassOf(HTHEME theme, ThemeClass* out);

}  // namespace qw::uxtheme
