// Handles in test failure messages as Windows tools show them.
#pragma once

#include <wintypes.h>

#include <ostream>

#include "kernel/Hex.h"

template <class Tag>
void PrintTo(const QwHandle<Tag>& handle, std::ostream* os) {
    *os << qw::Hex(handle);
}
