#include "LiveRun.h"

#include <errhandlingapi.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>
#include <vector>

#include "APwrReg.h"
#include "Command.h"
#include "kernel/Machine.h"
#include "machine/MachineLink.h"

extern char** environ;

namespace qw::cli {
namespace fs = std::filesystem;
namespace {

enum : uint32_t { kRead = 0, kRun = 1 };  // ClockOp, desktop/server/MachineClock.h

fs::path Self() {
    std::error_code ec;
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (ec) throw Failure("cannot find this program: " + ec.message());
    return self;
}

// Runs this program with `args` on the machine of QW_MACHINE as it stands; its output
// (standard output and error together) in *out. The exit code, -1 when it did not run.
int RunSelf(const std::vector<std::string>& args, std::string* out) {
    std::string path = Self().string();
    std::vector<std::string> all{path};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 2);
    pid_t pid = -1;
    int spawned = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    std::string text;
    char buf[4096];
    ssize_t n;
    while (spawned == 0 &&
           ((n = read(pipeFds[0], buf, sizeof buf)) > 0 || (n < 0 && errno == EINTR)))
        if (n > 0) text.append(buf, static_cast<size_t>(n));
    close(pipeFds[0]);
    if (out) *out = text;
    if (spawned != 0) return -1;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void Must(const std::vector<std::string>& args) {
    std::string out;
    if (RunSelf(args, &out) != 0)
        throw Failure("the copy of the machine: quellwatt " + args[0] + " " +
                      (args.size() > 1 ? args[1] : "") + ": " + out);
}

// The copy leaves out what belongs to the running machine: its desktop's socket and
// locks, its logs, its processes.
void CopyMachine(const fs::path& from, const fs::path& to) {
    for (const fs::directory_entry& entry : fs::directory_iterator(from)) {
        std::string name = entry.path().filename().string();
        if (name == "desktop.sock" || name == "desktop.lock" || name == "clock.lock" ||
            name == "processes" || name == "registry.db-shm" ||
            (name.size() > 4 && name.substr(name.size() - 4) == ".log"))
            continue;
        fs::copy(entry.path(), to / name,
                 fs::copy_options::recursive | fs::copy_options::copy_symlinks);
    }
}

// "2027-01-05T06:17:19" (local time) as ms since 1970.
int64_t ClockMs(const std::string& text) {
    struct tm parts {};
    if (strptime(text.c_str(), "%Y-%m-%dT%H:%M:%S", &parts) == nullptr) return -1;
    parts.tm_isdst = -1;
    return int64_t{mktime(&parts)} * 1000;
}

std::string Word(const std::string& line, const std::string& key) {
    size_t at = line.find(" " + key + "=");
    if (at == std::string::npos) return {};
    at += key.size() + 2;
    return line.substr(at, line.find(' ', at) - at);
}

}  // namespace

int RunInCopy(const LiveRequest& r) {
    Machine& copy = Machine::Current();
    // From full, on batteries, doing the load.
    for (const std::string& section : copy.Config().Sections()) {
        if (section.rfind("battery", 0) != 0) continue;
        Must({"machine", "set", section + ".remaining",
              std::to_string(copy.Config().Integer(section, "full_capacity", 0))});
    }
    Must({"machine", "set", "processor.load_script", ""});
    Must({"machine", "set", "drain.load", r.load});
    Must({"machine", "set", "power.ac", "battery"});
    // The profile is the product's choice and stays so.
    OpenDll();
    bool chosen = false;
    DWORD error = 0;
    {
        CRegistry store;
        chosen = store.SetActiveID(static_cast<USHORT>(r.profile)) && store.EnableAutochange(0);
        error = GetLastError();
    }
    CloseDll();
    if (!chosen)
        throw Failure("profile " + std::to_string(r.profile) + " cannot be chosen: error " +
                      std::to_string(error));
    Must({"machine", "boot"});
    Must({"time", "run", "--speed", "0"});
    Must({"logon"});
    Must({"ui", "move", "1", "1"});  // the idle count starts with the run
    desktop::proto::ClockFacts clock;
    if (!machine::ClockControl({kRead, 0, 0, false}, &clock))
        throw Failure("the copy's clock cannot be reached");
    int64_t start = clock.nowMs;
    int64_t limit = start + int64_t{r.hours} * 3600 * 1000;
    machine::ClockControl({kRun, r.speed, 0, false}, &clock);

    // Until the critical alarm or an empty battery, the limit on the clock, or a minute
    // of real time more than the run should take.
    auto deadline = std::chrono::steady_clock::now() +
                    std::chrono::seconds(60 + r.hours * 3600 / std::max(1u, r.speed));
    fs::path events = copy.Dir() / "events.log";
    std::string log;
    for (;;) {
        std::ifstream in(events);
        std::stringstream text;
        text << in.rdbuf();
        log = text.str();
        if (log.find(" alarm time alarm=critical ") != std::string::npos ||
            log.find(" battery empty ") != std::string::npos ||
            log.find(" idle action=hibernate ") != std::string::npos)
            break;
        machine::ClockControl({kRead, 0, 0, false}, &clock);
        if (clock.nowMs >= limit || std::chrono::steady_clock::now() > deadline) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    machine::ClockControl({kRun, 0, 0, false}, &clock);

    // The figures, from the lines with the clock's time.
    machine::RunResult result;
    result.end = "limit";
    std::string criticalAction = "none";
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);) {
        if (line.find(" alarm critical ") != std::string::npos)
            criticalAction = Word(line, "action");
        std::string at = Word(line, "at");
        if (at.empty()) continue;
        int64_t ms = ClockMs(at);
        if (ms < start) continue;
        uint32_t seconds = static_cast<uint32_t>((ms - start) / 1000);
        int charge = 0;
        std::string what;
        if (line.find(" idle monitor off ") != std::string::npos)
            what = "monitor off";
        else if (line.find(" idle disk off ") != std::string::npos)
            what = "disk off";
        else if (line.find(" idle action=") != std::string::npos)
            what = Word(line, "action");
        else if (line.find(" alarm time ") != std::string::npos) {
            std::string alarm = Word(line, "alarm");
            charge = std::atoi(Word(line, "charge").c_str());
            what = "alarm " + alarm;
            if (alarm == "low" && result.lowAlarm < 0) result.lowAlarm = seconds;
            if (alarm == "critical" && result.criticalAlarm < 0) {
                result.criticalAlarm = seconds;
                if (criticalAction != "none") {
                    result.end = criticalAction;
                    result.seconds = seconds;
                }
            }
        } else if (line.find(" battery empty ") != std::string::npos) {
            what = "empty";
            if (result.end == "limit") {
                result.end = "empty";
                result.seconds = seconds;
            }
        } else {
            continue;
        }
        if (what == "hibernate" && result.end == "limit") {
            result.end = "hibernate";
            result.seconds = seconds;
        }
        result.events.push_back({seconds, charge, what});
    }
    if (result.end == "limit") result.seconds = static_cast<uint32_t>((clock.nowMs - start) / 1000);
    Must({"machine", "shutdown"});

