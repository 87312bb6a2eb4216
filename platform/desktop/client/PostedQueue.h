// One thread's posted messages, in the order they came, and the quit that
// PostQuitMessage leaves: WM_QUIT comes once no other posted message is left.
#pragma once

#include <winuser.h>

#include <deque>

#include "desktop/client/MessageFilter.h"

namespace qw::desktop {

class PostedQueue {
public:
    bool Empty() const { return messages_.empty(); }
    void Add(const MSG& msg) { messages_.push_back(msg); }
    void Quit(int exitCode) {
        quit_ = true;
        quitCode_ = exitCode;
    }

    // The oldest message that passes the filter; taken out with `remove`.
    bool Take(MSG* msg, const MessageFilter& filter, bool remove);
    // WM_QUIT, whatever the filter, once asked for; taken with `remove`.
    bool TakeQuit(MSG* msg, bool remove);
    // The window is gone: its messages go too.
    void Forget(HWND hwnd);

private:
    std::deque<MSG> messages_;
    bool quit_ = false;
    int quitCode_ = 0;
};

}  // namespace qw::desktop
