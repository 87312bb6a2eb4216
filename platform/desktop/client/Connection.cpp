#include "desktop/client/Connection.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

namespace qw::desktop {
namespace {
constexpr size_t kReadChunk = 64 * 1024;
}

Connection::Connection(int fd) : fd_(fd), in_(kReadChunk * 2) {}

Connection::~Connection() {
    if (fd_ >= 0) close(fd_);
    for (int fd : receivedFds_) close(fd);
}

int Connection::TakeFd() {
    if (receivedFds_.empty()) return -1;
    int fd = receivedFds_.front();
    receivedFds_.pop_front();
    return fd;
}

void Connection::Lose() {
    if (!lost_ && fd_ >= 0) shutdown(fd_, SHUT_RDWR);
    lost_ = true;
}

bool Connection::WriteAll() {
    if (lost_) return false;
    size_t sent = 0;
    int pass = passFd_;
    passFd_ = -1;
    while (sent < out_.size()) {
        ssize_t n;
        if (pass >= 0 && sent == 0) {
            iovec iov{out_.data(), out_.size()};
            alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
            msghdr msg{};
            msg.msg_iov = &iov;
            msg.msg_iovlen = 1;
            msg.msg_control = control;
            msg.msg_controllen = sizeof control;
            cmsghdr* c = CMSG_FIRSTHDR(&msg);
            c->cmsg_level = SOL_SOCKET;
            c->cmsg_type = SCM_RIGHTS;
            c->cmsg_len = CMSG_LEN(sizeof(int));
            std::memcpy(CMSG_DATA(c), &pass, sizeof pass);
            n = sendmsg(fd_, &msg, MSG_NOSIGNAL);
        } else {
            n = send(fd_, out_.data() + sent, out_.size() - sent, MSG_NOSIGNAL);
        }
        if (n < 0) {
            if (errno == EINTR) continue;
            Lose();
            return false;
        }
        sent += static_cast<size_t>(n);
    }
    return true;
}

Connection::Wait Connection::Receive(int timeoutMs) {
    if (lost_) return Wait::Lost;
    if (timeoutMs > 0) {
        pollfd p{fd_, POLLIN, 0};
        int rc;
        do {
            rc = poll(&p, 1, timeoutMs);
        } while (rc < 0 && errno == EINTR);
        if (rc == 0) return Wait::Timeout;
        if (rc < 0) {
            Lose();
            return Wait::Lost;
        }
    }
    // Room for a whole chunk after the unparsed bytes.
    if (begin_ > 0 && (in_.size() - end_ < kReadChunk)) {
        std::memmove(in_.data(), in_.data() + begin_, end_ - begin_);
        end_ -= begin_;
        begin_ = 0;
    }
    if (in_.size() - end_ < kReadChunk) in_.resize(end_ + kReadChunk);
    int flags = timeoutMs >= 0 ? MSG_DONTWAIT : 0;
    ssize_t n;
    iovec iov{in_.data() + end_, in_.size() - end_};
    alignas(cmsghdr) char control[CMSG_SPACE(16 * sizeof(int))];
    msghdr msg{};
    msg.msg_iov = &iov;
    msg.msg_iovlen = 1;
    msg.msg_control = control;
    msg.msg_controllen = sizeof control;
    do {
        n = recvmsg(fd_, &msg, MSG_CMSG_CLOEXEC | flags);
    } while (n < 0 && errno == EINTR);
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return Wait::Timeout;
    if (n <= 0) {
        Lose();
        return Wait::Lost;
    }
    size_t received = 0;
    for (cmsghdr* c = CMSG_FIRSTHDR(&msg); c != nullptr; c = CMSG_NXTHDR(&msg, c)) {
        if (c->cmsg_level != SOL_SOCKET || c->cmsg_type != SCM_RIGHTS) continue;
        size_t count = (c->cmsg_len - CMSG_LEN(0)) / sizeof(int);
        for (size_t i = 0; i < count; ++i) {
            int fd;
            std::memcpy(&fd, CMSG_DATA(c) + i * sizeof(int), sizeof fd);
            receivedFds_.push_back(fd);
            ++received;
        }
    }
    // A read brings at most one descriptor. One that came but found no room here
    // (the process is out of descriptors) keeps its place, so that the frames
    // after it still get their own.
    if ((msg.msg_flags & MSG_CTRUNC) && received == 0) receivedFds_.push_back(-1);
    end_ += static_cast<size_t>(n);
    return Wait::Got;
}

Connection::Parsed Connection::Parse(uint16_t replyCode, Frames& sink, proto::FrameView* frame) {
    while (begin_ < end_) {
        size_t used = 0;
        proto::Parse p = proto::ParseFrame(in_.data() + begin_, end_ - begin_, frame, &used);
        if (p == proto::Parse::NeedMore) break;
        if (p == proto::Parse::Garbage) return Parsed::Bad;
        if (frame->code & proto::kReplyBit) {
            if (frame->code != replyCode || replyCode == 0) return Parsed::Bad;
            replyEnd_ = begin_ + used;
            return Parsed::Reply;
        }
        begin_ += used;
        if (!sink.Take(frame->code, frame->body, frame->size)) return Parsed::Bad;
    }
    if (begin_ == end_) begin_ = end_ = 0;
    return Parsed::Events;
}

bool Connection::AwaitReply(uint16_t replyCode, Frames& sink, proto::FrameView* frame) {
    using Clock = std::chrono::steady_clock;
    Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(replyMs_);
    for (;;) {
        Parsed p = Parse(replyCode, sink, frame);
        if (p == Parsed::Reply) return true;
        if (p == Parsed::Bad) {
            Lose();
            return false;
        }
        int ms = -1;
        if (replyMs_ >= 0) {
            auto left =
                std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left <= 0) {
                timedOut_ = true;
                Lose();
                return false;
            }
            ms = static_cast<int>(left);
        }
        Wait w = Receive(ms);
        if (w == Wait::Lost) return false;
    }
}

void Connection::FinishReply(Frames& sink) {
    begin_ = replyEnd_;
    // Events that came in the same read are filed now, so nothing whole stays buffered.
    proto::FrameView frame;
    if (Parse(0, sink, &frame) == Parsed::Bad) Lose();
}

Connection::Wait Connection::Pump(int timeoutMs, Frames& sink) {
    Wait w = Receive(timeoutMs);
    if (w != Wait::Got) return w;
    proto::FrameView frame;
    if (Parse(0, sink, &frame) == Parsed::Bad) {
        Lose();
        return Wait::Lost;
    }
    return Wait::Got;
}

bool Connection::Greet(uint32_t pid, uint32_t tid, proto::HelloReply* reply, int* tableFd) {
    // Greeting happens before the thread has a queue: nothing can be sent to it yet.
    proto::IgnoreEvents none;
    EventFrames frames(none);
    *tableFd = -1;
    if (!Call(proto::HelloRequest{proto::kVersion, pid, tid}, reply, frames)) return false;
    *tableFd = TakeFd();
    return true;
}

}  // namespace qw::desktop
