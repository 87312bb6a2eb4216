// CompareStringA: the locale gives the code page of the text; the order is the
// one of Collation.h, which serves the English and Russian locales alike.
#include <errhandlingapi.h>
#include <winerror.h>
#include <winnls.h>

#include <cstring>
#include <optional>

#include "kernel/CodePage.h"
#include "kernel/Collation.h"

namespace {

// The ANSI code page of a locale, or nothing for one this system does not have.
std::optional<unsigned> LocaleCodePage(LCID locale) {
    if (locale == LOCALE_USER_DEFAULT || locale == LOCALE_SYSTEM_DEFAULT ||
        locale == LOCALE_NEUTRAL)
        return qw::codepage::Ansi();
    if (locale == LOCALE_INVARIANT) return 1252;
    // A specific locale: a language, a sublanguage other than neutral, the default sort.
    if ((locale >> 16) != 0 || (locale >> 10) == 0) return std::nullopt;
    switch (locale & 0x3FF) {
        case 0x02:  // Bulgarian
        case 0x19:  // Russian
        case 0x22:  // Ukrainian
        case 0x23:  // Belarusian
            return 1251;
        case 0x05:  // Czech
        case 0x0E:  // Hungarian
        case 0x15:  // Polish
        case 0x1B:  // Slovak
            return 1250;
        case 0x06:  // Danish
        case 0x07:  // German
        case 0x09:  // English
        case 0x0A:  // Spanish
        case 0x0B:  // Finnish
        case 0x0C:  // French
        case 0x10:  // Italian
        case 0x13:  // Dutch
        case 0x14:  // Norwegian
        case 0x16:  // Portuguese
        case 0x1D:  // Swedish
            return 1252;
        case 0x11:  // Japanese
            return 932;
        default:
            return std::nullopt;
    }
}

}  // namespace

int WINAPI CompareStringA(LCID Locale, DWORD dwCmpFlags, LPCSTR lpString1, int cchCount1,
                          LPCSTR lpString2, int cchCount2) {
    const DWORD known = NORM_IGNORECASE | NORM_IGNORENONSPACE | NORM_IGNORESYMBOLS |
                        SORT_STRINGSORT | NORM_IGNOREKANATYPE | NORM_IGNOREWIDTH |
                        LOCALE_USE_CP_ACP;
    if (dwCmpFlags & ~known) {
        SetLastError(ERROR_INVALID_FLAGS);
        return 0;
    }
    std::optional<unsigned> page = LocaleCodePage(Locale);
    if (lpString1 == nullptr || lpString2 == nullptr || !page) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (dwCmpFlags & LOCALE_USE_CP_ACP) page = qw::codepage::Ansi();
    // Kana type and width tell apart only Japanese forms, which this order does not.
    unsigned options = 0;
    if (dwCmpFlags & NORM_IGNORECASE) options |= qw::collation::kIgnoreCase;
    if (dwCmpFlags & NORM_IGNORENONSPACE) options |= qw::collation::kIgnoreAccents;
    if (dwCmpFlags & NORM_IGNORESYMBOLS) options |= qw::collation::kIgnoreSymbols;
    if (dwCmpFlags & SORT_STRINGSORT) options |= qw::collation::kStringSort;
    size_t n1 = cchCount1 < 0 ? std::strlen(lpString1) : static_cast<size_t>(cchCount1);
    size_t n2 = cchCount2 < 0 ? std::strlen(lpString2) : static_cast<size_t>(cchCount2);
    int r = qw::collation::Compare(qw::codepage::ToWide({lpString1, n1}, *page),
                                   qw::codepage::ToWide({lpString2, n2}, *page), options);
    return r + CSTR_EQUAL;
}
