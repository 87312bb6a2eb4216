// LoadStringA over the string tables that modules declare with QW_STRINGTABLE.
#include <errhandlingapi.h>
#include <libloaderapi.h>
#include <qwresource.h>
#include <winerror.h>
#include <winuser.h>

#include <cstring>
#include <map>
#include <mutex>
#include <string>

#include "kernel/CodePage.h"
#include "kernel/ModuleTable.h"

namespace qw::resources {
namespace {

struct Registered {
    std::map<UINT, std::string> texts;  // UTF-8
    HMODULE module{};                   // found at the first lookup
    bool resolved = false;
};

struct Tables {
    std::mutex lock;
    std::map<const StringTable*, Registered> byTable;
};

Tables& tables() {
    static Tables* t = new Tables;  // tables of libraries unregister during static destruction
    return *t;
}

}  // namespace

StringTable::StringTable(std::initializer_list<StringEntry> entries) {
    Registered r;
    for (const StringEntry& e : entries) r.texts[e.uID] = e.pszUtf8;
    Tables& t = tables();
    std::lock_guard guard(t.lock);
    t.byTable[this] = std::move(r);
}

StringTable::~StringTable() {
    Tables& t = tables();
    std::lock_guard guard(t.lock);
    t.byTable.erase(this);
}

}  // namespace qw::resources

extern "C" {

// Returns the characters copied without the terminator; a text longer than the buffer
// is cut to fit, as Windows does. 0 with ERROR_RESOURCE_NAME_NOT_FOUND when the module
// has no such string, ERROR_RESOURCE_DATA_NOT_FOUND when it has no string table.
WINBASEAPI int WINAPI LoadStringA(HINSTANCE hInstance, UINT uID, LPSTR lpBuffer, int cchBufferMax) {
    using namespace qw::resources;
    if (lpBuffer == nullptr || cchBufferMax <= 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    HMODULE module = hInstance ? hInstance : GetModuleHandleA(nullptr);
    std::string utf8;
    bool haveTable = false, found = false;
    {
        Tables& t = tables();
        std::lock_guard guard(t.lock);
        for (auto& [table, r] : t.byTable) {
            if (!r.resolved) {
                r.module = qw::modules::ModuleFromAddress(table);
                r.resolved = true;
            }
            if (r.module != module) continue;
            haveTable = true;
            auto it = r.texts.find(uID);
            if (it != r.texts.end()) {
                utf8 = it->second;
                found = true;
                break;
            }
        }
    }
    if (!found) {
        lpBuffer[0] = '\0';
        SetLastError(haveTable ? ERROR_RESOURCE_NAME_NOT_FOUND : ERROR_RESOURCE_DATA_NOT_FOUND);
        return 0;
    }
    std::string ansi = qw::codepage::Utf8ToAnsi(utf8);
    size_t n = std::min(ansi.size(), static_cast<size_t>(cchBufferMax - 1));
    std::memcpy(lpBuffer, ansi.data(), n);
    lpBuffer[n] = '\0';
    return static_cast<int>(n);
}

}  // extern "C"
