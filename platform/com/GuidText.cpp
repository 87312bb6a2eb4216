// StringFromGUID2, StringFromCLSID, CLSIDFromString and the texts behind them.
#include "com/GuidText.h"

#include <objbase.h>

#include <cstdio>
#include <cstring>

#include "kernel/CodePage.h"

namespace qw::com {

// Converts GUIDs to and from their 38-character braced text. GuidToAnsi and ParseGuid do the real
// work on narrow text, and the exported functions widen or narrow around them. Output has
// upper-case digits, while parsing takes either case. StringFromCLSID hands out task memory that
// the caller frees with CoTaskMemFree; StringFromGUID2 fills the caller's own buffer.
std::string GuidToAnsi(const GUID& g) {
    char text[40];
    std::snprintf(text, sizeof(text), "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                  unsigned(g.Data1), unsigned(g.Data2), unsigned(g.Data3), g.Data4[0], g.Data4[1],
                  g.Data4[2], g.Data4[3], g.Data4[4], g.Data4[5], g.Data4[6], g.Data4[7]);
    return text;
}

std::optional<GUID> ParseGuid(std::string_view t) {
    // An X stands for one hex digit and the rest must match exactly. The 32 X places fill the 16
    // bytes completely, so none is left unset.
    static constexpr char kShape[] = "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}";
    if (t.size() != sizeof(kShape) - 1) return std::nullopt;
    BYTE bytes[16];
    int n = 0;
    for (size_t i = 0; i < t.size(); ++i) {
        if (kShape[i] != 'X') {
            if (t[i] != kShape[i]) return std::nullopt;
            continue;
        }
        char c = t[i];
        int v = c >= '0' && c <= '9'   ? c - '0'
                : c >= 'a' && c <= 'f' ? c - 'a' + 10
                : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                       : -1;
        if (v < 0) return std::nullopt;
        // The first digit of a pair assigns the whole byte and the second adds the low half: "9A"
        // gives 0x90, then 0x9A.
        if (n % 2 == 0)
            bytes[n / 2] = BYTE(v << 4);
        else
            bytes[n / 2] |= BYTE(v);
        ++n;
    }
    GUID g;
    // The first three fields are written most significant digit first, so they are built by shifts
    // whatever the machine's byte order; the last eight bytes are already in text order.
    g.Data1 = DWORD(bytes[0]) << 24 | DWORD(bytes[1]) << 16 | DWORD(bytes[2]) << 8 | bytes[3];
    g.Data2 = WORD(bytes[4] << 8 | bytes[5]);
    g.Data3 = WORD(bytes[6] << 8 | bytes[7]);
    std::memcpy(g.Data4, bytes + 8, 8);
    return g;
}

}  // namespace qw::com

using namespace qw;

namespace {

LPOLESTR TaskMemText(const std::string& ascii) {
    auto* out = static_cast<LPOLESTR>(CoTaskMemAlloc((ascii.size() + 1) * sizeof(OLECHAR)));
    if (out == nullptr) return nullptr;
    // The <= copies the terminating null as well.
    for (size_t i = 0; i <= ascii.size(); ++i) out[i] = OLECHAR(BYTE(ascii.c_str()[i]));
    return out;
}

std::optional<GUID> ParseWide(LPCOLESTR text) {
    if (text == nullptr) return std::nullopt;
    std::string ascii;
    for (const OLECHAR* p = text; *p; ++p) {
        // Checked before narrowing, which would otherwise turn U+0141 into a plain "A".
        if (*p > 0x7F || ascii.size() > 64) return std::nullopt;
        ascii.push_back(char(*p));
    }
    return com::ParseGuid(ascii);
}

}  // namespace

STDAPI_(int) StringFromGUID2(REFGUID rguid, LPOLESTR lpsz, int cchMax) {
    const std::string text = com::GuidToAnsi(rguid);
    // The count includes the null, so 39 is both the smallest buffer that works and the value
    // returned.
    if (lpsz == nullptr || cchMax < int(text.size()) + 1) return 0;
    for (size_t i = 0; i <= text.size(); ++i) lpsz[i] = OLECHAR(text.c_str()[i]);
    return int(text.size()) + 1;
}

STDAPI StringFromCLSID(REFCLSID rclsid, LPOLESTR* lplpsz) {
    if (lplpsz == nullptr) return E_INVALIDARG;
    *lplpsz = TaskMemText(com::GuidToAnsi(rclsid));
    return *lplpsz ? S_OK : E_OUTOFMEMORY;
}

STDAPI StringFromIID(REFIID rclsid, LPOLESTR* lplpsz) {
    return StringFromCLSID(rclsid, lplpsz);
}

STDAPI CLSIDFromString(LPCOLESTR lpsz, LPCLSID pclsid) {
    if (pclsid == nullptr) return E_INVALIDARG;
    if (lpsz == nullptr) {  // Windows takes a null text for CLSID_NULL
        *pclsid = GUID_NULL;
        return S_OK;
    }
    std::optional<GUID> g = ParseWide(lpsz);
    if (!g) {
        // A ProgID is accepted too.
        if (SUCCEEDED(CLSIDFromProgID(lpsz, pclsid))) return S_OK;
        return CO_E_CLASSSTRING;
    }
    *pclsid = *g;
    return S_OK;
}

STDAPI IIDFromString(LPCOLESTR lpsz, LPIID lpiid) {
    if (lpiid == nullptr) return E_INVALIDARG;
    // Null text is an error here, unlike in CLSIDFromString, and no ProgID is tried.
    std::optional<GUID> g = ParseWide(lpsz);
    if (!g) return E_INVALIDARG;
    *lpiid = *g;
    return S_OK;
}
