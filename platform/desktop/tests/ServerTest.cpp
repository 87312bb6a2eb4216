// desktopd against clients that do not follow the protocol: each is dropped,
// its windows go, and the server keeps serving everybody else.
#include <gtest/gtest.h>
#include <poll.h>
#include <shellapi.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <winuser.h>

#include <atomic>
#include <cstring>
#include <future>
#include <string>
#include <thread>

#include "BootedMachine.h"
#include "Peer.h"
#include "PrintHandles.h"
#include "RawClient.h"
#include "desktop/client/DesktopControl.h"
#include "desktop/protocol/UnixSocket.h"
#include "desktop/protocol/Wire.h"

namespace qw::test {
namespace {

using namespace qw::desktop::proto;

uint32_t Pid() {
    return static_cast<uint32_t>(getpid());
}
uint32_t Tid() {
    return static_cast<uint32_t>(gettid());
}

class Server : public ::testing::Test {
protected:
    std::filesystem::path Socket() const { return booted.Machine().Dir() / "desktop.sock"; }
    bool Serving() const {
        desktop::control::ServerStatus status;
        return desktop::control::Query(Socket(), &status);
    }
    BootedMachine booted;
};

TEST_F(Server, DropsAClientThatSendsGarbageAndKeepsServing) {
    std::string control = Frame(HelloRequest{kVersion, Pid(), 0});
    std::string thread = Frame(HelloRequest{kVersion, Pid(), Tid()});
    std::string status = Frame(StatusRequest{});
    // Each drop's line in desktopd.log names the check that failed.
    struct Case {
        const char* what;
        std::string bytes;
        std::string logged;
    } cases[] = {
        {"a body over the limit", Header(kMaxBody + 1, 1),
         "bad frame header: a body over the 1 MiB limit"},
        {"reserved header bits", control + Header(0, static_cast<uint16_t>(Code::Status), 1),
         "bad frame header: reserved header bits set"},
        {"a request before the greeting", status, "refused Status (0 bytes): no Hello first"},
        {"an unknown code", control + Header(0, 999), "refused code 999 (0 bytes): no such code"},
        {"a second greeting", control + control, "refused Hello (12 bytes): a second Hello"},
        {"a greeting for another process", Frame(HelloRequest{kVersion, Pid() + 1, 0}),
         "pid " + std::to_string(Pid() + 1) + " is not the socket's " + std::to_string(Pid())},
        {"a greeting for a thread of another process", Frame(HelloRequest{kVersion, Pid(), 1}),
         "thread 1 is not one of pid " + std::to_string(Pid()) + "'s"},
        {"another protocol version", Frame(HelloRequest{kVersion + 1, Pid(), 0}),
         "protocol version " + std::to_string(kVersion + 1) + ", not " + std::to_string(kVersion)},
        {"a reply", control + Frame(StatusReply{}, static_cast<uint16_t>(Code::Status) | kReplyBit),
         "a reply, which only the server sends"},
        {"an event", thread + Frame(PostedEvent{}),
         "refused Posted (28 bytes): an event or link frame, which no client sends the server"},
        {"a string longer than its frame",
         thread + Header(8, static_cast<uint16_t>(Code::Create)) +
             std::string("\xE8\x03\0\0\0\0\0\0", 8),
         "refused Create (8 bytes): the body does not decode: a string longer than its frame"},
        {"a frame that ends within its fields",
         Header(2, static_cast<uint16_t>(Code::Hello)) + std::string(2, '\0'),
         "refused Hello (2 bytes): the body does not decode: a frame that ends within its fields"},
        {"bytes after the fields", control + Header(3, static_cast<uint16_t>(Code::Status)) + "xyz",
         "refused Status (3 bytes): the body does not decode: bytes after the fields"},
        {"a flag that is neither 0 nor 1",
         thread + Header(22, static_cast<uint16_t>(Code::Find)) + std::string(8, '\0') + "\x02" +
             std::string(13, '\0'),
         "the body does not decode: a flag that is neither 0 nor 1"},
        {"an unknown style index", thread + Frame(SetStyleRequest{HWND(0x10001), 7, 0}),
         "refused SetStyle (12 bytes): which > 2"},
        {"an inverted window rectangle", thread + Frame(PlaceRequest{HWND(0x10001), 10, 0, 5, 5}),
         "refused Place (20 bytes): an inverted window rectangle"},
        {"an unknown relation", thread + Frame(RelatedRequest{HWND(0x10001), 9}),
         "refused Related (8 bytes): an unknown relation"},
        {"unknown send flags",
         thread + Frame(SendNotice{1, HWND(0x10001), WM_USER, 0, 0, 0x80, {}}),
         "refused Send (36 bytes): unknown flags 0x00000080"},
        {"a window asked for on a control connection",
         control + Frame(CreateRequest{"X", 0, 0, HWND()}),
         "refused Create (33 bytes): not open to a control connection"},
    };
    size_t seen = 0;
    for (const Case& c : cases) {
        RawClient client(Socket());
        client.Write(c.bytes);
        EXPECT_TRUE(client.HungUp()) << c.what;
        EXPECT_TRUE(Serving()) << c.what;
        // The line is written before the connection closes.
        std::string log = booted.Machine().ReadFile("desktopd.log");
        size_t at = log.find("dropped pid", seen);
        ASSERT_NE(at, std::string::npos) << c.what << "\n" << log;
        std::string line = log.substr(at, log.find('\n', at) - at);
        EXPECT_NE(line.find(": " + c.logged), std::string::npos) << c.what << "\n" << line;
        seen = at + 1;
    }
    std::string log = booted.Machine().ReadFile("desktopd.log");
    size_t drops = 0;
    for (size_t at = log.find("dropped pid"); at != std::string::npos;
         at = log.find("dropped pid", at + 1))
        ++drops;
    EXPECT_EQ(drops, std::size(cases)) << log;
}

TEST_F(Server, AClientDroppedForGarbageLosesItsWindows) {
    RawClient client(Socket());
    client.Write(Frame(HelloRequest{kVersion, Pid(), Tid()}));
    EXPECT_EQ(client.Answer<HelloReply>().version, kVersion);
    client.Write(Frame(CreateRequest{"RawClass", WS_OVERLAPPED, 0, HWND()}));
    CreateReply created = client.Answer<CreateReply>();
    ASSERT_EQ(created.error, 0u);
    client.Write(Frame(SetTextRequest{created.hwnd, "Raw"}));
    EXPECT_EQ(client.Answer<SetTextReply>().error, 0u);
    std::vector<WindowInfo> windows;
    ASSERT_TRUE(desktop::control::ListWindows(Socket(), &windows));
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(windows[0].hwnd, created.hwnd);
    EXPECT_EQ(windows[0].title, "Raw");

    client.Write(Header(0, 999));
    EXPECT_TRUE(client.HungUp());
    ASSERT_TRUE(desktop::control::ListWindows(Socket(), &windows));
    EXPECT_TRUE(windows.empty());
}

LRESULT CALLBACK Plain(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    return msg == WM_USER ? 5 : DefWindowProcA(hwnd, msg, wp, lp);
}

TEST_F(Server, AThreadDropsALinkThatCarriesGarbageAndGoesOn) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = Plain;
    wc.lpszClassName = "Linked";
    ASSERT_NE(RegisterClassA(&wc), 0);
    HWND hwnd = CreateWindowExA(0, "Linked", "", WS_OVERLAPPED, 0, 0, 1, 1, HWND(), HMENU(),
                                HINSTANCE(), nullptr);
    ASSERT_TRUE(hwnd);
    // A raw client greets as another thread of this process and links to this one.
    RawClient raw(Socket());
    std::thread([&] {
        // The thread must be there while the desktop checks it.
        raw.Write(Frame(HelloRequest{kVersion, Pid(), Tid()}));
        EXPECT_EQ(raw.Answer<HelloReply>().version, kVersion);
    }).join();
    raw.Write(Frame(LinkRequest{Tid()}));
    int link = -1;
    EXPECT_EQ(raw.AnswerWithFd<LinkReply>(&link).error, 0u);
    ASSERT_GE(link, 0);
    std::string garbage = Header(0, 999);
    ASSERT_EQ(write(link, garbage.data(), garbage.size()), static_cast<ssize_t>(garbage.size()));
    // This thread reads the link as it looks at its queue, and closes it.
    bool hungUp = false;
    for (int i = 0; i < 10 && !hungUp; ++i) {
        MSG msg;
        PeekMessageA(&msg, HWND(), 0, 0, PM_NOREMOVE);
        pollfd p{link, POLLIN, 0};
        char byte;
        hungUp = poll(&p, 1, 0) == 1 && recv(link, &byte, 1, MSG_DONTWAIT) == 0;
    }
    EXPECT_TRUE(hungUp);
    close(link);
    // Everybody else's sends still arrive.
    std::atomic<LRESULT> answer{0};
    std::atomic<bool> done{false};
    std::thread sender([&] {
        answer = SendMessageA(hwnd, WM_USER, 0, 0);
        done = true;
        PostMessageA(hwnd, WM_NULL, 0, 0);
    });
    MSG msg;
    while (!done && GetMessageA(&msg, HWND(), 0, 0) > 0) DispatchMessageA(&msg);
    sender.join();
    EXPECT_EQ(answer, 5);
}

// A thread of this process that does nothing, so that a raw client may greet as it.
class IdleThread {
public:
    IdleThread()
        : thread_([this] {
              tid_ = static_cast<uint32_t>(gettid());
              started_.set_value();
              end_.get_future().wait();
          }) {
        started_.get_future().wait();
    }
    ~IdleThread() {
        end_.set_value();
        thread_.join();
    }
    uint32_t Tid() const { return tid_; }

private:
    std::promise<void> started_, end_;
    uint32_t tid_ = 0;
    std::thread thread_;
};

TEST_F(Server, DropsAClientThatPostsAPointerMessageAndItsTargetLivesOn) {
    Peer target;
    std::string handle = target.Ask("window Target -", "hwnd ");
    HWND hwnd(static_cast<uint32_t>(std::stoul(handle, nullptr, 0)));
    IdleThread idle;
    constexpr int64_t kNoPointer = 0x12345678;
    struct Case {
        const char* what;
        std::string frame;
    } cases[] = {
        {"WM_SETTEXT to a window", Frame(PostNotice{hwnd, WM_SETTEXT, 0, kNoPointer, 0})},
        {"WM_GETTEXT to a window", Frame(PostNotice{hwnd, WM_GETTEXT, 64, kNoPointer, 0})},
        {"WM_NCCREATE to a window", Frame(PostNotice{hwnd, WM_NCCREATE, 0, kNoPointer, 0})},
        {"WM_COPYDATA to a window", Frame(PostNotice{hwnd, WM_COPYDATA, 0, kNoPointer, 0})},
        {"WM_GETMINMAXINFO to a window",
         Frame(PostNotice{hwnd, WM_GETMINMAXINFO, 0, kNoPointer, 0})},
        {"WM_SETTEXT to a thread",
         Frame(PostThreadRequest{target.Tid(), WM_SETTEXT, 0, kNoPointer, 0})},
        {"WM_SETTEXT to every window", Frame(PostBroadcastRequest{WM_SETTEXT, 0, kNoPointer, 0})},
        {"WM_SETTINGCHANGE to every window",
         Frame(PostBroadcastRequest{WM_SETTINGCHANGE, 0, kNoPointer, 0})},
    };
    for (const Case& c : cases) {
        RawClient raw(Socket());
        raw.Write(Frame(HelloRequest{kVersion, Pid(), idle.Tid()}) + c.frame);
        EXPECT_TRUE(raw.HungUp()) << c.what;
        // The target never saw it, and goes on as before.
        EXPECT_EQ(target.Ask("find Target -", "found "), handle) << c.what;
        EXPECT_EQ(SendMessageA(hwnd, WM_USER + 1, 40, 2), 42) << c.what;
    }
    std::string log = booted.Machine().ReadFile("desktopd.log");
    EXPECT_NE(log.find("refused Post ("), std::string::npos) << log;
    EXPECT_NE(log.find("refused PostThread ("), std::string::npos) << log;
    EXPECT_NE(log.find("refused PostBroadcast ("), std::string::npos) << log;
    EXPECT_NE(log.find("): message 0x0000004a takes pointers and cannot be posted"),
              std::string::npos)
        << log;
}

TEST_F(Server, ATrayIconWhoseCallbackTakesPointersPostsNothing) {
    Peer target;
    HWND hwnd(
        static_cast<uint32_t>(std::stoul(target.Ask("window Target -", "hwnd "), nullptr, 0)));
    // Any program may name any callback message for any window's icon.
    NOTIFYICONDATAA nid{};
    nid.cbSize = sizeof nid;
    nid.hWnd = hwnd;
    nid.uID = 1;
    nid.uFlags = NIF_MESSAGE;
    nid.uCallbackMessage = WM_SETTEXT;
    ASSERT_TRUE(Shell_NotifyIconA(NIM_ADD, &nid));
    RunResult click = booted.Quellwatt({"tray", "click", "Target", "1"});
    EXPECT_EQ(click.exitCode, 0) << click.err;
    EXPECT_EQ(SendMessageA(hwnd, WM_USER + 1, 40, 2), 42);
    EXPECT_NE(booted.Machine().ReadFile("desktopd.log").find("takes pointers"), std::string::npos);
}

TEST_F(Server, RefusesToServeTheSameMachineTwice) {
    RunResult second = qw::test::Run("desktopd", {"--machine", booted.Machine().Dir().string()});
    EXPECT_EQ(second.exitCode, 1);
    EXPECT_NE(second.err.find("already running"), std::string::npos) << second.err;
    EXPECT_TRUE(Serving());
    RunResult again = booted.Quellwatt({"machine", "boot"});
    EXPECT_EQ(again.exitCode, 0);
    EXPECT_NE(again.out.find("already running"), std::string::npos) << again.out;
}

TEST(ServerLifecycle, BootReplacesAStaleSocketAndShutdownStopsTheServer) {
    prctl(PR_SET_CHILD_SUBREAPER, 1);  // to reap the detached server below
    setenv("QW_DESKTOPD_OWNER", std::to_string(getpid()).c_str(), 1);
    TestMachine machine;
    // What a killed server leaves behind: the socket file, with nobody listening.
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::string path = (machine.Dir() / "desktop.sock").string();
    std::strcpy(addr.sun_path, path.c_str());
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    close(fd);
    auto qw = [&](std::vector<std::string> args) {
        args.insert(args.begin(), {"--machine", machine.Dir().string()});
        return qw::test::Run("quellwatt", args);
    };
    EXPECT_NE(qw({"machine", "status"}).out.find("desktop: not running"), std::string::npos);
    RunResult down = qw({"machine", "shutdown"});
    EXPECT_EQ(down.exitCode, 0);
    EXPECT_EQ(down.out, "desktop was not running\n");
    RunResult boot = qw({"--json", "machine", "boot"});
    ASSERT_EQ(boot.exitCode, 0) << boot.err;
    EXPECT_NE(boot.out.find("{\"desktop\":{\"running\":true,\"pid\":"), std::string::npos)
        << boot.out;
    RunResult status = qw({"machine", "status"});
    EXPECT_NE(status.out.find("desktop: running (pid "), std::string::npos) << status.out;
    int server = std::stoi(machine.ReadFile("desktop.lock"));
    RunResult stopped = qw({"machine", "shutdown"});
    EXPECT_EQ(stopped.out, "desktop stopped\n");
    EXPECT_EQ(waitpid(server, nullptr, 0), server);
    EXPECT_NE(qw({"--json", "machine", "status"}).out.find("\"desktop\":{\"running\":false}"),
              std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(machine.Dir() / "desktop.sock"));
    EXPECT_EQ(qw({"windows"}).exitCode, 1);
    EXPECT_EQ(qw({"post", "AQWMainClass", "WM_NULL", "0", "0"}).exitCode, 1);
}

TEST(ServerLifecycle, AServerWhoseOwnerEndsStops) {
    prctl(PR_SET_CHILD_SUBREAPER, 1);
    TestMachine machine;
    Peer owner;  // any process will do
    setenv("QW_DESKTOPD_OWNER", std::to_string(owner.Pid()).c_str(), 1);
    RunResult boot =
        qw::test::Run("quellwatt", {"--machine", machine.Dir().string(), "machine", "boot"});
    setenv("QW_DESKTOPD_OWNER", std::to_string(getpid()).c_str(), 1);
    ASSERT_EQ(boot.exitCode, 0) << boot.err;
    int server = std::stoi(machine.ReadFile("desktop.lock"));
    owner.Kill();
    EXPECT_EQ(waitpid(server, nullptr, 0), server);  // it stops by itself
    EXPECT_NE(machine.ReadFile("desktopd.log").find("the owning process ended"), std::string::npos);
}

}  // namespace
}  // namespace qw::test
