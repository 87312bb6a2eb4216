#include "kernel/ProcessRegistry.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <sstream>

#include "kernel/Machine.h"

namespace qw::processes {
namespace fs = std::filesystem;

namespace {

constexpr const char* kProgramKey = "program=";

std::string EntryName(DWORD pid, uint64_t startTime) {
    return std::to_string(pid) + "-" + std::to_string(startTime);
}

bool ParseEntryName(const std::string& name, DWORD* pid, uint64_t* startTime) {
    size_t dash = name.find('-');
    if (dash == std::string::npos || dash == 0 || dash + 1 == name.size()) return false;
    const char* begin = name.data();
    const char* end = begin + name.size();
    auto a = std::from_chars(begin, begin + dash, *pid);
    auto b = std::from_chars(begin + dash + 1, end, *startTime);
    return a.ec == std::errc() && a.ptr == begin + dash && b.ec == std::errc() && b.ptr == end;
}

std::optional<fs::path> ProcessesDir(bool create) {
    Machine* machine = Machine::TryCurrent();
    if (machine == nullptr) return std::nullopt;
    std::error_code ec;
    fs::path dir = fs::absolute(machine->Dir(), ec) / "processes";
    if (create) {
        std::error_code ec;
        fs::create_directories(dir, ec);
    }
    return dir;
}

// Writes the entry through a temporary file, so a reader never sees half of it.
void WriteEntry(const fs::path& dir, DWORD pid, uint64_t startTime, const fs::path& program) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    fs::path entry = dir / EntryName(pid, startTime);
    fs::path temp = dir / (".tmp." + std::to_string(getpid()) + "." + EntryName(pid, startTime));
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << kProgramKey << program.string() << "\n";
        if (!out) return;
    }
    fs::rename(temp, entry, ec);
    if (ec) fs::remove(temp, ec);
}

void RemoveEntry(const fs::path& dir, DWORD pid, uint64_t startTime) {
    std::string name = EntryName(pid, startTime);
    unlink((dir / name).c_str());
    unlink((dir / (name + ".idle")).c_str());
}

fs::path ReadProgram(const fs::path& entry) {
    std::ifstream in(entry, std::ios::binary);
    std::string line;
    while (std::getline(in, line))
        if (line.compare(0, std::strlen(kProgramKey), kProgramKey) == 0)
            return line.substr(std::strlen(kProgramKey));
    return {};
}

// This process's own entry, removed at exit (by the process that made it, not a fork).
struct Self {
    std::mutex lock;
    bool registered = false;
    pid_t pid = 0;
    uint64_t startTime = 0;
    fs::path dir;

    void Register(const fs::path& processesDir) {
        std::lock_guard guard(lock);
        if (registered && pid == getpid()) return;
        pid = getpid();
        startTime = SelfStartTime();
        dir = processesDir;
        std::error_code ec;
        WriteEntry(dir, static_cast<DWORD>(pid), startTime, fs::read_symlink("/proc/self/exe", ec));
        registered = true;
    }
    ~Self() {
        if (registered && pid == getpid()) RemoveEntry(dir, static_cast<DWORD>(pid), startTime);
    }
};

Self& SelfEntry() {
    static Self self;
    return self;
}

// A child of the platform's CreateProcessA carries QW_MACHINE: it is on the machine from
// its first instruction, before it creates a window that someone might look up.
const struct RegisterAtLoad {
    RegisterAtLoad() {
        const char* dir = std::getenv("QW_MACHINE");
        std::error_code ec;
        if (dir != nullptr && dir[0] != '\0' && Machine::IsMachine(dir))
            SelfEntry().Register(fs::absolute(dir, ec) / "processes");
    }
} registerAtLoad;

}  // namespace

bool ReadProcStat(pid_t pid, ProcStat* stat) {
    // One read(2): the process may end at any moment, and a stream would throw then.
    std::string path = "/proc/" + std::to_string(pid) + "/stat";
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    char buffer[1024];
    ssize_t n = read(fd, buffer, sizeof buffer - 1);
    close(fd);
    if (n <= 0) return false;
    std::string text(buffer, static_cast<size_t>(n));
    // The command name in parentheses may itself hold blanks and parentheses.
    size_t close = text.rfind(')');
    if (close == std::string::npos) return false;
    std::istringstream fields(text.substr(close + 1));
    std::string field;
    // Fields after the name, counted from 3 (state) as proc(5) numbers them.
    for (int index = 3; fields >> field; ++index) {
        if (index == 3) stat->state = field[0];
        if (index == 4) stat->parent = static_cast<DWORD>(std::strtoul(field.c_str(), nullptr, 10));
        if (index == 20)
            stat->threads = static_cast<DWORD>(std::strtoul(field.c_str(), nullptr, 10));
        if (index == 22) {
            stat->startTime = std::strtoull(field.c_str(), nullptr, 10);
            return true;
        }
    }
    return false;
}

uint64_t SelfStartTime() {
    static const uint64_t start = [] {
        ProcStat stat;
        return ReadProcStat(getpid(), &stat) ? stat.startTime : 0;
    }();
    return start;
}

void RegisterSelf() {
    if (auto dir = ProcessesDir(true)) SelfEntry().Register(*dir);
}

void RegisterChild(DWORD pid, uint64_t startTime, const fs::path& program) {
    if (auto dir = ProcessesDir(true)) WriteEntry(*dir, pid, startTime, program);
}

void Unregister(DWORD pid, uint64_t startTime) {
    if (auto dir = ProcessesDir(false)) RemoveEntry(*dir, pid, startTime);
}

std::vector<Registered> List() {
    std::vector<Registered> out;
    auto dir = ProcessesDir(false);
    if (!dir) return out;
    std::error_code ec;
    for (fs::directory_iterator it(*dir, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        Registered r;
        if (!ParseEntryName(name, &r.pid, &r.startTime)) continue;
        ProcStat stat;
        if (!ReadProcStat(static_cast<pid_t>(r.pid), &stat) || stat.startTime != r.startTime ||
            !stat.Alive()) {
            RemoveEntry(*dir, r.pid, r.startTime);
            continue;
        }
        r.parent = stat.parent;
        r.threads = stat.threads;
        r.program = ReadProgram(it->path());
        out.push_back(std::move(r));
    }
    std::sort(out.begin(), out.end(), [](const Registered& a, const Registered& b) {
        return a.startTime != b.startTime ? a.startTime < b.startTime : a.pid < b.pid;
    });
    return out;
}

std::optional<Registered> Find(DWORD pid) {
    for (Registered& r : List())
        if (r.pid == pid) return std::move(r);
    return std::nullopt;
}

fs::path IdlePath(DWORD pid, uint64_t startTime) {
    auto dir = ProcessesDir(true);
    return dir ? *dir / (EntryName(pid, startTime) + ".idle") : fs::path();
}

}  // namespace qw::processes
