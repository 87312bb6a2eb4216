#include "DialogKeys.h"

#include <gtest/gtest.h>

namespace qw::test {
namespace {

WPARAM KeyOf(const std::string& name) {
    if (name == "Tab") return VK_TAB;
    if (name == "Enter") return VK_RETURN;
    if (name == "Esc") return VK_ESCAPE;
    if (name == "Down") return VK_DOWN;
    if (name == "Up") return VK_UP;
    if (name == "Left") return VK_LEFT;
    if (name == "Right") return VK_RIGHT;
    if (name == "Space") return VK_SPACE;
    if (name == "F1") return VK_F1;
    if (name.size() == 1 && name[0] >= 'A' && name[0] <= 'Z') return static_cast<WPARAM>(name[0]);
    ADD_FAILURE() << "no key " << name;
    return 0;
}

void Through(HWND dialog, UINT message, WPARAM key) {
    MSG m{};
    m.hwnd = GetFocus() ? GetFocus() : dialog;
    m.message = message;
    m.wParam = key;
    if (!IsDialogMessageA(dialog, &m)) {
        TranslateMessage(&m);
        DispatchMessageA(&m);
    }
    PumpDialog(dialog);
}

}  // namespace

void PumpDialog(HWND dialog) {
    MSG m;
    while (PeekMessageA(&m, HWND(), 0, 0, PM_REMOVE)) {
        if (IsWindow(dialog) && IsDialogMessageA(dialog, &m)) continue;
        TranslateMessage(&m);
        DispatchMessageA(&m);
    }
}

void PressKeys(HWND dialog, const std::vector<std::string>& keys) {
    for (const std::string& key : keys) {
        if (key.rfind("Shift+", 0) == 0) {
            Through(dialog, WM_KEYDOWN, VK_SHIFT);
            PressKeys(dialog, {key.substr(6)});
            Through(dialog, WM_KEYUP, VK_SHIFT);
        } else if (key.rfind("Alt+", 0) == 0) {
            Through(dialog, WM_SYSKEYDOWN, KeyOf(key.substr(4)));
            Through(dialog, WM_SYSKEYUP, KeyOf(key.substr(4)));
        } else if (key.size() == 1 && !(key[0] >= 'A' && key[0] <= 'Z')) {
            Through(dialog, WM_CHAR, static_cast<unsigned char>(key[0]));
        } else {
            Through(dialog, WM_KEYDOWN, KeyOf(key));
            Through(dialog, WM_KEYUP, KeyOf(key));
        }
    }
}

int FocusId() {
    HWND f = GetFocus();
    return f ? GetDlgCtrlID(f) : 0;
}

}  // namespace qw::test
