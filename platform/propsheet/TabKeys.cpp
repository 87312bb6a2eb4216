/*
 * Turns Ctrl+Tab and Ctrl+Page Down into a step of 1, and Ctrl+Shift+Tab and Ctrl+Page Up into -1.
 * Ctrl and Shift are noted per thread from the key messages passed in, and GetKeyState covers
 * presses that were not seen here.
 */
#include "TabKeys.h"

namespace qw::propsheet {
namespace {
thread_local bool ctrlNoted = false;
thread_local bool shiftNoted = false;

bool Held(int key, bool noted) {
    return noted || GetKeyState(key) < 0;
}
}  // namespace

int TabStepOf(const MSG& msg) {
    bool down = msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN;
    bool up = msg.message == WM_KEYUP || msg.message == WM_SYSKEYUP;
    if (!down && !up) return 0;
    if (msg.wParam == VK_CONTROL) ctrlNoted = down;
    if (msg.wParam == VK_SHIFT) shiftNoted = down;
    if (msg.message != WM_KEYDOWN || !Held(VK_CONTROL, ctrlNoted)) return 0;
    switch (msg.wParam) {
        case VK_TAB:
            return Held(VK_SHIFT, shiftNoted) ? -1 : 1;
        case VK_NEXT:
            return 1;
        case VK_PRIOR:
            return -1;
    }
    return 0;
}

}  // namespace qw::propsheet
