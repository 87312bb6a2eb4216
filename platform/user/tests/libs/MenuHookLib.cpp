// A hook library that writes what its hooks saw of a popup menu in the process it
// runs in to menuhook.log in the machine's folder, one line each:
//   callwndproc menuselect ITEM FLAGS HILITE   (HILITE: the position GetMenuState
//                                               reports highlighted in the menu, or -1)
//   getmessage MESSAGE WPARAM                  (mouse buttons and keys taken with PM_REMOVE)
#include <qwexports.h>
#include <winuser.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

void Write(const char* line) {
    const char* machine = std::getenv("QW_MACHINE");
    if (!machine) return;
    std::string path = std::string(machine) + "/menuhook.log";
    if (FILE* f = std::fopen(path.c_str(), "a")) {
        std::fprintf(f, "%s\n", line);
        std::fclose(f);
    }
}

}  // namespace

DECLSPEC_EXPORT LRESULT CALLBACK QwMenuCallWndProc(int code, WPARAM wp, LPARAM lp) {
    const auto* cwp = reinterpret_cast<const CWPSTRUCT*>(lp);
    if (code >= 0 && cwp->message == WM_MENUSELECT) {
        HMENU menu(static_cast<uint32_t>(cwp->lParam));
        int hilite = -1;
        int count = menu ? GetMenuItemCount(menu) : 0;
        for (int i = 0; i < count; ++i)
            if (GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION) & MF_HILITE) hilite = i;
        char line[96];
        std::snprintf(line, sizeof line, "callwndproc menuselect %u 0x%x %d",
                      static_cast<unsigned>(LOWORD(cwp->wParam)),
                      static_cast<unsigned>(HIWORD(cwp->wParam)), hilite);
        Write(line);
    }
    return CallNextHookEx(HHOOK(), code, wp, lp);
}

DECLSPEC_EXPORT LRESULT CALLBACK QwMenuGetMessage(int code, WPARAM wp, LPARAM lp) {
    const auto* msg = reinterpret_cast<const MSG*>(lp);
    bool input = msg->message == WM_LBUTTONDOWN || msg->message == WM_LBUTTONUP ||
                 msg->message == WM_KEYDOWN;
    if (code >= 0 && wp == PM_REMOVE && input) {
        char line[64];
        std::snprintf(line, sizeof line, "getmessage 0x%x 0x%x", msg->message,
                      static_cast<unsigned>(msg->wParam));
        Write(line);
    }
    return CallNextHookEx(HHOOK(), code, wp, lp);
}
