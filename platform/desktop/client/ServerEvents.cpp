// What the server's events do to a thread's queue. The connection files them
// as they come, also in the middle of a call; they are handled later, where the
// thread looks at its queue.
#include <cstdio>

#include "desktop/client/LocalWindows.h"
#include "desktop/client/MouseTracking.h"
#include "desktop/client/ThreadQueue.h"

namespace qw::desktop {

void ThreadQueue::On(const proto::PostedEvent& e) {
    // A message for a window that died on its way is dropped.
    if (e.hwnd && !Owns(e.hwnd)) return;
    posted_.Add(MSG{e.hwnd,
                    e.msg,
                    static_cast<WPARAM>(e.wParam),
                    static_cast<LPARAM>(e.lParam),
                    e.time,
                    {0, 0}});
    changed_ |= QS_POSTMESSAGE | QS_ALLPOSTMESSAGE;
}

void ThreadQueue::On(const proto::SentEvent& e) {
    incoming_.Arrived(e);
    changed_ |= QS_SENDMESSAGE;
}

void ThreadQueue::On(const proto::SendDoneEvent& e) {
    sends_.Answered(e);
}

void ThreadQueue::On(const proto::WinEventEvent& e) {
    if (winEvents_.Arrived(e)) changed_ |= QS_SENDMESSAGE;
}

void ThreadQueue::On(const proto::WindowGoneEvent& e) {
    LocalWindows::Remove(e.hwnd);
    ForgetWindow(e.hwnd);
}

void ThreadQueue::On(const proto::LinkedEvent& e) {
    int fd = server_->TakeFd();
    if (fd < 0) {
        // The link's socket did not come with it (this process had no descriptor
        // left for it): its sender would wait for ever. This thread leaves the
        // desktop instead, so the sender's wait ends as for a thread that ended.
        std::fprintf(stderr,
                     "desktop: thread %u: the link from thread %u came without its socket; "
                     "leaving the desktop\n",
                     tid_, e.tid);
        server_->Hangup();
        ServerLost();
        return;
    }
    links_.Add(e.tid, e.pid, fd);
}

void ThreadQueue::On(const proto::InputArrivedEvent& e) {
    if (!Owns(e.hwnd)) return;
    input_.Arrived(e);
    changed_ |= e.msg >= WM_KEYFIRST && e.msg <= WM_KEYLAST ? QS_KEY
                : e.msg == WM_MOUSEMOVE                     ? QS_MOUSEMOVE
                                                            : QS_MOUSEBUTTON;
}

void ThreadQueue::On(const proto::MouseLeftEvent& e) {
    tracking::Left(e.hwnd);
}

void ThreadQueue::On(const proto::FencedEvent& e) {
    incoming_.Fenced(e);
}

}  // namespace qw::desktop
