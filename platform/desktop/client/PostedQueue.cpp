#include "desktop/client/PostedQueue.h"

#include <algorithm>

#include "desktop/client/Clock.h"

namespace qw::desktop {

bool PostedQueue::Take(MSG* msg, const MessageFilter& filter, bool remove) {
    for (auto it = messages_.begin(); it != messages_.end(); ++it) {
        if (!filter.Matches(*it)) continue;
        *msg = *it;
        if (remove) messages_.erase(it);
        return true;
    }
    return false;
}

bool PostedQueue::TakeQuit(MSG* msg, bool remove) {
    if (!quit_) return false;
    *msg = MSG{HWND(), WM_QUIT, static_cast<WPARAM>(quitCode_), 0, MessageTime(), {0, 0}};
    if (remove) quit_ = false;
    return true;
}

void PostedQueue::Forget(HWND hwnd) {
    messages_.erase(std::remove_if(messages_.begin(), messages_.end(),
                                   [&](const MSG& m) { return m.hwnd == hwnd; }),
                    messages_.end());
}

}  // namespace qw::desktop
