// LoadIconA, LoadCursorA, CopyIcon, DestroyIcon: the system's icons and cursors, and the
// icons that modules declare with QW_ICONTABLE. An icon is a handle and an identity (its
// module, number and name); nothing is drawn.
#include "kernel/Icons.h"

#include <errhandlingapi.h>
#include <libloaderapi.h>
#include <qwresource.h>
#include <winerror.h>
#include <winuser.h>

#include <iterator>
#include <map>
#include <mutex>
#include <optional>

#include "kernel/CodePage.h"
#include "kernel/ResourceDirectory.h"

namespace qw::icons {
namespace {

struct SystemImage {
    bool cursor;
    WORD id;
    const char* name;
};

// The system's own: the same handles in every process, never freed.
constexpr SystemImage kSystem[] = {
    {false, 32512, "IDI_APPLICATION"}, {false, 32513, "IDI_ERROR"},
    {false, 32514, "IDI_QUESTION"},    {false, 32515, "IDI_WARNING"},
    {false, 32516, "IDI_INFORMATION"}, {false, 32517, "IDI_WINLOGO"},
    {true, 32512, "IDC_ARROW"},        {true, 32513, "IDC_IBEAM"},
    {true, 32514, "IDC_WAIT"},         {true, 32515, "IDC_CROSS"},
    {true, 32516, "IDC_UPARROW"},      {true, 32640, "IDC_SIZE"},
    {true, 32641, "IDC_ICON"},         {true, 32642, "IDC_SIZENWSE"},
    {true, 32643, "IDC_SIZENESW"},     {true, 32644, "IDC_SIZEWE"},
    {true, 32645, "IDC_SIZENS"},       {true, 32646, "IDC_SIZEALL"},
    {true, 32648, "IDC_NO"},           {true, 32649, "IDC_HAND"},
    {true, 32650, "IDC_APPSTARTING"},  {true, 32651, "IDC_HELP"},
};
constexpr uint32_t kSystemBase = 0x00010000;  // + index + 1
constexpr uint32_t kFirstLoaded = 0x00020001;

struct Loaded {
    Identity identity;
    bool shared;        // from LoadIconA: lives as long as its module
    const void* table;  // the declaration a shared icon came from
    uint32_t module;
    WORD id;
};

struct State {
    std::mutex lock;
    std::map<uint32_t, Loaded> icons;
    std::map<std::pair<uint32_t, WORD>, uint32_t> shared;  // (module, number) -> handle
    uint32_t next = kFirstLoaded;
};

State& state() {
    static State* s = new State;  // modules' tables go during static destruction
    return *s;
}

std::string SystemSource(WORD id) {
    return "user32.dll,-" + std::to_string(id);
}

const SystemImage* System(uint32_t handle) {
    if (handle <= kSystemBase || handle > kSystemBase + std::size(kSystem)) return nullptr;
    return &kSystem[handle - kSystemBase - 1];
}

// A resource named "#128" is number 128, as Windows reads names; other names are texts.
std::optional<UINT> ResourceNumber(LPCSTR name) {
    if (IS_INTRESOURCE(name)) return static_cast<WORD>(reinterpret_cast<ULONG_PTR>(name));
    if (name[0] != '#' || name[1] == '\0') return std::nullopt;
    UINT n = 0;
    for (const char* p = name + 1; *p; ++p) {
        if (*p < '0' || *p > '9') return std::nullopt;
        n = n * 10 + static_cast<UINT>(*p - '0');
        if (n > 0xFFFF) return std::nullopt;
    }
    return n;
}

HICON Fail(DWORD error) {
    SetLastError(error);
    return HICON();
}

HICON FromSystem(bool cursor, LPCSTR name) {
    std::optional<UINT> id = ResourceNumber(name);
    for (size_t i = 0; id && i < std::size(kSystem); ++i)
        if (kSystem[i].cursor == cursor && kSystem[i].id == *id)
            return HICON(kSystemBase + static_cast<uint32_t>(i) + 1);
    return Fail(ERROR_RESOURCE_NAME_NOT_FOUND);
}

std::string FileName(HMODULE module) {
    char path[MAX_PATH] = {};
    DWORD n = GetModuleFileNameA(module, path, sizeof path);
    std::string name(path, n);
    size_t slash = name.find_last_of("\\/");
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

HICON FromModule(HMODULE module, resources::Kind kind, LPCSTR name) {
    resources::Found found;
    std::optional<UINT> id = ResourceNumber(name);
    if (DWORD error = resources::Find(module, kind, id, &found)) return Fail(error);
    WORD number = static_cast<WORD>(*id);
    std::string file = FileName(module);
    std::string text = codepage::Utf8ToAnsi(found.utf8).substr(0, kMaxName);
    State& s = state();
    std::lock_guard guard(s.lock);
    // Windows loads a resource once and gives the same handle again.
    auto it = s.shared.find({module.value, number});
    if (it != s.shared.end()) return HICON(it->second);
    uint32_t handle = s.next++;
    Loaded icon{
        {file + ",-" + std::to_string(number), text}, true, found.table, module.value, number};
    s.icons.emplace(handle, std::move(icon));
    s.shared[{module.value, number}] = handle;
    return HICON(handle);
}

}  // namespace

bool Describe(HICON icon, Identity* identity) {
    if (const SystemImage* image = System(icon.value)) {
        *identity = {SystemSource(image->id), image->name};
        return true;
    }
    State& s = state();
    std::lock_guard guard(s.lock);
    auto it = s.icons.find(icon.value);
    if (it == s.icons.end()) return false;
    *identity = it->second.identity;
    return true;
}

}  // namespace qw::icons

namespace qw::resources {

IconTable::IconTable(std::initializer_list<IconEntry> entries) {
    std::map<UINT, std::string> names;
    for (const IconEntry& e : entries) names[e.wID] = e.pszNameUtf8;
    Register(this, Kind::Icon, std::move(names));
}

// A shared icon is valid as long as its module is loaded; copies stay.
IconTable::~IconTable() {
    Unregister(this);
    icons::State& s = icons::state();
    std::lock_guard guard(s.lock);
    for (auto it = s.icons.begin(); it != s.icons.end();) {
        if (it->second.shared && it->second.table == this) {
            s.shared.erase({it->second.module, it->second.id});
            it = s.icons.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace qw::resources

using namespace qw;

HICON WINAPI LoadIconA(HINSTANCE hInstance, LPCSTR lpIconName) {
    if (!hInstance) return icons::FromSystem(false, lpIconName);
    return icons::FromModule(hInstance, resources::Kind::Icon, lpIconName);
}

// No module declares cursors, so a module's cursor is never found: the error says why.
HCURSOR WINAPI LoadCursorA(HINSTANCE hInstance, LPCSTR lpCursorName) {
    if (!hInstance) return icons::FromSystem(true, lpCursorName);
    return icons::FromModule(hInstance, resources::Kind::Cursor, lpCursorName);
}

HICON WINAPI CopyIcon(HICON hIcon) {
    icons::Identity identity;
    if (!icons::Describe(hIcon, &identity)) return icons::Fail(ERROR_INVALID_CURSOR_HANDLE);
    icons::State& s = icons::state();
    std::lock_guard guard(s.lock);
    uint32_t handle = s.next++;
    s.icons.emplace(handle, icons::Loaded{std::move(identity), false, nullptr, 0, 0});
    return HICON(handle);
}

// Windows destroys only icons made for the caller (copies); for a shared or system
// icon the call succeeds and changes nothing.
BOOL WINAPI DestroyIcon(HICON hIcon) {
    if (icons::System(hIcon.value)) return TRUE;
    icons::State& s = icons::state();
    std::lock_guard guard(s.lock);
    auto it = s.icons.find(hIcon.value);
    if (it == s.icons.end()) {
        SetLastError(ERROR_INVALID_CURSOR_HANDLE);
        return FALSE;
    }
    if (!it->second.shared) s.icons.erase(it);
    return TRUE;
}
