// The input step of a thread's retrieval: what the desktop gave the thread's
// windows (mouse and keys), in the order it came. A mouse message is made what it
// is here, in the thread, as Windows does: WM_NCHITTEST (HTTRANSPARENT passes it to
// the window below), the activation a click brings (WM_MOUSEACTIVATE), WM_SETCURSOR,
// the double click only for a class with CS_DBLCLKS, client coordinates or the WM_NC*
// form. The WH_MOUSE and WH_KEYBOARD hooks see each message before it is returned.
#pragma once

#include <winuser.h>

#include <deque>

#include "desktop/client/MessageFilter.h"
#include "desktop/protocol/Protocol.h"

namespace qw::desktop {

class ThreadQueue;

class InputQueue {
public:
    explicit InputQueue(ThreadQueue& queue) : queue_(queue) {}

    void Arrived(const proto::InputArrivedEvent& event);
    // The first input message that passes the filter; false when none. *swallowed:
    // a hook took it (look again).
    bool Take(MSG* msg, const MessageFilter& filter, bool remove, bool* swallowed);
    void Forget(HWND hwnd);
    bool Empty() const { return entries_.empty(); }

private:
    struct Entry {
        proto::InputArrivedEvent event;
        uint64_t serial = 0;
        bool ready = false;  // made into `msg`
        bool busy = false;   // being made (a procedure that peeks meanwhile skips it)
        bool gone = false;   // passed on, eaten, or its window went
        int hit = HTCLIENT;
        MSG msg{};
    };
    // Makes the entry's message; false when it goes nowhere in this thread.
    bool Make(Entry& entry);
    bool MakeMouse(Entry& entry);
    bool Hooked(const Entry& entry, bool remove);

    ThreadQueue& queue_;
    std::deque<Entry> entries_;
    uint64_t nextSerial_ = 1;
};

}  // namespace qw::desktop
