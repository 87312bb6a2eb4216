#include "desktop/server/WindowTable.h"

#include <winerror.h>
#include <winuser.h>

#include <algorithm>

#include "desktop/protocol/NonClient.h"
#include "desktop/server/AtomTable.h"
#include "desktop/server/Client.h"
#include "kernel/CodePage.h"

namespace qw::desktop::server {

ServerWindow* WindowTable::Find(uint32_t hwnd) {
    auto it = windows_.find(hwnd);
    return it == windows_.end() ? nullptr : &it->second;
}

const ServerWindow* WindowTable::Find(uint32_t hwnd) const {
    auto it = windows_.find(hwnd);
    return it == windows_.end() ? nullptr : &it->second;
}

uint32_t WindowTable::NextHandle() {
    if (windows_.size() >= kWindowSlots - 2) return 0;
    // Beyond this the values would read as HWND_TOPMOST, HWND_MESSAGE and kin.
    while (nextHandle_ < 0xFFF00000u) {
        uint32_t h = nextHandle_++;
        uint32_t slot = SlotOf(h);
        if (slot == 0 || slot == 0xFFFF) continue;  // 0xFFFF would read as HWND_BROADCAST
        if (shared_.SlotFree(slot)) return h;
    }
    return 0;
}

uint32_t WindowTable::Root(uint32_t hwnd) const {
    const ServerWindow* w = Find(hwnd);
    while (w != nullptr && (w->style & WS_CHILD) && w->parent != 0) {
        const ServerWindow* up = Find(w->parent);
        if (up == nullptr) break;
        w = up;
    }
    return w == nullptr ? 0 : w->hwnd;
}

ServerWindow* WindowTable::Make(Client& owner, const std::string& className, uint32_t style,
                                uint32_t exStyle, uint32_t parent, const RECT& window,
                                uint32_t* error) {
    if (className.empty() || className.size() > kMaxAtomName) {
        *error = ERROR_INVALID_PARAMETER;
        return nullptr;
    }
    bool messageOnly = parent == kMessageParent;
    if (!messageOnly && parent != 0 && Find(parent) == nullptr) {
        *error = ERROR_INVALID_WINDOW_HANDLE;
        return nullptr;
    }
    uint32_t realParent = 0, realOwner = 0;
    if (style & WS_CHILD) {
        if (parent == 0) {
            *error = ERROR_TLW_WITH_WSCHILD;
            return nullptr;
        }
        if (!messageOnly) realParent = parent;
    } else if (parent != 0 && !messageOnly) {
        // An owner is always a top-level window: Windows takes the given window's root.
        realOwner = Root(parent);
    }
    uint32_t hwnd = NextHandle();
    if (hwnd == 0) {
        *error = ERROR_NO_SYSTEM_RESOURCES;
        return nullptr;
    }
    ServerWindow& w = windows_[hwnd];
    w.hwnd = hwnd;
    w.client = &owner;
    w.pid = owner.pid;
    w.tid = owner.tid;
    w.parent = realParent;
    w.owner = realOwner;
    // A window is made hidden; CreateWindowEx shows it afterwards when WS_VISIBLE was asked.
    w.style = style & ~static_cast<uint32_t>(WS_VISIBLE);
    w.exStyle = exStyle;
    w.messageOnly = messageOnly;
    w.windowRect = window;
    w.clientRect = ClientOf(window, w.style, exStyle);
    w.className = className;
    w.classKey = codepage::FoldAnsi(className);
    w.age = nextAge_++;
    w.z = nextZ_++;
    byAge_[w.age] = hwnd;
    shared_.Publish(w);
    *error = 0;
    return &w;
}

void WindowTable::Erase(uint32_t hwnd) {
    auto it = windows_.find(hwnd);
    if (it == windows_.end()) return;
    shared_.Clear(hwnd);
    byAge_.erase(it->second.age);
    windows_.erase(it);
}

std::vector<uint32_t> WindowTable::AllNewestFirst() const {
    std::vector<uint32_t> all;
    all.reserve(byAge_.size());
    for (auto it = byAge_.rbegin(); it != byAge_.rend(); ++it) all.push_back(it->second);
    return all;
}

namespace {

bool Topmost(const ServerWindow& w) {
    return (w.exStyle & WS_EX_TOPMOST) && !(w.style & WS_CHILD);
}

}  // namespace

void WindowTable::InZOrder(std::vector<uint32_t>* hwnds) const {
    std::stable_sort(hwnds->begin(), hwnds->end(), [this](uint32_t a, uint32_t b) {
        const ServerWindow& x = windows_.at(a);
        const ServerWindow& y = windows_.at(b);
        if (Topmost(x) != Topmost(y)) return Topmost(x);
        return x.z > y.z;
    });
}

std::vector<uint32_t> WindowTable::Children(uint32_t parent) const {
    std::vector<uint32_t> out;
    for (auto it = byAge_.rbegin(); it != byAge_.rend(); ++it) {
        const ServerWindow& w = windows_.at(it->second);
        if (w.parent == parent && (w.style & WS_CHILD) && parent != 0) out.push_back(w.hwnd);
    }
    InZOrder(&out);
    return out;
}

std::vector<uint32_t> WindowTable::Siblings(const ServerWindow& w) const {
    if (w.messageOnly) return MessageOnly();
    if ((w.style & WS_CHILD) && w.parent != 0) return Children(w.parent);
    return TopLevel();
}

bool WindowTable::Restack(ServerWindow& w, uint32_t after) {
    constexpr uint32_t kTop = 0, kBottom = 1, kTopmost = 0xFFFFFFFF, kNotTopmost = 0xFFFFFFFE;
    std::vector<uint32_t> order = Siblings(w);
    order.erase(std::remove(order.begin(), order.end(), w.hwnd), order.end());
    bool child = (w.style & WS_CHILD) != 0;
    auto firstPlain = [&] {
        return std::find_if(order.begin(), order.end(),
                            [&](uint32_t h) { return !Topmost(windows_.at(h)); });
    };
    std::vector<uint32_t>::iterator at;
    if (after == kTopmost && !child) {
        w.exStyle |= WS_EX_TOPMOST;
        at = order.begin();
    } else if (after == kNotTopmost && !child) {
        w.exStyle &= ~static_cast<uint32_t>(WS_EX_TOPMOST);
        at = firstPlain();
    } else if (after == kTop || after == kTopmost || after == kNotTopmost) {
        at = Topmost(w) ? order.begin() : firstPlain();
    } else if (after == kBottom) {
        // A topmost window sent to the bottom stops being topmost, as on Windows.
        w.exStyle &= ~static_cast<uint32_t>(WS_EX_TOPMOST);
        at = order.end();
    } else {
        at = std::find(order.begin(), order.end(), after);
        if (at == order.end()) return false;
        ++at;
        // It stays in its band: a topmost window above the others, the others below.
        auto plain = firstPlain();
        if (Topmost(w) && at > plain) at = plain;
        if (!Topmost(w) && at < plain) at = plain;
    }
    order.insert(at, w.hwnd);
    uint64_t z = nextZ_ + order.size();
    for (uint32_t h : order) windows_.at(h).z = --z;
    nextZ_ += order.size() + 1;
    shared_.Update(w);
    return true;
}

std::vector<uint32_t> WindowTable::Owned(uint32_t owner) const {
    std::vector<uint32_t> out;
    for (auto it = byAge_.rbegin(); it != byAge_.rend(); ++it) {
        const ServerWindow& w = windows_.at(it->second);
        if (w.owner == owner && owner != 0) out.push_back(w.hwnd);
    }
    return out;
}

std::vector<uint32_t> WindowTable::TopLevel() const {
    std::vector<uint32_t> out;
    for (auto it = byAge_.rbegin(); it != byAge_.rend(); ++it) {
        const ServerWindow& w = windows_.at(it->second);
        if (!w.messageOnly && w.parent == 0) out.push_back(w.hwnd);
    }
    InZOrder(&out);
    return out;
}

std::vector<uint32_t> WindowTable::MessageOnly() const {
    std::vector<uint32_t> out;
    for (auto it = byAge_.rbegin(); it != byAge_.rend(); ++it) {
        const ServerWindow& w = windows_.at(it->second);
        if (w.messageOnly) out.push_back(w.hwnd);
    }
    InZOrder(&out);
    return out;
}

bool WindowTable::Visible(const ServerWindow& window) const {
    const ServerWindow* w = &window;
    while (w != nullptr) {
        if (!(w->style & WS_VISIBLE)) return false;
        if (!(w->style & WS_CHILD) || w->parent == 0) return true;
        w = Find(w->parent);
    }
    return false;
}

void WindowTable::SetForeground(uint32_t hwnd) {
    foreground_ = hwnd;
    shared_.SetForeground(hwnd);
}

}  // namespace qw::desktop::server
