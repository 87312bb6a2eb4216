// The accessibility events this thread's hooks (SetWinEventHook, out of context)
// asked for: the server raises them, the thread calls the procedures where it
// handles sent messages.
#pragma once

#include <winuser.h>

#include <cstdint>
#include <deque>
#include <unordered_map>

#include "desktop/protocol/Protocol.h"

namespace qw::desktop {

class WinEventQueue {
public:
    void AddHook(uint32_t hook, WINEVENTPROC proc) { hooks_[hook] = proc; }
    void RemoveHook(uint32_t hook) { hooks_.erase(hook); }

    // False when no hook of this thread wants the event (any more).
    bool Arrived(const proto::WinEventEvent& event);
    bool Pending() const { return !events_.empty(); }
    // Calls the hook of the oldest event; false when none waits.
    bool RunNext();

private:
    std::deque<proto::WinEventEvent> events_;
    std::unordered_map<uint32_t, WINEVENTPROC> hooks_;
};

}  // namespace qw::desktop
