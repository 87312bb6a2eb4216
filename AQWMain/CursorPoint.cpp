// GetCursorPos is looked up when first needed: a desktop without a cursor of its own does
// not offer it, and the menu then opens at the notification area.
#include "CursorPoint.h"

#include <dlfcn.h>

POINT TrayMenuPoint() {
    using GetCursorPosFn = BOOL (*)(POINT*);
    static auto getCursorPos =
        reinterpret_cast<GetCursorPosFn>(dlsym(RTLD_DEFAULT, "GetCursorPos"));
    POINT pt{1000, 740};
    if (getCursorPos && getCursorPos(&pt)) return pt;
    return POINT{1000, 740};
}
