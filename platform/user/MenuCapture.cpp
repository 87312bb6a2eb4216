// SetCapture and ReleaseCapture found at run time, so the menu takes the capture once
// the desktop client has it and still works before.
#include "user/MenuCapture.h"

#include <dlfcn.h>

namespace qw::user::menu {
namespace {

template <class Function>
Function Lookup(const char* name) {
    return reinterpret_cast<Function>(dlsym(RTLD_DEFAULT, name));
}

}  // namespace

void CaptureMouse(HWND window) {
    static auto set = Lookup<HWND (*)(HWND)>("SetCapture");
    if (set) set(window);
}

void ReleaseMouse() {
    static auto release = Lookup<BOOL (*)()>("ReleaseCapture");
    if (release) release();
}

}  // namespace qw::user::menu
