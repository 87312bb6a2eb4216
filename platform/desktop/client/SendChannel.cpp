#include "desktop/client/SendChannel.h"

#include <errhandlingapi.h>
#include <winerror.h>

#include "desktop/client/Clock.h"
#include "desktop/client/Marshal.h"
#include "desktop/client/ThreadQueue.h"

namespace qw::desktop {

uint32_t SendChannel::Begin() {
    uint32_t id = ++nextSendId_;
    awaiting_.insert(id);
    return id;
}

bool SendChannel::Send(HWND hwnd, const WindowFacts& owner, UINT msg, WPARAM wParam, LPARAM lParam,
                       UINT smtoFlags, DWORD timeoutMs, LRESULT* result) {
    std::string data;
    if (!marshal::Pack(msg, wParam, lParam, owner.pid == queue_.Pid(), &data)) return false;
    uint32_t id = Begin();
    if (ThreadLink* link = queue_.LinkTo(owner.tid, owner.pid)) {
        sentOver_[id] = link->tid;
        uint32_t fence = 0;
        if (link->fencedAt != serverPosts_) {
            fence = ++nextFence_;
            link->fencedAt = serverPosts_;
            queue_.Notify(proto::FenceNotice{link->tid, fence});
        }
        if (!link->conn->Notify(
                proto::PeerSend{id, hwnd, msg, wParam, lParam, 0, fence, std::move(data)})) {
            link->broken = true;
            queue_.SweepLinks();
        }
    } else if (!queue_.Notify(
                   proto::SendNotice{id, hwnd, msg, wParam, lParam, 0, std::move(data)})) {
        // Without a link (the thread is gone, say) the server answers.
        awaiting_.erase(id);
        return false;
    }
    Result r;
    if (!Wait(id, smtoFlags, timeoutMs, &r)) return false;
    LRESULT value = static_cast<LRESULT>(r.result);
    marshal::UnpackResult(msg, wParam, lParam, r.data, &value);
    *result = r.error != 0 ? 0 : value;
    if (r.error != 0) {
        SetLastError(r.error);
        return false;
    }
    return true;
}

bool SendChannel::SendInternal(HWND hwnd, UINT op, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    uint32_t id = Begin();
    if (!queue_.Notify(proto::SendNotice{id, hwnd, op, wParam, lParam, proto::kSendInternal, {}})) {
        awaiting_.erase(id);
        return false;
    }
    Result r;
    if (!Wait(id, SMTO_NORMAL, INFINITE, &r)) return false;
    *result = static_cast<LRESULT>(r.result);
    if (r.error != 0) {
        SetLastError(r.error);
        return false;
    }
    return true;
}

bool SendChannel::SendNotify(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return queue_.Notify(proto::SendNotice{0, hwnd, msg, wParam, lParam, proto::kSendNotify, {}});
}

bool SendChannel::Wait(uint32_t sendId, UINT smtoFlags, DWORD timeoutMs, Result* out) {
    uint64_t deadline = timeoutMs == INFINITE ? 0 : NowUs() + uint64_t(timeoutMs) * 1000;
    for (;;) {
        auto it = results_.find(sendId);
        if (it != results_.end()) {
            *out = std::move(it->second);
            results_.erase(it);
            awaiting_.erase(sendId);
            return true;
        }
        if (!queue_.Connected()) {
            awaiting_.erase(sendId);
            SetLastError(ERROR_PIPE_NOT_CONNECTED);
            return false;
        }
        // While it waits, the thread still answers what others send it.
        if (!(smtoFlags & SMTO_BLOCK) && queue_.AnythingIncoming()) {
            queue_.HandleIncomingSends();
            continue;
        }
        int ms = -1;
        if (deadline != 0) {
            uint64_t now = NowUs();
            if (now >= deadline) {
                // A late answer finds nobody waiting and is dropped.
                awaiting_.erase(sendId);
                sentOver_.erase(sendId);
                SetLastError(ERROR_TIMEOUT);
                return false;
            }
            ms = WaitMs(deadline - now);
        }
        queue_.Block(ms);
    }
}

void SendChannel::Answered(const proto::SendDoneEvent& e) {
    if (awaiting_.count(e.sendId) != 0) results_[e.sendId] = Result{e.result, e.error, e.data};
}

void SendChannel::Answered(uint32_t tid, const proto::PeerReply& f) {
    auto it = sentOver_.find(f.sendId);
    if (it == sentOver_.end() || it->second != tid) return;  // given up, or not its
    sentOver_.erase(it);
    if (awaiting_.count(f.sendId) != 0) results_[f.sendId] = Result{f.result, f.error, f.data};
}

bool SendChannel::WaitsOn(uint32_t tid) const {
    for (const auto& [id, over] : sentOver_)
        if (over == tid) return true;
    return false;
}

void SendChannel::ThreadEnded(uint32_t tid) {
    for (auto it = sentOver_.begin(); it != sentOver_.end();) {
        if (it->second != tid) {
            ++it;
            continue;
        }
        if (awaiting_.count(it->first) != 0)
            results_[it->first] = Result{0, ERROR_INVALID_WINDOW_HANDLE, {}};
        it = sentOver_.erase(it);
    }
}

}  // namespace qw::desktop
