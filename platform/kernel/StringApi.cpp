// MultiByteToWideChar, WideCharToMultiByte and the machine's code pages.
#include <errhandlingapi.h>
#include <stringapiset.h>
#include <winerror.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "kernel/CodePage.h"
#include "kernel/Decomposition.h"

namespace cp = qw::codepage;

namespace {

unsigned Resolve(UINT codePage) {
    switch (codePage) {
        case CP_ACP:
        case CP_THREAD_ACP:
            return cp::Ansi();
        case CP_OEMCP:
            return cp::Oem();
        case CP_MACCP:
            return cp::Mac();
        default:
            return codePage;
    }
}

bool IsDosPage(unsigned page) {
    return page == 437 || page == 737 || page == 775 || page == 850 || page == 852 || page == 855 ||
           page == 857 || (page >= 860 && page <= 866) || page == 869;
}

// What the DOS pages show for the control bytes 1..31 (MB_USEGLYPHCHARS); 127 is ⌂.
constexpr char16_t kGlyphs[32] = {0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
                                  0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
                                  0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
                                  0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC};

int Fail(DWORD error) {
    SetLastError(error);
    return 0;
}

// Copies the result, or tells its size when `room` is 0. A result that does not fit
// fills the buffer and fails, as Windows does.
template <class Char>
int Deliver(const std::basic_string<Char>& result, Char* out, int room) {
    if (room == 0) return static_cast<int>(result.size());
    std::copy_n(result.begin(), std::min<size_t>(result.size(), static_cast<size_t>(room)), out);
    if (result.size() > static_cast<size_t>(room)) return Fail(ERROR_INSUFFICIENT_BUFFER);
    return static_cast<int>(result.size());
}

// WC_COMPOSITECHECK: a letter followed by a combining mark becomes the precomposed
// letter when the page has it; otherwise the flags say what happens to the pair.
std::string FromWideComposite(std::u16string_view text, unsigned page, DWORD flags,
                              const cp::Unmappable& rule, bool* usedDefault) {
    std::string out;
    std::u16string pending;
    bool used = false;
    auto flush = [&] {
        bool u = false;
        out += cp::FromWide(pending, page, rule, &u);
        used = used || u;
        pending.clear();
    };
    for (size_t i = 0; i < text.size(); ++i) {
        char16_t c = text[i];
        if (i + 1 < text.size() && qw::unicode::IsCombiningMark(text[i + 1])) {
            char16_t mark = text[i + 1];
            if (auto composed = qw::unicode::Compose(c, mark)) {
                bool missing = false;
                cp::FromWide(std::u16string(1, *composed), page, {"", false}, &missing);
                if (!missing) {
                    pending += *composed;
                    ++i;
                    continue;
                }
            }
            if (flags & WC_DISCARDNS) {
                pending += c;
                ++i;
                continue;
            }
            if (flags & WC_DEFAULTCHAR) {
                flush();
                out += rule.defaultChar;
                used = true;
                ++i;
                continue;
            }
        }
        pending += c;
    }
    flush();
    *usedDefault = used;
    return out;
}

}  // namespace

