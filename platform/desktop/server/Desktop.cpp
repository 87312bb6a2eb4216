#include "desktop/server/Desktop.h"

#include <time.h>
#include <winerror.h>
#include <winuser.h>

#include <algorithm>
#include <cstdio>
#include <set>

#include "desktop/protocol/PointerMessages.h"
#include "kernel/CodePage.h"

namespace qw::desktop::server {

bool Desktop::Register(Client& client) {
    return threads_.emplace(client.tid, &client).second;
}

Client* Desktop::ThreadClient(uint32_t tid) const {
    auto it = threads_.find(tid);
    return it == threads_.end() ? nullptr : it->second;
}

size_t Desktop::ProcessCount() const {
    std::set<uint32_t> pids;
    for (const auto& [tid, client] : threads_) pids.insert(client->pid);
    return pids.size();
}

void Desktop::Forget(Client& client) {
    for (uint32_t hwnd : AllNewestFirst()) {
        auto it = windows_.find(hwnd);
        if (it != windows_.end() && it->second.client == &client) Remove(hwnd, &client, nullptr);
    }
    for (auto it = sends_.begin(); it != sends_.end();) {
        if (it->second.target == &client) {
            // Windows answers a send whose receiver died with 0.
            it->second.sender->Send(
                proto::SendDoneEvent{it->second.sendId, 0, ERROR_INVALID_WINDOW_HANDLE, {}});
            it = sends_.erase(it);
        } else if (it->second.sender == &client) {
            it = sends_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = hooks_.begin(); it != hooks_.end();)
        it = it->second.client == &client ? hooks_.erase(it) : std::next(it);
    boxes.Forget(client);
    remoteHooks.Forget(client);
    if (client.greeted) {
        auto it = threads_.find(client.tid);
        if (it != threads_.end() && it->second == &client) threads_.erase(it);
    }
    // Whoever waited for this thread to end hears it now that its windows are gone.
    for (auto it = endWaiters_.begin(); it != endWaiters_.end();) {
        if (it->second == &client) {
            it = endWaiters_.erase(it);
        } else if (!client.control && it->first == client.tid && client.greeted) {
            it->second->Answer(proto::AwaitEndReply{});
            it = endWaiters_.erase(it);
        } else {
            ++it;
        }
    }
}

ServerWindow* Desktop::Window(uint32_t hwnd) {
    auto it = windows_.find(hwnd);
    return it == windows_.end() ? nullptr : &it->second;
}

uint32_t Desktop::NextHandle() {
    if (windows_.size() >= kWindowSlots - 2) return 0;
    // Beyond this the values would read as HWND_TOPMOST, HWND_MESSAGE and kin.
    while (nextHandle_ < 0xFFF00000u) {
        uint32_t h = nextHandle_++;
        uint32_t slot = SlotOf(h);
        if (slot == 0 || slot == 0xFFFF) continue;  // 0xFFFF would read as HWND_BROADCAST
        if (shared.SlotFree(slot)) return h;
    }
    return 0;
}

uint32_t Desktop::Root(uint32_t hwnd) {
    ServerWindow* w = Window(hwnd);
    while (w != nullptr && (w->style & WS_CHILD) && w->parent != 0) {
        ServerWindow* up = Window(w->parent);
        if (up == nullptr) break;
        w = up;
    }
    return w == nullptr ? 0 : w->hwnd;
}

ServerWindow* Desktop::MakeWindow(Client& owner, const std::string& className, uint32_t style,
                                  uint32_t exStyle, uint32_t parent, uint32_t* error) {
    if (className.empty() || className.size() > kMaxAtomName) {
        *error = ERROR_INVALID_PARAMETER;
        return nullptr;
    }
    bool messageOnly = parent == kMessageParent;
    if (!messageOnly && parent != 0 && Window(parent) == nullptr) {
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
    w.className = className;
    w.classKey = codepage::FoldAnsi(className);
    w.age = nextAge_++;
    byAge_[w.age] = hwnd;
    shared.Publish(w);
    FireEvent(EVENT_OBJECT_CREATE, w);
    *error = 0;
    return &w;
}

void Desktop::RemoveWindow(uint32_t hwnd, Client* by, std::vector<HWND>* destroyed) {
    Remove(hwnd, by, destroyed);
}

void Desktop::Remove(uint32_t hwnd, Client* by, std::vector<HWND>* destroyed) {
    auto it = windows_.find(hwnd);
    if (it == windows_.end()) return;
    for (uint32_t child : Children(hwnd)) Remove(child, by, destroyed);
    for (uint32_t owned : Owned(hwnd)) Remove(owned, by, destroyed);
    it = windows_.find(hwnd);
    if (it == windows_.end()) return;
    Client* owner = it->second.client;
    FireEvent(EVENT_OBJECT_DESTROY, it->second);
    // The notification area forgets the icons of a window that is gone.
    for (auto icon = tray_.begin(); icon != tray_.end();)
        icon = icon->first.first == hwnd ? tray_.erase(icon) : std::next(icon);
    // Windows gives the foreground to another window; here nobody has it then.
    if (foreground_ == hwnd) SetForeground(0);
    shared.Clear(hwnd);
    byAge_.erase(it->second.age);
    windows_.erase(it);
    if (destroyed != nullptr) destroyed->push_back(HWND(hwnd));
    if (owner != by && owner != nullptr) owner->Send(proto::WindowGoneEvent{HWND(hwnd)});
}

std::vector<uint32_t> Desktop::AllNewestFirst() const {
    std::vector<uint32_t> all;
    all.reserve(byAge_.size());
    for (auto it = byAge_.rbegin(); it != byAge_.rend(); ++it) all.push_back(it->second);
    return all;
}

std::vector<uint32_t> Desktop::Children(uint32_t parent) const {
    std::vector<uint32_t> out;
    for (auto it = byAge_.rbegin(); it != byAge_.rend(); ++it) {
        const ServerWindow& w = windows_.at(it->second);
        if (w.parent == parent && (w.style & WS_CHILD) && parent != 0) out.push_back(w.hwnd);
    }
    return out;
}

std::vector<uint32_t> Desktop::Owned(uint32_t owner) const {
    std::vector<uint32_t> out;
    for (auto it = byAge_.rbegin(); it != byAge_.rend(); ++it) {
        const ServerWindow& w = windows_.at(it->second);
        if (w.owner == owner && owner != 0) out.push_back(w.hwnd);
    }
    return out;
}

std::vector<uint32_t> Desktop::TopLevel() const {
    std::vector<uint32_t> out;
    for (auto it = byAge_.rbegin(); it != byAge_.rend(); ++it) {
        const ServerWindow& w = windows_.at(it->second);
        if (!w.messageOnly && w.parent == 0) out.push_back(w.hwnd);
    }
    return out;
}

std::vector<uint32_t> Desktop::MessageOnly() const {
    std::vector<uint32_t> out;
    for (auto it = byAge_.rbegin(); it != byAge_.rend(); ++it) {
        const ServerWindow& w = windows_.at(it->second);
        if (w.messageOnly) out.push_back(w.hwnd);
    }
    return out;
}

bool Desktop::Visible(const ServerWindow& window) {
    const ServerWindow* w = &window;
    while (w != nullptr) {
        if (!(w->style & WS_VISIBLE)) return false;
        if (!(w->style & WS_CHILD) || w->parent == 0) return true;
        w = Window(w->parent);
    }
    return false;
}

void Desktop::SetStyle(ServerWindow& w, uint32_t style) {
    bool wasVisible = (w.style & WS_VISIBLE) != 0;
    w.style = style;
    shared.Update(w);
    bool visible = (style & WS_VISIBLE) != 0;
    if (visible != wasVisible) FireEvent(visible ? EVENT_OBJECT_SHOW : EVENT_OBJECT_HIDE, w);
}

void Desktop::SetForeground(uint32_t hwnd) {
    if (foreground_ == hwnd) return;
    foreground_ = hwnd;
    shared.SetForeground(hwnd);
    if (ServerWindow* w = Window(hwnd)) FireEvent(EVENT_SYSTEM_FOREGROUND, *w);
}

uint32_t Desktop::AddHook(const EventHook& hook) {
    uint32_t id = nextHook_++;
    EventHook& h = hooks_[id];
    h = hook;
    h.id = id;
    return id;
}

EventHook* Desktop::Hook(uint32_t id) {
    auto it = hooks_.find(id);
    return it == hooks_.end() ? nullptr : &it->second;
}

void Desktop::RemoveHook(uint32_t id) {
    hooks_.erase(id);
}

void Desktop::FireEvent(uint32_t event, const ServerWindow& w) {
    if (hooks_.empty()) return;
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    uint32_t time = static_cast<uint32_t>(ts.tv_sec * 1000 + ts.tv_nsec / 1000000);
    for (const auto& [id, h] : hooks_) {
        if (event < h.eventMin || event > h.eventMax) continue;
        if ((h.pid != 0 && h.pid != w.pid) || (h.tid != 0 && h.tid != w.tid)) continue;
        if ((h.flags & WINEVENT_SKIPOWNPROCESS) && h.client->pid == w.pid) continue;
        if ((h.flags & WINEVENT_SKIPOWNTHREAD) && h.client->tid == w.tid) continue;
        h.client->Send(
            proto::WinEventEvent{id, event, HWND(w.hwnd), OBJID_WINDOW, CHILDID_SELF, w.tid, time});
    }
}

void Desktop::SetExStyle(ServerWindow& w, uint32_t exStyle) {
    w.exStyle = exStyle;
    shared.Update(w);
}

void Desktop::SetOwner(ServerWindow& w, uint32_t owner) {
    w.owner = owner;
    shared.Update(w);
}

uint32_t Desktop::AddAtom(const std::string& name, uint32_t* error) {
    if (name.empty() || name.size() > kMaxAtomName) {
        *error = ERROR_INVALID_PARAMETER;
        return 0;
    }
    std::string key = codepage::FoldAnsi(name);
    auto it = atoms_.find(key);
    if (it != atoms_.end()) {
        *error = 0;
        return it->second;
    }
    if (atomNames_.size() > kLastAtom - kFirstAtom) {
        *error = ERROR_NOT_ENOUGH_MEMORY;
        return 0;
    }
    uint32_t atom = kFirstAtom + static_cast<uint32_t>(atomNames_.size());
    atomNames_.push_back(name);
    atoms_.emplace(std::move(key), atom);
    *error = 0;
    return atom;
}

const std::string* Desktop::AtomName(uint32_t atom) const {
    if (atom < kFirstAtom || atom - kFirstAtom >= atomNames_.size()) return nullptr;
    return &atomNames_[atom - kFirstAtom];
}

std::vector<proto::TrayIcon*> Desktop::Tray() {
    std::vector<TrayEntry*> entries;
    for (auto& [key, entry] : tray_) entries.push_back(&entry);
    std::sort(entries.begin(), entries.end(),
              [](const TrayEntry* a, const TrayEntry* b) { return a->age < b->age; });
    std::vector<proto::TrayIcon*> out;
    for (TrayEntry* e : entries) out.push_back(&e->icon);
    return out;
}

proto::TrayIcon* Desktop::FindIcon(uint32_t hwnd, uint32_t id) {
    auto it = tray_.find({hwnd, id});
    return it == tray_.end() ? nullptr : &it->second.icon;
}

proto::TrayIcon& Desktop::AddIcon(uint32_t hwnd, uint32_t id) {
    TrayEntry& e = tray_[{hwnd, id}];
    e.age = nextIconAge_++;
    e.icon = proto::TrayIcon{};
    e.icon.hwnd = HWND(hwnd);
    e.icon.id = id;
    return e.icon;
}

void Desktop::RemoveIcon(uint32_t hwnd, uint32_t id) {
    tray_.erase({hwnd, id});
}

void Desktop::PostTo(uint32_t hwnd, uint32_t msg, uint64_t wParam, int64_t lParam) {
    ServerWindow* w = Window(hwnd);
    if (w == nullptr || w->client->Pending() > kMaxQueuedBytes) return;
    // A program may name any message as its tray icon's callback; one whose
    // parameters are pointers would reach the window with a number for a pointer.
    if (proto::KindOf(msg) != proto::Kind::None) {
        char text[64];
        std::snprintf(text, sizeof text, "not posted to 0x%08x: message 0x%04x takes pointers",
                      hwnd, msg);
        log.Write(text);
        return;
    }
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    w->client->Send(
        proto::PostedEvent{HWND(hwnd), msg, wParam, lParam,
                           static_cast<uint32_t>(ts.tv_sec * 1000 + ts.tv_nsec / 1000000)});
}

uint64_t Desktop::BeginSend(Client& sender, uint32_t sendId, Client& target) {
    uint64_t id = nextSend_++;
    sends_.emplace(id, PendingSend{&sender, sendId, &target});
    return id;
}

PendingSend* Desktop::FindSend(uint64_t serverId) {
    auto it = sends_.find(serverId);
    return it == sends_.end() ? nullptr : &it->second;
}

void Desktop::EndSend(uint64_t serverId) {
    sends_.erase(serverId);
}

}  // namespace qw::desktop::server
