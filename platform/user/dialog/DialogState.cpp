#include "user/dialog/DialogState.h"

#include <map>
#include <memory>
#include <mutex>

namespace qw::user::dialog {
namespace {

std::mutex lock;
std::map<uint32_t, std::unique_ptr<DialogInfo>>& Dialogs() {
    static std::map<uint32_t, std::unique_ptr<DialogInfo>> dialogs;
    return dialogs;
}

}  // namespace

DialogInfo* FindDialog(HWND hwnd) {
    std::lock_guard guard(lock);
    auto it = Dialogs().find(hwnd.value);
    return it == Dialogs().end() ? nullptr : it->second.get();
}

DialogInfo& AddDialog(HWND hwnd) {
    std::lock_guard guard(lock);
    auto& slot = Dialogs()[hwnd.value];
    slot = std::make_unique<DialogInfo>();
    return *slot;
}

void RemoveDialog(HWND hwnd) {
    std::lock_guard guard(lock);
    Dialogs().erase(hwnd.value);
}

bool IsControlParent(HWND hwnd) {
    return (GetWindowLongPtrA(hwnd, GWL_EXSTYLE) & WS_EX_CONTROLPARENT) != 0;
}

HWND OuterDialogOf(HWND control) {
    HWND cur = GetParent(control);
    if (!cur) return HWND();
    // Up through the control parents that are children themselves (pages inside a dialog).
    while ((GetWindowLongPtrA(cur, GWL_STYLE) & WS_CHILD) && IsControlParent(cur)) {
        HWND up = GetParent(cur);
        if (!up) break;
        cur = up;
    }
    return cur;
}

}  // namespace qw::user::dialog
