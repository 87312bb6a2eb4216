// CLSIDFromProgID and ProgIDFromCLSID from HKEY_CLASSES_ROOT.
#include <objbase.h>
#include <winreg.h>

#include <string>

#include "com/GuidText.h"
#include "kernel/CodePage.h"

namespace {

// Maps ProgIDs to CLSIDs and back through the default values of registry keys. Both directions
// read through ReadDefault, which accepts only REG_SZ data of at most 511 bytes, and both work in
// ANSI text, converting at the edges.
bool ReadDefault(const std::string& key, std::string* value) {
    HKEY h;
    if (RegOpenKeyExA(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS)
        return false;
    char buffer[512];
    DWORD size = sizeof(buffer) - 1;
    DWORD type = 0;
    LONG rc = RegQueryValueExA(h, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size);
    RegCloseKey(h);
    if (rc != ERROR_SUCCESS || type != REG_SZ) return false;
    buffer[size] = 0;
    *value = buffer;
    return true;
}

}  // namespace

STDAPI CLSIDFromProgID(LPCOLESTR lpszProgID, LPCLSID lpclsid) {
    if (lpszProgID == nullptr || lpclsid == nullptr) return E_INVALIDARG;
    bool ok = true;
    std::string progId = qw::codepage::WideToAnsi(lpszProgID, &ok);
    // A backslash would make the name reach into a subkey, so it is refused here and in a CurVer
    // value.
    if (!ok || progId.empty() || progId.find('\\') != std::string::npos) return CO_E_CLASSSTRING;
    // A version-independent ProgID names its current version in CurVer; follow that a few
    // steps (never round a loop), then take the CLSID of the ProgID reached.
    for (int step = 0; step < 4; ++step) {
        std::string next;
        // If App has CurVer "App.2" and App.2 has no CurVer, the second step stops and App.2\CLSID
        // is read. A name pointing to itself stops at once; a loop of two names ends after four
        // steps.
        if (!ReadDefault(progId + "\\CurVer", &next) || next.empty() ||
            next.find('\\') != std::string::npos || qw::codepage::EqualNoCaseAnsi(next, progId))
            break;
        progId = next;
    }
    std::string text;
    if (!ReadDefault(progId + "\\CLSID", &text)) return CO_E_CLASSSTRING;
    std::optional<GUID> g = qw::com::ParseGuid(text);
    if (!g) return CO_E_CLASSSTRING;
    *lpclsid = *g;
    return S_OK;
}

STDAPI ProgIDFromCLSID(REFCLSID clsid, LPOLESTR* lplpszProgID) {
    if (lplpszProgID == nullptr) return E_INVALIDARG;
    *lplpszProgID = nullptr;
    std::string progId;
    if (!ReadDefault("CLSID\\" + qw::com::GuidToAnsi(clsid) + "\\ProgID", &progId))
        return REGDB_E_CLASSNOTREG;
    std::u16string wide = qw::codepage::AnsiToWide(progId);
    auto* out = static_cast<LPOLESTR>(CoTaskMemAlloc((wide.size() + 1) * sizeof(OLECHAR)));
    if (out == nullptr) return E_OUTOFMEMORY;
    // The extra element is the null. The caller frees the text with CoTaskMemFree.
    std::copy(wide.c_str(), wide.c_str() + wide.size() + 1, out);
    *lplpszProgID = out;
    return S_OK;
}
