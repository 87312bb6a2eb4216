// The window table: every window of the desktop by handle and in creation order,
// kept in step with the shared table that clients read, and the foreground
// window. What a change means to others (events, the tray, the owner's thread)
// is Desktop's.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "desktop/server/ServerWindow.h"
#include "desktop/server/SharedWindows.h"

namespace qw::desktop::server {

// HWND_MESSAGE as the server sees it.
constexpr uint32_t kMessageParent = 0xFFFFFFFD;

class WindowTable {
public:
    explicit WindowTable(SharedWindows& shared) : shared_(shared) {}

    ServerWindow* Find(uint32_t hwnd);
    const ServerWindow* Find(uint32_t hwnd) const;
    size_t Count() const { return windows_.size(); }

    // Makes and publishes a window for `owner`'s thread; null with *error when
    // the arguments are refused or no handle is left.
    ServerWindow* Make(Client& owner, const std::string& className, uint32_t style,
                       uint32_t exStyle, uint32_t parent, const RECT& window, uint32_t* error);
    // Publishes what changed in a live window's shared fields.
    void Changed(const ServerWindow& window) { shared_.Update(window); }
    // Takes the window out of both tables (nothing else: see Desktop::RemoveWindow).
    void Erase(uint32_t hwnd);

    // Siblings in z-order, the top first (a new window goes on top; topmost
    // top-level windows above the others).
    std::vector<uint32_t> Children(uint32_t parent) const;
    std::vector<uint32_t> Owned(uint32_t owner) const;
    std::vector<uint32_t> TopLevel() const;  // no message-only windows
    std::vector<uint32_t> MessageOnly() const;
    // The window's siblings in z-order, itself among them.
    std::vector<uint32_t> Siblings(const ServerWindow& w) const;
    // Puts the window after `after` among its siblings: 0 on top, 1 at the bottom,
    // 0xFFFFFFFF topmost, 0xFFFFFFFE on top of the windows that are not topmost.
    // False when `after` is none of these and no sibling.
    bool Restack(ServerWindow& w, uint32_t after);
    std::vector<uint32_t> AllNewestFirst() const;
    uint32_t Root(uint32_t hwnd) const;  // the top-level ancestor
    // The window and every parent up to its top-level window have WS_VISIBLE.
    bool Visible(const ServerWindow& window) const;

    uint32_t Foreground() const { return foreground_; }  // 0 for none
    void SetForeground(uint32_t hwnd);

private:
    uint32_t NextHandle();
    void InZOrder(std::vector<uint32_t>* hwnds) const;

    SharedWindows& shared_;
    std::unordered_map<uint32_t, ServerWindow> windows_;
    std::map<uint64_t, uint32_t> byAge_;
    uint64_t nextAge_ = 1;
    uint64_t nextZ_ = 1;
    uint32_t nextHandle_ = 0x00010001;
    uint32_t foreground_ = 0;
};

}  // namespace qw::desktop::server
