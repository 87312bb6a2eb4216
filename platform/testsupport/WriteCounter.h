// Counts the registry writes of this process from the moment it is made.
#pragma once

#include <cstdint>

#include "registry/Registry.h"

namespace qw::test {

class WriteCounter {
public:
    WriteCounter() : start_(registry::Transactions().writes) {}
    uint64_t Writes() const { return registry::Transactions().writes - start_; }

private:
    uint64_t start_;
};

}  // namespace qw::test
