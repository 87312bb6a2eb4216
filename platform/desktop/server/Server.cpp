#include "desktop/server/Server.h"

#include <fcntl.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "desktop/protocol/UnixSocket.h"
#include "desktop/server/Handlers.h"

namespace qw::desktop::server {
namespace {

constexpr uint64_t kWakeId = 0;
constexpr uint64_t kListenId = 1;
constexpr uint64_t kOwnerId = 2;
constexpr uint64_t kTickId = 3;
constexpr size_t kReadChunk = 64 * 1024;

std::string CodeName(uint16_t code) {
    switch (static_cast<proto::Code>(code)) {
#define QW_REQUEST(Name, fields, reply) \
    case proto::Code::Name:             \
        return #Name;
#define QW_NOTICE(Name, fields) \
    case proto::Code::Name:     \
        return #Name;
#define QW_EVENT(Name, fields) \
    case proto::Code::Name:    \
        return #Name;
#define QW_PEER(Name, fields) \
    case proto::Code::Name:   \
        return #Name;
#include "desktop/protocol/Protocol.def"
        default:
            return "code " + std::to_string(code);
    }
}

}  // namespace

Server::Server(const std::filesystem::path& logPath)
    : desktop_(shared_, log_), scratch_(kReadChunk) {
    if (!logPath.empty()) log_.Open(logPath);
    epoll_ = epoll_create1(EPOLL_CLOEXEC);
    wake_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (epoll_ < 0 || wake_ < 0) throw std::runtime_error(std::strerror(errno));
    epoll_event ev{};
    ev.events = EPOLLIN;
    ev.data.u64 = kWakeId;
    epoll_ctl(epoll_, EPOLL_CTL_ADD, wake_, &ev);
}

Server::~Server() {
    for (auto& [id, client] : clients_) close(client->fd);
    for (int fd : adopted_) close(fd);
    if (listen_ >= 0) {
        close(listen_);
        unlink(socketPath_.c_str());
    }
    if (lock_ >= 0) close(lock_);
    if (spare_ >= 0) close(spare_);
    if (owner_ >= 0) close(owner_);
    close(wake_);
    close(epoll_);
}

bool Server::Listen(const std::filesystem::path& socketPath, const std::filesystem::path& lockPath,
                    std::string* error) {
    lock_ = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lock_ < 0) {
        *error = lockPath.string() + ": " + std::strerror(errno);
        return false;
    }
    if (flock(lock_, LOCK_EX | LOCK_NB) != 0) {
        *error = "the desktop of this machine is already running";
        close(lock_);
        lock_ = -1;
        return false;
    }
    std::string pid = std::to_string(getpid()) + "\n";
    if (ftruncate(lock_, 0) == 0) (void)!pwrite(lock_, pid.data(), pid.size(), 0);
    // Holding the lock, any socket left at the path is a dead server's.
    unlink(socketPath.c_str());
    listen_ = ListenUnix(socketPath, error);
    if (listen_ < 0) return false;
    spare_ = open("/dev/null", O_RDONLY | O_CLOEXEC);
    socketPath_ = socketPath;
    epoll_event ev{};
    ev.events = EPOLLIN;
    ev.data.u64 = kListenId;
    epoll_ctl(epoll_, EPOLL_CTL_ADD, listen_, &ev);
    // The machine's own desktop: hardware changes written behind, facts shared.
    try {
        desktop_.machine.ServeMachine();
    } catch (const std::exception& e) {
        log_.Write(std::string("hardware facts not shared: ") + e.what());
    }
    return true;
}

void Server::Adopt(int fd) {
    {
        std::lock_guard guard(adoptLock_);
        adopted_.push_back(fd);
    }
    uint64_t one = 1;
    (void)!write(wake_, &one, sizeof one);
}

void Server::StopWith(int fd) {
    owner_ = fd;
    epoll_event ev{};
    ev.events = EPOLLIN;
    ev.data.u64 = kOwnerId;
    epoll_ctl(epoll_, EPOLL_CTL_ADD, fd, &ev);
}

