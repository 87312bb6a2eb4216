// The library's way to the machine's hardware: one entry point's values in, its
// result and the values to hand back out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace apec {

// The entry point's result; 0 also when the hardware cannot be reached.
int Call(const char* entry, const std::vector<int64_t>& args, std::vector<int64_t>* out,
         size_t outCount);

}  // namespace apec
