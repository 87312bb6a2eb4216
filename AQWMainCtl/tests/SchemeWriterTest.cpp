#include <gtest/gtest.h>
#include <shlwapi.h>
#include <winerror.h>

#include <cstring>

#include "SchemeWriter.h"
#include "machine/PowerKeys.h"
#include "tests/MainCtlTesting.h"
#include "testsupport/TestMachine.h"

namespace aqwmainctl::test {
namespace {

template <class Record>
bool SameBytes(const Record& a, const Record& b) {
    return std::memcmp(&a, &b, sizeof(Record)) == 0;
}

int Write(CMainCtl& ctl, APWR_POLICY policy, UINT scheme = kScheme) {
    return CSchemeWriter(ctl, scheme).Apply(&policy);
}

TEST(SchemeWriter, WritesTheSchemeAndTheGlobalPolicyAndActivatesTheScheme) {
    qw::test::TestMachine tm;
    MakeProductScheme();
    const MACHINE_PROCESSOR_POWER_POLICY processorBefore = StoredProcessorScheme();
    MainCtlState state;
    ASSERT_EQ(Write(state.ctl, FullPolicy(MODIFY_SCHEME)), 1);

    POWER_POLICY scheme = StoredScheme();
    EXPECT_EQ(scheme.user.VideoTimeoutAc, 300u);
    EXPECT_EQ(scheme.user.VideoTimeoutDc, 300u);
    EXPECT_EQ(scheme.user.SpindownTimeoutAc, 600u);
    EXPECT_TRUE(SameAction(scheme.user.IdleDc, {PowerActionSleep, 3, 0}));
    EXPECT_EQ(scheme.user.IdleTimeoutAc, 600u);
    EXPECT_EQ(scheme.mach.DozeS4TimeoutDc, 1200u);
    GLOBAL_POWER_POLICY global = StoredGlobal();
    EXPECT_TRUE(SameAction(global.user.PowerButtonAc, {PowerActionNone, 3, 0x10}));
    EXPECT_TRUE(SameAction(global.user.SleepButtonDc, {PowerActionHibernate, 3, 0}));
    EXPECT_TRUE(SameAction(global.user.LidCloseAc, {PowerActionSleep, 3, 0}));
    const SYSTEM_POWER_LEVEL& low = global.user.DischargePolicy[DISCHARGE_POLICY_LOW];
    EXPECT_EQ(low.PowerPolicy.EventCode, 0x10017u);
    EXPECT_EQ(low.PowerPolicy.Action, PowerActionNone);
    EXPECT_EQ(low.PowerPolicy.Flags, 3u);
    const SYSTEM_POWER_LEVEL& critical = global.user.DischargePolicy[DISCHARGE_POLICY_CRITICAL];
    EXPECT_EQ(critical.PowerPolicy.EventCode, 0x17u);
    EXPECT_EQ(critical.PowerPolicy.Action, PowerActionNone);
    EXPECT_EQ(critical.PowerPolicy.Flags, 7u);

    // Active, and in force on both sides.
    EXPECT_EQ(ActiveScheme(), kScheme);
    for (POWER_INFORMATION_LEVEL side : {SystemPowerPolicyAc, SystemPowerPolicyDc}) {
        SYSTEM_POWER_POLICY p = InForce(side);
        EXPECT_EQ(p.VideoTimeout, 300u) << side;
        EXPECT_EQ(p.IdleTimeout, 600u) << side;
        EXPECT_EQ(p.DozeS4Timeout, 1200u) << side;
        EXPECT_EQ(p.WinLogonFlags, WINLOGON_LOCK_ON_SLEEP) << side;
    }
    // The processor scheme is not this group's.
    EXPECT_TRUE(SameBytes(StoredProcessorScheme(), processorBefore));
}

TEST(SchemeWriter, WhatItWroteIsWhatPowercfgShows) {
    qw::test::TestMachine tm;
    MakeProductScheme();
    MainCtlState state;
    ASSERT_EQ(Write(state.ctl, FullPolicy(MODIFY_SCHEME | MODIFY_PROCESSOR_MODE)), 1);
    qw::test::RunResult r = qw::test::Run("quellwatt", {"powercfg", "/query", "6"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    for (const char* line : {
             "active: yes\n",
             "monitor ac: 5 min\n",
             "monitor dc: 5 min\n",
             "disk dc: 10 min\n",
             "standby ac: 10 min\n",
             "standby dc: 10 min\n",
             "hibernate ac: 30 min\n",
             "hibernate dc: 30 min\n",
             "power button ac: shut down\n",
             "sleep button dc: hibernate\n",
             "lid ac: stand by\n",
             "password on resume: yes\n",
             "low alarm: on\n",
             "low alarm level: 12 %\n",
             "low alarm action: shut down\n",
             "low alarm notify: text, sound\n",
             "low alarm program: yes\n",
             "low alarm flags: 0x3\n",
             "critical alarm level: 4 %\n",
             "critical alarm flags: 0x7\n",
             "throttle ac: adaptive\n",
             "throttle dc: adaptive\n",
         })
        EXPECT_NE(r.out.find(line), std::string::npos) << line << "in\n" << r.out;
}

TEST(SchemeWriter, AFlagOfZeroTouchesNothing) {
    qw::test::TestMachine tm;
    MakeProductScheme();
    MainCtlState state;
    WriteCounter writes;
    EXPECT_EQ(Write(state.ctl, FullPolicy(0)), 1);
    EXPECT_EQ(writes.Writes(), 0u);
    EXPECT_EQ(ActiveScheme(), 1u);
    EXPECT_EQ(tm.ReadFile("trace.log"), "");
}

TEST(SchemeWriter, AFailingGlobalPolicyReadStopsBeforeAnythingIsChanged) {
    qw::test::TestMachine tm;
    MakeProductScheme();
    // A damaged installation: the user's half of the global policy is gone, so
    // ReadGlobalPwrPolicy fails as Windows' does.
    ASSERT_EQ(SHDeleteKeyA(HKEY_CURRENT_USER, qw::power::kUserGlobal), ERROR_SUCCESS);
    GLOBAL_POWER_POLICY dummy;
    ASSERT_FALSE(ReadGlobalPwrPolicy(&dummy));
    const POWER_POLICY before = StoredScheme();
    MainCtlState state;
    WriteCounter writes;
    EXPECT_EQ(Write(state.ctl, FullPolicy(MODIFY_ALL)), 0);
    EXPECT_EQ(writes.Writes(), 0u);
    EXPECT_TRUE(SameBytes(StoredScheme(), before));
    EXPECT_EQ(ActiveScheme(), 1u);
    // Brightness, processor and cooling would go to the hardware library, whose every call
    // here would be traced as missing.
    EXPECT_EQ(tm.ReadFile("trace.log"), "");
}

TEST(SchemeWriter, AMissingSchemeIsWrittenWithWhatTheBufferHeld) {
    qw::test::TestMachine tm;
    MakeProductScheme();
    MainCtlState state;
    ASSERT_EQ(Write(state.ctl, FullPolicy(MODIFY_SCHEME)), 1);
    const POWER_POLICY six = StoredScheme(kScheme);
    APWR_POLICY other = FullPolicy(MODIFY_SCHEME);
    other.ulVideoTimeout = 900;
    ASSERT_EQ(Write(state.ctl, other, 9), 1);
    POWER_POLICY nine = StoredScheme(9);
    EXPECT_EQ(nine.user.VideoTimeoutAc, 900u);
    nine.user.VideoTimeoutAc = nine.user.VideoTimeoutDc = six.user.VideoTimeoutAc;
    EXPECT_TRUE(SameBytes(nine, six));
    EXPECT_EQ(ActiveScheme(), 9u);
}

TEST(SchemeWriter, OnWindowsXpTheProcessorModeGoesIntoTheProcessorScheme) {
    qw::test::TestMachine tm;
    MakeProductScheme();
    MainCtlState state;
    struct Case {
        USHORT mode;
        BYTE throttle;
    };
    for (const Case& c :
         {Case{0, PO_THROTTLE_NONE}, Case{2, PO_THROTTLE_ADAPTIVE}, Case{1, PO_THROTTLE_NONE}}) {
        APWR_POLICY p = FullPolicy(MODIFY_PROCESSOR_MODE);
        p.usProcessorMode = c.mode;
        ASSERT_EQ(Write(state.ctl, p), 1) << c.mode;
        MACHINE_PROCESSOR_POWER_POLICY processor = StoredProcessorScheme();
        EXPECT_EQ(processor.ProcessorPolicyAc.DynamicThrottle, c.throttle) << c.mode;
        EXPECT_EQ(processor.ProcessorPolicyDc.DynamicThrottle, c.throttle) << c.mode;
        EXPECT_EQ(ProcessorInForce(ProcessorPowerPolicyAc).DynamicThrottle, c.throttle);
        EXPECT_EQ(ProcessorInForce(ProcessorPowerPolicyDc).DynamicThrottle, c.throttle);
    }
    // A mode past the map keeps what was stored, and the scheme is still activated.
    APWR_POLICY p = FullPolicy(MODIFY_PROCESSOR_MODE);
    p.usProcessorMode = 7;
    ASSERT_EQ(Write(state.ctl, p), 1);
    EXPECT_EQ(StoredProcessorScheme().ProcessorPolicyAc.DynamicThrottle, PO_THROTTLE_NONE);
    EXPECT_EQ(ActiveScheme(), kScheme);
}

TEST(SchemeWriter, OnWindowsXpAMissingProcessorSchemeFailsTheModeGroup) {
    qw::test::TestMachine tm;
    MainCtlState state;
    EXPECT_EQ(Write(state.ctl, FullPolicy(MODIFY_PROCESSOR_MODE), 42), 0);
    EXPECT_EQ(ActiveScheme(), 1u);
}

TEST(SchemeWriter, OnWindows2000AskIsLeftAsItWasAndNothingMeansShutDownsNotice) {
    qw::test::TestMachine tm(kWindows2000);
    MakeProductScheme();
    const GLOBAL_POWER_POLICY before = StoredGlobal();
    MainCtlState state;
    APWR_POLICY p = FullPolicy(MODIFY_SCHEME);
    p.usPowerButton = 1;
    p.usSleepButton = 0;
    ASSERT_EQ(Write(state.ctl, p), 1);
    GLOBAL_POWER_POLICY global = StoredGlobal();
    EXPECT_TRUE(SameAction(global.user.PowerButtonAc, before.user.PowerButtonAc));
    EXPECT_TRUE(SameAction(global.user.PowerButtonDc, before.user.PowerButtonDc));
    // The same policy as shut down on Windows XP.
    EXPECT_TRUE(SameAction(global.user.SleepButtonAc, {PowerActionNone, 3, 0x10}));
    const SYSTEM_POWER_LEVEL& low = global.user.DischargePolicy[DISCHARGE_POLICY_LOW];
    EXPECT_EQ(low.PowerPolicy.Action, PowerActionShutdownOff);
    EXPECT_EQ(low.PowerPolicy.EventCode, 0x10017u);
}

TEST(SchemeWriter, OnWindows98TheProcessorModeChangesNothing) {
    qw::test::TestMachine tm(kWindows98);
    MakeProductScheme();
    MainCtlState state;
    WriteCounter writes;
    EXPECT_EQ(Write(state.ctl, FullPolicy(MODIFY_PROCESSOR_MODE)), 1);
    EXPECT_EQ(writes.Writes(), 0u);
    EXPECT_EQ(tm.ReadFile("trace.log"), "");
}

}  // namespace
}  // namespace aqwmainctl::test