void Server::TickWith(Ticker::Step step, int periodMs) {
    epoll_event ev{};
    ev.events = EPOLLIN;
    ev.data.u64 = kTickId;
    if (epoll_ctl(epoll_, EPOLL_CTL_ADD, ticker_.Fd(), &ev) != 0) return;
    ticker_.Start(std::move(step), periodMs);
}

void Server::Stop() {
    stop_.store(true);
    uint64_t one = 1;
    (void)!write(wake_, &one, sizeof one);
}

void Server::AddClient(int fd) {
    ucred cred{};
    socklen_t len = sizeof cred;
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0) {
        close(fd);
        return;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    uint64_t id = nextId_++;
    auto client =
        std::make_unique<Client>(desktop_, dirty_, id, fd, static_cast<uint32_t>(cred.pid));
    epoll_event ev{};
    ev.events = EPOLLIN | EPOLLRDHUP;
    ev.data.u64 = id;
    if (epoll_ctl(epoll_, EPOLL_CTL_ADD, fd, &ev) != 0) {
        close(fd);
        return;
    }
    clients_.emplace(id, std::move(client));
}

void Server::Accept() {
    for (;;) {
        int fd = accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd >= 0) {
            if (refused_ > 0) {
                log_.Write("descriptors free again; " + std::to_string(refused_) +
                           " connections were refused meanwhile");
                refused_ = 0;
            }
            AddClient(fd);
            continue;
        }
        if (errno == EINTR || errno == ECONNABORTED) continue;
        if ((errno == EMFILE || errno == ENFILE) && Refuse(errno)) continue;
        return;  // EAGAIN: nobody else waits
    }
}

bool Server::Refuse(int error) {
    // The spare descriptor makes room to take the waiting connection and close it
    // at once: its client hears the hang-up instead of waiting, and the listening
    // socket does not stay readable (the loop would spin on it).
    if (spare_ >= 0) {
        close(spare_);
        int fd = accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
        int acceptError = errno;
        if (fd >= 0) close(fd);
        spare_ = open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (fd >= 0) {
            if (refused_++ == 0)
                log_.Write(std::string("out of descriptors (") + std::strerror(error) +
                           "): refusing new connections");
            return spare_ >= 0;
        }
        if (acceptError == EAGAIN || acceptError == EWOULDBLOCK) return false;  // none waits
    }
    // No spare to make room with: the listening socket rests until a client goes.
    log_.Write(std::string("out of descriptors (") + std::strerror(error) +
               "): taking no connections until a client goes");
    acceptPaused_ = true;
    epoll_event ev{};
    ev.data.u64 = kListenId;
    epoll_ctl(epoll_, EPOLL_CTL_MOD, listen_, &ev);
    return false;
}

void Server::ResumeAccept() {
    if (!acceptPaused_) return;
    if (spare_ < 0) spare_ = open("/dev/null", O_RDONLY | O_CLOEXEC);
    acceptPaused_ = false;
    epoll_event ev{};
    ev.events = EPOLLIN;
    ev.data.u64 = kListenId;
    epoll_ctl(epoll_, EPOLL_CTL_MOD, listen_, &ev);
}

void Server::Read(Client& client) {
    ssize_t n;
    // A client hands over a descriptor with the request that needs it (ShareSurface).
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int) * Client::kMaxIncomingFds)];
    msghdr msg{};
    do {
        iovec iov{scratch_.data(), scratch_.size()};
        msg = msghdr{};
        msg.msg_iov = &iov;
        msg.msg_iovlen = 1;
        msg.msg_control = control;
        msg.msg_controllen = sizeof control;
        n = recvmsg(client.fd, &msg, MSG_DONTWAIT | MSG_CMSG_CLOEXEC);
    } while (n < 0 && errno == EINTR);
    if (n > 0 && !TakeIncomingFds(client, msg)) return;
    if (n == 0) {
        client.closing = true;
        client.closeReason = "gone";
        closing_.push_back(client.id);
        return;
    }
    if (n < 0) {
        if (errno == EAGAIN || errno == EWOULDBLOCK) return;
        Drop(client, std::string("read failed: ") + std::strerror(errno));
        return;
    }
    size_t size = static_cast<size_t>(n);
    if (client.in.empty()) {
        // The usual case: whole frames straight from the read buffer.
        size_t used = 0;
        Consume(client, scratch_.data(), size, &used);
        if (!client.closing && used < size) client.in.assign(scratch_.data() + used, size - used);
    } else {
        client.in.append(scratch_.data(), size);
        size_t used = 0;
        Consume(client, client.in.data(), client.in.size(), &used);
        if (!client.closing) client.in.erase(0, used);
    }
}

