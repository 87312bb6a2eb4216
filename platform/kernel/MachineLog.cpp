#include "kernel/MachineLog.h"

#include <errno.h>
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "kernel/Machine.h"

namespace qw::logs {
namespace {

constexpr size_t kMaxLine = 1024;

std::string ProgramName() {
    const char* name = program_invocation_short_name;
    std::string out = name != nullptr && *name != '\0' ? name : "?";
    for (char& c : out)
        if (static_cast<unsigned char>(c) <= ' ') c = '_';
    return out;
}

// "PROGRAM TEXT", with the text's control characters as spaces.
std::string Tail(std::string_view text) {
    std::string out = ProgramName() + " ";
    for (char c : text) out += static_cast<unsigned char>(c) < ' ' ? ' ' : c;
    return out;
}

}  // namespace

bool Append(Log log, std::string_view text) {
    // Finding the machine and writing both may set errno; the caller's stays.
    struct KeptErrno {
        int saved = errno;
        ~KeptErrno() { errno = saved; }
    } kept;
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
        std::string line = stamp + Tail(text);
        if (line.size() > kMaxLine - 1) line.resize(kMaxLine - 1);
        line += '\n';
        std::filesystem::path path = log == Log::kEvents ? m->EventsPath() : m->PlatformLogPath();
        int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NONBLOCK, 0644);
        if (fd < 0) return false;
        bool ok = write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
        close(fd);
        return ok;
    } catch (...) {
        return false;
    }
}

}  // namespace qw::logs
