/*
 * Queues accessibility events and runs them one per call, checking the hook table both on arrival
 * and before the call.
 */
#include "desktop/client/WinEventQueue.h"

namespace qw::desktop {

bool WinEventQueue::Arrived(const proto::WinEventEvent& e) {
    if (hooks_.count(e.hook) == 0) return false;
    events_.push_back(e);
    return true;
}

bool WinEventQueue::RunNext() {
    if (events_.empty()) return false;
    // Copied and popped before the call, so a procedure that re-enters RunNext gets the next
    // event.
    proto::WinEventEvent e = events_.front();
    events_.pop_front();
    // A hook removed since the event came calls nobody.
    auto hook = hooks_.find(e.hook);
    if (hook != hooks_.end())
        hook->second(HWINEVENTHOOK(e.hook), e.event, e.hwnd, e.idObject, e.idChild, e.thread,
                     e.time);
    return true;
}

}  // namespace qw::desktop
