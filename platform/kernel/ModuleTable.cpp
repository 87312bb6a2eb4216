#include <dlfcn.h>
#include <link.h>

#include <map>
#include <memory>

#include "kernel/CodePage.h"
#include "kernel/ModuleEntry.h"
#include "kernel/WinPath.h"

namespace qw::modules {
namespace fs = std::filesystem;
using namespace detail;

namespace {

// Module handles look like Windows' load addresses: the program at its usual image base,
// libraries on 64 KiB boundaries above 0x10000000. A file keeps its value when it is
// loaded again after being freed (as a library returns to its preferred base), and no
// two files share one.
constexpr uint32_t kProgramHandle = 0x00400000;
constexpr uint32_t kFirstLibraryHandle = 0x10000000;
constexpr uint32_t kHandleStep = 0x10000;

struct Table {
    std::map<uint32_t, std::unique_ptr<Module>> modules;
    std::map<std::string, uint32_t> values;  // file (or system module) -> its handle value
    uint32_t next = kFirstLibraryHandle;
    Module* program = nullptr;
};

Table& table() {
    static Table* t = new Table;  // outlives static destructors that may still free libraries
    return *t;
}

// 0 when every value is taken.
uint32_t HandleValueFor(const std::string& key) {
    Table& t = table();
    auto it = t.values.find(key);
    if (it != t.values.end()) return it->second;
    if (t.next == 0) return 0;
    uint32_t value = t.next;
    t.next = value > 0xFFFFFFFFu - kHandleStep ? 0 : value + kHandleStep;
    t.values.emplace(key, value);
    return value;
}

const link_map* MapOf(void* dl) {
    link_map* map = nullptr;
    if (dlinfo(dl, RTLD_DI_LINKMAP, &map) != 0) return nullptr;
    return map;
}

Module* AdoptLoadedObject(const std::string& name) {
    void* dl = dlopen(name.c_str(), RTLD_LAZY | RTLD_NOLOAD);
    return dl != nullptr ? Attach(dl, true) : nullptr;
}

const link_map* PlatformMap() {
    static const link_map* map = [] {
        Dl_info info;
        link_map* lm = nullptr;
        dladdr1(reinterpret_cast<void*>(&LoaderLock), &info, reinterpret_cast<void**>(&lm),
                RTLD_DL_LINKMAP);
        return lm;
    }();
    return map;
}

}  // namespace

namespace detail {

std::vector<std::string> LoadedObjectNames() {
    std::vector<std::string> names;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* out) {
            if (info->dlpi_name != nullptr && info->dlpi_name[0] != '\0')
                static_cast<std::vector<std::string>*>(out)->push_back(info->dlpi_name);
            return 0;
        },
        &names);
    return names;
}

std::recursive_mutex& LoaderLock() {
    static auto* lock = new std::recursive_mutex;
    return *lock;
}

Module* Find(HMODULE handle) {
    if (handle.value == kProgramHandle) return &Program();
    auto& modules = table().modules;
    auto it = modules.find(handle.value);
    return it == modules.end() ? nullptr : it->second.get();
}

Module& Program() {
    Table& t = table();
    if (t.program == nullptr) {
        auto m = std::make_unique<Module>();
        m->handle = HMODULE(kProgramHandle);
        std::error_code ec;
        m->host = fs::read_symlink("/proc/self/exe", ec);
        m->fileName = codepage::Utf8ToAnsi(m->host.filename().string());
        m->windowsPath = paths::ToWindows(m->host);
        m->dl = dlopen(nullptr, RTLD_LAZY);
        m->map = m->dl != nullptr ? MapOf(m->dl) : nullptr;
        m->pinned = true;
        t.program = m.get();
        t.modules.emplace(kProgramHandle, std::move(m));
    }
    return *t.program;
}

Module* FindByFileName(std::string_view ansiFileName) {
    Program();
    for (auto& [value, m] : table().modules)
        if (codepage::EqualNoCaseAnsi(m->fileName, ansiFileName)) return m.get();
    std::string wanted = codepage::AnsiToUtf8(ansiFileName);
    for (const std::string& name : LoadedObjectNames())
        if (codepage::EqualNoCaseUtf8(fs::path(name).filename().string(), wanted))
            return AdoptLoadedObject(name);
    return nullptr;
}

