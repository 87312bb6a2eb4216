// The notification area: icons by owner window and number, in the order added.
#pragma once

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "desktop/protocol/Protocol.h"

namespace qw::desktop::server {

class Tray {
public:
    std::vector<proto::TrayIcon*> List();  // in the order added
    proto::TrayIcon* Find(uint32_t hwnd, uint32_t id);
    // A new icon with only its window and number filled.
    proto::TrayIcon& Add(uint32_t hwnd, uint32_t id);
    void Remove(uint32_t hwnd, uint32_t id) { icons_.erase({hwnd, id}); }
    void Clear() { icons_.clear(); }
    // The window is gone, and so are its icons.
    void ForgetWindow(uint32_t hwnd);

private:
    struct Entry {
        uint64_t age;
        proto::TrayIcon icon;
    };
    std::map<std::pair<uint32_t, uint32_t>, Entry> icons_;
    uint64_t nextAge_ = 1;
};

}  // namespace qw::desktop::server
