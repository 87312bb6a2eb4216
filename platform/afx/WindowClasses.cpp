// The framework's window classes and AfxRegisterWndClass.
#include <cstdio>
#include <mutex>
#include <set>
#include <string>

#include "WndCreation.h"

namespace qw::afx {

bool RegisterFrameworkClass(LPCSTR name, UINT style, HCURSOR cursor, HBRUSH brush, HICON icon) {
    static std::mutex lock;
    static std::set<std::pair<uint32_t, std::string>> registered;
    HINSTANCE instance = AfxGetInstanceHandle();
    std::lock_guard guard(lock);
    if (registered.count({instance.value, name})) return true;
    WNDCLASSA wc{};
    wc.style = style;
    wc.lpfnWndProc = &AfxWndProc;
    wc.hInstance = instance;
    wc.hIcon = icon;
    wc.hCursor = cursor;
    wc.hbrBackground = brush;
    wc.lpszClassName = name;
    if (!RegisterClassA(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return false;
    registered.insert({instance.value, name});
    return true;
}

}  // namespace qw::afx

LPCSTR AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor, HBRUSH hbrBackground, HICON hIcon) {
    thread_local char name[64];
    std::snprintf(name, sizeof name, "Afx:%08X:%x:%08X:%08X:%08X", AfxGetInstanceHandle().value,
                  nClassStyle, hCursor.value, hbrBackground.value, hIcon.value);
    return qw::afx::RegisterFrameworkClass(name, nClassStyle, hCursor, hbrBackground, hIcon)
               ? name
               : nullptr;
}
