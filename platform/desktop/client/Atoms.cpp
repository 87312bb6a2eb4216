#include "desktop/client/Atoms.h"

#include <errhandlingapi.h>
#include <winerror.h>

#include <cstring>
#include <mutex>
#include <unordered_map>

#include "desktop/client/ThreadQueue.h"
#include "kernel/CodePage.h"

namespace qw::desktop::atoms {
namespace {

struct Cache {
    std::mutex lock;
    std::unordered_map<std::string, UINT> byName;  // folded
    std::unordered_map<UINT, std::string> byAtom;
};

Cache& cache() {
    static Cache* c = new Cache;
    return *c;
}

}  // namespace

UINT Add(const std::string& name) {
    if (name.empty() || name.size() > 255) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::string key = codepage::FoldAnsi(name);
    Cache& c = cache();
    {
        std::lock_guard guard(c.lock);
        auto it = c.byName.find(key);
        if (it != c.byName.end()) return it->second;
    }
    proto::AddAtomReply reply;
    if (!ThreadQueue::Current().CallChecked(proto::AddAtomRequest{name}, &reply)) return 0;
    std::lock_guard guard(c.lock);
    c.byName[key] = reply.atom;
    c.byAtom.emplace(reply.atom, name);
    return reply.atom;
}

bool Name(UINT atom, std::string* name) {
    Cache& c = cache();
    {
        std::lock_guard guard(c.lock);
        auto it = c.byAtom.find(atom);
        if (it != c.byAtom.end()) {
            *name = it->second;
            return true;
        }
    }
    proto::AtomNameReply reply;
    if (!ThreadQueue::Current().CallChecked(proto::AtomNameRequest{atom}, &reply)) return false;
    *name = reply.name;
    std::lock_guard guard(c.lock);
    c.byAtom.emplace(atom, reply.name);
    return true;
}

bool ClassName(LPCSTR nameOrAtom, std::string* name) {
    if (nameOrAtom == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    if (IS_INTRESOURCE(nameOrAtom)) return Name(LOWORD(nameOrAtom), name);
    *name = nameOrAtom;
    return true;
}

}  // namespace qw::desktop::atoms
