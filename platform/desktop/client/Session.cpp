#include "desktop/client/Session.h"

#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <thread>

#include "desktop/client/DesktopControl.h"
#include "desktop/protocol/UnixSocket.h"
#include "desktop/server/Server.h"
#include "kernel/Machine.h"

namespace qw::desktop {

Session& Session::Get() {
    static Session* session = new Session;  // outlives the threads that still use it at exit
    return *session;
}

void Session::DecideLocked() {
    if (mode_ != Mode::Undecided) return;
    if (Machine* machine = Machine::TryCurrent()) {
        socketPath_ = machine->SocketPath();
        int fd = ConnectUnix(socketPath_);
        if (fd >= 0) {
            spareFd_ = fd;
            mode_ = Mode::Server;
            return;
        }
    }
    if (serverOnly_) return;
    try {
        local_ = new server::Server();
        server::Server* local = local_;
        std::thread([local] { local->Run(); }).detach();
        mode_ = Mode::InProcess;
    } catch (const std::exception&) {
        // No memory for the shared table or no descriptors left: no desktop at all,
        // and every call that needs one fails.
        delete local_;
        local_ = nullptr;
    }
}

int Session::OpenChannel() {
    std::lock_guard guard(lock_);
    DecideLocked();
    if (mode_ == Mode::Server) {
        if (spareFd_ >= 0) {
            int fd = spareFd_;
            spareFd_ = -1;
            return fd;
        }
        return ConnectUnix(socketPath_);
    }
    if (mode_ == Mode::InProcess) {
        int pair[2];
        if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) return -1;
        local_->Adopt(pair[1]);
        return pair[0];
    }
    return -1;
}

bool Session::InProcess() {
    std::lock_guard guard(lock_);
    DecideLocked();
    return mode_ == Mode::InProcess;
}

bool Session::RequireServer() {
    std::lock_guard guard(lock_);
    if (mode_ == Mode::Undecided) {
        serverOnly_ = true;
        // The threads' own connections wait as long as the desktop takes; one that
        // is stopped or hung must not hold the command line for ever, so it is asked
        // once, with a time-out, first (control::NoAnswer).
        if (Machine* machine = Machine::TryCurrent()) {
            control::ServerStatus status;
            control::Query(machine->SocketPath(), &status);
        }
    }
    DecideLocked();
    return mode_ == Mode::Server;
}

void Session::AttachTable(int fd) {
    if (fd < 0) return;
    std::lock_guard guard(lock_);
    struct stat st {};
    // A new desktopd (the old one stopped) comes with a table of its own. The old
    // mapping stays: other threads may still be reading it.
    if (fstat(fd, &st) == 0 && (table_.load() == nullptr || st.st_ino != tableInode_)) {
        void* p = mmap(nullptr, sizeof(SharedWindowTable), PROT_READ, MAP_SHARED, fd, 0);
        if (p != MAP_FAILED) {
            auto* table = static_cast<const SharedWindowTable*>(p);
            if (table->magic.load() == kTableMagic) {
                tableInode_ = st.st_ino;
                table_.store(table, std::memory_order_release);
            } else {
                munmap(p, sizeof(SharedWindowTable));
            }
        }
    }
    close(fd);
}

}  // namespace qw::desktop
