#include "kernel/ResourceDirectory.h"

#include <winerror.h>

#include <map>
#include <mutex>
#include <vector>

#include "kernel/CodePage.h"
#include "kernel/MachineFacts.h"
#include "kernel/ModuleTable.h"

namespace qw::resources {
namespace {

struct Blob {
    std::vector<ResEntry> entries;
    HMODULE module{};  // found at the first lookup
    bool resolved = false;
};

struct Directory {
    std::mutex lock;
    std::map<const void*, Blob> blobs;
    std::vector<void (*)(const void*)> listeners;
};

Directory& directory() {
    static Directory* d = new Directory;  // modules unregister during static destruction
    return *d;
}

// Finds the modules of blobs not looked at yet. ModuleFromAddress takes the loader's
// lock, which a library holds while its blob registers, so it is called without ours.
void Resolve(Directory& d) {
    std::vector<const void*> pending;
    {
        std::lock_guard guard(d.lock);
        for (auto& [address, blob] : d.blobs)
            if (!blob.resolved) pending.push_back(address);
    }
    for (const void* address : pending) {
        HMODULE module = modules::ModuleFromAddress(address);
        std::lock_guard guard(d.lock);
        auto it = d.blobs.find(address);
        if (it == d.blobs.end()) continue;
        it->second.module = module;
        it->second.resolved = true;
    }
}

bool SameId(const ResId& stored, const ResId& wanted) {
    if (stored.IsNumber() || wanted.IsNumber()) return stored == wanted;
    return codepage::FoldWide(stored.text) == wanted.text;  // `wanted` comes folded
}

constexpr WORD MakeLangId(WORD primary, WORD sub) {
    return static_cast<WORD>((sub << 10) | primary);
}

// Windows' order for a lookup without a language; -1 for a language not in it.
int Rank(WORD language, WORD ui) {
    const WORD order[] = {MakeLangId(0, 0), ui,     MakeLangId(ui & 0x3FF, 0),
                          MakeLangId(0, 1), 0x0409, 0x0009};
    for (size_t i = 0; i < std::size(order); ++i)
        if (order[i] == language) return static_cast<int>(i);
    return -1;
}

// The better of two languages of one resource by Windows' order (then the lower number).
bool Better(WORD a, WORD b, WORD ui) {
    int ra = Rank(a, ui), rb = Rank(b, ui);
    if (ra != rb) {
        if (ra < 0) return false;
        if (rb < 0) return true;
        return ra < rb;
    }
    return a < b;
}

}  // namespace

void Register(const void* blob, size_t size) {
    Blob b;
    if (!ReadRes(static_cast<const BYTE*>(blob), size, &b.entries)) b.entries.clear();
    Directory& d = directory();
    std::lock_guard guard(d.lock);
    d.blobs[blob] = std::move(b);
}

void Unregister(const void* blob) {
    Directory& d = directory();
    std::vector<void (*)(const void*)> listeners;
    {
        std::lock_guard guard(d.lock);
        d.blobs.erase(blob);
        listeners = d.listeners;
    }
    for (auto* listener : listeners) listener(blob);
}

void OnUnregister(void (*listener)(const void* blob)) {
    Directory& d = directory();
    std::lock_guard guard(d.lock);
    d.listeners.push_back(listener);
}

DWORD Find(HMODULE module, const ResId& type, const std::optional<ResId>& name,
           std::optional<WORD> language, Found* found) {
    const WORD ui = language ? 0 : UiLanguage();
    Directory& d = directory();
    Resolve(d);
    std::lock_guard guard(d.lock);
    bool anyResource = false, anyOfType = false, anyOfName = false;
    const ResEntry* best = nullptr;
    const void* bestBlob = nullptr;
    for (const auto& [address, blob] : d.blobs) {
        if (!blob.resolved || !blob.module || blob.module != module) continue;
        anyResource = anyResource || !blob.entries.empty();
        for (const ResEntry& e : blob.entries) {
            if (!SameId(e.type, type)) continue;
            anyOfType = true;
            if (!name || !SameId(e.name, *name)) continue;
            anyOfName = true;
            if (language ? e.language != *language
                         : best != nullptr && !Better(e.language, best->language, ui))
                continue;
            best = &e;
            bestBlob = address;
            if (language) break;
        }
    }
    if (best != nullptr) {
        found->blob = bestBlob;
        found->entry = *best;
        return 0;
    }
    if (!anyResource) return ERROR_RESOURCE_DATA_NOT_FOUND;
    if (!anyOfType) return ERROR_RESOURCE_TYPE_NOT_FOUND;
    return anyOfName ? ERROR_RESOURCE_LANG_NOT_FOUND : ERROR_RESOURCE_NAME_NOT_FOUND;
}

HMODULE SystemResources() {
    static const char anchor = 0;
    return modules::ModuleFromAddress(&anchor);
}

WORD UiLanguage() {
    std::string language = MachineFacts().Text("os", "language");
    if (language == "en") return MakeLangId(0x09, 0x01);
    if (language == "ja") return MakeLangId(0x11, 0x01);
    return MakeLangId(0x19, 0x01);
}

}  // namespace qw::resources
