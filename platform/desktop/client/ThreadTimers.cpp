/*
 * Holds a thread's timers as an unsorted list of absolute due times in microseconds; nothing fires
 * by itself. Set files or replaces an entry, Take turns a due one into WM_TIMER, and the const
 * queries give the due times a wait can be built on. The list has no lock, so calls must not
 * overlap between threads.
 */
#include "desktop/client/ThreadTimers.h"

#include <algorithm>
#include <atomic>

#include "desktop/client/Clock.h"

namespace qw::desktop {
namespace {

// Thread timers get numbers that no other timer of the process has.
std::atomic<UINT_PTR> nextThreadTimer{0x7FF0};

}  // namespace

UINT_PTR ThreadTimers::Set(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc) {
    // Windows raises a shorter period to USER_TIMER_MINIMUM and caps a longer one.
    elapse = std::clamp<UINT>(elapse, USER_TIMER_MINIMUM, USER_TIMER_MAXIMUM);
    // Widened before multiplying, since the longest period in milliseconds times 1000 does not fit
    // in 32 bits.
    uint64_t due = NowUs() + uint64_t(elapse) * 1000;
    if (!hwnd) {
        // A thread timer: the number given names an existing one, else a new one is made.
        for (Timer& t : timers_) {
            if (!t.hwnd && t.id == id && id != 0) {
                t = Timer{hwnd, id, elapse, proc, due};
                return id;
            }
        }
        UINT_PTR fresh = nextThreadTimer++;
        timers_.push_back(Timer{hwnd, fresh, elapse, proc, due});
        return fresh;
    }
    for (Timer& t : timers_) {
        if (t.hwnd == hwnd && t.id == id) {
            t = Timer{hwnd, id, elapse, proc, due};
            // The entry keeps id 0, and Kill finds it by 0; the 1 is there because a 0 from
            // SetTimer means failure.
            return id == 0 ? 1 : id;
        }
    }
    timers_.push_back(Timer{hwnd, id, elapse, proc, due});
    return id == 0 ? 1 : id;
}

bool ThreadTimers::Kill(HWND hwnd, UINT_PTR id) {
    auto it = std::find_if(timers_.begin(), timers_.end(),
                           [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
    if (it == timers_.end()) return false;
    timers_.erase(it);
    return true;
}

bool ThreadTimers::IsProc(HWND hwnd, UINT_PTR id, TIMERPROC proc) const {
    return std::any_of(timers_.begin(), timers_.end(), [&](const Timer& t) {
        return t.hwnd == hwnd && t.id == id && t.proc == proc;
    });
}

// A 100 ms timer due at 1,000,000 and taken at 1,350,000 is next due at 1,450,000, so the missed
// periods are dropped. Without `remove` the due time stays, and the next look can find the same
// timer.
bool ThreadTimers::Take(MSG* msg, const MessageFilter& filter, bool remove, uint64_t now) {
    Timer* best = nullptr;
    for (Timer& t : timers_) {
        if (t.due > now || !filter.Matches(t.hwnd, WM_TIMER)) continue;
        // The strict comparison lets the earlier entry in the list win a tie.
        if (best == nullptr || t.due < best->due) best = &t;
    }
    if (best == nullptr) return false;
    *msg = MSG{best->hwnd,    WM_TIMER, best->id, reinterpret_cast<LPARAM>(best->proc),
               MessageTime(), {0, 0}};
    // WM_TIMER does not pile up: one message, then the next period starts.
    if (remove) best->due = now + uint64_t(best->interval) * 1000;
    return true;
}

// Timers due at or before `now` are left out because Take can already deliver them.
uint64_t ThreadTimers::NextDue(const MessageFilter& filter, uint64_t now) const {
    uint64_t next = UINT64_MAX;
    for (const Timer& t : timers_)
        if (t.due > now && filter.Matches(t.hwnd, WM_TIMER)) next = std::min(next, t.due);
    return next;
}

// Open at `since` and closed at `now`, so back-to-back ranges count a due time once.
bool ThreadTimers::BecameDue(uint64_t since, uint64_t now) const {
    return std::any_of(timers_.begin(), timers_.end(),
                       [&](const Timer& t) { return t.due > since && t.due <= now; });
}

uint64_t ThreadTimers::FirstDueAfter(uint64_t since) const {
    uint64_t first = UINT64_MAX;
    for (const Timer& t : timers_)
        if (t.due > since) first = std::min(first, t.due);
    return first;
}

void ThreadTimers::Forget(HWND hwnd) {
    timers_.erase(std::remove_if(timers_.begin(), timers_.end(),
                                 [&](const Timer& t) { return t.hwnd == hwnd; }),
                  timers_.end());
}

}  // namespace qw::desktop
