#include "desktop/server/Tray.h"

#include <algorithm>
#include <iterator>

namespace qw::desktop::server {

std::vector<proto::TrayIcon*> Tray::List() {
    std::vector<Entry*> entries;
    for (auto& [key, entry] : icons_) entries.push_back(&entry);
    std::sort(entries.begin(), entries.end(),
              [](const Entry* a, const Entry* b) { return a->age < b->age; });
    std::vector<proto::TrayIcon*> out;
    for (Entry* e : entries) out.push_back(&e->icon);
    return out;
}

proto::TrayIcon* Tray::Find(uint32_t hwnd, uint32_t id) {
    auto it = icons_.find({hwnd, id});
    return it == icons_.end() ? nullptr : &it->second.icon;
}

proto::TrayIcon& Tray::Add(uint32_t hwnd, uint32_t id) {
    Entry& e = icons_[{hwnd, id}];
    e.age = nextAge_++;
    e.icon = proto::TrayIcon{};
    e.icon.hwnd = HWND(hwnd);
    e.icon.id = id;
    return e.icon;
}

void Tray::ForgetWindow(uint32_t hwnd) {
    for (auto icon = icons_.begin(); icon != icons_.end();)
        icon = icon->first.first == hwnd ? icons_.erase(icon) : std::next(icon);
}

}  // namespace qw::desktop::server
