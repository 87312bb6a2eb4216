#include "desktop/server/HotKeys.h"

#include <winerror.h>
#include <winuser.h>

#include <algorithm>

namespace qw::desktop::server {
namespace {

constexpr uint32_t kChordModifiers = MOD_ALT | MOD_CONTROL | MOD_SHIFT | MOD_WIN;

}  // namespace

uint32_t HotKeys::Add(const Entry& entry) {
    for (const Entry& e : entries_) {
        bool sameChord = (e.modifiers & kChordModifiers) == (entry.modifiers & kChordModifiers) &&
                         e.vk == entry.vk;
        bool sameId = e.client == entry.client && e.hwnd == entry.hwnd && e.id == entry.id;
        if (sameChord || sameId) return ERROR_HOTKEY_ALREADY_REGISTERED;
    }
    entries_.push_back(entry);
    return 0;
}

uint32_t HotKeys::Remove(Client& client, uint32_t hwnd, int32_t id) {
    auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) {
        return e.client == &client && e.hwnd == hwnd && e.id == id;
    });
    if (it == entries_.end()) return ERROR_HOTKEY_NOT_REGISTERED;
    entries_.erase(it);
    return 0;
}

const HotKeys::Entry* HotKeys::Match(uint32_t modifiers, uint32_t vk) const {
    for (const Entry& e : entries_)
        if ((e.modifiers & kChordModifiers) == modifiers && e.vk == vk) return &e;
    return nullptr;
}

void HotKeys::ForgetWindow(uint32_t hwnd) {
    std::erase_if(entries_, [&](const Entry& e) { return e.hwnd == hwnd; });
}

void HotKeys::ForgetClient(const Client& client) {
    std::erase_if(entries_, [&](const Entry& e) { return e.client == &client; });
}

}  // namespace qw::desktop::server
