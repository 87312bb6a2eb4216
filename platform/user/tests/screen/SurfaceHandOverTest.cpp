// What desktopd takes as a window's surface: only a memfd sealed against shrinking,
// as large as it says, from the window's own process; anything else costs the sender
// its connection (a surface that shrank under the server's reading would take the
// whole desktop down) and the screen goes on.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>
#include <winerror.h>
#include <winuser.h>

#include <string>
#include <thread>

#include "BootedMachine.h"
#include "RawClient.h"
#include "desktop/protocol/Protocol.h"
#include "testsupport/Screenshot.h"

namespace qw::test {
namespace {

using namespace desktop::proto;

LRESULT CALLBACK Plain(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    return DefWindowProcA(hwnd, msg, wp, lp);
}

int Memfd(size_t bytes, bool sealed) {
    int fd = memfd_create("test-surface", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    EXPECT_EQ(ftruncate(fd, static_cast<off_t>(bytes)), 0);
    if (sealed) {
        EXPECT_EQ(fcntl(fd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW), 0);
    }
    return fd;
}

TEST(SurfaceHandOver, OnlyASealedSurfaceOfItsSizeIsTakenAndTheScreenGoesOn) {
    BootedMachine booted;
    WNDCLASSA wc{};
    wc.lpfnWndProc = Plain;
    wc.lpszClassName = "HandOver";
    ASSERT_NE(RegisterClassA(&wc), 0);
    HWND hwnd = CreateWindowExA(0, "HandOver", "", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, HWND(),
                                HMENU(), HINSTANCE(), nullptr);
    ASSERT_TRUE(hwnd);

    struct Case {
        const char* what;
        size_t bytes;  // of the memfd; 0: none sent
        bool sealed;
        uint32_t width, height;
        bool dropped;
        const char* logged;
    };
    for (const Case& c : {
             Case{"sealed, its size", 100 * 100 * 4, true, 100, 100, false, ""},
             Case{"not sealed", 100 * 100 * 4, false, 100, 100, true, "not sealed"},
             Case{"smaller than it says", 100, true, 100, 100, true, "smaller than"},
             Case{"too wide", 4, true, 9000, 1, true, "a surface of 9000x1"},
             Case{"no descriptor", 0, true, 100, 100, true, "without its descriptor"},
         }) {
        SCOPED_TRACE(c.what);
        RawClient raw(booted.Machine().Dir() / "desktop.sock");
        // It greets as another thread of this process, whose window it is.
        std::thread([&] {
            raw.Write(Frame(HelloRequest{kVersion, uint32_t(getpid()), uint32_t(gettid())}));
            EXPECT_EQ(raw.Answer<HelloReply>().version, kVersion);
        }).join();
        std::string frame = Frame(ShareSurfaceRequest{hwnd, c.width, c.height});
        if (c.bytes == 0) {
            raw.Write(frame);
        } else {
            int fd = Memfd(c.bytes, c.sealed);
            raw.WriteWithFd(frame, fd);
            close(fd);
        }
        if (c.dropped) {
            EXPECT_TRUE(raw.HungUp());
            EXPECT_NE(booted.Machine().ReadFile("desktopd.log").find(c.logged), std::string::npos);
        } else {
            EXPECT_EQ(raw.Answer<ShareSurfaceReply>().error, 0u);
        }
        // The desktop goes on composing the screen, the window in it from the one
        // surface taken (the raw memfd's zeros: black; it had drawn nothing: white).
        Screenshot shot = Screenshot::Take();
        EXPECT_EQ(shot.Width(), 1024);
        EXPECT_EQ(ColourText(shot.Pixel(50, 50)), "#000000");
    }
    DestroyWindow(hwnd);  // the machine's shutdown would wait for its answers
}

}  // namespace
}  // namespace qw::test
