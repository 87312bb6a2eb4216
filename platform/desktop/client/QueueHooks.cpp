#include "desktop/client/QueueHooks.h"

#include "desktop/client/Hooks.h"

namespace qw::desktop::hooks {

bool KeyboardSwallows(const MSG& msg, bool remove) {
    switch (msg.message) {
        case WM_KEYDOWN:
        case WM_KEYUP:
        case WM_SYSKEYDOWN:
        case WM_SYSKEYUP:
            break;
        default:
            return false;
    }
    if (!Any(WH_KEYBOARD)) return false;
    return Call(WH_KEYBOARD, remove ? HC_ACTION : HC_NOREMOVE, msg.wParam, msg.lParam) != 0;
}

void Retrieving(MSG* msg, bool remove) {
    if (Any(WH_GETMESSAGE))
        Call(WH_GETMESSAGE, HC_ACTION, remove ? PM_REMOVE : PM_NOREMOVE,
             reinterpret_cast<LPARAM>(msg));
}

}  // namespace qw::desktop::hooks
