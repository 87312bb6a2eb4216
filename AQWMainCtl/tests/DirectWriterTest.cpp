#include <gtest/gtest.h>

#include <cstring>

#include "DirectWriter.h"
#include "PowerQueries.h"
#include "tests/MainCtlTesting.h"
#include "testsupport/TestMachine.h"

namespace aqwmainctl::test {
namespace {

template <class Record>
bool SameBytes(const Record& a, const Record& b) {
    return std::memcmp(&a, &b, sizeof(Record)) == 0;
}

TEST(DirectWriter, ALimitedUserChangesOnlyThePoliciesInForce) {
    qw::test::TestMachine tm(kLimitedUser);
    const POWER_POLICY schemeBefore = StoredScheme(1);
    const GLOBAL_POWER_POLICY globalBefore = StoredGlobal();
    const MACHINE_PROCESSOR_POWER_POLICY processorBefore = StoredProcessorScheme(1);
    MainCtlState state;
    int authority = -1;
    ASSERT_EQ(QueryUserAuthority(state.ctl.m_PowerScheme, state.ctl.m_dwPlatform, &authority), 1);
    ASSERT_EQ(authority, 0);

    APWR_POLICY p = FullPolicy(MODIFY_SCHEME | MODIFY_PROCESSOR_MODE);
    ASSERT_EQ(CDirectWriter(state.ctl).Apply(&p), 1);

    for (POWER_INFORMATION_LEVEL side : {SystemPowerPolicyAc, SystemPowerPolicyDc}) {
        SCOPED_TRACE(side);
        SYSTEM_POWER_POLICY s = InForce(side);
        EXPECT_EQ(s.VideoTimeout, 300u);
        EXPECT_EQ(s.SpindownTimeout, 600u);
        EXPECT_TRUE(SameAction(s.PowerButton, {PowerActionNone, 3, 0x10}));
        EXPECT_TRUE(SameAction(s.SleepButton, {PowerActionHibernate, 3, 0}));
        EXPECT_TRUE(SameAction(s.LidClose, {PowerActionSleep, 3, 0}));
        EXPECT_EQ(s.WinLogonFlags, WINLOGON_LOCK_ON_SLEEP);
        EXPECT_TRUE(SameAction(s.Idle, {PowerActionSleep, 3, 0}));
        EXPECT_EQ(s.IdleTimeout, 600u);
        EXPECT_EQ(s.DozeS4Timeout, 1200u);
        EXPECT_EQ(s.DischargePolicy[DISCHARGE_POLICY_LOW].PowerPolicy.EventCode, 0x10017u);
        EXPECT_EQ(s.DischargePolicy[DISCHARGE_POLICY_CRITICAL].PowerPolicy.Flags, 7u);
    }
    EXPECT_EQ(ProcessorInForce(ProcessorPowerPolicyAc).DynamicThrottle, PO_THROTTLE_ADAPTIVE);
    EXPECT_EQ(ProcessorInForce(ProcessorPowerPolicyDc).DynamicThrottle, PO_THROTTLE_ADAPTIVE);

    // No scheme was touched, nor which is active.
    EXPECT_TRUE(SameBytes(StoredScheme(1), schemeBefore));
    EXPECT_TRUE(SameBytes(StoredGlobal(), globalBefore));
    EXPECT_TRUE(SameBytes(StoredProcessorScheme(1), processorBefore));
    EXPECT_EQ(ActiveScheme(), 1u);
}

TEST(DirectWriter, OnWindows2000TheRunningPolicyTakesWindows2000sActions) {
    qw::test::TestMachine tm(kWindows2000 + std::string("\nuser.group = users"));
    MainCtlState state;
    APWR_POLICY p = FullPolicy(MODIFY_SCHEME);
    p.usPowerButton = 0;
    p.usPasswordResume = 1;
    p.ulStandbyTimeout = 0;
    ASSERT_EQ(CDirectWriter(state.ctl).Apply(&p), 1);
    SYSTEM_POWER_POLICY s = InForce(SystemPowerPolicyDc);
    EXPECT_TRUE(SameAction(s.PowerButton, {PowerActionNone, 3, 0x10}));
    EXPECT_EQ(s.WinLogonFlags, 0u);
    EXPECT_TRUE(SameAction(s.Idle, {PowerActionHibernate, 3, 0}));
    EXPECT_EQ(s.IdleTimeout, 1800u);
    EXPECT_EQ(s.DozeS4Timeout, 0u);
    EXPECT_EQ(s.DischargePolicy[DISCHARGE_POLICY_LOW].PowerPolicy.Action, PowerActionShutdownOff);
}

TEST(DirectWriter, WithoutThePowerInformationCallTheSettingsFail) {
    // Windows 98 has no CallNtPowerInformation.
    qw::test::TestMachine tm(kWindows98);
    MainCtlState state;
    ASSERT_EQ(state.ctl.m_PowerScheme.pfnCallNtPowerInformation, nullptr);
    APWR_POLICY p = FullPolicy(MODIFY_SCHEME);
    EXPECT_EQ(CDirectWriter(state.ctl).Apply(&p), 0);
    EXPECT_EQ(tm.ReadFile("trace.log"), "");
}

}  // namespace
}  // namespace aqwmainctl::test
