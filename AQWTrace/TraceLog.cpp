#include "TraceLog.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "kernel/Machine.h"

namespace aqwtrace {
namespace {

struct Log {
    int fd = -1;
    char program[256] = "?";
};

Log Open() noexcept {
    Log log;
    try {
        if (qw::Machine* machine = qw::Machine::TryCurrent()) {
            // O_NONBLOCK: something other than a file in its place must not stall the caller.
            log.fd = open(machine->TracePath().c_str(),
                          O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0644);
        }
    } catch (...) {
        log.fd = -1;
    }
    // The program's own file, read without the loader lock: a report may come from a
    // library's constructor while another thread loads a library.
    char path[4096];
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n > 0) {
        path[n] = '\0';
        const char* name = std::strrchr(path, '/');
        std::snprintf(log.program, sizeof log.program, "%.255s", name != nullptr ? name + 1 : path);
    }
    return log;
}

const Log& TheLog() noexcept {
    static const Log log = Open();
    return log;
}

}  // namespace

void AppendLine(const char* line, size_t length) noexcept {
    int fd = TheLog().fd;
    if (fd < 0) return;
    // A regular file takes the whole line or nothing but for a full disk; a part is not
    // retried, since its rest would land after another writer's line.
    while (write(fd, line, length) < 0 && errno == EINTR) {
    }
}

const char* ProgramName() noexcept {
    return TheLog().program;
}

}  // namespace aqwtrace
