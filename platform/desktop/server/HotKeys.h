// The hot keys threads registered (RegisterHotKey): a chord of modifiers and a
// virtual key belongs to one window (or to a thread, window 0) under the caller's id.
// A press of a registered chord becomes WM_HOTKEY at its owner instead of a key down.
#pragma once

#include <cstdint>
#include <vector>

namespace qw::desktop::server {

class Client;

class HotKeys {
public:
    struct Entry {
        Client* client;  // the registering thread
        uint32_t hwnd;   // 0: the thread's own
        int32_t id;
        uint32_t modifiers;  // MOD_ALT | MOD_CONTROL | MOD_SHIFT | MOD_WIN, MOD_NOREPEAT
        uint32_t vk;
    };

    // 0, or the Windows error: the chord or the (window, id) is taken.
    uint32_t Add(const Entry& entry);
    // 0, or ERROR_HOTKEY_NOT_REGISTERED.
    uint32_t Remove(Client& client, uint32_t hwnd, int32_t id);
    // The entry whose chord this is (modifiers without MOD_NOREPEAT), or null.
    const Entry* Match(uint32_t modifiers, uint32_t vk) const;
    void ForgetWindow(uint32_t hwnd);
    void ForgetClient(const Client& client);

private:
    std::vector<Entry> entries_;
};

}  // namespace qw::desktop::server
