#include "desktop/client/InputQueue.h"

#include "desktop/client/Focus.h"
#include "desktop/client/Hooks.h"
#include "desktop/client/KeyState.h"
#include "desktop/client/LocalWindows.h"
#include "desktop/client/MouseTracking.h"
#include "desktop/client/QueueHooks.h"
#include "desktop/client/ThreadQueue.h"

namespace qw::desktop {
namespace {

bool IsMouse(UINT msg) {
    return msg >= WM_MOUSEFIRST && msg < WM_MOUSEWHEEL;
}
bool IsPress(UINT msg) {
    return msg == WM_LBUTTONDOWN || msg == WM_RBUTTONDOWN || msg == WM_MBUTTONDOWN ||
           msg == WM_LBUTTONDBLCLK || msg == WM_RBUTTONDBLCLK || msg == WM_MBUTTONDBLCLK;
}
bool IsDoubleClick(UINT msg) {
    return msg == WM_LBUTTONDBLCLK || msg == WM_RBUTTONDBLCLK || msg == WM_MBUTTONDBLCLK;
}

LPARAM Point(LONG x, LONG y) {
    return MAKELPARAM(static_cast<WORD>(static_cast<SHORT>(x)),
                      static_cast<WORD>(static_cast<SHORT>(y)));
}

UINT ClassStyle(HWND hwnd) {
    auto w = LocalWindows::Find(hwnd);
    return w && w->cls ? w->cls->style : 0;
}

}  // namespace

void InputQueue::Arrived(const proto::InputArrivedEvent& event) {
    Entry e;
    e.event = event;
    e.serial = nextSerial_++;
    entries_.push_back(std::move(e));
}

void InputQueue::Forget(HWND hwnd) {
    for (Entry& e : entries_)
        if (e.event.hwnd == hwnd) e.gone = true;
}

bool InputQueue::Make(Entry& e) {
    const proto::InputArrivedEvent& in = e.event;
    if (!queue_.Owns(in.hwnd)) return false;
    if (IsMouse(in.msg)) return MakeMouse(e);
    // A key goes to the window that has the focus when the thread takes it, as on
    // Windows: a click taken before it may have moved the focus within the thread.
    HWND hwnd = in.hwnd;
    HWND focused = focus::FocusWindow();
    if (focused && focused != hwnd && queue_.Owns(focused)) hwnd = focused;
    e.msg = MSG{
        hwnd,    in.msg,           static_cast<WPARAM>(in.wParam), static_cast<LPARAM>(in.lParam),
        in.time, POINT{in.x, in.y}};
    return true;
}

bool InputQueue::MakeMouse(Entry& e) {
    const proto::InputArrivedEvent& in = e.event;
    HWND hwnd = in.hwnd;
    UINT msg = in.msg;
    int hit = HTCLIENT;
    if (!in.captured) {
        hit = static_cast<int>(SendMessageA(hwnd, WM_NCHITTEST, 0, Point(in.x, in.y)));
        if (hit == HTTRANSPARENT) {
            // The window lets it through to the one below; one of this thread's takes it
            // here, in its place in the queue.
            std::vector<HWND> skip = in.skip;
            skip.push_back(hwnd);
            proto::PassInputReply below;
            if (!queue_.Call(
                    proto::PassInputRequest{in.msg, in.wParam, in.x, in.y, in.time, in.keys, skip},
                    &below) ||
                !below.here)
                return false;
            e.event.hwnd = below.here;
            e.event.skip = std::move(skip);
            return MakeMouse(e);
        }
        if (!queue_.Owns(hwnd)) return false;
    }
    if (IsPress(msg) && !in.captured) {
        // A click in an inactive top-level window activates and raises it, unless
        // the window says otherwise or never takes activation.
        HWND top = focus::Root(hwnd);
        WindowFacts t;
        if (queue_.Facts(top, &t) && focus::ActiveWindow() != top) {
            LRESULT ma = SendMessageA(hwnd, WM_MOUSEACTIVATE, static_cast<WPARAM>(top.value),
                                      MAKELPARAM(hit, msg));
            bool activate = ma == MA_ACTIVATE || ma == MA_ACTIVATEANDEAT;
            if (activate && !(t.exStyle & WS_EX_NOACTIVATE) && queue_.Owns(top)) {
                SetWindowPos(top, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
                focus::Activate(top, WA_CLICKACTIVE);
            }
            if (ma == MA_ACTIVATEANDEAT || ma == MA_NOACTIVATEANDEAT) return false;
        }
        if (!queue_.Owns(hwnd)) return false;
    }
    if (!in.captured)
        SendMessageA(hwnd, WM_SETCURSOR, static_cast<WPARAM>(hwnd.value),
                     MAKELPARAM(hit, IsDoubleClick(msg) ? msg - 2 : msg));
    // A class without CS_DBLCLKS hears a second press; the frame hears double clicks always.
    if (IsDoubleClick(msg) && hit == HTCLIENT && !(ClassStyle(hwnd) & CS_DBLCLKS)) msg -= 2;
    e.hit = hit;
    WindowFacts f;
    if (!queue_.Facts(hwnd, &f)) return false;
    if (hit == HTCLIENT) {
        e.msg = MSG{hwnd,
                    msg,
                    static_cast<WPARAM>(in.wParam),
                    Point(in.x - f.clientRect.left, in.y - f.clientRect.top),
                    in.time,
                    POINT{in.x, in.y}};
    } else {
        e.msg = MSG{hwnd,
                    msg - WM_MOUSEFIRST + WM_NCMOUSEMOVE,
                    static_cast<WPARAM>(hit),
                    Point(in.x, in.y),
                    in.time,
                    POINT{in.x, in.y}};
    }
    return true;
}

bool InputQueue::Hooked(const Entry& e, bool remove) {
    if (IsMouse(e.event.msg)) {
        if (!hooks::Any(WH_MOUSE)) return false;
        MOUSEHOOKSTRUCT mhs{e.msg.pt, e.msg.hwnd, static_cast<UINT>(e.hit), 0};
        return hooks::Call(WH_MOUSE, remove ? HC_ACTION : HC_NOREMOVE, e.msg.message,
                           reinterpret_cast<LPARAM>(&mhs)) != 0;
    }
    return hooks::KeyboardSwallows(e.msg, remove);
}

bool InputQueue::Take(MSG* msg, const MessageFilter& filter, bool remove, bool* swallowed) {
    *swallowed = false;
    for (;;) {
        while (!entries_.empty() && entries_.front().gone) entries_.pop_front();
        size_t i = 0;
        for (; i < entries_.size(); ++i) {
            Entry& e = entries_[i];
            if (e.busy) return false;  // a procedure called while it is made looks again
            if (e.gone) continue;
            if (!e.ready) break;
            if (!filter.Matches(e.msg)) continue;
            *msg = e.msg;
            bool hooked = Hooked(e, remove);
            if (remove || hooked) {
                // Taken: the thread's key state is now as of this message.
                keystate::Take(e.event.keys, e.msg.pt);
                if (IsMouse(e.event.msg)) tracking::Seen(e.msg.hwnd, e.hit);
                entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
            }
            if (hooked) {
                *swallowed = true;
                return false;
            }
            return true;
        }
        if (i == entries_.size()) return false;
        // Made in order, on a copy: the procedures it calls may look at the queue.
        entries_[i].busy = true;
        Entry made = entries_[i];
        bool ok = Make(made);
        for (Entry& e : entries_) {
            if (e.serial != made.serial) continue;
            e = made;
            e.busy = false;
            e.ready = ok;
            e.gone = !ok;
        }
    }
}

}  // namespace qw::desktop
