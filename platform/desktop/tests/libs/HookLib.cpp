// A hook library: counts the WM_USER+1 sends its hook saw in this process.
#include <qwexports.h>
#include <winuser.h>

namespace {
int seen = 0;
}

DECLSPEC_EXPORT LRESULT CALLBACK QwCountingHook(int code, WPARAM wp, LPARAM lp) {
    if (code >= 0 && reinterpret_cast<const CWPSTRUCT*>(lp)->message == WM_USER + 1) ++seen;
    return CallNextHookEx(HHOOK(), code, wp, lp);
}

DECLSPEC_EXPORT int QwHookSeen() {
    return seen;
}