int WINAPI MultiByteToWideChar(UINT CodePage, DWORD dwFlags, LPCSTR lpMultiByteStr, int cbMultiByte,
                               LPWSTR lpWideCharStr, int cchWideChar) {
    if (lpMultiByteStr == nullptr || cbMultiByte == 0 || cchWideChar < 0 ||
        (cchWideChar != 0 && lpWideCharStr == nullptr) ||
        static_cast<const void*>(lpMultiByteStr) == static_cast<const void*>(lpWideCharStr))
        return Fail(ERROR_INVALID_PARAMETER);
    const unsigned page = Resolve(CodePage);
    const auto kind = cp::KindOf(page);
    if (!kind) return Fail(ERROR_INVALID_PARAMETER);
    const DWORD known = MB_PRECOMPOSED | MB_COMPOSITE | MB_USEGLYPHCHARS | MB_ERR_INVALID_CHARS;
    if (*kind == cp::PageKind::Utf8
            ? (dwFlags & ~MB_ERR_INVALID_CHARS) != 0
            : (dwFlags & ~known) != 0 ||
                  (dwFlags & (MB_PRECOMPOSED | MB_COMPOSITE)) == (MB_PRECOMPOSED | MB_COMPOSITE))
        return Fail(ERROR_INVALID_FLAGS);

    // -1: up to and including the terminator.
    size_t length = cbMultiByte < 0 ? std::strlen(lpMultiByteStr) + 1 : cbMultiByte;
    std::string_view input(lpMultiByteStr, length);
    bool ok = true;
    std::u16string wide = cp::ToWide(input, page, &ok);
    if (!ok && (dwFlags & MB_ERR_INVALID_CHARS)) return Fail(ERROR_NO_UNICODE_TRANSLATION);

    if ((dwFlags & MB_USEGLYPHCHARS) && IsDosPage(page)) {
        // Single-byte pages map byte i to character i.
        for (size_t i = 0; i < input.size(); ++i) {
            unsigned char b = static_cast<unsigned char>(input[i]);
            if (b >= 1 && b < 32) wide[i] = kGlyphs[b];
            if (b == 127) wide[i] = 0x2302;
        }
    }
    if (dwFlags & MB_COMPOSITE) {
        std::u16string split;
        for (char16_t c : wide) {
            if (auto d = qw::unicode::Decompose(c)) {
                split += d->base;
                split += d->mark;
            } else {
                split += c;
            }
        }
        wide = std::move(split);
    }
    return Deliver(wide, lpWideCharStr, cchWideChar);
}

int WINAPI WideCharToMultiByte(UINT CodePage, DWORD dwFlags, LPCWSTR lpWideCharStr, int cchWideChar,
                               LPSTR lpMultiByteStr, int cbMultiByte, LPCSTR lpDefaultChar,
                               LPBOOL lpUsedDefaultChar) {
    if (lpWideCharStr == nullptr || cchWideChar == 0 || cbMultiByte < 0 ||
        (cbMultiByte != 0 && lpMultiByteStr == nullptr) ||
        static_cast<const void*>(lpWideCharStr) == static_cast<const void*>(lpMultiByteStr))
        return Fail(ERROR_INVALID_PARAMETER);
    const unsigned page = Resolve(CodePage);
    const auto kind = cp::KindOf(page);
    if (!kind) return Fail(ERROR_INVALID_PARAMETER);
    if (*kind == cp::PageKind::Utf8) {
        // UTF-8 has no default character and takes no flags.
        if (dwFlags != 0) return Fail(ERROR_INVALID_FLAGS);
        if (lpDefaultChar != nullptr || lpUsedDefaultChar != nullptr)
            return Fail(ERROR_INVALID_PARAMETER);
    } else {
        const DWORD known =
            WC_COMPOSITECHECK | WC_DISCARDNS | WC_SEPCHARS | WC_DEFAULTCHAR | WC_NO_BEST_FIT_CHARS;
        const DWORD pairRules = dwFlags & (WC_DISCARDNS | WC_SEPCHARS | WC_DEFAULTCHAR);
        if ((dwFlags & ~known) != 0 || (pairRules & (pairRules - 1)) != 0)
            return Fail(ERROR_INVALID_FLAGS);
    }

    size_t length = cchWideChar;
    if (cchWideChar < 0) length = std::char_traits<char16_t>::length(lpWideCharStr) + 1;
    std::u16string_view input(lpWideCharStr, length);

    std::string defaultChar = "?";
    if (lpDefaultChar != nullptr) {
        // A single byte, or one double-byte character on the East Asian pages.
        size_t n = *kind == cp::PageKind::DoubleByte ? strnlen(lpDefaultChar, 2) : 1;
        defaultChar.assign(lpDefaultChar, n);
    }
    const cp::Unmappable rule{defaultChar, (dwFlags & WC_NO_BEST_FIT_CHARS) == 0};
    bool used = false;
    std::string bytes = (dwFlags & WC_COMPOSITECHECK)
                            ? FromWideComposite(input, page, dwFlags, rule, &used)
                            : cp::FromWide(input, page, rule, &used);
    int result = Deliver(bytes, lpMultiByteStr, cbMultiByte);
    if (lpUsedDefaultChar != nullptr && (result != 0 || cbMultiByte == 0))
        *lpUsedDefaultChar = used ? TRUE : FALSE;
    return result;
}
