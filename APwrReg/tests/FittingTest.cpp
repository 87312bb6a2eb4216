// CorrectProfileSetting: every profile and the global action block fitted to the
// stored system information.
#include <gtest/gtest.h>

#include "MachineFitting.h"
#include "StoreTesting.h"

namespace apwrreg::test {
namespace {

AQW_SYSTEM_INFO DefaultNotebook() {
    AQW_SYSTEM_INFO info{};
    info.usCpuType = 17;
    info.usCpuSpeedMaxLevel = 8;
    info.usCpuDynamicLowRange = 2;
    info.usCoolingType = 3;
    info.ulSleepButtonPresent = 1;
    info.ulStandbyAllowed = 1;
    info.ulHibernateAllowed = 1;
    return info;
}

TEST(Fitting, OnTheDefaultNotebookNothingChanges) {
    InstalledMachine m;
    CRegistry store;
    AQW_SYSTEM_INFO info = DefaultNotebook();
    ASSERT_NE(store.SetASystemInfo(&info), 0);
    auto before = StoreSnapshot();
    ASSERT_NE(store.CorrectProfileSetting(), 0);
    EXPECT_EQ(StoreSnapshot(), before);
}

TEST(Fitting, AMachineWithFewerLevelsTwoCoolingMethodsAndNoHibernation) {
    InstalledMachine m;
    CRegistry store;
    AQW_SYSTEM_INFO info = DefaultNotebook();
    info.usCpuSpeedMaxLevel = 4;
    info.usCpuDynamicLowRange = 4;
    info.usCoolingType = 2;
    info.ulHibernateAllowed = 0;
    ASSERT_NE(store.SetASystemInfo(&info), 0);
    AQW_ACTION global{};
    ASSERT_NE(store.ReadAction(&global), 0);
    global.usPowerButtonAction = 3;  // hibernate
    ASSERT_NE(store.WriteAction(&global), 0);
    ASSERT_NE(store.CorrectProfileSetting(), 0);

    AQW_PROFILE p;
    for (int index = 0; store.EnumProfile(&index, &p); ++index) {
        SCOPED_TRACE(p.Profile.usProfileID);
        const AQW_PROFILE_SETTING& s = p.Profile;
        EXPECT_LE(s.usProcessorLevel, 4);
        if (s.usProcessorControl == 0) {
            EXPECT_EQ(s.usProcessorLevel, 4);
        }
        EXPECT_NE(s.usCooling, 2);
        EXPECT_EQ(s.ulHibernateOn, 0u);
        EXPECT_NE(s.Action.usCriticalAction, 2);  // hibernate
        EXPECT_NE(s.Action.usPowerButtonAction, 3);
    }
    // Standard (3) used the performance method, which two-method machines lack.
    ASSERT_NE(store.ReadProfile(3, &p), 0);
    EXPECT_EQ(p.Profile.usCooling, 3);
    EXPECT_EQ(p.Profile.Action.usCriticalAction, 1);  // standby instead of hibernate
    ASSERT_NE(store.ReadProfile(2, &p), 0);
    EXPECT_EQ(p.Profile.Action.usPowerButtonAction, 2);
    ASSERT_NE(store.ReadAction(&global), 0);
    EXPECT_EQ(global.usPowerButtonAction, 2);
    EXPECT_EQ(global.usCriticalAction, 1);
    // The factory values are fitted the same way when they are read.
    ASSERT_NE(store.ReadProfile(3, &p, 1), 0);
    EXPECT_EQ(p.Profile.usCooling, 3);
    EXPECT_EQ(p.Profile.ulHibernateOn, 0u);
    ASSERT_NE(store.ReadAction(&global, 1), 0);
    EXPECT_EQ(global.usCriticalAction, 1);
}

TEST(Fitting, WithoutSystemInformationThereIsNothingToFitTo) {
    InstalledMachine m;
    CRegistry store;
    SetLastError(kSentinel);
    EXPECT_EQ(store.CorrectProfileSetting(), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST(Fitting, SleepStatesTheMachineLacksBecomeTheOtherOrTheFallback) {
    struct Case {
        bool standby, hibernate;
        USHORT lid, power, sleep, low, critical;  // results for a block asking for sleep
    } cases[] = {
        {true, false, 1, 2, 2, 1, 1},   // hibernation missing: standby
        {false, true, 2, 3, 3, 2, 2},   // standby missing: hibernate
        {false, false, 0, 4, 0, 0, 3},  // neither: nothing, power off, critical shuts down
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.standby << c.hibernate);
        AQW_SYSTEM_INFO info = DefaultNotebook();
        info.ulStandbyAllowed = c.standby;
        info.ulHibernateAllowed = c.hibernate;
        for (bool asksHibernate : {false, true}) {
            AQW_ACTION a{};
            a.usLidAction = asksHibernate ? 2 : 1;
            a.usPowerButtonAction = asksHibernate ? 3 : 2;
            a.usSleepButtonAction = asksHibernate ? 3 : 2;
            a.usLowAction = asksHibernate ? 2 : 1;
            a.usCriticalAction = asksHibernate ? 2 : 1;
            FitAction(&a, info);
            bool kept = asksHibernate ? c.hibernate : c.standby;
            if (kept) continue;
            EXPECT_EQ(a.usLidAction, c.lid);
            EXPECT_EQ(a.usPowerButtonAction, c.power);
            EXPECT_EQ(a.usSleepButtonAction, c.sleep);
            EXPECT_EQ(a.usLowAction, c.low);
            EXPECT_EQ(a.usCriticalAction, c.critical);
        }
    }
}

TEST(Fitting, OutOfRangeCodesAndLevelsAreBroughtIntoRange) {
    AQW_PROFILE_SETTING s{};
    s.usProcessorControl = 5;
    s.usProcessorLevel = 0;
    s.usCooling = 9;
    s.usBrightness = 0;
    s.usBrightnessBattery1 = 12;
    s.Action.usLidAction = 7;
    s.Action.usLowNotify = 9;
    s.Action.usLowLevel = 250;
    EXPECT_TRUE(FitSettings(&s, DefaultNotebook()));
    EXPECT_EQ(s.usProcessorControl, 0);
    EXPECT_EQ(s.usProcessorLevel, 2);  // automatic: the lowest automatic level
    EXPECT_EQ(s.usCooling, 3);
    EXPECT_EQ(s.usBrightness, 1);
    EXPECT_EQ(s.usBrightnessBattery1, 8);
    EXPECT_EQ(s.Action.usLidAction, 0);
    EXPECT_EQ(s.Action.usLowNotify, 0);
    EXPECT_EQ(s.Action.usLowLevel, 100);
    EXPECT_FALSE(FitSettings(&s, DefaultNotebook()));
}

}  // namespace
}  // namespace apwrreg::test
