#include "ObjectMaps.h"

#include <map>
#include <unordered_map>
#include <utility>

namespace qw::afx::objects {
namespace {

struct Temporary {
    std::unique_ptr<CObject> object;
    void (*release)(CObject*);
};

struct Maps {
    std::unordered_map<uint32_t, CObject*> permanent;
    std::map<std::pair<std::type_index, uint32_t>, Temporary> temporaries;
    ~Maps();
};

// Plain, so that objects destroyed after the thread's maps (a static CPen of the
// main thread) find them gone instead of touching a destroyed table.
thread_local bool t_gone = false;

Maps* TheMaps() {
    if (t_gone) return nullptr;
    thread_local Maps maps;
    return &maps;
}

void Release(std::map<std::pair<std::type_index, uint32_t>, Temporary>& temporaries) {
    for (auto& [key, temporary] : temporaries) temporary.release(temporary.object.get());
    temporaries.clear();
}

Maps::~Maps() {
    t_gone = true;
    Release(temporaries);
}

}  // namespace

bool AddPermanent(uint32_t handle, CObject* object) {
    Maps* maps = TheMaps();
    return maps != nullptr && maps->permanent.emplace(handle, object).second;
}

void RemovePermanent(uint32_t handle, const CObject* object) {
    Maps* maps = TheMaps();
    if (maps == nullptr) return;
    auto it = maps->permanent.find(handle);
    if (it != maps->permanent.end() && it->second == object) maps->permanent.erase(it);
}

CObject* FindPermanent(uint32_t handle) {
    Maps* maps = TheMaps();
    if (maps == nullptr) return nullptr;
    auto it = maps->permanent.find(handle);
    return it != maps->permanent.end() ? it->second : nullptr;
}

CObject* FindTemporary(std::type_index kind, uint32_t handle) {
    Maps* maps = TheMaps();
    if (maps == nullptr) return nullptr;
    auto it = maps->temporaries.find({kind, handle});
    return it != maps->temporaries.end() ? it->second.object.get() : nullptr;
}

CObject* AddTemporary(std::type_index kind, uint32_t handle, std::unique_ptr<CObject> object,
                      void (*release)(CObject*)) {
    Maps* maps = TheMaps();
    CObject* raw = object.get();
    if (maps == nullptr) {
        // The thread's tables are gone (it is ending): the wrapper is never deleted, so
        // it never deletes the handle it borrows.
        return object.release();
    }
    maps->temporaries[{kind, handle}] = Temporary{std::move(object), release};
    return raw;
}

void FreeTemporaries() {
    Maps* maps = TheMaps();
    if (maps == nullptr) return;
    // Swapped out first: a wrapper's destructor must not find itself in the table.
    std::map<std::pair<std::type_index, uint32_t>, Temporary> temporaries;
    temporaries.swap(maps->temporaries);
    Release(temporaries);
}

}  // namespace qw::afx::objects
