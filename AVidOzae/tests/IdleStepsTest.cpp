// The four idle times of a profile go to steps when the applet reads a profile and back
// to seconds when it writes one; "never" for hibernation survives an unchanged round trip.
#include <gtest/gtest.h>

#include "ProfileEntry.h"

namespace {

struct Times {
    USHORT monitor, disk, standby, hibernate;
};

ProfileEntry Read(Times t) {
    ProfileEntry entry;
    entry.Profile.Profile.usMonitorOffTime = t.monitor;
    entry.Profile.Profile.usHddOffTime = t.disk;
    entry.Profile.Profile.usStandbyTime = t.standby;
    entry.Profile.Profile.usHibernateTime = t.hibernate;
    IdleTimesToSteps(&entry);
    return entry;
}

Times Of(const AQW_PROFILE& p) {
    return {p.Profile.usMonitorOffTime, p.Profile.usHddOffTime, p.Profile.usStandbyTime,
            p.Profile.usHibernateTime};
}

void ExpectTimes(Times actual, Times expected) {
    EXPECT_EQ(actual.monitor, expected.monitor);
    EXPECT_EQ(actual.disk, expected.disk);
    EXPECT_EQ(actual.standby, expected.standby);
    EXPECT_EQ(actual.hibernate, expected.hibernate);
}

TEST(IdleSteps, ReadGivesStepsAndAnUnchangedWriteGivesTheStoredSeconds) {
    struct Case {
        Times stored, steps;
    } cases[] = {
        {{60, 1200, 900, 3600}, {0, 6, 5, 10}},
        {{0, 0, 18000, 21600}, {15, 15, 14, 15}},    // never, never, 5 hours, 6 hours
        {{300, 2700, 7200, 0}, {3, 9, 11, 15}},      // hibernation never
        {{1234, 61, 300, 100}, {1234, 61, 3, 100}},  // no step: kept as it is
    };
    for (const Case& c : cases) {
        ProfileEntry entry = Read(c.stored);
        ExpectTimes(Of(entry.Profile), c.steps);
        ExpectTimes(Of(IdleTimesToSeconds(entry)), c.stored);
        // Writing works on a copy: the entry keeps its steps.
        ExpectTimes(Of(entry.Profile), c.steps);
    }
}

TEST(IdleSteps, HibernationMovedByTheUserToTheLastStepIsSixHours) {
    ProfileEntry entry = Read({60, 60, 60, 3600});
    entry.Profile.Profile.usHibernateTime = 15;
    EXPECT_EQ(IdleTimesToSeconds(entry).Profile.usHibernateTime, 21600);

    ProfileEntry never = Read({60, 60, 60, 0});
    never.Profile.Profile.usHibernateTime = 14;
    EXPECT_EQ(IdleTimesToSeconds(never).Profile.usHibernateTime, 18000);
}

TEST(IdleSteps, SettingsDifferInTheBasicPartAlwaysAndInTheActionsOnlyPerProfile) {
    ProfileEntry listed = Read({60, 60, 60, 60});
    ProfileEntry edited = listed;
    EXPECT_FALSE(SettingsDiffer(edited, listed, true));
    edited.Profile.Profile.Action.usLidAction = 3;
    EXPECT_TRUE(SettingsDiffer(edited, listed, true));
    EXPECT_FALSE(SettingsDiffer(edited, listed, false));
    edited.Profile.Profile.usMonitorOffTime = 2;
    EXPECT_TRUE(SettingsDiffer(edited, listed, false));
    // The name is no setting.
    ProfileEntry renamed = listed;
    renamed.Profile.Name[0] = 'X';
    EXPECT_FALSE(SettingsDiffer(renamed, listed, true));
}

}  // namespace
