// The icon of a profile, from its icon reference "file,index".
#pragma once

#include <wintypes.h>

// A reference naming this applet with an index 1..8 gives the applet's own icon
// index + 1; any other file is asked for its icon through the shell; an empty or
// unusable reference, or a file that yields nothing, gives the applet's icon 1.
// `module` is the applet's instance; the icon is `size` x `size`.
HICON BuildProfileIcon(HINSTANCE module, const char* reference, int size);
