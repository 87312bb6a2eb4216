// The visual style's parts, through "uxtheme.dll" when the machine has one: looked up once
// by name, as a program that may run where there is no style does.
#include <libloaderapi.h>

#include <mutex>

#include "comctl/Classes.h"

namespace qw::comctl {
namespace {

using OpenThemeFn = HANDLE(WINAPI*)(HWND, const char16_t*);
using CloseThemeFn = LONG(WINAPI*)(HANDLE);
using DrawBackgroundFn = LONG(WINAPI*)(HANDLE, HDC, int, int, const RECT*, const RECT*);

struct ThemeCalls {
    OpenThemeFn open = nullptr;
    CloseThemeFn close = nullptr;
    DrawBackgroundFn draw = nullptr;
};

const ThemeCalls& Calls() {
    static ThemeCalls calls;
    static std::once_flag once;
    std::call_once(once, [] {
        HMODULE ux = LoadLibraryA("uxtheme.dll");
        if (!ux) return;
        calls.open = reinterpret_cast<OpenThemeFn>(GetProcAddress(ux, "OpenThemeData"));
        calls.close = reinterpret_cast<CloseThemeFn>(GetProcAddress(ux, "CloseThemeData"));
        calls.draw = reinterpret_cast<DrawBackgroundFn>(GetProcAddress(ux, "DrawThemeBackground"));
    });
    return calls;
}

}  // namespace

bool DrawThemed(HWND hwnd, const char16_t* themeClass, HDC dc, int part, int state, const RECT& r) {
    const ThemeCalls& c = Calls();
    if (!c.open || !c.close || !c.draw) return false;
    HANDLE theme = c.open(hwnd, themeClass);
    if (!theme) return false;
    bool drawn = c.draw(theme, dc, part, state, &r, nullptr) == 0;
    c.close(theme);
    return drawn;
}

}  // namespace qw::comctl
