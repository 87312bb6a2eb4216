// A hook library: counts the WM_USER+1 sends its hook saw in this process, and records
// the input messages its thread took from the queue.
#include <qwexports.h>
#include <winuser.h>

#include <cstdio>
#include <string>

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

namespace {
std::string record;
}

// A WH_GETMESSAGE hook: notes the input messages its thread takes from the queue.
DECLSPEC_EXPORT LRESULT CALLBACK QwRecordingHook(int code, WPARAM wp, LPARAM lp) {
    const MSG* msg = reinterpret_cast<const MSG*>(lp);
    if (code >= 0 && wp == PM_REMOVE) {
        UINT m = msg->message;
        if ((m >= WM_KEYFIRST && m <= WM_KEYLAST) || (m >= WM_MOUSEFIRST && m <= WM_MOUSELAST) ||
            m == WM_MOUSELEAVE) {
            char hex[16];
            std::snprintf(hex, sizeof hex, "%s0x%x", record.empty() ? "" : " ", m);
            record += hex;
        }
    }
    return CallNextHookEx(HHOOK(), code, wp, lp);
}

DECLSPEC_EXPORT const char* QwHookRecord() {
    return record.c_str();
}
