// The power broadcasts inside one program that runs its own desktop: the windows of the
// calling thread are called directly, as Windows calls a thread's own windows.
#include <gtest/gtest.h>
#include <systempower.h>
#include <winuser.h>

#include <vector>

#include "HardwareTesting.h"
#include "machine/RunningMachine.h"

namespace qw::test {
namespace {

std::vector<WPARAM> heard;
BYTE sourceSeen = 0xEE;
bool refuse = false;

LRESULT CALLBACK Listener(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg != WM_POWERBROADCAST) return DefWindowProcA(hwnd, msg, wp, lp);
    heard.push_back(wp);
    SYSTEM_POWER_STATUS s{};
    if (GetSystemPowerStatus(&s)) sourceSeen = s.ACLineStatus;
    return wp == PBT_APMQUERYSUSPEND && refuse ? BROADCAST_QUERY_DENY : TRUE;
}

HWND MakeListener() {
    WNDCLASSA wc{};
    wc.lpfnWndProc = Listener;
    wc.lpszClassName = "PowerListener";
    RegisterClassA(&wc);
    return CreateWindowExA(0, "PowerListener", "", WS_OVERLAPPEDWINDOW, 0, 0, 10, 10, HWND(),
                           HMENU(), HINSTANCE(), nullptr);
}

TEST(InProcessBroadcasts, TheThreadsOwnWindowHearsAtOnce) {
    TestMachine tm;
    ASSERT_TRUE(MakeListener());
    machine::Outcome changed = machine::ChangeRunning({Set("power.ac", "battery")});
    ASSERT_TRUE(changed.ok) << changed.message;
    EXPECT_EQ(heard, (std::vector<WPARAM>{PBT_APMPOWERSTATUSCHANGE}));
    EXPECT_EQ(sourceSeen, 0) << "the window read the new power source";

    heard.clear();
    refuse = true;
    machine::Outcome refused = machine::Suspend();
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(heard, (std::vector<WPARAM>{PBT_APMQUERYSUSPEND, PBT_APMQUERYSUSPENDFAILED}));
    refuse = false;
    heard.clear();
    ASSERT_TRUE(machine::Suspend().ok);
    ASSERT_TRUE(machine::Resume().ok);
    EXPECT_EQ(heard,
              (std::vector<WPARAM>{PBT_APMQUERYSUSPEND, PBT_APMSUSPEND, PBT_APMRESUMESUSPEND}));
    machine::Outcome refusedChange = machine::ChangeRunning({Set("battery1.rate", "x")});
    EXPECT_FALSE(refusedChange.ok);
    EXPECT_NE(refusedChange.message.find("battery1.rate"), std::string::npos);
}

}  // namespace
}  // namespace qw::test