Module* FindByHostFile(const fs::path& file) {
    Program();
    std::error_code ec;
    for (auto& [value, m] : table().modules)
        if (m->system == nullptr && fs::equivalent(m->host, file, ec)) return m.get();
    for (const std::string& name : LoadedObjectNames())
        if (fs::equivalent(name, file, ec)) return AdoptLoadedObject(name);
    return nullptr;
}

Module* Attach(void* dl, bool pinned) {
    const link_map* map = MapOf(dl);
    Module& program = Program();
    if (map == nullptr || map == program.map) {
        dlclose(dl);
        return map != nullptr ? &program : nullptr;
    }
    Table& t = table();
    for (auto& [value, m] : t.modules) {
        if (m->map == map) {
            dlclose(dl);
            return m.get();
        }
    }
    auto m = std::make_unique<Module>();
    m->host = fs::absolute(map->l_name).lexically_normal();
    std::error_code ec;
    fs::path canonical = fs::weakly_canonical(m->host, ec);
    uint32_t value = HandleValueFor(ec ? m->host.string() : canonical.string());
    if (value == 0) {
        dlclose(dl);
        return nullptr;
    }
    m->handle = HMODULE(value);
    m->fileName = codepage::Utf8ToAnsi(m->host.filename().string());
    m->windowsPath = paths::ToWindows(m->host);
    m->dl = dl;
    m->map = map;
    m->pinned = pinned;
    Module* raw = m.get();
    t.modules.emplace(value, std::move(m));
    return raw;
}

Module* AddSystem(const SystemModule& system) {
    uint32_t value = HandleValueFor("system:" + codepage::FoldAnsi(system.fileName));
    if (value == 0) return nullptr;
    auto m = std::make_unique<Module>();
    m->handle = HMODULE(value);
    m->fileName = system.fileName;
    m->windowsPath = std::string(kSystemFolder) + "\\" + system.fileName;
    if (const link_map* platform = PlatformMap()) m->host = platform->l_name;
    m->system = &system;
    Module* raw = m.get();
    table().modules.emplace(value, std::move(m));
    return raw;
}

void Remove(HMODULE handle) {
    table().modules.erase(handle.value);
}

}  // namespace detail

fs::path HostPath(HMODULE module) {
    std::lock_guard guard(LoaderLock());
    const Module* m = Find(module);
    return m != nullptr ? m->host : fs::path();
}

uintptr_t BaseAddress(HMODULE module) {
    std::lock_guard guard(LoaderLock());
    const Module* m = Find(module);
    if (m == nullptr) return 0;
    const link_map* map = m->system != nullptr ? PlatformMap() : m->map;
    return map != nullptr ? map->l_addr : 0;
}

HMODULE ModuleFromAddress(const void* address) {
    Dl_info info;
    link_map* map = nullptr;
    if (dladdr1(address, &info, reinterpret_cast<void**>(&map), RTLD_DL_LINKMAP) == 0 ||
        map == nullptr)
        return nullptr;
    std::lock_guard guard(LoaderLock());
    Module& program = Program();
    if (map == program.map) return program.handle;
    for (auto& [value, m] : table().modules)
        if (m->map == map) return m->handle;
    if (map->l_name == nullptr || map->l_name[0] == '\0') return nullptr;
    Module* adopted = AdoptLoadedObject(map->l_name);
    return adopted != nullptr ? adopted->handle : nullptr;
}

bool AddressToOffset(const void* address, HMODULE* module, uintptr_t* offset) {
    HMODULE m = ModuleFromAddress(address);
    if (!m) return false;
    *module = m;
    *offset = reinterpret_cast<uintptr_t>(address) - BaseAddress(m);
    return true;
}

const void* OffsetToAddress(HMODULE module, uintptr_t offset) {
    std::lock_guard guard(LoaderLock());
    if (Find(module) == nullptr) return nullptr;
    return reinterpret_cast<const void*>(BaseAddress(module) + offset);
}

}  // namespace qw::modules
