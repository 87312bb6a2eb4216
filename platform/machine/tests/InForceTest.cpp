#include <gtest/gtest.h>
#include <ntstatus.h>
#include <winerror.h>

#include <cstring>

#include "kernel/Machine.h"
#include "machine/PowerPolicyCompose.h"
#include "machine/PowerState.h"
#include "machine/tests/PowerTesting.h"
#include "testsupport/TestMachine.h"

namespace qw {
namespace {

using test::InForce;

PROCESSOR_POWER_POLICY ProcessorInForce(POWER_INFORMATION_LEVEL level) {
    PROCESSOR_POWER_POLICY p{};
    EXPECT_EQ(CallNtPowerInformation(level, nullptr, 0, &p, sizeof p), STATUS_SUCCESS);
    return p;
}

TEST(InForce, ANewMachineRunsItsActiveScheme) {
    test::TestMachine tm;
    SYSTEM_POWER_POLICY ac = InForce(SystemPowerPolicyAc), dc = InForce(SystemPowerPolicyDc);
    EXPECT_EQ(ac.Revision, 1u);
    // Portable/Laptop with the global policy.
    EXPECT_EQ(ac.VideoTimeout, 900u);
    EXPECT_EQ(dc.VideoTimeout, 300u);
    EXPECT_EQ(ac.SpindownTimeout, 1800u);
    EXPECT_EQ(ac.Idle.Action, PowerActionSleep);
    EXPECT_EQ(ac.IdleTimeout, 1200u);
    EXPECT_EQ(ac.DozeS4Timeout, 9600u);
    EXPECT_EQ(dc.LidClose.Action, PowerActionSleep);
    EXPECT_EQ(dc.WinLogonFlags, WINLOGON_LOCK_ON_SLEEP);
    EXPECT_TRUE(dc.VideoDimDisplay);
    EXPECT_FALSE(ac.VideoDimDisplay);
    const SYSTEM_POWER_LEVEL& low = dc.DischargePolicy[DISCHARGE_POLICY_LOW];
    EXPECT_TRUE(low.Enable);
    EXPECT_EQ(low.BatteryLevel, 10u);
    EXPECT_EQ(low.PowerPolicy.EventCode, 0x10000u | POWER_LEVEL_USER_NOTIFY_TEXT);
    EXPECT_EQ(dc.DischargePolicy[DISCHARGE_POLICY_CRITICAL].PowerPolicy.Flags, 7u);
    EXPECT_EQ(ProcessorInForce(ProcessorPowerPolicyDc).DynamicThrottle, PO_THROTTLE_ADAPTIVE);

    // The platform's own reader sees the same.
    power::InForce all;
    ASSERT_EQ(power::ReadInForce(&all), ERROR_SUCCESS);
    EXPECT_EQ(std::memcmp(&all.dc, &dc, sizeof dc), 0);
    EXPECT_TRUE(all.hasProcessor);
}

TEST(InForce, SetActivePwrSchemeComposesTheSchemeWithTheGlobalPolicy) {
    test::TestMachine tm;
    GLOBAL_POWER_POLICY g;
    ASSERT_TRUE(ReadGlobalPwrPolicy(&g));
    g.user.PowerButtonDc = {PowerActionHibernate, 3, 0};
    g.user.GlobalFlags &= ~EnablePasswordLogon;
    g.user.DischargePolicy[DISCHARGE_POLICY_LOW].BatteryLevel = 15;
    ASSERT_TRUE(WriteGlobalPwrPolicy(&g));
    // Written, not yet in force.
    EXPECT_EQ(InForce(SystemPowerPolicyDc).DischargePolicy[DISCHARGE_POLICY_LOW].BatteryLevel, 10u);

    SetLastError(test::kSentinel);
    ASSERT_TRUE(SetActivePwrScheme(3, nullptr, nullptr));
    EXPECT_EQ(GetLastError(), test::kSentinel);
    SYSTEM_POWER_POLICY ac = InForce(SystemPowerPolicyAc), dc = InForce(SystemPowerPolicyDc);
    // Always On: no standby, monitor after 20 minutes on mains.
    EXPECT_EQ(ac.Idle.Action, PowerActionNone);
    EXPECT_EQ(ac.VideoTimeout, 1200u);
    EXPECT_EQ(dc.PowerButton.Action, PowerActionHibernate);
    EXPECT_EQ(dc.WinLogonFlags, 0u);
    EXPECT_EQ(dc.DischargePolicy[DISCHARGE_POLICY_LOW].BatteryLevel, 15u);
    EXPECT_EQ(ProcessorInForce(ProcessorPowerPolicyAc).DynamicThrottle, PO_THROTTLE_NONE);
}

TEST(InForce, PoliciesGivenToSetActivePwrSchemeAreMergedButNotStored) {
    test::TestMachine tm;
    POWER_POLICY p;
    ASSERT_TRUE(ReadPwrScheme(2, &p));
    p.user.VideoTimeoutAc = 42;
    ASSERT_TRUE(SetActivePwrScheme(2, nullptr, &p));
    EXPECT_EQ(InForce(SystemPowerPolicyAc).VideoTimeout, 42u);
    POWER_POLICY stored;
    ASSERT_TRUE(ReadPwrScheme(2, &stored));
    EXPECT_EQ(stored.user.VideoTimeoutAc, 0u);
    // Rewriting the active scheme changes nothing in force until it is made active again.
    stored.user.VideoTimeoutAc = 600;
    UINT id = 2;
    ASSERT_TRUE(WritePwrScheme(&id, nullptr, nullptr, &stored));
    EXPECT_EQ(InForce(SystemPowerPolicyAc).VideoTimeout, 42u);
    ASSERT_TRUE(SetActivePwrScheme(2, nullptr, nullptr));
    EXPECT_EQ(InForce(SystemPowerPolicyAc).VideoTimeout, 600u);
}

TEST(InForce, ComposingTakesEachSideFromItsOwnFields) {
    GLOBAL_POWER_POLICY g{};
    POWER_POLICY p{};
    g.user.LidCloseAc = {PowerActionNone, 3, POWER_FORCE_TRIGGER_RESET};
    g.user.LidCloseDc = {PowerActionHibernate, 3, 0};
    g.user.GlobalFlags = EnablePasswordLogon;
    p.user.IdleDc = {PowerActionSleep, 3, 0};
    p.user.IdleTimeoutAc = 600;
    p.user.IdleTimeoutDc = 300;
    p.mach.DozeS4TimeoutDc = 1200;
    p.mach.DozeTimeoutDc = 77;  // the system policy has no place for it
    SYSTEM_POWER_POLICY ac = power::ComposeSystemPolicy(g, p, power::Side::kAc);
    SYSTEM_POWER_POLICY dc = power::ComposeSystemPolicy(g, p, power::Side::kDc);
    EXPECT_EQ(ac.LidClose.EventCode, POWER_FORCE_TRIGGER_RESET);
    EXPECT_EQ(dc.LidClose.Action, PowerActionHibernate);
    EXPECT_EQ(ac.IdleTimeout, 600u);
    EXPECT_EQ(dc.IdleTimeout, 300u);
    EXPECT_EQ(dc.DozeS4Timeout, 1200u);
    EXPECT_EQ(ac.DozeS4Timeout, 0u);
    EXPECT_EQ(ac.WinLogonFlags, WINLOGON_LOCK_ON_SLEEP);

    // And back: what is in force overlays the stored records.
    GLOBAL_POWER_POLICY g2{};
    POWER_POLICY p2{};
    p2.mach.DozeTimeoutDc = 77;
    power::OverlaySystemPolicies(ac, dc, &g2, &p2);
    EXPECT_EQ(std::memcmp(&g2.user, &g.user, sizeof g.user), 0);
    EXPECT_EQ(std::memcmp(&p2, &p, sizeof p), 0);
}

// CallNtPowerInformation's checks, on the default machine.
TEST(PowerInformation, ChecksBuffersRevisionAndLevel) {
    test::TestMachine tm;
    SYSTEM_POWER_POLICY sp = InForce(SystemPowerPolicyAc);
    SYSTEM_POWER_POLICY bad = sp;
    bad.Revision = 0;
    bad.VideoTimeout = 1;
    PROCESSOR_POWER_POLICY pp{};
    SYSTEM_POWER_CAPABILITIES caps{};
    BOOLEAN on = TRUE;
    ULONG word = 0;
    struct Case {
        const char* call;
        POWER_INFORMATION_LEVEL level;
        PVOID in;
        ULONG inLength;
        PVOID out;
        ULONG outLength;
        NTSTATUS status;
    };
    auto L = [](int n) { return static_cast<POWER_INFORMATION_LEVEL>(n); };
    const Case cases[] = {
        {"read AC", SystemPowerPolicyAc, nullptr, 0, &sp, sizeof sp, STATUS_SUCCESS},
        {"neither buffer", SystemPowerPolicyAc, nullptr, 0, nullptr, 0, STATUS_INVALID_PARAMETER},
        {"short output", SystemPowerPolicyDc, nullptr, 0, &sp, sizeof sp - 1,
         STATUS_BUFFER_TOO_SMALL},
        {"short input", SystemPowerPolicyAc, &sp, 100, nullptr, 0, STATUS_BUFFER_TOO_SMALL},
        {"revision 0", SystemPowerPolicyAc, &bad, sizeof bad, nullptr, 0, STATUS_INVALID_PARAMETER},
        {"current", SystemPowerPolicyCurrent, nullptr, 0, &sp, sizeof sp, STATUS_SUCCESS},
        {"current with input", SystemPowerPolicyCurrent, &sp, sizeof sp, &sp, sizeof sp,
         STATUS_INVALID_PARAMETER},
        {"capabilities", SystemPowerCapabilities, nullptr, 0, &caps, sizeof caps, STATUS_SUCCESS},
        {"short capabilities", SystemPowerCapabilities, nullptr, 0, &caps, 75,
         STATUS_BUFFER_TOO_SMALL},
        {"processor DC", ProcessorPowerPolicyDc, nullptr, 0, &pp, sizeof pp, STATUS_SUCCESS},
        {"short processor", ProcessorPowerPolicyAc, nullptr, 0, &pp, 75, STATUS_BUFFER_TOO_SMALL},
        {"processor current", ProcessorPowerPolicyCurrent, nullptr, 0, &pp, sizeof pp,
         STATUS_SUCCESS},
        {"hiberfile with output", SystemReserveHiberFile, &on, 1, &word, sizeof word,
         STATUS_INVALID_PARAMETER},
        {"hiberfile without input", SystemReserveHiberFile, nullptr, 0, nullptr, 0,
         STATUS_INVALID_PARAMETER},
        {"battery state", SystemBatteryState, nullptr, 0, &word, sizeof word,
         STATUS_NOT_IMPLEMENTED},
        {"unknown level", L(99), nullptr, 0, &word, sizeof word, STATUS_INVALID_PARAMETER},
    };
    for (const Case& c : cases) {
        SetLastError(test::kSentinel);
        EXPECT_EQ(CallNtPowerInformation(c.level, c.in, c.inLength, c.out, c.outLength), c.status)
            << c.call;
        EXPECT_EQ(GetLastError(), test::kSentinel) << c.call;
    }
    EXPECT_EQ(InForce(SystemPowerPolicyAc).VideoTimeout, 900u);  // the bad record was refused
    EXPECT_TRUE(caps.SystemS4);
}

TEST(PowerInformation, AWrittenPolicyIsInForceForEveryProcessAndShownAsCurrent) {
    test::TestMachine tm("user.group = users");  // no right needed
    SYSTEM_POWER_POLICY dc = InForce(SystemPowerPolicyDc);
    dc.VideoTimeout = 123;
    dc.DischargePolicy[DISCHARGE_POLICY_CRITICAL].BatteryLevel = 5;
    SYSTEM_POWER_POLICY out{};
    ASSERT_EQ(CallNtPowerInformation(SystemPowerPolicyDc, &dc, sizeof dc, &out, sizeof out),
              STATUS_SUCCESS);
    EXPECT_EQ(out.VideoTimeout, 123u);
    PROCESSOR_POWER_POLICY pp = ProcessorInForce(ProcessorPowerPolicyAc);
    pp.DynamicThrottle = PO_THROTTLE_CONSTANT;
    ASSERT_EQ(CallNtPowerInformation(ProcessorPowerPolicyAc, &pp, sizeof pp, nullptr, 0),
              STATUS_SUCCESS);
    EXPECT_EQ(ProcessorInForce(ProcessorPowerPolicyAc).DynamicThrottle, PO_THROTTLE_CONSTANT);

    GLOBAL_POWER_POLICY g;
    POWER_POLICY p;
    ASSERT_TRUE(GetCurrentPowerPolicies(&g, &p));
    EXPECT_EQ(p.user.VideoTimeoutDc, 123u);
    EXPECT_EQ(g.user.DischargePolicy[DISCHARGE_POLICY_CRITICAL].BatteryLevel, 5u);
    // The stored scheme is another thing.
    ASSERT_TRUE(ReadPwrScheme(1, &p));
    EXPECT_EQ(p.user.VideoTimeoutDc, 300u);
}

TEST(PowerInformation, TheCurrentPolicyFollowsThePowerSource) {
    test::TestMachine tm("power.ac = battery");
    SYSTEM_POWER_POLICY current = InForce(SystemPowerPolicyCurrent);
    EXPECT_EQ(current.VideoTimeout, InForce(SystemPowerPolicyDc).VideoTimeout);
    EXPECT_NE(current.VideoTimeout, InForce(SystemPowerPolicyAc).VideoTimeout);
}

TEST(PowerInformation, Windows2000HasNoProcessorPolicyLevels) {
    test::TestMachine tm(test::kWindows2000);
    PROCESSOR_POWER_POLICY pp;
    EXPECT_EQ(CallNtPowerInformation(ProcessorPowerPolicyAc, nullptr, 0, &pp, sizeof pp),
              STATUS_INVALID_PARAMETER);
    SYSTEM_POWER_POLICY sp;
    EXPECT_EQ(CallNtPowerInformation(SystemPowerPolicyAc, nullptr, 0, &sp, sizeof sp),
              STATUS_SUCCESS);
}

// Level 10 reserves or releases the hibernation file: a persistent fact of the machine.
TEST(HibernationFile, AnAdministratorReleasesAndReservesIt) {
    test::TestMachine tm;
    BOOLEAN off = FALSE, on = TRUE;
    ASSERT_EQ(CallNtPowerInformation(SystemReserveHiberFile, &off, sizeof off, nullptr, 0),
              STATUS_SUCCESS);
    EXPECT_FALSE(IsPwrHibernateAllowed());
    EXPECT_EQ(Machine(tm.Dir()).Config().Text("power", "hibernation"), "0");
    ASSERT_EQ(CallNtPowerInformation(SystemReserveHiberFile, &on, sizeof on, nullptr, 0),
              STATUS_SUCCESS);
    EXPECT_TRUE(IsPwrHibernateAllowed());
}

struct HiberCase {
    const char* name;
    const char* settings;
    NTSTATUS status;
};

class HibernationRefused : public ::testing::TestWithParam<HiberCase> {};

TEST_P(HibernationRefused, LeavesTheMachineAsItWas) {
    test::TestMachine tm(GetParam().settings);
    bool before = IsPwrHibernateAllowed();
    BOOLEAN request = !before;
    EXPECT_EQ(CallNtPowerInformation(SystemReserveHiberFile, &request, 1, nullptr, 0),
              GetParam().status);
    EXPECT_EQ(IsPwrHibernateAllowed(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Machines, HibernationRefused,
    ::testing::Values(
        HiberCase{"LimitedUser", "user.group = users", STATUS_ACCESS_DENIED},
        HiberCase{"PowerUser", "user.group = power users", STATUS_ACCESS_DENIED},
        HiberCase{"DiskFull", "power.hibernation = 0\ndisk.free_mb = 100", STATUS_DISK_FULL},
        HiberCase{"NoS4", "power.hibernation = 0\npower.s4 = 0", STATUS_NOT_SUPPORTED}),
    [](const ::testing::TestParamInfo<HiberCase>& info) { return std::string(info.param.name); });

TEST(SuspendState, HibernationFailsWhereTheMachineCannotHibernate) {
    test::TestMachine tm("power.hibernation = 0\npower.s3 = 0");
    for (BOOLEAN hibernate : {TRUE, FALSE}) {
        SetLastError(test::kSentinel);
        EXPECT_FALSE(SetSuspendState(hibernate, FALSE, FALSE));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_SUPPORTED));
    }
    EXPECT_EQ(tm.ReadFile("events.log"), "");
}

}  // namespace
}  // namespace qw