bool Server::TakeIncomingFds(Client& client, msghdr& msg) {
    for (cmsghdr* c = CMSG_FIRSTHDR(&msg); c != nullptr; c = CMSG_NXTHDR(&msg, c)) {
        if (c->cmsg_level != SOL_SOCKET || c->cmsg_type != SCM_RIGHTS) continue;
        size_t count = (c->cmsg_len - CMSG_LEN(0)) / sizeof(int);
        for (size_t i = 0; i < count; ++i) {
            int fd;
            std::memcpy(&fd, CMSG_DATA(c) + i * sizeof(int), sizeof fd);
            client.incomingFds.push_back(fd);
        }
    }
    if ((msg.msg_flags & MSG_CTRUNC) || client.incomingFds.size() > Client::kMaxIncomingFds) {
        Drop(client, "sent more descriptors than requests that take them");
        return false;
    }
    return true;
}

void Server::Consume(Client& client, const char* data, size_t size, size_t* used) {
    size_t pos = 0;
    while (!client.closing) {
        proto::FrameView frame;
        size_t length = 0;
        const char* fault = "";
        proto::Parse parse = proto::ParseFrame(data + pos, size - pos, &frame, &length, &fault);
        if (parse == proto::Parse::NeedMore) break;
        if (parse == proto::Parse::Garbage) {
            Drop(client, std::string("bad frame header: ") + fault);
            break;
        }
        Verdict verdict = Dispatch(client, frame.code, frame.body, frame.size);
        if (verdict.Dropped()) {
            Drop(client, "refused " + CodeName(frame.code) + " (" + std::to_string(frame.size) +
                             " bytes): " + verdict.Check());
            break;
        }
        pos += length;
    }
    *used = pos;
}

void Server::Drop(Client& client, const std::string& reason) {
    if (client.closing) return;
    log_.Write("dropped " + client.Name() + ": " + reason);
    client.closing = true;
    client.closeReason = reason;
    closing_.push_back(client.id);
}

void Server::WatchWrite(Client& client, bool on) {
    if (client.wantWrite == on) return;
    client.wantWrite = on;
    epoll_event ev{};
    ev.events = EPOLLIN | EPOLLRDHUP | (on ? uint32_t(EPOLLOUT) : 0u);
    ev.data.u64 = client.id;
    epoll_ctl(epoll_, EPOLL_CTL_MOD, client.fd, &ev);
}

void Server::Flush(Client& client) {
    while (client.Pending() > 0) {
        uint64_t at = client.outBase + client.outSent;
        const char* p = client.out.data() + client.outSent;
        size_t n = client.Pending();
        // A descriptor leaves with the first byte of its frame, and no write
        // carries two: each write ends where the next descriptor's frame begins,
        // so the client reads every descriptor together with its own frame.
        auto next = client.fds.begin();
        const Client::Outgoing* attached = nullptr;
        if (next != client.fds.end() && next->at <= at) attached = &*next++;
        if (next != client.fds.end() && next->at > at && next->at - at < n)
            n = static_cast<size_t>(next->at - at);
        ssize_t w;
        if (attached != nullptr) {
            iovec iov{const_cast<char*>(p), n};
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
            std::memcpy(CMSG_DATA(c), &attached->fd, sizeof attached->fd);
            w = sendmsg(client.fd, &msg, MSG_NOSIGNAL | MSG_DONTWAIT);
            if (w > 0) {
                if (attached->owned) close(attached->fd);
                client.fds.pop_front();
            }
        } else {
            w = send(client.fd, p, n, MSG_NOSIGNAL | MSG_DONTWAIT);
        }
        if (w < 0) {
            if (errno == EINTR) continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK) {
                if (client.outSent > (1u << 20)) {
                    client.outBase += client.outSent;
                    client.out.erase(0, client.outSent);
                    client.outSent = 0;
                }
                WatchWrite(client, true);
                return;
            }
            Drop(client, std::string("write failed: ") + std::strerror(errno));
            return;
        }
        client.outSent += static_cast<size_t>(w);
    }
    client.outBase += client.out.size();
    client.out.clear();
    client.outSent = 0;
    WatchWrite(client, false);
    if (client.droppedPosts > 0) {
        log_.Write("queue of " + client.Name() + " drained; " +
                   std::to_string(client.droppedPosts) + " posted messages were dropped");
        client.droppedPosts = 0;
    }
}

