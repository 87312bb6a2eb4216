// The per-process socket that hands out copies of this process's handles, and the client
// side that asks another process for one (HandleTransfer.h).
#include <errno.h>
#include <handleapi.h>
#include <poll.h>
#include <processthreadsapi.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <winerror.h>

#include <cstring>
#include <mutex>
#include <thread>

#include "kernel/HandleTransfer.h"
#include "kernel/Machine.h"
#include "kernel/Process.h"
#include "kernel/ProcessRegistry.h"
#include "kernel/Unsupported.h"

namespace qw::transfer {
namespace {

constexpr uint32_t kMagic = 0x48445751;  // "QWDH"
constexpr size_t kMaxFds = 4;
constexpr int kTimeoutSeconds = 5;

struct RequestMessage {
    uint32_t magic = kMagic;
    uint32_t handle = 0;
    uint32_t access = 0;
    uint32_t options = 0;
    uint64_t machineDevice = 0;
    uint64_t machineInode = 0;
};

struct ReplyMessage {
    uint32_t error = 0;
    uint32_t access = 0;  // the source handle's access, for DUPLICATE_SAME_ACCESS
    uint32_t fdCount = 0;
    TransferRecord record;
};

struct MachineKey {
    uint64_t device = 0;
    uint64_t inode = 0;
};

bool KeyOfMachine(MachineKey* key) {
    Machine* machine = Machine::TryCurrent();
    struct stat st;
    if (machine == nullptr || stat(machine->Dir().c_str(), &st) != 0) return false;
    key->device = st.st_dev;
    key->inode = st.st_ino;
    return true;
}

// An abstract socket goes away with its process, so a killed process leaves nothing behind.
sockaddr_un AddressOf(const MachineKey& machine, uint32_t pid, uint64_t startTime,
                      socklen_t* length) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::string name = "quellwatt/handles/" + std::to_string(machine.device) + "." +
                       std::to_string(machine.inode) + "/" + std::to_string(pid) + "." +
                       std::to_string(startTime);
    std::memcpy(address.sun_path + 1, name.data(), name.size());
    *length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
    return address;
}

void SetTimeouts(int fd) {
    timeval timeout{kTimeoutSeconds, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
}

bool SendReply(int fd, const ReplyMessage& reply, const std::vector<int>& fds) {
    iovec io{const_cast<ReplyMessage*>(&reply), sizeof reply};
    msghdr message{};
    message.msg_iov = &io;
    message.msg_iovlen = 1;
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int) * kMaxFds)] = {};
    if (!fds.empty()) {
        message.msg_control = control;
        message.msg_controllen = CMSG_SPACE(sizeof(int) * fds.size());
        cmsghdr* header = CMSG_FIRSTHDR(&message);
        header->cmsg_level = SOL_SOCKET;
        header->cmsg_type = SCM_RIGHTS;
        header->cmsg_len = CMSG_LEN(sizeof(int) * fds.size());
        std::memcpy(CMSG_DATA(header), fds.data(), sizeof(int) * fds.size());
    }
    return sendmsg(fd, &message, MSG_NOSIGNAL) == static_cast<ssize_t>(sizeof reply);
}

ReplyMessage Answer(const ucred& peer, const RequestMessage& request, const MachineKey& machine,
                    std::vector<int>* fds, std::shared_ptr<KernelObject>* keep) {
    ReplyMessage reply;
    // Only processes of the same user and of this machine may take our objects.
    auto registered = processes::Find(static_cast<DWORD>(peer.pid));
    if (peer.uid != geteuid() || request.machineDevice != machine.device ||
        request.machineInode != machine.inode || !registered) {
        reply.error = ERROR_ACCESS_DENIED;
        return reply;
    }
    HANDLE handle(request.handle);
    std::shared_ptr<KernelObject> object =
        handle == HANDLE(-1)
            ? std::make_shared<ProcessObject>(ProcessState::Self(), PROCESS_ALL_ACCESS)
            : handles::GetAny(handle);
    if (!object) {
        reply.error = ERROR_INVALID_HANDLE;
        return reply;
    }
    auto duplicable = std::dynamic_pointer_cast<Duplicable>(object);
    if (!duplicable || !duplicable->Describe(&reply.record, fds) || fds->size() > kMaxFds) {
        fds->clear();
        reply.error = ERROR_NOT_SUPPORTED;
    } else {
        reply.access = duplicable->Access();
        reply.fdCount = static_cast<uint32_t>(fds->size());
    }
    *keep = std::move(object);  // the descriptors stay open until they are sent
    return reply;
}

