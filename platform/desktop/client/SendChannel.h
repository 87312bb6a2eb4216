// The messages this thread sends to other threads' windows, and their answers.
// A send goes over the link to the receiving thread when one can be made, else
// through the server; either way the thread waits for the answer while it keeps
// handling what others send to it (unless SMTO_BLOCK).
//
// What the thread posted through the server before a send must be queued at the
// receiver before the send is handled there, although the send takes the link:
// after such posts the send names a fence that went through the server behind
// them, and the receiver holds the send until that fence has come (IncomingSends).
#pragma once

#include <winuser.h>

#include <cstdint>
#include <set>
#include <string>
#include <unordered_map>

#include "desktop/protocol/Protocol.h"
#include "desktop/protocol/SharedWindowTable.h"

namespace qw::desktop {

class ThreadQueue;

class SendChannel {
public:
    explicit SendChannel(ThreadQueue& queue) : queue_(queue) {}

    // A send to a window of another thread (`owner` its facts). False with the last error set.
    bool Send(HWND hwnd, const WindowFacts& owner, UINT msg, WPARAM wParam, LPARAM lParam,
              UINT smtoFlags, DWORD timeoutMs, LRESULT* result);
    // Window-manager work for a window of another thread (InternalSends.h).
    bool SendInternal(HWND hwnd, UINT op, WPARAM wParam, LPARAM lParam, LRESULT* result);
    // SendNotifyMessage to another thread: through the server, no answer.
    bool SendNotify(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

    // A post went through the server: the next send over a link waits for it.
    void PostedThroughServer() { ++serverPosts_; }

    // The answers: from the server, and over the link to thread `tid`.
    void Answered(const proto::SendDoneEvent& event);
    void Answered(uint32_t tid, const proto::PeerReply& frame);
    // Whether a send waits for an answer over a link to thread `tid`.
    bool WaitsOn(uint32_t tid) const;
    // The links to `tid` broke and the thread has ended: its sends get 0 and
    // ERROR_INVALID_WINDOW_HANDLE, as for a receiver that died.
    void ThreadEnded(uint32_t tid);
    // Every link is gone (so is the desktop).
    void LinksLost() { sentOver_.clear(); }

private:
    struct Result {
        int64_t result;
        uint32_t error;
        std::string data;
    };
    uint32_t Begin();
    bool Wait(uint32_t sendId, UINT smtoFlags, DWORD timeoutMs, Result* result);

    ThreadQueue& queue_;
    uint32_t nextSendId_ = 0;
    std::set<uint32_t> awaiting_;
    std::unordered_map<uint32_t, Result> results_;
    std::unordered_map<uint32_t, uint32_t> sentOver_;  // send -> thread of the link it took
    uint64_t serverPosts_ = 0;                         // posts that went through the server
    uint32_t nextFence_ = 0;
};

}  // namespace qw::desktop
