// Theme data handles: one per OpenThemeData, numbered as the process's other user objects.
#include "ThemeClasses.h"

#include <errhandlingapi.h>
#include <winerror.h>

#include <map>
#include <mutex>
#include <string>

#include "kernel/UserHandles.h"

namespace qw::uxtheme {
namespace {

// Keeps the open theme handles, each mapped to the class it was opened for. Open picks the first
// name in the list that Known accepts and enters a fresh handle, ClassOf looks it up and Close
// removes it. The one mutex guards the map, so these may be called from different threads.
std::mutex lock;
// Allocated on first use and never deleted, so it outlives static destruction at process exit.
std::map<uint32_t, ThemeClass>& Handles() {
    static auto* handles = new std::map<uint32_t, ThemeClass>;
    return *handles;
}

// Folds only A to Z. Both strings must end together, so "But" does not match "Button".
bool SameNoCase(const std::u16string& a, const char* b) {
    size_t i = 0;
    for (; i < a.size() && b[i] != '\0'; ++i) {
        char16_t x = a[i] >= u'A' && a[i] <= u'Z' ? char16_t(a[i] + 32) : a[i];
        char y = b[i] >= 'A' && b[i] <= 'Z' ? char(b[i] + 32) : b[i];
        if (x != char16_t(y)) return false;
    }
    return i == a.size() && b[i] == '\0';
}

bool Known(const std::u16string& name, ThemeClass* out) {
    if (SameNoCase(name, "Button")) {
        *out = ThemeClass::kButton;
        return true;
    }
    if (SameNoCase(name, "Status")) {
        *out = ThemeClass::kStatus;
        return true;
    }
    return false;
}

}  // namespace

HTHEME Open(LPCWSTR classList) {
    if (classList != nullptr) {
        std::u16string name;
        // The terminator counts as a separator, so the last name is tried too: "Edit; button"
        // fails on "Edit", then yields kButton.
        for (const WCHAR* p = classList;; ++p) {
            if (*p == u';' || *p == 0) {
                ThemeClass kind;
                // Blanks around a name do not count.
                while (!name.empty() && name.back() == u' ') name.pop_back();
                if (Known(name, &kind)) {
                    uint32_t handle = NewUserHandle();
                    // Taken after NewUserHandle has returned, so that call never runs under this
                    // lock.
                    std::lock_guard guard(lock);
                    Handles()[handle] = kind;
                    return HTHEME(handle);
                }
                name.clear();
                if (*p == 0) break;
            } else if (!(name.empty() && *p == u' ')) {
                name.push_back(*p);
            }
        }
    }
    SetLastError(static_cast<DWORD>(E_PROP_ID_UNSUPPORTED));
    return HTHEME();
}

bool Close(HTHEME theme) {
    std::lock_guard guard(lock);
    // False when the handle was not open, as on a second close.
    return Handles().erase(theme.value) != 0;
}

bool ClassOf(HTHEME theme, ThemeClass* out) {
    std::lock_guard guard(lock);
    auto it = Handles().find(theme.value);
    if (it == Handles().end()) return false;
    *out = it->second;
    return true;
}

}  // namespace qw::uxtheme