    std::cout << "live " << result.seconds << " " << result.lowAlarm << " " << result.criticalAlarm
              << " " << result.end << "\n";
    for (const machine::RunEvent& e : result.events)
        std::cout << "event " << e.seconds << " " << e.charge << " " << e.what << "\n";
    return kOk;
}

machine::RunResult RunLive(const LiveRequest& r) {
    Machine& current = Machine::Current();
    char pattern[] = "/tmp/qwlive.XXXXXX";
    if (mkdtemp(pattern) == nullptr)
        throw Failure(std::string("cannot make a folder for the copy: ") + std::strerror(errno));
    fs::path dir = pattern;
    std::string out;
    int code = -1;
    std::string previous = getenv("QW_MACHINE") ? getenv("QW_MACHINE") : "";
    bool hadPrevious = getenv("QW_MACHINE") != nullptr;
    try {
        CopyMachine(current.Dir(), dir);
        setenv("QW_MACHINE", dir.c_str(), 1);
        code = RunSelf(
            {"simulate", "--profile", std::to_string(r.profile), "--load", r.load, "--hours",
             std::to_string(r.hours), "--speed", std::to_string(r.speed), "--in-copy"},
            &out);
    } catch (...) {
        if (hadPrevious) setenv("QW_MACHINE", previous.c_str(), 1);
        std::error_code ec;
        fs::remove_all(dir, ec);
        throw;
    }
    if (hadPrevious)
        setenv("QW_MACHINE", previous.c_str(), 1);
    else
        unsetenv("QW_MACHINE");
    machine::RunResult result;
    bool reported = false;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string kind;
        words >> kind;
        if (kind == "live") {
            words >> result.seconds >> result.lowAlarm >> result.criticalAlarm >> result.end;
            reported = true;
        } else if (kind == "event") {
            machine::RunEvent e;
            words >> e.seconds >> e.charge;
            std::getline(words >> std::ws, e.what);
            result.events.push_back(e);
        }
    }
    if (code != 0 || !reported) {
        // The copy stays for a look at what went wrong.
        throw Failure("the live run failed (its machine is kept at " + dir.string() + "): " + out);
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
    return result;
}

}  // namespace qw::cli
