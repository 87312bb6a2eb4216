// Looked up by name once, as a program that may run where there is no style does.
#include "user/controls/ControlTheme.h"

#include <libloaderapi.h>
#include <wingdi.h>
#include <winuser.h>

#include <mutex>

#include "user/controls/ControlLook.h"

namespace qw::user::controls {
namespace {

using OpenThemeFn = HANDLE(WINAPI*)(HWND, const char16_t*);
using CloseThemeFn = LONG(WINAPI*)(HANDLE);
using DrawBackgroundFn = LONG(WINAPI*)(HANDLE, HDC, int, int, const RECT*, const RECT*);

struct ThemeCalls {
    OpenThemeFn open = nullptr;
    CloseThemeFn close = nullptr;
    DrawBackgroundFn draw = nullptr;
};

// The table holds all three functions or none, so testing `open` alone is enough before using the
// others. The library is never unloaded, which keeps the pointers valid as long as the process
// runs.
const ThemeCalls& Calls() {
    static ThemeCalls calls;
    static std::once_flag once;
    std::call_once(once, [] {
        HMODULE ux = LoadLibraryA("uxtheme.dll");
        if (!ux) return;
        calls.open = reinterpret_cast<OpenThemeFn>(GetProcAddress(ux, "OpenThemeData"));
        calls.close = reinterpret_cast<CloseThemeFn>(GetProcAddress(ux, "CloseThemeData"));
        calls.draw = reinterpret_cast<DrawBackgroundFn>(GetProcAddress(ux, "DrawThemeBackground"));
        if (!calls.open || !calls.close || !calls.draw) calls = ThemeCalls{};
    });
    return calls;
}

}  // namespace

ControlTheme::ControlTheme(HWND hwnd, const char16_t* themeClass) {
    if (Calls().open) theme_ = Calls().open(hwnd, themeClass);
}

ControlTheme::~ControlTheme() {
    if (theme_) Calls().close(theme_);
}

// Zero is S_OK. Without an open theme the result is false too, so a caller can fall back to its
// own drawing on one test.
bool ControlTheme::Draw(HDC dc, int part, int state, const RECT& r) const {
    return theme_ && Calls().draw(theme_, dc, part, state, &r, nullptr) == 0;
}

// Opens the theme and closes it again on each call; nothing is cached, so a change of style shows
// at the next paint.
bool StyleInForce(HWND hwnd) {
    return static_cast<bool>(ControlTheme(hwnd, u"Button"));
}

void FieldFrame(HWND hwnd, HDC dc, const RECT& r, bool clientEdge) {
    if (StyleInForce(hwnd)) {
        FrameSolid(dc, r, IsWindowEnabled(hwnd) ? kEditRim : kDisabledRim);
        // Fills the second pixel of the client edge, just inside the rim drawn above.
        if (clientEdge)
            FrameSolid(dc, RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1},
                       GetSysColor(COLOR_WINDOW));
        return;
    }
    // DrawEdge takes a rectangle it may change, hence the copy.
    RECT edge = r;
    if (clientEdge)
        DrawEdge(dc, &edge, EDGE_SUNKEN, BF_RECT);
    else
        FrameSolid(dc, r, GetSysColor(COLOR_WINDOWFRAME));
}

}  // namespace qw::user::controls