void Serve(UniqueFd listener, MachineKey machine) {
    for (;;) {
        UniqueFd client(accept4(listener.get(), nullptr, nullptr, SOCK_CLOEXEC));
        if (!client) {
            if (errno == EINTR || errno == ECONNABORTED || errno == EMFILE || errno == ENFILE)
                continue;
            return;
        }
        SetTimeouts(client.get());
        ucred peer{};
        socklen_t length = sizeof peer;
        RequestMessage request;
        if (getsockopt(client.get(), SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0 ||
            recv(client.get(), &request, sizeof request, 0) !=
                static_cast<ssize_t>(sizeof request) ||
            request.magic != kMagic)
            continue;  // not one of ours: dropped
        std::vector<int> fds;
        std::shared_ptr<KernelObject> keep;
        ReplyMessage reply = Answer(peer, request, machine, &fds, &keep);
        SendReply(client.get(), reply, fds);
        // Windows closes the source handle with DUPLICATE_CLOSE_SOURCE whatever happens.
        if (reply.error != ERROR_ACCESS_DENIED && (request.options & DUPLICATE_CLOSE_SOURCE) &&
            HANDLE(request.handle) != HANDLE(-1))
            handles::Remove(HANDLE(request.handle));
    }
}

}  // namespace

void ServeHandles() {
    static std::mutex lock;
    static bool serving = false;
    std::lock_guard guard(lock);
    // Without a machine there is no other process to serve, and an event of a unit test
    // should not bring the default machine into being.
    if (serving || !Machine::IsMachine(Machine::Locate())) return;
    MachineKey machine;
    if (!KeyOfMachine(&machine)) return;
    processes::RegisterSelf();
    UniqueFd listener(socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0));
    socklen_t length = 0;
    sockaddr_un address =
        AddressOf(machine, static_cast<uint32_t>(getpid()), processes::SelfStartTime(), &length);
    if (!listener || bind(listener.get(), reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        listen(listener.get(), 16) != 0)
        return;
    serving = true;
    std::thread(Serve, std::move(listener), machine).detach();
}

std::shared_ptr<KernelObject> Fetch(uint32_t pid, uint64_t startTime, int pidfd,
                                    const Request& request, DWORD* error) {
    MachineKey machine;
    if (!KeyOfMachine(&machine)) {
        *error = ERROR_BAD_ENVIRONMENT;
        return nullptr;
    }
    UniqueFd fd(socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0));
    socklen_t length = 0;
    sockaddr_un address = AddressOf(machine, pid, startTime, &length);
    // Nobody listening: the process holds nothing that can leave it.
    if (!fd || connect(fd.get(), reinterpret_cast<sockaddr*>(&address), length) != 0) {
        *error = ERROR_INVALID_HANDLE;
        return nullptr;
    }
    SetTimeouts(fd.get());
    // The name holds pid and start time; the peer's credentials and its live pidfd show
    // that the process answering is the one the handle names.
    ucred peer{};
    socklen_t peerLength = sizeof peer;
    pollfd ended{pidfd, POLLIN, 0};
    if (getsockopt(fd.get(), SOL_SOCKET, SO_PEERCRED, &peer, &peerLength) != 0 ||
        static_cast<uint32_t>(peer.pid) != pid || poll(&ended, 1, 0) != 0) {
        *error = ERROR_INVALID_HANDLE;
        return nullptr;
    }
    RequestMessage message;
    message.handle = request.handle;
    message.access = request.access;
    message.options = request.options;
    message.machineDevice = machine.device;
    message.machineInode = machine.inode;
    if (send(fd.get(), &message, sizeof message, MSG_NOSIGNAL) !=
        static_cast<ssize_t>(sizeof message)) {
        *error = ERROR_INVALID_HANDLE;
        return nullptr;
    }
    ReplyMessage reply;
    iovec io{&reply, sizeof reply};
    msghdr received{};
    received.msg_iov = &io;
    received.msg_iovlen = 1;
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int) * kMaxFds)] = {};
    received.msg_control = control;
    received.msg_controllen = sizeof control;
    ssize_t n = recvmsg(fd.get(), &received, MSG_CMSG_CLOEXEC);
    std::vector<UniqueFd> fds;
    for (cmsghdr* h = CMSG_FIRSTHDR(&received); h != nullptr; h = CMSG_NXTHDR(&received, h)) {
        if (h->cmsg_level != SOL_SOCKET || h->cmsg_type != SCM_RIGHTS) continue;
        size_t count = (h->cmsg_len - CMSG_LEN(0)) / sizeof(int);
        for (size_t i = 0; i < count; ++i) {
            int received_fd;
            std::memcpy(&received_fd, CMSG_DATA(h) + i * sizeof(int), sizeof(int));
            fds.emplace_back(received_fd);
        }
    }
    if (n != static_cast<ssize_t>(sizeof reply) || (received.msg_flags & MSG_CTRUNC)) {
        *error = n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) ? ERROR_TIMEOUT
                                                                    : ERROR_INVALID_HANDLE;
        return nullptr;
    }
    if (reply.error != 0) {
        *error =
            reply.error == ERROR_NOT_SUPPORTED
                ? UnsupportedError("DuplicateHandle: an object of this kind from another process")
                : reply.error;
        return nullptr;
    }
    if (fds.size() != reply.fdCount) {
        *error = ERROR_INVALID_HANDLE;
        return nullptr;
    }
    reply.record.name[sizeof reply.record.name - 1] = '\0';
    ACCESS_MASK access = (request.options & DUPLICATE_SAME_ACCESS) ? reply.access : request.access;
    return Rebuild(reply.record, std::move(fds), access, error);
}

}  // namespace qw::transfer
