#include "kernel/EventsLog.h"

#include <errno.h>
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "kernel/Machine.h"

namespace qw::events {
namespace {

constexpr size_t kMaxLine = 1024;

std::string ProgramName() {
    const char* name = program_invocation_short_name;
    std::string out = name != nullptr && *name != '\0' ? name : "?";
    for (char& c : out)
        if (static_cast<unsigned char>(c) <= ' ') c = '_';
    return out;
}

// "PROGRAM EVENT", with the event's control characters as spaces.
std::string Tail(std::string_view event) {
    std::string out = ProgramName() + " ";
    for (char c : event) out += static_cast<unsigned char>(c) < ' ' ? ' ' : c;
    return out;
}

}  // namespace

bool Record(std::string_view event) {
    int saved = errno;
    try {
        Machine* m = Machine::TryCurrent();
        if (m == nullptr) return false;
        timespec now{};
        clock_gettime(CLOCK_REALTIME, &now);
        tm local{};
        localtime_r(&now.tv_sec, &local);
        char stamp[64];
        std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d %02d:%02d:%02d.%03ld pid=%d ",
                      local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                      local.tm_min, local.tm_sec, now.tv_nsec / 1000000,
                      static_cast<int>(getpid()));
        std::string line = stamp + Tail(event);
        if (line.size() > kMaxLine - 1) line.resize(kMaxLine - 1);
        line += '\n';
        int fd = open(m->EventsPath().c_str(),
                      O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NONBLOCK, 0644);
        if (fd < 0) {
            errno = saved;
            return false;
        }
        bool ok = write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
        close(fd);
        errno = saved;
        return ok;
    } catch (...) {
        errno = saved;
        return false;
    }
}

}  // namespace qw::events
