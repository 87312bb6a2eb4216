// desktopd at its limits: a client that never reads what it asked for, a server
// out of descriptors, a server that does not answer at all. Each time the others
// go on being served (or, for the command line, told so) instead of waiting.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "BootedMachine.h"
#include "RawClient.h"
#include "desktop/client/DesktopControl.h"
#include "desktop/protocol/UnixSocket.h"
#include "desktop/protocol/Wire.h"

namespace qw::test {
namespace {

using namespace qw::desktop::proto;

class ServerLimits : public ::testing::Test {
protected:
    std::filesystem::path Socket() const { return booted.Machine().Dir() / "desktop.sock"; }
    bool Serving() const {
        desktop::control::ServerStatus status;
        return desktop::control::Query(Socket(), &status);
    }
    std::string Log() const { return booted.Machine().ReadFile("desktopd.log"); }
    // A control connection that has been greeted; null when the server hung up instead.
    std::unique_ptr<RawClient> Greeted() const {
        auto raw = std::make_unique<RawClient>(Socket());
        // A refused connection may be closed before the greeting goes.
        bool written =
            raw->TryWrite(Frame(HelloRequest{kVersion, static_cast<uint32_t>(getpid()), 0}));
        std::string reply = written ? raw->Read(kHeaderSize) : std::string();
        if (reply.size() < kHeaderSize) {
            EXPECT_TRUE(raw->HungUp()) << "neither served nor refused";
            return nullptr;
        }
        raw->Read(Frame(HelloReply{}).size() - kHeaderSize);
        return raw;
    }
    BootedMachine booted;
};

TEST_F(ServerLimits, DropsAClientThatNeverReadsItsReplies) {
    auto raw = Greeted();
    ASSERT_TRUE(raw);
    std::string requests;
    for (int i = 0; i < 8192; ++i) requests += Frame(StatusRequest{});
    const size_t replyBytes = Frame(StatusReply{}).size();
    // Far more replies than any client may leave unread; the server hangs up first.
    const size_t enough = size_t(128) << 20;
    bool hungUp = false;
    for (size_t asked = 0; !hungUp && asked * replyBytes < enough; asked += 8192)
        hungUp = !raw->TryWrite(requests);
    EXPECT_TRUE(hungUp || raw->HungUp());
    EXPECT_TRUE(Serving());
    std::string log = Log();
    EXPECT_NE(log.find("dropped pid " + std::to_string(getpid()) + " (control): does not read: "),
              std::string::npos)
        << log;
}

// The highest descriptor number that process `pid` has open.
int HighestDescriptor(pid_t pid) {
    int highest = -1;
    for (const auto& entry :
         std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd"))
        highest = std::max(highest, std::stoi(entry.path().filename().string()));
    return highest;
}

TEST_F(ServerLimits, RefusesConnectionsWhileOutOfDescriptorsAndServesAgainAfterwards) {
    // desktopd gets room for only a few more descriptors than it has now.
    rlimit limit{};
    limit.rlim_cur = limit.rlim_max =
        static_cast<rlim_t>(HighestDescriptor(booted.ServerPid()) + 9);
    ASSERT_EQ(prlimit(booted.ServerPid(), RLIMIT_NOFILE, &limit, nullptr), 0);
    // Far more clients than that connect at once (and say nothing yet).
    std::vector<std::unique_ptr<RawClient>> clients;
    for (int i = 0; i < 32; ++i) clients.push_back(std::make_unique<RawClient>(Socket()));
    // One more, behind them: it is refused, not left waiting.
    EXPECT_FALSE(Greeted());
    if (HasFailure()) return;
    // Each of the others was taken or refused in its turn, the refused ones before it.
    std::vector<std::unique_ptr<RawClient>> taken;
    for (auto& c : clients)
        if (!c->HungUpAlready()) taken.push_back(std::move(c));
    ASSERT_FALSE(taken.empty());
    EXPECT_LT(taken.size(), clients.size());
    // Those it took are served.
    taken.front()->Write(Frame(HelloRequest{kVersion, static_cast<uint32_t>(getpid()), 0}) +
                         Frame(StatusRequest{}));
    int table = -1;
    taken.front()->AnswerWithFd<HelloReply>(&table);
    EXPECT_GE(table, 0);
    if (table >= 0) close(table);
    EXPECT_EQ(taken.front()->Answer<StatusReply>().serverPid,
              static_cast<uint32_t>(booted.ServerPid()));
    // Once they go, newcomers are served again.
    taken.clear();
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    std::unique_ptr<RawClient> again;
    while (!again && !HasFailure() && std::chrono::steady_clock::now() < deadline) {
        again = Greeted();
        if (!again) poll(nullptr, 0, 20);  // the server has yet to see them go
    }
    EXPECT_TRUE(again);
    std::string log = Log();
    EXPECT_NE(log.find("out of descriptors (Too many open files): refusing new connections"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("descriptors free again"), std::string::npos) << log;
}

TEST_F(ServerLimits, TheCommandLineGivesUpOnADesktopThatDoesNotAnswer) {
    ASSERT_EQ(kill(booted.ServerPid(), SIGSTOP), 0);
    struct Resume {
        int pid;
        ~Resume() { kill(pid, SIGCONT); }
    } resume{booted.ServerPid()};
    auto quellwatt = [&](std::vector<std::string> verb) {
        std::vector<std::string> args = {"30", (BinDir() / "quellwatt").string(), "--machine",
                                         booted.Machine().Dir().string()};
        args.insert(args.end(), verb.begin(), verb.end());
        return qw::test::Run("/usr/bin/timeout", args);  // 124: it hung
    };
    const std::string said = "the desktop of this machine does not answer: desktopd (pid " +
                             std::to_string(booted.ServerPid()) + ")";
    // Its own control connection, and a thread's connection as the verbs that post use.
    for (RunResult run :
         {quellwatt({"windows"}), quellwatt({"post", "Nobody", "WM_NULL", "0", "0"})}) {
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_NE(run.err.find(said), std::string::npos) << run.err;
    }
    // Nor when so many waited before that there is no room left to connect at all.
    std::vector<int> waiting;
    for (int fd; waiting.size() < 4096 && (fd = desktop::ConnectUnix(Socket(), 100)) >= 0;)
        waiting.push_back(fd);
    EXPECT_EQ(errno, EAGAIN);
    RunResult crowded = quellwatt({"windows"});
    EXPECT_EQ(crowded.exitCode, 1);
    EXPECT_NE(crowded.err.find(said), std::string::npos) << crowded.err;
    for (int fd : waiting) close(fd);
    kill(booted.ServerPid(), SIGCONT);
    RunResult windows = booted.Quellwatt({"windows"});
    EXPECT_EQ(windows.exitCode, 0) << windows.err;
}

}  // namespace
}  // namespace qw::test
