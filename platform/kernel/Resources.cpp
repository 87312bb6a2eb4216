// FindResourceA, FindResourceExA, LoadResource, LockResource, SizeofResource,
// FreeResource and LoadStringA over the modules' compiled resources, and the
// registration that each module's generated source makes (qwresource.h).
#include <errhandlingapi.h>
#include <libloaderapi.h>
#include <qwresource.h>
#include <winbase.h>
#include <winerror.h>
#include <winuser.h>

#include <cstring>
#include <map>
#include <mutex>
#include <string>

#include "kernel/CodePage.h"
#include "kernel/ResourceDirectory.h"
#include "kernel/UserHandles.h"

namespace qw::resources {

ModuleResources::ModuleResources(const char* res, size_t size) : res_(res) {
    Register(res, size);
}

ModuleResources::~ModuleResources() {
    Unregister(res_);
}

namespace {

// What an HRSRC names; LoadResource gives the same value as the HGLOBAL, and
// LockResource the data in the module's memory, valid while the module is loaded.
struct Located {
    const void* blob;
    const BYTE* data;
    DWORD size;
};

void ForgetBlob(const void* blob);

struct Handles {
    std::mutex lock;
    std::map<uint32_t, Located> located;
    std::map<const BYTE*, uint32_t> byData;  // the same resource gives the same handle
};

Handles& handles() {
    static Handles* h = [] {
        OnUnregister(&ForgetBlob);
        return new Handles;
    }();
    return *h;
}

void ForgetBlob(const void* blob) {
    Handles& h = handles();
    std::lock_guard guard(h.lock);
    for (auto it = h.located.begin(); it != h.located.end();) {
        if (it->second.blob == blob) {
            h.byData.erase(it->second.data);
            it = h.located.erase(it);
        } else {
            ++it;
        }
    }
}

HRSRC Locate(HMODULE module, LPCSTR type, LPCSTR name, std::optional<WORD> language) {
    if (!module) module = GetModuleHandleA(nullptr);
    // A type given as a bad "#n" is one that no module has (type 0 is never used).
    ResId t = ResIdFromArgument(type).value_or(ResId::Number(0));
    Found found;
    if (DWORD error = Find(module, t, ResIdFromArgument(name), language, &found)) {
        SetLastError(error);
        return HRSRC();
    }
    Handles& h = handles();
    std::lock_guard guard(h.lock);
    auto it = h.byData.find(found.entry.data);
    if (it != h.byData.end()) return HRSRC(it->second);
    uint32_t value = NewUserHandle();
    h.located[value] = {found.blob, found.entry.data, found.entry.size};
    h.byData[found.entry.data] = value;
    return HRSRC(value);
}

bool Lookup(uint32_t value, Located* out) {
    Handles& h = handles();
    std::lock_guard guard(h.lock);
    auto it = h.located.find(value);
    if (it == h.located.end()) return false;
    *out = it->second;
    return true;
}

}  // namespace
}  // namespace qw::resources

using namespace qw::resources;

HRSRC WINAPI FindResourceA(HMODULE hModule, LPCSTR lpName, LPCSTR lpType) {
    return Locate(hModule, lpType, lpName, std::nullopt);
}

// Only the language asked for; MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL) asks for the
// usual order, as FindResourceA.
HRSRC WINAPI FindResourceExA(HMODULE hModule, LPCSTR lpType, LPCSTR lpName, WORD wLanguage) {
    return Locate(hModule, lpType, lpName,
                  wLanguage == MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL)
                      ? std::nullopt
                      : std::optional<WORD>(wLanguage));
}

HGLOBAL WINAPI LoadResource(HMODULE hModule, HRSRC hResInfo) {
    Located located;
    if (!Lookup(hResInfo.value, &located)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return HGLOBAL();
    }
    return HGLOBAL(hResInfo.value);
}

LPVOID WINAPI LockResource(HGLOBAL hResData) {
    Located located;
    if (!Lookup(hResData.value, &located)) return nullptr;
    return const_cast<BYTE*>(located.data);
}

DWORD WINAPI SizeofResource(HMODULE hModule, HRSRC hResInfo) {
    Located located;
    if (!Lookup(hResInfo.value, &located)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    return located.size;
}

// Resources are never freed while their module is loaded; 0 means success here.
BOOL WINAPI FreeResource(HGLOBAL hResData) {
    return FALSE;
}

// Strings lie in blocks of 16 (RT_STRING number id / 16 + 1), each a length and UTF-16
// characters. Returns the characters copied without the terminator, converted to the ANSI
// code page; a longer text is cut to the buffer, as Windows does. 0 with the error that
// FindResourceA gives when the module has no such block, ERROR_RESOURCE_NAME_NOT_FOUND
// for an empty place in one.
WINBASEAPI int WINAPI LoadStringA(HINSTANCE hInstance, UINT uID, LPSTR lpBuffer, int cchBufferMax) {
    if (lpBuffer == nullptr || cchBufferMax <= 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    lpBuffer[0] = '\0';
    HMODULE module = hInstance ? hInstance : GetModuleHandleA(nullptr);
    Found found;
    DWORD error = Find(module, ResId::Number(6), ResId::Number(static_cast<WORD>((uID >> 4) + 1)),
                       std::nullopt, &found);
    if (error) {
        SetLastError(error);
        return 0;
    }
    const BYTE* p = found.entry.data;
    const BYTE* end = p + found.entry.size;
    std::u16string text;
    for (UINT i = 0; i <= (uID & 15); ++i) {
        WORD length = 0;
        if (end - p < 2) break;
        std::memcpy(&length, p, 2);
        p += 2;
        if (static_cast<size_t>(end - p) < 2u * length) break;
        if (i == (uID & 15)) {
            text.resize(length);
            std::memcpy(text.data(), p, 2u * length);
        }
        p += 2u * length;
    }
    if (text.empty()) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return 0;
    }
    std::string ansi = qw::codepage::WideToAnsi(text);
    size_t n = std::min(ansi.size(), static_cast<size_t>(cchBufferMax - 1));
    std::memcpy(lpBuffer, ansi.data(), n);
    lpBuffer[n] = '\0';
    return static_cast<int>(n);
}
