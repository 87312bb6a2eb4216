// The tests' sentinel last error, as Windows conformance tests use it: set before a call, it
// must be replaced by a call that fails and kept by one that succeeds where Windows leaves
// the last error alone.
#pragma once

#include <wintypes.h>

namespace qw::test {

inline constexpr DWORD kSentinel = 0xdeadbeef;

}  // namespace qw::test