void Server::Remove(uint64_t id) {
    auto it = clients_.find(id);
    if (it == clients_.end()) return;
    Client& client = *it->second;
    desktop_.Forget(client);
    epoll_ctl(epoll_, EPOLL_CTL_DEL, client.fd, nullptr);
    close(client.fd);
    clients_.erase(it);
    ResumeAccept();  // a descriptor is free again
}

void Server::Settle() {
    for (;;) {
        std::vector<Client*> dirty;
        dirty.swap(dirty_);
        for (Client* c : dirty) {
            c->dirty = false;
            if (c->closing) continue;
            Flush(*c);
            if (!c->closing && c->Pending() > kMaxUnreadBytes)
                Drop(*c, "does not read: " + std::to_string(c->Pending()) +
                             " bytes wait for it, more than the " +
                             std::to_string(kMaxUnreadBytes >> 20) + " MiB a client may have");
        }
        if (closing_.empty() && dirty_.empty()) return;
        std::vector<uint64_t> closing;
        closing.swap(closing_);
        for (uint64_t id : closing) Remove(id);
    }
}

void Server::Run() {
    epoll_event events[64];
    while (!stop_.load() && !desktop_.StopRequested()) {
        int n = epoll_wait(epoll_, events, 64, -1);
        if (n < 0) {
            if (errno == EINTR) continue;
            log_.Write(std::string("epoll_wait failed: ") + std::strerror(errno));
            break;
        }
        for (int i = 0; i < n; ++i) {
            uint64_t id = events[i].data.u64;
            if (id == kWakeId) {
                uint64_t count;
                (void)!read(wake_, &count, sizeof count);
                std::vector<int> fds;
                {
                    std::lock_guard guard(adoptLock_);
                    fds.swap(adopted_);
                }
                for (int fd : fds) AddClient(fd);
                continue;
            }
            if (id == kListenId) {
                Accept();
                continue;
            }
            if (id == kTickId) {
                ticker_.Expired(desktop_.clock);
                continue;
            }
            if (id == kOwnerId) {
                log_.Write("the owning process ended");
                stop_.store(true);
                continue;
            }
            auto it = clients_.find(id);
            if (it == clients_.end()) continue;
            Client& client = *it->second;
            if (client.closing) continue;
            if (events[i].events & EPOLLOUT) Flush(client);
            if (events[i].events & (EPOLLIN | EPOLLRDHUP | EPOLLHUP | EPOLLERR)) Read(client);
        }
        Settle();
    }
    // The hardware changes still pending go into machine.ini before anybody can see
    // the desktop gone.
    desktop_.machine.Flush();
    // What is pending (the Shutdown request's reply among it) went out in the last
    // Settle(), as far as the clients read; now hang up.
    std::vector<uint64_t> ids;
    for (auto& [id, client] : clients_) ids.push_back(id);
    for (uint64_t id : ids) Remove(id);
    if (listen_ >= 0) {
        epoll_ctl(epoll_, EPOLL_CTL_DEL, listen_, nullptr);
        close(listen_);
        listen_ = -1;
        unlink(socketPath_.c_str());
    }
    // The clock's step in progress finds the desktop gone and ends.
    ticker_.Stop();
}

}  // namespace qw::desktop::server
