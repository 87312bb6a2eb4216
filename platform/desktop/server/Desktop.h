// The state of one machine's desktop: the window table, the atom table, the
// threads that have a queue here and the sends in flight between them. The
// request handlers (one per request, *Handlers.cpp) act on it; Server feeds them.
#pragma once

#include <wintypes.h>

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "desktop/server/Boxes.h"
#include "desktop/server/Client.h"
#include "desktop/server/MachineState.h"
#include "desktop/server/RemoteHooks.h"
#include "desktop/server/ServerLog.h"
#include "desktop/server/ServerWindow.h"
#include "desktop/server/SharedWindows.h"

namespace qw::desktop::server {

struct EventHook {
    uint32_t id = 0;
    Client* client = nullptr;  // the installing thread
    uint32_t eventMin = 0;
    uint32_t eventMax = 0;
    uint32_t pid = 0;  // 0: every process
    uint32_t tid = 0;  // 0: every thread
    uint32_t flags = 0;
};

struct PendingSend {
    Client* sender = nullptr;
    uint32_t sendId = 0;
    Client* target = nullptr;
};

// HWND_MESSAGE as the server sees it.
constexpr uint32_t kMessageParent = 0xFFFFFFFD;
constexpr uint32_t kFirstAtom = 0xC000;
constexpr uint32_t kLastAtom = 0xFFFF;
constexpr size_t kMaxAtomName = 255;
// A queue that has this much unread output takes no more posted messages.
constexpr size_t kMaxQueuedBytes = 16u << 20;
// A client with this much unread output, replies and events included, does not
// read what it asks for and is dropped: no client grows the server without limit.
constexpr size_t kMaxUnreadBytes = 32u << 20;

class Desktop {
public:
    Desktop(SharedWindows& shared, ServerLog& log) : shared(shared), log(log) {}

    SharedWindows& shared;
    ServerLog& log;
    MachineState machine;     // the hardware and the OS power side
    Boxes boxes;              // message boxes waiting for the machine's user
    RemoteHooks remoteHooks;  // window hooks set on another process's thread

    // Threads.
    bool Register(Client& client);  // false when the thread already has a queue
    Client* ThreadClient(uint32_t tid) const;
    // The connection ended: its windows go and the sends waiting on it get 0.
    void Forget(Client& client);
    size_t ThreadCount() const { return threads_.size(); }
    size_t ProcessCount() const;

    // Windows.
    ServerWindow* Window(uint32_t hwnd);
    // Makes a window for `owner`; null with *error when the arguments are refused.
    ServerWindow* MakeWindow(Client& owner, const std::string& className, uint32_t style,
                             uint32_t exStyle, uint32_t parent, uint32_t* error);
    // Removes the window, its children and its owned windows; the owners of the
    // ones that `by` does not own hear WindowGone.
    void RemoveWindow(uint32_t hwnd, Client* by, std::vector<HWND>* destroyed);
    std::vector<uint32_t> Children(uint32_t parent) const;  // newest first
    std::vector<uint32_t> Owned(uint32_t owner) const;
    std::vector<uint32_t> TopLevel() const;  // newest first, no message-only windows
    std::vector<uint32_t> MessageOnly() const;
    uint32_t Root(uint32_t hwnd);  // the top-level ancestor
    bool Visible(const ServerWindow& w);
    void SetStyle(ServerWindow& w, uint32_t style);
    void SetExStyle(ServerWindow& w, uint32_t exStyle);
    void SetOwner(ServerWindow& w, uint32_t owner);
    std::vector<uint32_t> AllNewestFirst() const;
    size_t WindowCount() const { return windows_.size(); }

    // Atoms: the same number for the same name (without regard to case) for everyone.
    uint32_t AddAtom(const std::string& name, uint32_t* error);
    const std::string* AtomName(uint32_t atom) const;
    size_t AtomCount() const { return atomNames_.size(); }

    // The foreground window (0 for none) and the accessibility event hooks.
    uint32_t Foreground() const { return foreground_; }
    void SetForeground(uint32_t hwnd);
    uint32_t AddHook(const EventHook& hook);
    EventHook* Hook(uint32_t id);
    void RemoveHook(uint32_t id);
    // Tells every hook that wants it about `event` on window `w`.
    void FireEvent(uint32_t event, const ServerWindow& w);

    // The notification area, by owner window and number, in the order added.
    std::vector<proto::TrayIcon*> Tray();
    proto::TrayIcon* FindIcon(uint32_t hwnd, uint32_t id);
    proto::TrayIcon& AddIcon(uint32_t hwnd, uint32_t id);
    void RemoveIcon(uint32_t hwnd, uint32_t id);
    void ClearTray() { tray_.clear(); }
    // Posts to a window's thread as if posted by a program.
    void PostTo(uint32_t hwnd, uint32_t msg, uint64_t wParam, int64_t lParam);

    // Clients whose AwaitEnd for thread `tid` is answered when that thread's queue goes.
    void AwaitEnd(uint32_t tid, Client& waiter) { endWaiters_.emplace_back(tid, &waiter); }

    // Sends in flight.
    uint64_t BeginSend(Client& sender, uint32_t sendId, Client& target);
    PendingSend* FindSend(uint64_t serverId);
    void EndSend(uint64_t serverId);

    void RequestStop() { stop_ = true; }
    bool StopRequested() const { return stop_; }

private:
    uint32_t NextHandle();
    void Remove(uint32_t hwnd, Client* by, std::vector<HWND>* destroyed);

    std::unordered_map<uint32_t, ServerWindow> windows_;
    std::map<uint64_t, uint32_t> byAge_;
    uint64_t nextAge_ = 1;
    uint32_t nextHandle_ = 0x00010001;

    std::unordered_map<std::string, uint32_t> atoms_;  // folded name -> atom
    std::vector<std::string> atomNames_;               // atom - kFirstAtom -> name as first given

    std::unordered_map<uint32_t, Client*> threads_;
    std::map<uint32_t, EventHook> hooks_;
    struct TrayEntry {
        uint64_t age;
        proto::TrayIcon icon;
    };
    std::map<std::pair<uint32_t, uint32_t>, TrayEntry> tray_;
    uint64_t nextIconAge_ = 1;
    uint32_t nextHook_ = 0x10;
    uint32_t foreground_ = 0;

    std::vector<std::pair<uint32_t, Client*>> endWaiters_;
    std::unordered_map<uint64_t, PendingSend> sends_;
    uint64_t nextSend_ = 1;
    bool stop_ = false;
};

}  // namespace qw::desktop::server
