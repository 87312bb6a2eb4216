#include "kernel/ResourceDirectory.h"

#include <winerror.h>

#include <mutex>
#include <vector>

#include "kernel/ModuleTable.h"

namespace qw::resources {
namespace {

struct Table {
    Kind kind;
    std::map<UINT, std::string> entries;
    HMODULE module{};  // found at the first lookup
    bool resolved = false;
};

struct Directory {
    std::mutex lock;
    std::map<const void*, Table> tables;
};

Directory& directory() {
    static Directory* d =
        new Directory;  // tables of libraries unregister during static destruction
    return *d;
}

// Finds the modules of tables not looked at yet. ModuleFromAddress takes the loader's
// lock, which a library's tables hold while they register, so it is called without ours.
void Resolve(Directory& d) {
    std::vector<const void*> pending;
    {
        std::lock_guard guard(d.lock);
        for (auto& [address, table] : d.tables)
            if (!table.resolved) pending.push_back(address);
    }
    for (const void* address : pending) {
        HMODULE module = modules::ModuleFromAddress(address);
        std::lock_guard guard(d.lock);
        auto it = d.tables.find(address);
        if (it == d.tables.end()) continue;
        it->second.module = module;
        it->second.resolved = true;
    }
}

}  // namespace

void Register(const void* table, Kind kind, std::map<UINT, std::string> entries) {
    Directory& d = directory();
    std::lock_guard guard(d.lock);
    d.tables[table] = Table{kind, std::move(entries)};
}

void Unregister(const void* table) {
    Directory& d = directory();
    std::lock_guard guard(d.lock);
    d.tables.erase(table);
}

DWORD Find(HMODULE module, Kind kind, std::optional<UINT> id, Found* found) {
    Directory& d = directory();
    Resolve(d);
    std::lock_guard guard(d.lock);
    bool anyResource = false, anyOfKind = false;
    for (const auto& [address, table] : d.tables) {
        if (!table.resolved || !table.module || table.module != module) continue;
        anyResource = true;
        if (table.kind != kind) continue;
        anyOfKind = true;
        if (!id) continue;
        auto it = table.entries.find(*id);
        if (it == table.entries.end()) continue;
        found->table = address;
        found->utf8 = it->second;
        return 0;
    }
    if (!anyResource) return ERROR_RESOURCE_DATA_NOT_FOUND;
    return anyOfKind ? ERROR_RESOURCE_NAME_NOT_FOUND : ERROR_RESOURCE_TYPE_NOT_FOUND;
}

}  // namespace qw::resources
