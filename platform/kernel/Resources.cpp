// LoadStringA over the string tables that modules declare with QW_STRINGTABLE.
#include <errhandlingapi.h>
#include <libloaderapi.h>
#include <qwresource.h>
#include <winerror.h>
#include <winuser.h>

#include <cstring>
#include <string>

#include "kernel/CodePage.h"
#include "kernel/ResourceDirectory.h"

namespace qw::resources {

StringTable::StringTable(std::initializer_list<StringEntry> entries) {
    std::map<UINT, std::string> texts;
    for (const StringEntry& e : entries) texts[e.uID] = e.pszUtf8;
    Register(this, Kind::String, std::move(texts));
}

StringTable::~StringTable() {
    Unregister(this);
}

}  // namespace qw::resources

extern "C" {

// Returns the characters copied without the terminator; a text longer than the buffer
// is cut to fit, as Windows does. 0 with ERROR_RESOURCE_NAME_NOT_FOUND when the module
// has no such string, ERROR_RESOURCE_TYPE_NOT_FOUND when it has other resources but no
// strings, ERROR_RESOURCE_DATA_NOT_FOUND when it has no resources.
WINBASEAPI int WINAPI LoadStringA(HINSTANCE hInstance, UINT uID, LPSTR lpBuffer, int cchBufferMax) {
    using namespace qw::resources;
    if (lpBuffer == nullptr || cchBufferMax <= 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    HMODULE module = hInstance ? hInstance : GetModuleHandleA(nullptr);
    Found found;
    if (DWORD error = Find(module, Kind::String, uID, &found)) {
        lpBuffer[0] = '\0';
        SetLastError(error);
        return 0;
    }
    std::string ansi = qw::codepage::Utf8ToAnsi(found.utf8);
    size_t n = std::min(ansi.size(), static_cast<size_t>(cchBufferMax - 1));
    std::memcpy(lpBuffer, ansi.data(), n);
    lpBuffer[n] = '\0';
    return static_cast<int>(n);
}

}  // extern "C"
