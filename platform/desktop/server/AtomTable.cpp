#include "desktop/server/AtomTable.h"

#include <winerror.h>

#include "kernel/CodePage.h"

namespace qw::desktop::server {

uint32_t AtomTable::Add(const std::string& name, uint32_t* error) {
    if (name.empty() || name.size() > kMaxAtomName) {
        *error = ERROR_INVALID_PARAMETER;
        return 0;
    }
    std::string key = codepage::FoldAnsi(name);
    auto it = atoms_.find(key);
    if (it != atoms_.end()) {
        *error = 0;
        return it->second;
    }
    if (names_.size() > kLastAtom - kFirstAtom) {
        *error = ERROR_NOT_ENOUGH_MEMORY;
        return 0;
    }
    uint32_t atom = kFirstAtom + static_cast<uint32_t>(names_.size());
    names_.push_back(name);
    atoms_.emplace(std::move(key), atom);
    *error = 0;
    return atom;
}

const std::string* AtomTable::Name(uint32_t atom) const {
    if (atom < kFirstAtom || atom - kFirstAtom >= names_.size()) return nullptr;
    return &names_[atom - kFirstAtom];
}

}  // namespace qw::desktop::server
