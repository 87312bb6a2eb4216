// Handles in test failure messages as Windows tools show them.
#pragma once

#include <wintypes.h>

#include <cstdio>
#include <ostream>

template <class Tag>
void PrintTo(const QwHandle<Tag>& handle, std::ostream* os) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%08x", handle.value);
    *os << buf;
}
