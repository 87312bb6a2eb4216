// The framework's window classes.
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
