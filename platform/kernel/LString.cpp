// The kernel's lstrcmp comparisons.
#include <lstring.h>

#include "kernel/CodePage.h"
#include "kernel/Collation.h"

namespace {

// Windows compares with the user's locale and lets a null string sort first.
int CompareAnsi(LPCSTR a, LPCSTR b, bool ignoreCase) {
    if (a == nullptr || b == nullptr) return (a != nullptr) - (b != nullptr);
    return qw::collation::Compare(qw::codepage::AnsiToWide(a), qw::codepage::AnsiToWide(b),
                                  ignoreCase);
}

}  // namespace

int WINAPI lstrcmpA(LPCSTR lpString1, LPCSTR lpString2) {
    return CompareAnsi(lpString1, lpString2, false);
}

int WINAPI lstrcmpiA(LPCSTR lpString1, LPCSTR lpString2) {
    return CompareAnsi(lpString1, lpString2, true);
}
