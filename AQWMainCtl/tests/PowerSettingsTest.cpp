#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <vector>

#include "Platform.h"
#include "PowerSettings.h"
#include "ProcessorThrottle.h"
#include "tests/MainCtlTesting.h"

namespace aqwmainctl::test {
namespace {

constexpr POWER_ACTION kUnchanged = PowerActionWarmEject;  // what the tests "read" before

TEST(ButtonAction, MapsEachCodeAsThePlatformTakesIt) {
    struct Case {
        USHORT code;
        DWORD platform;
        bool written;
        POWER_ACTION_POLICY expected;
    };
    const POWER_ACTION_POLICY none{};
    const Case cases[] = {
        {0, PLATFORM_WINXP, true, {PowerActionNone, 3, 0x80000000}},
        {0, PLATFORM_WIN2000, true, {PowerActionNone, 3, 0x10}},
        {0, PLATFORM_WIN98, true, {PowerActionNone, 3, 0x10}},
        {1, PLATFORM_WINXP, true, {PowerActionNone, 3, 8}},
        {1, PLATFORM_WIN2000, false, none},  // only XP can ask
        {1, PLATFORM_WIN98, false, none},
        {2, PLATFORM_WINXP, true, {PowerActionSleep, 3, 0}},
        {2, PLATFORM_WIN2000, true, {PowerActionSleep, 3, 0}},
        {3, PLATFORM_WINXP, true, {PowerActionHibernate, 3, 0}},
        {3, PLATFORM_WINNT4, true, {PowerActionHibernate, 3, 0}},
        {4, PLATFORM_WINXP, true, {PowerActionNone, 3, 0x10}},
        {4, PLATFORM_WIN2000, true, {PowerActionShutdownOff, 3, 0x10}},
        {4, PLATFORM_WIN98, true, {PowerActionShutdownOff, 3, 0x10}},
        {5, PLATFORM_WINXP, false, none},
        {5, PLATFORM_WIN2000, false, none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "code " << c.code << " platform 0x" << std::hex << c.platform);
        POWER_ACTION_POLICY action{kUnchanged, 0x55, 0x66};
        EXPECT_EQ(ButtonActionOf(c.code, c.platform, &action), c.written);
        if (c.written) {
            EXPECT_TRUE(SameAction(action, c.expected));
        }
    }
}

TEST(ButtonAction, NothingOnWindows2000IsShutDownOnWindowsXp) {
    POWER_ACTION_POLICY nothing2000{}, shutDownXp{};
    ASSERT_TRUE(ButtonActionOf(0, PLATFORM_WIN2000, &nothing2000));
    ASSERT_TRUE(ButtonActionOf(4, PLATFORM_WINXP, &shutDownXp));
    EXPECT_TRUE(SameAction(nothing2000, shutDownXp));
    EXPECT_TRUE(SameAction(shutDownXp, {PowerActionNone, 3, 0x10}));
}

TEST(IdleSettings, StandbyFirstThenHibernationAfterTheRest) {
    struct Case {
        ULONG standby, hibernate;
        POWER_ACTION action;
        ULONG idle, dozeS4;
    };
    const Case cases[] = {
        {0, 0, PowerActionNone, 0, 0},
        {600, 0, PowerActionSleep, 600, 0},
        {0, 1800, PowerActionHibernate, 1800, 0},
        {600, 1800, PowerActionSleep, 600, 1200},
    };
    for (const Case& c : cases) {
        IDLE_SETTINGS idle = IdleSettingsOf(c.standby, c.hibernate);
        EXPECT_EQ(idle.Action, c.action) << c.standby << "/" << c.hibernate;
        EXPECT_EQ(idle.ulIdleTimeout, c.idle);
        EXPECT_EQ(idle.ulDozeTimeout, 0u);
        EXPECT_EQ(idle.ulDozeS4Timeout, c.dozeS4);
    }
}

TEST(Alarm, NotificationActionAndProgramMakeTheEventCode) {
    struct Case {
        int index;
        DWORD platform;
        ALARM_SETTINGS alarm;
        DWORD eventCode;
        POWER_ACTION action;
        DWORD flags;
    };
    const Case cases[] = {
        // low alarm, sound and message, shut down, run the program
        {DISCHARGE_POLICY_LOW, PLATFORM_WINXP, {1, 10, 3, 3, 0}, 0x10017, PowerActionNone, 3},
        {DISCHARGE_POLICY_CRITICAL, PLATFORM_WINXP, {1, 3, 3, 3, 0}, 0x17, PowerActionNone, 7},
        {DISCHARGE_POLICY_LOW,
         PLATFORM_WIN2000,
         {1, 10, 1, 3, 1},
         0x10012,
         PowerActionShutdownOff,
         3},
        {DISCHARGE_POLICY_CRITICAL, PLATFORM_WIN98, {1, 5, 2, 1, 1}, 0x1, PowerActionSleep, 7},
        {DISCHARGE_POLICY_LOW, PLATFORM_WINXP, {1, 20, 0, 2, 0}, 0x10004, PowerActionHibernate, 3},
        {DISCHARGE_POLICY_CRITICAL, PLATFORM_WINXP, {1, 5, 0, 0, 1}, 0, PowerActionNone, 7},
        // codes past the table add nothing and keep the action as read
        {DISCHARGE_POLICY_CRITICAL, PLATFORM_WINXP, {1, 5, 4, 4, 1}, 0, kUnchanged, 7},
        {DISCHARGE_POLICY_LOW, PLATFORM_WIN2000, {1, 5, 9, 7, 0}, 0x10004, kUnchanged, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "alarm " << c.index << " notify " << c.alarm.usNotify
                                          << " action " << c.alarm.usAction);
        SYSTEM_POWER_LEVEL level = {};
        level.PowerPolicy = {kUnchanged, 0xFF, 0xFFFFFFFF};
        level.MinSystemState = PowerSystemSleeping3;
        FillAlarm(c.alarm, c.index, c.platform, &level);
        EXPECT_EQ(level.Enable, 1);
        EXPECT_EQ(level.BatteryLevel, c.alarm.usLevel);
        EXPECT_EQ(level.PowerPolicy.EventCode, c.eventCode);
        EXPECT_EQ(level.PowerPolicy.Action, c.action);
        EXPECT_EQ(level.PowerPolicy.Flags, c.flags);
        EXPECT_EQ(level.MinSystemState, PowerSystemSleeping3);
    }
}

TEST(Alarm, TheEnableFlagIsTheLowByte) {
    for (const auto& [enable, expected] :
         {std::pair<USHORT, BOOLEAN>{0x0101, 1}, {0x0100, 0}, {0, 0}}) {
        SYSTEM_POWER_LEVEL level = {};
        FillAlarm({enable, 10, 0, 0, 1}, DISCHARGE_POLICY_LOW, PLATFORM_WINXP, &level);
        EXPECT_EQ(level.Enable, expected) << enable;
    }
}

TEST(Throttle, ModeAndSpeedMaps) {
    struct Case {
        bool bySpeed;
        USHORT speed, mode;
        bool written;
        BYTE throttle;
    };
    const Case cases[] = {
        {false, 4, 0, true, PO_THROTTLE_NONE},
        {false, 4, 1, true, PO_THROTTLE_NONE},
        {false, 4, 2, true, PO_THROTTLE_ADAPTIVE},
        {false, 4, 3, false, 0},
        {true, 1, 2, true, PO_THROTTLE_CONSTANT},
        {true, 2, 0, true, PO_THROTTLE_CONSTANT},
        {true, 2, 2, true, PO_THROTTLE_CONSTANT},
        {true, 3, 9, true, PO_THROTTLE_CONSTANT},
        {true, 4, 2, true, PO_THROTTLE_ADAPTIVE},
        {true, 4, 1, true, PO_THROTTLE_NONE},
        {true, 4, 3, false, 0},
        {true, 0, 2, false, 0},
        {true, 5, 2, false, 0},
    };
    for (const Case& c : cases) {
        BYTE throttle = 0x77;
        bool written = c.bySpeed ? ThrottleOfSpeed(c.speed, c.mode, &throttle)
                                 : ThrottleOfMode(c.mode, &throttle);
        EXPECT_EQ(written, c.written) << c.bySpeed << " " << c.speed << " " << c.mode;
        EXPECT_EQ(throttle, c.written ? c.throttle : 0x77);
    }
}

// Byte ranges [from, to) of a record that a writer may change.
using Ranges = std::vector<std::pair<size_t, size_t>>;

template <class Record>
void ExpectOnlyRangesChanged(const Record& record, BYTE fill, const Ranges& allowed) {
    const BYTE* bytes = reinterpret_cast<const BYTE*>(&record);
    for (size_t i = 0; i < sizeof(Record); ++i) {
        bool inside = false;
        for (const auto& [from, to] : allowed) inside = inside || (i >= from && i < to);
        if (!inside) {
            EXPECT_EQ(bytes[i], fill) << "byte " << i << " changed";
        }
    }
}

#define FIELD(type, field)                                                 \
    std::pair<size_t, size_t> {                                            \
        offsetof(type, field), offsetof(type, field) + sizeof(type::field) \
    }

Ranges AlarmFields(size_t base) {
    // Enable, BatteryLevel and the action policy; not Spare, not MinSystemState.
    return {{base + offsetof(SYSTEM_POWER_LEVEL, Enable), base + 1},
            {base + offsetof(SYSTEM_POWER_LEVEL, BatteryLevel),
             base + offsetof(SYSTEM_POWER_LEVEL, MinSystemState)}};
}

TEST(FillSettings, TheSchemeWriterTouchesOnlyItsFields) {
    const BYTE fill = 0xA5;
    GLOBAL_POWER_POLICY global;
    POWER_POLICY scheme;
    std::memset(&global, fill, sizeof global);
    std::memset(&scheme, fill, sizeof scheme);
    APWR_POLICY p = FullPolicy(MODIFY_SCHEME);
    FillSchemeSettings(p, PLATFORM_WINXP, &global, &scheme);

    const GLOBAL_USER_POWER_POLICY& g = global.user;
    EXPECT_TRUE(SameAction(g.PowerButtonAc, {PowerActionNone, 3, 0x10}));
    EXPECT_TRUE(SameAction(g.PowerButtonDc, {PowerActionNone, 3, 0x10}));
    EXPECT_TRUE(SameAction(g.SleepButtonAc, {PowerActionHibernate, 3, 0}));
    EXPECT_TRUE(SameAction(g.LidCloseDc, {PowerActionSleep, 3, 0}));
    EXPECT_EQ(g.GlobalFlags, 0xA5A5A5A5u | EnablePasswordLogon);
    EXPECT_EQ(g.DischargePolicy[DISCHARGE_POLICY_LOW].BatteryLevel, 12u);
    EXPECT_EQ(g.DischargePolicy[DISCHARGE_POLICY_CRITICAL].BatteryLevel, 4u);
    const USER_POWER_POLICY& u = scheme.user;
    EXPECT_EQ(u.VideoTimeoutAc, 300u);
    EXPECT_EQ(u.VideoTimeoutDc, 300u);
    EXPECT_EQ(u.SpindownTimeoutDc, 600u);
    EXPECT_TRUE(SameAction(u.IdleAc, {PowerActionSleep, 3, 0}));
    EXPECT_EQ(u.IdleTimeoutDc, 600u);
    EXPECT_EQ(scheme.mach.DozeTimeoutAc, 0u);
    EXPECT_EQ(scheme.mach.DozeS4TimeoutAc, 1200u);
    EXPECT_EQ(scheme.mach.DozeS4TimeoutDc, 1200u);

    using G = GLOBAL_POWER_POLICY;
    Ranges globalFields = {{offsetof(G, user.PowerButtonAc), offsetof(G, user.DischargePolicy)},
                           FIELD(G, user.GlobalFlags)};
    for (int i : {DISCHARGE_POLICY_CRITICAL, DISCHARGE_POLICY_LOW})
        for (auto r :
             AlarmFields(offsetof(G, user.DischargePolicy) + i * sizeof(SYSTEM_POWER_LEVEL)))
            globalFields.push_back(r);
    ExpectOnlyRangesChanged(global, fill, globalFields);
    using P = POWER_POLICY;
    ExpectOnlyRangesChanged(
        scheme, fill,
        {{offsetof(P, user.IdleAc), offsetof(P, user.IdleSensitivityAc)},
         {offsetof(P, user.VideoTimeoutAc), offsetof(P, user.OptimizeForPowerAc)},
         {offsetof(P, mach.DozeTimeoutAc), offsetof(P, mach.MinThrottleAc)}});
}

TEST(FillSettings, TheDirectWriterTouchesOnlyItsFields) {
    const BYTE fill = 0x5A;
    SYSTEM_POWER_POLICY system;
    std::memset(&system, fill, sizeof system);
    APWR_POLICY p = FullPolicy(MODIFY_SCHEME);
    p.usPasswordResume = 1;
    FillSystemSettings(p, PLATFORM_WIN2000, &system);

    EXPECT_TRUE(SameAction(system.PowerButton, {PowerActionShutdownOff, 3, 0x10}));
    EXPECT_TRUE(SameAction(system.SleepButton, {PowerActionHibernate, 3, 0}));
    EXPECT_TRUE(SameAction(system.LidClose, {PowerActionSleep, 3, 0}));
    EXPECT_EQ(system.WinLogonFlags, 0u);
    EXPECT_TRUE(SameAction(system.Idle, {PowerActionSleep, 3, 0}));
    EXPECT_EQ(system.IdleTimeout, 600u);
    EXPECT_EQ(system.DozeS4Timeout, 1200u);
    EXPECT_EQ(system.VideoTimeout, 300u);
    EXPECT_EQ(system.SpindownTimeout, 600u);
    const SYSTEM_POWER_LEVEL& low = system.DischargePolicy[DISCHARGE_POLICY_LOW];
    EXPECT_EQ(low.PowerPolicy.Action, PowerActionShutdownOff);
    EXPECT_EQ(low.PowerPolicy.EventCode, 0x10017u);

    using S = SYSTEM_POWER_POLICY;
    Ranges fields = {{offsetof(S, PowerButton), offsetof(S, LidOpenWake)},
                     {offsetof(S, Idle), offsetof(S, IdleSensitivity)},
                     FIELD(S, WinLogonFlags),
                     FIELD(S, DozeS4Timeout),
                     FIELD(S, VideoTimeout),
                     FIELD(S, SpindownTimeout)};
    for (int i : {DISCHARGE_POLICY_CRITICAL, DISCHARGE_POLICY_LOW})
        for (auto r : AlarmFields(offsetof(S, DischargePolicy) + i * sizeof(SYSTEM_POWER_LEVEL)))
            fields.push_back(r);
    ExpectOnlyRangesChanged(system, fill, fields);
}

TEST(FillSettings, PasswordOnResumeSetsOrClearsOnlyItsFlag) {
    for (USHORT resume : {0, 1}) {
        GLOBAL_POWER_POLICY global = {};
        POWER_POLICY scheme = {};
        global.user.GlobalFlags = EnableSysTrayBatteryMeter | EnableVideoDimDisplay |
                                  (resume == 0 ? 0 : EnablePasswordLogon);
        APWR_POLICY p = FullPolicy(MODIFY_SCHEME);
        p.usPasswordResume = resume;
        FillSchemeSettings(p, PLATFORM_WINXP, &global, &scheme);
        EXPECT_EQ(global.user.GlobalFlags, EnableSysTrayBatteryMeter | EnableVideoDimDisplay |
                                               (resume == 0 ? EnablePasswordLogon : 0))
            << resume;
        SYSTEM_POWER_POLICY system = {};
        system.WinLogonFlags = 0x100;
        FillSystemSettings(p, PLATFORM_WINXP, &system);
        EXPECT_EQ(system.WinLogonFlags, resume == 0 ? WINLOGON_LOCK_ON_SLEEP : 0u);
    }
}

}  // namespace
}  // namespace aqwmainctl::test
