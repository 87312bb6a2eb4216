#include "desktop/protocol/UnixSocket.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace qw::desktop {
namespace {

// Fills `addr` for `path`; a long path goes through an O_PATH descriptor of its
// directory, returned in *dirFd for the caller to close after the call.
bool Address(const std::filesystem::path& path, sockaddr_un* addr, int* dirFd) {
    std::memset(addr, 0, sizeof *addr);
    addr->sun_family = AF_UNIX;
    *dirFd = -1;
    std::string p = path.string();
    if (p.size() < sizeof addr->sun_path) {
        std::memcpy(addr->sun_path, p.c_str(), p.size() + 1);
        return true;
    }
    *dirFd = open(path.parent_path().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (*dirFd < 0) return false;
    std::string via = "/proc/self/fd/" + std::to_string(*dirFd) + "/" + path.filename().string();
    if (via.size() >= sizeof addr->sun_path) {
        close(*dirFd);
        *dirFd = -1;
        errno = ENAMETOOLONG;
        return false;
    }
    std::memcpy(addr->sun_path, via.c_str(), via.size() + 1);
    return true;
}

}  // namespace

int ConnectUnix(const std::filesystem::path& path, int timeoutMs) {
    sockaddr_un addr;
    int dirFd = -1;
    if (!Address(path, &addr, &dirFd)) return -1;
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int rc = -1;
    // A Unix socket's connect waits for room in the listener's queue as long as the
    // send time-out says.
    timeval limit{timeoutMs / 1000, (timeoutMs % 1000) * 1000};
    if (fd >= 0 && timeoutMs > 0) setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    if (fd >= 0) {
        do {
            rc = connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        } while (rc < 0 && errno == EINTR);
    }
    int saved = errno;
    if (rc == 0 && timeoutMs > 0) {
        timeval none{0, 0};
        setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &none, sizeof none);
    }
    if (dirFd >= 0) close(dirFd);
    if (rc < 0) {
        if (fd >= 0) close(fd);
        errno = saved;
        return -1;
    }
    return fd;
}

int ListenUnix(const std::filesystem::path& path, std::string* error) {
    sockaddr_un addr;
    int dirFd = -1;
    if (!Address(path, &addr, &dirFd)) {
        *error = path.string() + ": " + std::strerror(errno);
        return -1;
    }
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    bool ok = fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
              listen(fd, 128) == 0;
    int saved = errno;
    if (dirFd >= 0) close(dirFd);
    if (!ok) {
        if (fd >= 0) close(fd);
        *error = path.string() + ": " + std::strerror(saved);
        return -1;
    }
    return fd;
}

}  // namespace qw::desktop
