// The server's record of a window: every attribute of WindowFields.h, with what
// only the server needs besides.
#pragma once

#include <wintypes.h>

#include <cstdint>
#include <string>

#include "desktop/protocol/Text.h"
#include "desktop/protocol/WindowFields.h"

namespace qw::desktop::server {

class Client;

struct ServerWindow {
    uint32_t hwnd = 0;
    Client* client = nullptr;  // the owning thread's connection
#define QW_SERVER_FIELD(type, name, listedAs, shared, listed, local) type name{};
    QW_WINDOW_FIELDS(QW_SERVER_FIELD)
#undef QW_SERVER_FIELD
    std::string classKey;  // className folded, for comparison
    uint64_t age = 0;      // creation order
    uint64_t z = 0;        // place among its siblings, the highest on top (topmost ones above all)
};

}  // namespace qw::desktop::server
