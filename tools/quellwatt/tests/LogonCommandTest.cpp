// quellwatt logon as a person sees it: its report and exit status, the window table,
// the boxes, events.log, and the started program as the machine runs it.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "testsupport/ChildProcess.h"
#include "testsupport/TestMachine.h"

namespace qw {
namespace {

namespace fs = std::filesystem;

const char* const kProgram = "C:\\Program Files\\ARVENTO\\Quellwatt\\AQWMain.exe";

std::string ReadHost(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The programs that quellwatt starts outlive it: once it has ended they are this
// process's children (a subreaper), so the test can see them end and reap them.
class Logon : public ::testing::Test {
protected:
    Logon() {
        prctl(PR_SET_CHILD_SUBREAPER, 1);
        setenv("QW_DESKTOPD_OWNER", std::to_string(getpid()).c_str(), 1);  // dies with the test
    }
    ~Logon() override {
        if (fs::exists(machine.Dir() / "desktop.sock")) Quellwatt({"machine", "shutdown"});
        std::set<pid_t> left = adopted_;
        for (pid_t pid : left) Ended(pid);
    }

    test::RunResult Quellwatt(const std::vector<std::string>& args) {
        return test::Run("quellwatt", args);
    }

    // A process that quellwatt started: reaped at the end of the test.
    pid_t Adopt(const std::string& pid) {
        pid_t p = std::stoi(pid);
        adopted_.insert(p);
        return p;
    }

    // The exit status of an adopted process once it has ended; -1 when it still runs after
    // 20 s (then it is killed).
    int Ended(pid_t pid) {
        if (adopted_.erase(pid) == 0) return -2;
        int fd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
        if (fd < 0) return -2;
        pollfd wait{fd, POLLIN, 0};
        bool ended = poll(&wait, 1, 20000) == 1;
        close(fd);
        if (!ended) kill(pid, SIGKILL);
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        return ended && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    test::TestMachine machine;

private:
    std::set<pid_t> adopted_;
};

TEST_F(Logon, AFreshMachineIsInstalledBootedAndRunsTheResidentManager) {
    auto logon = Quellwatt({"logon"});
    ASSERT_EQ(logon.exitCode, 0) << logon.err;
    std::smatch m;
    ASSERT_TRUE(std::regex_match(
        logon.out, m,
        std::regex("desktop started \\(pid (\\d+)\\)\n"
                   "installed ARVENTO Quellwatt into C:\\\\Program Files\\\\ARVENTO\\\\Quellwatt "
                   "\\(power scheme 6 created\\)\n"
                   "AQWMain\\.exe started \\(pid (\\d+)\\), its window AQWMainClass "
                   "\"AQWMainWnd\" (0x[0-9a-f]{8})\n")))
        << logon.out;
    Adopt(m[1]);
    pid_t pid = Adopt(m[2]);
    std::string hwnd = m[3];

    auto windows = Quellwatt({"windows"});
    EXPECT_TRUE(std::regex_search(windows.out, std::regex("\n" + hwnd + " +" + m[2].str() +
                                                          " +no +AQWMainClass +AQWMainWnd\n")))
        << windows.out;
    EXPECT_NE(machine.ReadFile("events.log")
                  .find("start pid=" + m[2].str() + " program=" + std::string(kProgram) + "\n"),
              std::string::npos);

    // Started as a logon starts it: the bare path, in its own folder, with no console.
    fs::path proc = "/proc/" + m[2].str();
    fs::path folder = machine.DriveC() / "Program Files" / "ARVENTO" / "Quellwatt";
    EXPECT_EQ(ReadHost(proc / "cmdline"), std::string(kProgram) + '\0');
    EXPECT_EQ(fs::read_symlink(proc / "cwd"), folder);
    EXPECT_EQ(fs::read_symlink(proc / "fd" / "1"), "/dev/null");
    // The installed copy runs on the installed libraries, the platform's from its folder.
    std::set<std::string> libraries;
    std::istringstream maps(ReadHost(proc / "maps"));
    for (std::string line; std::getline(maps, line);) {
        size_t slash = line.find('/');
        if (slash == std::string::npos) continue;
        fs::path file = line.substr(slash);
        if (file.extension() == ".dll") {
            EXPECT_EQ(file.parent_path(), folder) << file;
            libraries.insert(file.filename().string());
        }
        if (file.filename().string().rfind("libqw", 0) == 0) {
            EXPECT_EQ(file.parent_path(), fs::canonical(test::BinDir() / ".." / "lib")) << file;
        }
    }
    for (const char* library : {"AQWTrace.dll", "APwrReg.dll", "AQWMainCtl.dll"})
        EXPECT_TRUE(libraries.count(library)) << library;

    // The machine's shutdown ends the session: the resident manager hears it and ends (its
    // battery-meter host AQWBattM.exe is the other window that hears it).
    auto down = Quellwatt({"machine", "shutdown"});
    EXPECT_EQ(down.out, "desktop stopped\n") << down.err;
    EXPECT_EQ(Ended(pid), 0);
    EXPECT_NE(machine.ReadFile("events.log").find("endsession windows=2 refused=0\n"),
              std::string::npos);
}

TEST_F(Logon, ASecondLogonStartsAnotherCopyAndSaysWhoseWindowThereIs) {
    auto first = Quellwatt({"logon"});
    ASSERT_EQ(first.exitCode, 0) << first.err;
    std::smatch m;
    ASSERT_TRUE(std::regex_search(first.out, m,
                                  std::regex("desktop started \\(pid (\\d+)\\)\n[\\s\\S]*"
                                             "started \\(pid (\\d+)\\), its window \\S+ \\S+ "
                                             "(0x[0-9a-f]{8})\n$")))
        << first.out;
    Adopt(m[1]);
    Adopt(m[2]);
    std::string resident = m[2], hwnd = m[3];

    auto second = Quellwatt({"logon"});
    ASSERT_EQ(second.exitCode, 0) << second.err;
    ASSERT_TRUE(std::regex_match(
        second.out, m,
        std::regex("AQWMain\\.exe started \\(pid (\\d+)\\), no window AQWMainClass "
                   "\"AQWMainWnd\" of its own \\(pid " +
                   resident + " has " + hwnd + "\\)\n")))
        << second.out;
    pid_t copy = Adopt(m[1]);
    // The copy waits for its box to be answered, then ends.
    auto boxes = Quellwatt({"boxes"});
    EXPECT_NE(boxes.out.find("1  " + m[1].str() +
                             "  0x00000000  [IDOK]  Утилита ARVENTO Quellwatt: Утилита ARVENTO "
                             "Quellwatt уже запущена."),
              std::string::npos)
        << boxes.out;
    EXPECT_EQ(Quellwatt({"answer", "1", "IDOK"}).exitCode, 0);
    EXPECT_EQ(Ended(copy), 0);

    auto json = Quellwatt({"--json", "logon"});
    EXPECT_EQ(json.exitCode, 0) << json.err;
    ASSERT_TRUE(std::regex_match(
        json.out, m,
        std::regex(
            "\\{\"installed\":false,\"booted\":false,\"desktop\":\\d+,\"program\":"
            "\"C:\\\\\\\\Program Files\\\\\\\\ARVENTO\\\\\\\\Quellwatt\\\\\\\\AQWMain\\.exe\","
            "\"pid\":(\\d+),\"state\":\"started\",\"exitCode\":null,\"idle\":true,"
            "\"window\":\"" +
            hwnd + "\",\"windowPid\":" + resident + "\\}\n")))
        << json.out;
    pid_t waiting = Adopt(m[1]);

    // The session's end takes the box along: the copy waiting in it ends too.
    ASSERT_EQ(Quellwatt({"machine", "shutdown"}).exitCode, 0);
    EXPECT_EQ(Ended(waiting), 0);
    EXPECT_EQ(Ended(std::stoi(resident)), 0);
    EXPECT_NE(
        machine.ReadFile("events.log").find("box gone id=2 owner=0x00000000 pid=" + m[1].str()),
        std::string::npos);
}

TEST_F(Logon, WhenAnotherSchemeIsActiveTheManagerEndsAndLogonFails) {
    // The first start after the installation makes the product's scheme active.
    auto first = Quellwatt({"logon"});
    ASSERT_EQ(first.exitCode, 0) << first.err;
    std::smatch m;
    ASSERT_TRUE(std::regex_search(
        first.out, m,
        std::regex("desktop started \\(pid (\\d+)\\)\n[\\s\\S]*started \\(pid (\\d+)\\)")));
    Adopt(m[1]);
    pid_t resident = Adopt(m[2]);
    ASSERT_EQ(Quellwatt({"machine", "shutdown"}).exitCode, 0);
    EXPECT_EQ(Ended(resident), 0);
    ASSERT_EQ(Quellwatt({"powercfg", "/setactive", "0"}).exitCode, 0);

    auto logon = Quellwatt({"logon"});
    EXPECT_EQ(logon.exitCode, 1);
    ASSERT_TRUE(std::regex_match(logon.out, m, std::regex("desktop started \\(pid (\\d+)\\)\n")))
        << logon.out;
    Adopt(m[1]);
    ASSERT_TRUE(std::regex_match(
        logon.err, m,
        std::regex("quellwatt logon: AQWMain\\.exe ended at once \\(pid (\\d+)\\), exit code 0\n")))
        << logon.err;
    // It has ended and is gone: logon took its exit code.
    EXPECT_FALSE(fs::exists("/proc/" + m[1].str()));
    EXPECT_EQ(Quellwatt({"windows"}).out.find("AQWMainClass"), std::string::npos);

    auto json = Quellwatt({"--json", "logon"});
    EXPECT_EQ(json.exitCode, 1);
    ASSERT_TRUE(std::regex_search(json.out, m,
                                  std::regex("\"pid\":(\\d+),\"state\":\"ended\",\"exitCode\":0,"
                                             "\"idle\":false,\"window\":null,\"windowPid\":null")))
        << json.out;
    EXPECT_EQ(json.err, "");
}

TEST_F(Logon, UsageAndAUserWhoMayNotInstall) {
    EXPECT_EQ(Quellwatt({"logon", "now"}).exitCode, 2);
    auto help = Quellwatt({"logon", "--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("  logon  "), std::string::npos) << help.out;

    ASSERT_EQ(Quellwatt({"machine", "set", "user.group", "users"}).exitCode, 0);
    auto logon = Quellwatt({"logon"});
    EXPECT_EQ(logon.exitCode, 1);
    std::smatch m;
    ASSERT_TRUE(std::regex_match(logon.out, m, std::regex("desktop started \\(pid (\\d+)\\)\n")))
        << logon.out;
    Adopt(m[1]);
    EXPECT_EQ(logon.err, "quellwatt logon: installing needs an administrator; User is in users\n");
    EXPECT_EQ(machine.ReadFile("events.log").find("AQWMain.exe"), std::string::npos);
}

}  // namespace
}  // namespace qw
