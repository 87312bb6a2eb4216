#include "desktop/client/DesktopControl.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <winerror.h>

#include <cerrno>
#include <fstream>
#include <memory>

#include "desktop/client/Connection.h"
#include "desktop/client/ThreadQueue.h"
#include "desktop/protocol/UnixSocket.h"

namespace qw::desktop::control {
namespace {

// Control connections have no queue: nothing is sent to them but replies.
struct Ignore : EventFrames {
    proto::IgnoreEvents none;
    Ignore() : EventFrames(none) {}
};

[[noreturn]] void Unanswered(const std::filesystem::path& socket) {
    std::string who = "desktopd";
    std::ifstream lock(LockFile(socket.parent_path()));
    unsigned long pid = 0;
    if (lock >> pid) who += " (pid " + std::to_string(pid) + ")";
    throw NoAnswer("the desktop of this machine does not answer: " + who + " took no call for " +
                   std::to_string(kAnswerMs / 1000) + " s; it is stopped or hung");
}

// A call on a control connection; NoAnswer when its reply does not come in time.
template <class Request>
bool Ask(Connection& link, const std::filesystem::path& socket, const Request& request,
         typename proto::ReplyOf<Request>::type* reply) {
    Ignore ignore;
    if (link.Call(request, reply, ignore)) return true;
    if (link.TimedOut()) Unanswered(socket);
    return false;
}

std::unique_ptr<Connection> Open(const std::filesystem::path& socket) {
    int fd = ConnectUnix(socket, kAnswerMs);
    if (fd < 0) {
        if (errno == EAGAIN) Unanswered(socket);  // it takes no connections any more
        return nullptr;
    }
    auto link = std::make_unique<Connection>(fd);
    link->LimitReplyWait(kAnswerMs);
    proto::HelloReply reply;
    int tableFd = -1;
    if (!link->Greet(static_cast<uint32_t>(getpid()), 0, &reply, &tableFd)) {
        if (link->TimedOut()) Unanswered(socket);
        return nullptr;
    }
    if (tableFd >= 0) close(tableFd);
    return link;
}

}  // namespace

bool Query(const std::filesystem::path& socket, ServerStatus* status) {
    auto link = Open(socket);
    if (!link) return false;
    proto::StatusReply reply;
    if (!Ask(*link, socket, proto::StatusRequest{}, &reply)) return false;
    *status =
        ServerStatus{reply.serverPid, reply.windows, reply.threads, reply.processes, reply.atoms};
    return true;
}

bool ListWindows(const std::filesystem::path& socket, std::vector<proto::WindowInfo>* windows) {
    auto link = Open(socket);
    if (!link) return false;
    proto::ListWindowsReply reply;
    if (!Ask(*link, socket, proto::ListWindowsRequest{}, &reply)) return false;
    *windows = std::move(reply.windows);
    return true;
}

bool Shutdown(const std::filesystem::path& socket, const std::filesystem::path& lock) {
    auto link = Open(socket);
    if (!link) return false;
    proto::ShutdownReply reply;
    if (!Ask(*link, socket, proto::ShutdownRequest{}, &reply)) return false;
    // The server hangs up when it has stopped serving, and lets go of the
    // machine's lock as it exits.
    Ignore ignore;
    while (link->Pump(-1, ignore) != Connection::Wait::Lost) {
    }
    int fd = open(lock.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        while (flock(fd, LOCK_SH) != 0 && errno == EINTR) {
        }
        close(fd);
    }
    return true;
}

bool ListTray(std::vector<proto::TrayIcon>* icons) {
    proto::ListTrayReply reply;
    if (!ThreadQueue::Current().Call(proto::ListTrayRequest{}, &reply)) return false;
    *icons = std::move(reply.icons);
    return true;
}

uint32_t ClickTray(uint32_t hwnd, uint32_t id, uint32_t how) {
    proto::ClickTrayReply reply;
    if (!ThreadQueue::Current().Call(proto::ClickTrayRequest{HWND(hwnd), id, how}, &reply))
        return ERROR_PIPE_NOT_CONNECTED;
    return reply.error;
}

bool RestartShell() {
    proto::RestartShellReply reply;
    return ThreadQueue::Current().Call(proto::RestartShellRequest{}, &reply);
}

bool ListBoxes(std::vector<proto::BoxInfo>* boxes) {
    proto::ListBoxesReply reply;
    if (!ThreadQueue::Current().Call(proto::ListBoxesRequest{}, &reply)) return false;
    *boxes = std::move(reply.boxes);
    return true;
}

uint32_t AnswerBox(uint32_t id, uint32_t answer) {
    proto::AnswerBoxReply reply;
    if (!ThreadQueue::Current().Call(proto::AnswerBoxRequest{id, answer}, &reply))
        return ERROR_PIPE_NOT_CONNECTED;
    return reply.error;
}

}  // namespace qw::desktop::control
