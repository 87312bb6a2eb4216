// The atom table: the same number (0xC000-0xFFFF) for the same name, compared
// without regard to case, for every process (registered messages, class names).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace qw::desktop::server {

constexpr uint32_t kFirstAtom = 0xC000;
constexpr uint32_t kLastAtom = 0xFFFF;
constexpr size_t kMaxAtomName = 255;

class AtomTable {
public:
    // The name's atom, made when it is new; 0 with *error when refused or full.
    uint32_t Add(const std::string& name, uint32_t* error);
    // The name as first given, or null.
    const std::string* Name(uint32_t atom) const;
    size_t Count() const { return names_.size(); }

private:
    std::unordered_map<std::string, uint32_t> atoms_;  // folded name -> atom
    std::vector<std::string> names_;                   // atom - kFirstAtom -> name as first given
};

}  // namespace qw::desktop::server
