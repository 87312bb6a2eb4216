// What the applet's window hears from AQWMain.exe: the power status and hold times
// on request and after a power event, and the new active profile, sent.
#include <gtest/gtest.h>
#include <sysinfoapi.h>
#include <winuser.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "AQWMessages.h"
#include "ResidentMachine.h"

namespace aqwmain::test {
namespace {

struct Heard {
    std::string name;
    DWORD wParam;
    DWORD lParam;
    bool sent;
};

std::vector<Heard>* g_heard = nullptr;

LRESULT CALLBACK AppletProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    static const UINT status = RegisterWindowMessageA(AQW_MSG_PWR_STATUS);
    static const UINT hold = RegisterWindowMessageA(AQW_MSG_HOLD_TIME);
    static const UINT change = RegisterWindowMessageA(AQW_MSG_PROFILE_CHANGE);
    const char* name = message == status   ? "status"
                       : message == hold   ? "hold"
                       : message == change ? "change"
                                           : nullptr;
    if (name != nullptr && g_heard != nullptr)
        g_heard->push_back({name, static_cast<DWORD>(wParam), static_cast<DWORD>(lParam),
                            InSendMessage() != FALSE});
    return DefWindowProcA(hWnd, message, wParam, lParam);
}

// The applet's main dialog, as far as the resident manager sees it.
class AppletWindow {
public:
    AppletWindow() {
        g_heard = &heard;
        WNDCLASSA wc{};
        wc.lpfnWndProc = AppletProc;
        wc.lpszClassName = "AppletStandIn";
        RegisterClassA(&wc);
        hwnd = CreateWindowExA(0, "AppletStandIn", "Applet", WS_POPUP, 0, 0, 10, 10, HWND(),
                               HMENU(), HINSTANCE(), nullptr);
    }
    ~AppletWindow() {
        DestroyWindow(hwnd);
        g_heard = nullptr;
    }
    // Handles messages until `done` says so or 10 s have passed.
    template <class Done>
    void PumpUntil(Done done) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
            MSG msg;
            while (PeekMessageA(&msg, HWND(), 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
        }
    }
    size_t Count(const std::string& name) const {
        size_t n = 0;
        for (const Heard& h : heard) n += h.name == name;
        return n;
    }
    HWND hwnd{};
    std::vector<Heard> heard;
};

TEST(ResidentApplet, HearsTheStatusOnRequestAndTheNewProfileAfterUnplugging) {
    ResidentMachine m;
    ASSERT_TRUE(m.Store().EnableAutochange(TRUE));
    ASSERT_TRUE(m.Start());
    AppletWindow applet;
    ASSERT_TRUE(applet.hwnd);

    m.Send(AQW_MSG_PWR_STATUS_REQUEST, 0, static_cast<LPARAM>(applet.hwnd.value));
    applet.PumpUntil([&] { return applet.Count("hold") == 1; });
    ASSERT_EQ(applet.heard.size(), 2u);
    EXPECT_EQ(applet.heard[0].name, "status");
    EXPECT_EQ(applet.heard[0].wParam, 0u);   // mains, no peak shift
    EXPECT_EQ(applet.heard[0].lParam, 78u);  // the battery's charge
    EXPECT_FALSE(applet.heard[0].sent);
    EXPECT_EQ(applet.heard[1].name, "hold");

    applet.heard.clear();
    std::atomic<bool> unplugged = false;
    std::thread cable([&] {
        m.Quellwatt({"power", "battery"});
        unplugged = true;
    });
    applet.PumpUntil([&] { return unplugged && applet.Count("hold") == 1; });
    cable.join();
    USHORT dc = 0;
    ASSERT_TRUE(m.Store().GetDCStandardID(&dc));
    ASSERT_EQ(applet.heard.size(), 3u);
    EXPECT_EQ(applet.heard[0].name, "change");
    EXPECT_EQ(applet.heard[0].wParam, dc);
    EXPECT_TRUE(applet.heard[0].sent);
    EXPECT_EQ(applet.heard[1].name, "status");
    EXPECT_EQ(applet.heard[1].wParam, 1u);  // on battery
    EXPECT_EQ(applet.heard[2].name, "hold");

    // Peak shift: the mode's profile is sent, the status carries the mode.
    applet.heard.clear();
    m.Send(AQW_MSG_PEAK_SHIFT, 2);
    applet.PumpUntil([&] { return applet.Count("hold") == 1; });
    ASSERT_EQ(applet.Count("status"), 1u);
    EXPECT_EQ(applet.heard.back().name, "hold");
    EXPECT_EQ(applet.heard[applet.heard.size() - 2].wParam, 1u + 4u);  // battery, mode 2
    EXPECT_EQ(applet.Count("change"), 1u);

    // A closed applet is forgotten: the next event posts to nobody and traces nothing.
    DestroyWindow(applet.hwnd);
    ASSERT_EQ(m.Quellwatt({"power", "ac"}).exitCode, 0);
    EXPECT_TRUE(m.Running());
    EXPECT_EQ(m.Traces(), StartTraces()) << m.Machine().ReadFile("trace.log");
}

}  // namespace
}  // namespace aqwmain::test
