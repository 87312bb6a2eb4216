// One thread's timers. WM_TIMER is made when the thread looks at its queue and
// a timer is due, one at a time: a timer that was due several times over gives
// one message, and its next period starts when that message is taken.
#pragma once

#include <winuser.h>

#include <cstdint>
#include <vector>

#include "desktop/client/MessageFilter.h"

namespace qw::desktop {

class ThreadTimers {
public:
    // SetTimer and KillTimer for a window of this thread or for the thread (null hwnd).
    UINT_PTR Set(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc);
    bool Kill(HWND hwnd, UINT_PTR id);
    // Whether `proc` is the procedure of a live timer (DispatchMessage calls no other).
    bool IsProc(HWND hwnd, UINT_PTR id, TIMERPROC proc) const;

    // The WM_TIMER of the timer that passes the filter and has been due longest;
    // with `remove` its next period starts. Times in microseconds of Clock.h.
    bool Take(MSG* msg, const MessageFilter& filter, bool remove, uint64_t now);
    // When the next timer that passes the filter and is not due yet becomes due; UINT64_MAX: none.
    uint64_t NextDue(const MessageFilter& filter, uint64_t now) const;
    // Whether a timer became due after `since` and by `now` (new input for
    // MsgWaitForMultipleObjects).
    bool BecameDue(uint64_t since, uint64_t now) const;
    // When the first timer not yet due at `since` becomes due; UINT64_MAX: none.
    uint64_t FirstDueAfter(uint64_t since) const;

    // The window is gone: its timers go too.
    void Forget(HWND hwnd);

private:
    struct Timer {
        HWND hwnd;
        UINT_PTR id;
        UINT interval;
        TIMERPROC proc;
        uint64_t due;
    };
    std::vector<Timer> timers_;
};

}  // namespace qw::desktop
