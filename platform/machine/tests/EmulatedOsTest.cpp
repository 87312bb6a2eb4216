// The emulated OS acting on what is in force: SetSuspendState, the battery alarms and
// the lid, as the windows of the program hear them and events.log records them.
#include <errhandlingapi.h>
#include <gtest/gtest.h>
#include <powrprof.h>
#include <unistd.h>
#include <winerror.h>
#include <winuser.h>

#include <vector>

#include "HardwareTesting.h"
#include "machine/RunningMachine.h"

namespace qw::test {
namespace {

std::vector<WPARAM> heard;
bool refuse = false;

LRESULT CALLBACK Listener(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg != WM_POWERBROADCAST) return DefWindowProcA(hwnd, msg, wp, lp);
    heard.push_back(wp);
    return wp == PBT_APMQUERYSUSPEND && refuse ? BROADCAST_QUERY_DENY : TRUE;
}

class EmulatedOs : public ::testing::Test {
protected:
    void SetUp() override {
        WNDCLASSA wc{};
        wc.lpfnWndProc = Listener;
        wc.lpszClassName = "OsListener";
        RegisterClassA(&wc);
        ASSERT_TRUE(CreateWindowExA(0, "OsListener", "", WS_OVERLAPPEDWINDOW, 0, 0, 10, 10, HWND(),
                                    HMENU(), HINSTANCE(), nullptr));
        heard.clear();
        refuse = false;
    }
    std::string Events() const { return tm.ReadFile("events.log"); }
    bool Logged(const std::string& part) const { return Events().find(part) != std::string::npos; }

    TestMachine tm;
};

using Heard = std::vector<WPARAM>;

TEST_F(EmulatedOs, SetSuspendStateAsksTheProgramsThenStandsBy) {
    SetLastError(kSentinel);
    ASSERT_TRUE(SetSuspendState(FALSE, FALSE, FALSE));
    EXPECT_EQ(GetLastError(), kSentinel);
    EXPECT_EQ(heard, (Heard{PBT_APMQUERYSUSPEND, PBT_APMSUSPEND}));
    EXPECT_TRUE(Logged(" pid=" + std::to_string(getpid()) +
                       " machine_tests suspend state=standby force=0 wake_events=1\n"))
        << Events();

    // Asleep already: the machine cannot suspend again.
    SetLastError(kSentinel);
    EXPECT_FALSE(SetSuspendState(FALSE, TRUE, FALSE));
    EXPECT_NE(GetLastError(), kSentinel);
    ASSERT_TRUE(machine::Resume().ok);

    // Forced: nobody is asked.
    heard.clear();
    ASSERT_TRUE(SetSuspendState(TRUE, TRUE, TRUE));
    EXPECT_EQ(heard, (Heard{PBT_APMSUSPEND}));
    EXPECT_TRUE(Logged(" suspend state=hibernate force=1 wake_events=0\n"));
}

TEST_F(EmulatedOs, AProgramThatRefusesCancelsAnUnforcedSuspend) {
    refuse = true;
    SetLastError(kSentinel);
    EXPECT_FALSE(SetSuspendState(FALSE, FALSE, FALSE));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_OPERATION_ABORTED));
    EXPECT_EQ(heard, (Heard{PBT_APMQUERYSUSPEND, PBT_APMQUERYSUSPENDFAILED}));
    // A forced one asks nobody, so nobody can refuse it.
    heard.clear();
    ASSERT_TRUE(SetSuspendState(FALSE, TRUE, FALSE));
    EXPECT_EQ(heard, (Heard{PBT_APMSUSPEND}));
}

TEST_F(EmulatedOs, HibernationNeedsTheHibernationFile) {
    Rewire(tm, {Set("power.hibernation", "0")});
    SetLastError(kSentinel);
    EXPECT_FALSE(SetSuspendState(TRUE, TRUE, FALSE));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_SUPPORTED));
    EXPECT_TRUE(heard.empty());
    EXPECT_TRUE(SetSuspendState(FALSE, TRUE, FALSE)) << "standby is still possible";
}

}  // namespace
}  // namespace qw::test
