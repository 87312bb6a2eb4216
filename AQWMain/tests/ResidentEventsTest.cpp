// AQWMain.exe running on a booted machine: power and session events, peak shift,
// profile changes and the profile manager's commands, as the other programs and the
// machine cause them, and what the machine, the store and the task folder show after.
#include <gtest/gtest.h>
#include <winuser.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "AQWMessages.h"
#include "ResidentMachine.h"

namespace aqwmain::test {
namespace {

// The task folder's name for the alarm task in force. The tests also look for parked tasks under
// other names: Low1.job for profile 1, Low0.job for the global actions and LowExisting.job for a
// task the user already had.
const std::string kLive = "Low Battery Alarm Program.job";
// Compared character for character with the box's text, so the two spaces at the end belong to it.
// Boxes() puts the caption and a bar in front, which is why the tests build a second string from
// this one.
const std::string kPeakShiftRefused =
    "В режимах пиковых нагрузок \"Батарея не заряжена\" или \"Питание от сети отключено\" "
    "профиль изменить НЕЛЬЗЯ.  ";

// Returns a copy: a test edits it and must call WriteProfile for the store to see the change. A
// failed read is reported with the id but does not stop the test, which then goes on with a zeroed
// profile.
AQW_PROFILE Profile(ResidentMachine& m, USHORT id) {
    AQW_PROFILE p{};
    EXPECT_TRUE(m.Store().ReadProfile(id, &p)) << id;
    return p;
}

// Matches by prefix because the calls are recorded with their arguments, as in "SetCPULevel(" and
// a number. Searching backwards from position 0 can only match at the start of the string.
bool Has(const std::vector<std::string>& calls, const std::string& prefix) {
    return std::any_of(calls.begin(), calls.end(),
                       [&](const std::string& c) { return c.rfind(prefix, 0) == 0; });
}

// Turns automatic switching on and starts the resident manager.
class Resident : public testing::Test {
protected:
    // Switching is enabled in the store before the program starts. A failed assertion here keeps
    // the test body from running, so each test may rely on a running resident manager and on an
    // empty list of hardware calls.
    void SetUp() override {
        ASSERT_TRUE(m.Store().EnableAutochange(TRUE));
        ASSERT_TRUE(m.Start());
        // Reading the list also empties it, so a later call returns only what happened in between.
        // Without this, tests that expect no hardware call would see those of the start.
        m.HardwareSets();  // what the start did
    }
    ResidentMachine m;
};

TEST_F(Resident, UnpluggingBringsTheBatteryStandardAppliedOnceAndPluggingInTheMainsOne) {
    USHORT ac = 0, dc = 0;
    ASSERT_TRUE(m.Store().GetACStandardID(&ac));
    ASSERT_TRUE(m.Store().GetDCStandardID(&dc));
    // With equal standards the active number would not show whether a switch took place.
    ASSERT_NE(ac, dc);
    AQW_PROFILE mains = Profile(m, ac), battery = Profile(m, dc);

    ASSERT_EQ(m.Quellwatt({"power", "battery"}).exitCode, 0);
    EXPECT_EQ(m.ActiveID(), dc);
    std::vector<std::string> sets = m.HardwareSets();
    // Only the groups that differ reach the hardware, each once.
    std::vector<std::string> unique = sets;
    // Sorting brings equal calls next to each other, so std::unique returns the end only if no
    // call with the same arguments was made twice.
    std::sort(unique.begin(), unique.end());
    EXPECT_EQ(std::unique(unique.begin(), unique.end()), unique.end());
    // Whether the two standards differ in cooling depends on the stored profiles, so the absence
    // of the call is required only where the values are equal.
    if (mains.Profile.usCooling == battery.Profile.usCooling) {
        EXPECT_FALSE(Has(sets, "SetCoolingMethod")) << testing::PrintToString(sets);
    }

    ASSERT_EQ(m.Quellwatt({"power", "ac"}).exitCode, 0);
    EXPECT_EQ(m.ActiveID(), ac);
    EXPECT_TRUE(m.Running());
    EXPECT_EQ(m.Traces(), StartTraces()) << m.Machine().ReadFile("trace.log");
}

TEST_F(Resident, TheSameProfileTwiceSendsNothingTheSecondTime) {
    // The scheme's text is kept as well as the hardware calls, because a profile also writes its
    // timeouts and actions into the power scheme, where a needless change would not show in
    // HardwareSets.
    std::string scheme = m.Quellwatt({"powercfg", "/query", "6"}).out;
    EXPECT_EQ(m.Send(AQW_MSG_PROFILE_CHANGE, m.ActiveID(), 0), 0);
    EXPECT_TRUE(m.HardwareSets().empty());
    EXPECT_EQ(m.Quellwatt({"powercfg", "/query", "6"}).out, scheme);
}

// Modes 1 and 2 select the store's first and second peak shift profile, and mode 3 goes back to
// the one that was active before mode 1. In between, a profile change is refused by either route,
// with the same box.
TEST_F(Resident, PeakShiftModesAndTheRefusedProfileChange) {
    USHORT first = 0, second = 0, before = m.ActiveID();
    ASSERT_TRUE(m.Store().GetPSProfileID(&first, &second));
    m.Send(AQW_MSG_PEAK_SHIFT, 1);
    EXPECT_EQ(m.ActiveID(), first);
    m.Send(AQW_MSG_PEAK_SHIFT, 2);
    EXPECT_EQ(m.ActiveID(), second);

    // One expectation for each of the two refused requests below. An expected box is answered by
    // the script; an unexpected one would stay open and hold up the Send that caused it.
    m.ExpectBoxes({kPeakShiftRefused, kPeakShiftRefused});
    m.Send(AQW_MSG_PROFILE_CHANGE, before, 0);
    const std::string refused = "Утилита ARVENTO Quellwatt|" + kPeakShiftRefused;
    EXPECT_EQ(m.Boxes(), std::vector<std::string>{refused});
    EXPECT_EQ(m.ActiveID(), second);
    // The same command answers 1 when it does switch, so 0 tells the caller of the refusal.
    EXPECT_EQ(m.Send(AQW_MSG_PROFILE_MANAGER, 5, before), 0);
    EXPECT_EQ(m.Boxes(), (std::vector<std::string>{refused, refused}));
    EXPECT_EQ(m.ActiveID(), second);

    // Returns to the profile from before mode 1, not to the first mode's profile, although mode 2
    // came in between.
    m.Send(AQW_MSG_PEAK_SHIFT, 3);
    EXPECT_EQ(m.ActiveID(), before);
}

// Every request behind an open refusal box is handled in the box's own loop: it is
// traced and opens no box inside the first (each would take the stack deeper).
TEST_F(Resident, WhileARefusalBoxIsOpenFurtherRefusalsAreOnlyTraced) {
    USHORT first = 0, second = 0;
    ASSERT_TRUE(m.Store().GetPSProfileID(&first, &second));
    m.Send(AQW_MSG_PEAK_SHIFT, 1);
    ASSERT_EQ(m.ActiveID(), first);
    // Traces() keeps growing over the run, so the count taken here marks where this test's own
    // entries begin.
    size_t traced = m.Traces().size();
    // No expectation in the script: the first box waits for the user.
    const UINT change = RegisterWindowMessageA(AQW_MSG_PROFILE_CHANGE);
    // Posted, not sent: the handling of the first request does not return until its box is
    // answered, and a sent message would hold the test here with nobody left to answer.
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(PostMessageA(m.Window(), change, 2, 0));
    m.Sync();
    const std::string refused = "Утилита ARVENTO Quellwatt|" + kPeakShiftRefused;
    EXPECT_EQ(m.Boxes(), std::vector<std::string>{refused});
    std::vector<std::string> traces = m.Traces();
    // Of the five requests the first opens the box and leaves no trace; the other four leave one
    // entry each.
    EXPECT_EQ(std::vector<std::string>(traces.begin() + static_cast<long>(traced), traces.end()),
              std::vector<std::string>(4, "AQWMain/Policy.cpp 3"));

    std::string open = m.Quellwatt({"boxes"}).out;
    // The command prints a line for each open box, so a single line break means that no second box
    // is hidden behind the first. The text up to the first space is the number that the answer
    // command takes.
    ASSERT_EQ(std::count(open.begin(), open.end(), '\n'), 1) << open;
    ASSERT_EQ(m.Quellwatt({"answer", open.substr(0, open.find(' ')), "IDOK"}).exitCode, 0);
    m.Sync();
    EXPECT_EQ(m.ActiveID(), first);
    // Once it is answered, the next refusal shows its box again.
    m.ExpectBoxes({kPeakShiftRefused});
    EXPECT_EQ(m.Send(AQW_MSG_PROFILE_CHANGE, 2, 0), 0);
    // Boxes() lists all boxes since the start: the one answered by hand and the new one. The four
    // traced requests have not opened theirs belatedly.
    EXPECT_EQ(m.Boxes(), (std::vector<std::string>{refused, refused}));
    EXPECT_TRUE(m.Running());
}

// A status request naming the resident manager's own window would make it tell itself
// every profile change, and handle that change again, until its stack ran out.
TEST_F(Resident, AStatusWindowOfItsOwnIsRefused) {
    // The entries before this point come from the start and are left out of both comparisons
    // below.
    size_t traced = m.Traces().size();
    // Sent, so that it is handled before the power change (any program may post it).
    m.Send(AQW_MSG_PWR_STATUS_REQUEST, 0, static_cast<LPARAM>(m.Window().value));
    std::vector<std::string> traces = m.Traces();
    EXPECT_EQ(std::vector<std::string>(traces.begin() + static_cast<long>(traced), traces.end()),
              std::vector<std::string>{"AQWMain/MainFrm.cpp 3"});

    ASSERT_EQ(m.Quellwatt({"power", "battery"}).exitCode, 0);
    m.Sync();
    EXPECT_TRUE(m.Running());
    USHORT dc = 0;
    ASSERT_TRUE(m.Store().GetDCStandardID(&dc));
    EXPECT_EQ(m.ActiveID(), dc);
    // Still just the refusal's entry: the power change that followed was handled without any trace
    // of its own.
    EXPECT_EQ(m.Traces().size(), traced + 1);
}

TEST_F(Resident, WithTheConsoleAwayPowerEventsChangeNothingUntilItReturns) {
    ASSERT_EQ(m.Quellwatt({"console", "disconnect"}).exitCode, 0);
    m.Sync();
    // Drops whatever the disconnection itself set, so that the check below concerns the power
    // event alone.
    m.HardwareSets();
    ASSERT_EQ(m.Quellwatt({"power", "battery"}).exitCode, 0);
    // Profile 1 is the active one after the start, and the unplugging is not acted on yet. The
    // battery standard must follow from the reconnection alone, with no second power event.
    EXPECT_EQ(m.ActiveID(), 1);
    EXPECT_TRUE(m.HardwareSets().empty());

    ASSERT_EQ(m.Quellwatt({"console", "connect"}).exitCode, 0);
    m.Sync();
    USHORT dc = 0;
    ASSERT_TRUE(m.Store().GetDCStandardID(&dc));
    EXPECT_EQ(m.ActiveID(), dc);
    // In full: every group again.
    std::vector<std::string> sets = m.HardwareSets();
    EXPECT_TRUE(Has(sets, "SetBrightness")) << testing::PrintToString(sets);
    EXPECT_TRUE(Has(sets, "SetCoolingMethod")) << testing::PrintToString(sets);
}

// An lParam of 1 marks the profile in wParam as deleted, 0 as the one to activate. The same
// message therefore either passes the number on or switches.
TEST_F(Resident, ADeletedProfileIsOnlyToldToTheProfileManager) {
    m.StartProfileManager();
    EXPECT_EQ(m.Send(AQW_MSG_PROFILE_CHANGE, 5, 1), 0);
    EXPECT_EQ(m.ActiveID(), 1);
    // A notice that carries a profile number is 140 bytes long, four more than one without, as the
    // code 2 notice at the end of this test shows.
    EXPECT_EQ(m.Notices(),
              std::vector<std::string>{"notice code=1 size=140 progid=AQWAddin.VPMCtrl profile=5"});
    EXPECT_TRUE(m.HardwareSets().empty());

    EXPECT_EQ(m.Send(AQW_MSG_PROFILE_CHANGE, 2, 0), 0);
    EXPECT_EQ(m.ActiveID(), 2);
    EXPECT_EQ(m.Notices().back(), "notice code=3 size=140 progid=AQWAddin.VPMCtrl profile=2");
    // Profile 2 is already active, so the notice changes from code 3 with the number to code 2
    // without one.
    EXPECT_EQ(m.Send(AQW_MSG_PROFILE_CHANGE, 2, 0), 0);
    EXPECT_EQ(m.Notices().back(), "notice code=2 size=136 progid=AQWAddin.VPMCtrl");
}

TEST_F(Resident, LeavingTheSchemeEndsTheProgramAndPutsTheUsersTasksBack) {
    m.StartProfileManager();
    EXPECT_EQ(m.Send(AQW_MSG_ARVENTO_SCHEME, 1), 1);
    EXPECT_TRUE(m.Running());
    // Put there while the program runs, so the start cannot have parked it. Leaving the scheme
    // must move it to the live name, and the parked file must be gone afterwards.
    m.PutTaskFile("LowExisting.job", "the user's own task");
    EXPECT_EQ(m.Send(AQW_MSG_ARVENTO_SCHEME, 0), 1);
    // The tasks and notices are read only after the process has ended, since the Send returns its
    // answer before the program is finished.
    EXPECT_NE(m.WaitForExit(), -1);
    EXPECT_EQ(m.TaskFile(kLive), "the user's own task");
    EXPECT_FALSE(m.TaskFileExists("LowExisting.job"));
    // The list holds the single notice of the end, so the earlier request with wParam 1, which
    // changed nothing, told the profile manager nothing.
    EXPECT_EQ(m.Notices(),
              std::vector<std::string>{"notice code=5 size=136 progid=AQWAddin.VPMCtrl"});
}

TEST_F(Resident, BadMessagesAreTracedAndChangeNothing) {
    // Each case breaks one rule: an unknown command or mode, a profile number that is zero or too
    // large, an lParam other than 0 or 1 in a profile change, or a handle that names no window.
    struct Bad {
        const char* message;
        WPARAM wParam;
        LPARAM lParam;
    } cases[] = {
        {AQW_MSG_PROFILE_MANAGER, 9, 0},          {AQW_MSG_PROFILE_MANAGER, 4, 300},
        {AQW_MSG_PROFILE_MANAGER, 5, 99},         {AQW_MSG_PEAK_SHIFT, 7, 0},
        {AQW_MSG_ARVENTO_SCHEME, 5, 0},           {AQW_MSG_PROFILE_CHANGE, 120, 0},
        {AQW_MSG_PROFILE_CHANGE, 0, 0},           {AQW_MSG_PROFILE_CHANGE, 1, 7},
        {AQW_MSG_PWR_STATUS_REQUEST, 0, 0x12345}, {AQW_MSG_ALARM_TASK, 9, 0},
    };
    std::string scheme = m.Quellwatt({"powercfg", "/query", "6"}).out;
    size_t traced = m.Traces().size();
    for (const Bad& c : cases) {
        m.Send(c.message, c.wParam, c.lParam);
        EXPECT_EQ(m.Traces().size(), traced + 1) << c.message << " " << c.wParam << " " << c.lParam;
        // Read afresh after each case, so that one case with too many or too few traces does not
        // make all the later ones fail too.
        traced = m.Traces().size();
    }
    EXPECT_TRUE(m.Running());
    EXPECT_EQ(m.ActiveID(), 1);
    EXPECT_TRUE(m.HardwareSets().empty());
    EXPECT_EQ(m.Quellwatt({"powercfg", "/query", "6"}).out, scheme);
    // A valid command is still answered after all the bad ones.
    EXPECT_EQ(m.Send(AQW_MSG_PROFILE_MANAGER, 3), 1);
}

// Does without the fixture because the profile manager has to be running before the resident
// manager starts.
TEST(ResidentManager, ProfileManagerCommandsDuplicateAndSwitch) {
    ResidentMachine m;
    m.StartProfileManager();
    ASSERT_TRUE(m.Start());
    m.HardwareSets();
    int count = m.Store().GetProfileCount();
    LRESULT copy = m.Send(AQW_MSG_PROFILE_MANAGER, 2);
    // The answer to command 2 is the copy's profile number, which the lines below use to read it
    // back. Its name equals that of profile 1, the active one.
    EXPECT_GT(copy, 8);
    EXPECT_EQ(m.Store().GetProfileCount(), count + 1);
    EXPECT_STREQ(Profile(m, static_cast<USHORT>(copy)).Name, Profile(m, 1).Name);

    EXPECT_EQ(m.Send(AQW_MSG_PROFILE_MANAGER, 4, 2), 1);
    EXPECT_EQ(m.ActiveID(), 2);
    std::vector<std::string> forced = m.HardwareSets();
    // Command 4 applies the profile in full: cooling is set again whether or not the two profiles
    // differ in it.
    EXPECT_TRUE(Has(forced, "SetCoolingMethod")) << testing::PrintToString(forced);
    EXPECT_EQ(m.Send(AQW_MSG_PROFILE_MANAGER, 5, 1), 1);
    EXPECT_EQ(m.ActiveID(), 1);

    int present = 0;
    // Commands 0 and 1 clear and set the flag that CheckVPMInstalled reads. Both directions are
    // tried, so a flag that was already right cannot hide a command without effect.
    EXPECT_EQ(m.Send(AQW_MSG_PROFILE_MANAGER, 0), 1);
    EXPECT_TRUE(m.Store().CheckVPMInstalled(&present));
    EXPECT_EQ(present, 0);
    EXPECT_EQ(m.Send(AQW_MSG_PROFILE_MANAGER, 1), 1);
    EXPECT_TRUE(m.Store().CheckVPMInstalled(&present));
    EXPECT_EQ(present, 1);
}

TEST_F(Resident, StandbyRaisesTheProcessorAndWakingReappliesInFull) {
    // A profile that holds the processor below its highest level.
    USHORT dc = 0;
    ASSERT_TRUE(m.Store().GetDCStandardID(&dc));
    m.Send(AQW_MSG_PROFILE_CHANGE, dc, 0);
    m.HardwareSets();
    ASSERT_EQ(m.Quellwatt({"power", "suspend"}).exitCode, 0);
    AQW_SYSTEM_INFO info{};
    ASSERT_TRUE(m.Store().GetASystemInfo(&info));
    std::vector<std::string> asleep = m.HardwareSets();
    // Exactly one call is allowed on the way to standby. The level is taken from the store's
    // system information, so the test holds for any highest level the machine reports.
    EXPECT_EQ(asleep, std::vector<std::string>{"SetCPULevel(" +
                                               std::to_string(info.usCpuSpeedMaxLevel) + ")"});
    ASSERT_EQ(m.Quellwatt({"power", "resume"}).exitCode, 0);
    std::vector<std::string> awake = m.HardwareSets();
    EXPECT_TRUE(Has(awake, "SetBrightness")) << testing::PrintToString(awake);
    EXPECT_TRUE(Has(awake, "SetCoolingMethod")) << testing::PrintToString(awake);
}

// Early in boot the session service is not up: the registration is tried again every
// second until it is, and then the console's changes are heard.
TEST(ResidentManager, TheSessionRegistrationIsRetriedUntilTheServiceIsUp) {
    ResidentMachine m("logon.session_service = 0");
    ASSERT_TRUE(m.Start());
    ASSERT_EQ(m.Quellwatt({"console", "disconnect"}).exitCode, 0);
    // No window was told, which proves that the registration had not succeeded before the service
    // came up. Otherwise the loop below would show nothing about the retry.
    EXPECT_FALSE(m.LogLines("desktopd.log", "disconnected the console, 0 windows told").empty());
    ASSERT_EQ(m.Quellwatt({"console", "connect"}).exitCode, 0);

    ASSERT_EQ(m.Quellwatt({"machine", "set", "logon.session_service", "1"}).exitCode, 0);
    bool heard = false;
    // Up to 50 tries at 200 ms give at least 10 s, ample for a retry every second. Each round
    // reconnects the console, so that the next one has a real disconnection to report.
    for (int tries = 0; tries < 50 && !heard; ++tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        ASSERT_EQ(m.Quellwatt({"console", "disconnect"}).exitCode, 0);
        heard = !m.LogLines("desktopd.log", "disconnected the console, 1 windows told").empty();
        ASSERT_EQ(m.Quellwatt({"console", "connect"}).exitCode, 0);
    }
    EXPECT_TRUE(heard);
    // The failed attempts at registering leave no trace; only the entries of a normal start are
    // there.
    EXPECT_EQ(m.Traces(), StartTraces());
}

TEST(ResidentManager, PeakShiftUnderTheProfileManagerReturnsToTheStoresProfile) {
    ResidentMachine m;
    m.StartProfileManager();
    ASSERT_TRUE(m.Start());  // nothing applied
    // Read before peak shift begins. Since the start applied no profile, the number to return to
    // can only come from the store.
    USHORT before = m.ActiveID(), first = 0, second = 0;
    ASSERT_TRUE(m.Store().GetPSProfileID(&first, &second));
    m.Send(AQW_MSG_PEAK_SHIFT, 1);
    EXPECT_EQ(m.ActiveID(), first);
    m.Send(AQW_MSG_PEAK_SHIFT, 3);
    EXPECT_EQ(m.ActiveID(), before);
}

TEST(ResidentManager, GlobalActionsAndTheirAlarmProgramsComeFromTheGlobalBlock) {
    ResidentMachine m;
    // 0 takes the actions from the global block for every profile, 1 lets each profile use its
    // own.
    ASSERT_TRUE(m.Store().SetActionSetupMethod(0));
    AQW_ACTION global{};
    ASSERT_TRUE(m.Store().ReadAction(&global));
    global.usLidAction = 3;  // shut down
    global.usLowRunProgram = 1;
    ASSERT_TRUE(m.Store().WriteAction(&global));
    // Profile 1 gets the opposite values, lid action 1 against 3 and run flag 0 against 1, so each
    // result below shows which block was used.
    AQW_PROFILE own = Profile(m, 1);
    own.Profile.Action.usLidAction = 1;
    own.Profile.Action.usLowRunProgram = 0;
    ASSERT_TRUE(m.Store().WriteProfile(&own));
    m.PutTaskFile("Low0.job", "the alarm program of every profile");

    ASSERT_TRUE(m.Start());
    std::string scheme = m.Quellwatt({"powercfg", "/query", "6"}).out;
    EXPECT_NE(scheme.find("lid ac: shut down"), std::string::npos) << scheme;
    EXPECT_EQ(m.TaskFile(kLive), "the alarm program of every profile");
    // The task is moved, not copied: once it is live, nothing remains under its parked name.
    EXPECT_FALSE(m.TaskFileExists("Low0.job"));
}

TEST(ResidentManager, AlarmTasksFollowTheProfilesRunFlags) {
    ResidentMachine m;
    ASSERT_TRUE(m.Store().SetActionSetupMethod(1));  // each profile its own actions
    AQW_PROFILE one = Profile(m, 1), two = Profile(m, 2);
    one.Profile.Action.usLowRunProgram = 1;
    // With the flags at 1 and 0, changing between the two profiles must bring the task in and take
    // it out again.
    two.Profile.Action.usLowRunProgram = 0;
    ASSERT_TRUE(m.Store().WriteProfile(&one));
    ASSERT_TRUE(m.Store().WriteProfile(&two));
    m.PutTaskFile("Low1.job", "profile 1's program");
    ASSERT_TRUE(m.Start());
    // The start alone brings profile 1's task to the live name, before any profile change.
    EXPECT_EQ(m.TaskFile(kLive), "profile 1's program");

    // Applied again: parked and brought back.
    m.Send(AQW_MSG_PROFILE_CHANGE, 1, 0);
    EXPECT_EQ(m.TaskFile(kLive), "profile 1's program");
    EXPECT_FALSE(m.TaskFileExists("Low1.job"));

    // A profile without the program leaves no live task.
    m.Send(AQW_MSG_PROFILE_CHANGE, 2, 0);
    EXPECT_FALSE(m.TaskFileExists(kLive));
    EXPECT_EQ(m.TaskFile("Low1.job"), "profile 1's program");

    // While the applet edits the task, it stays where it is.
    m.Send(AQW_MSG_ALARM_TASK, 1);
    m.Send(AQW_MSG_PROFILE_CHANGE, 1, 0);
    // Profile 1 is active again and wants its program, but the move is put off. The message with 0
    // below ends the editing and makes up for it, without another profile change.
    EXPECT_FALSE(m.TaskFileExists(kLive));
    m.Send(AQW_MSG_ALARM_TASK, 0);
    EXPECT_EQ(m.TaskFile(kLive), "profile 1's program");
}

TEST(ResidentManager, AtTheSessionsEndTheActiveProfilesTasksAreParked) {
    ResidentMachine m;
    ASSERT_TRUE(m.Store().SetActionSetupMethod(1));
    AQW_PROFILE one = Profile(m, 1);
    one.Profile.Action.usLowRunProgram = 1;
    ASSERT_TRUE(m.Store().WriteProfile(&one));
    m.PutTaskFile("Low1.job", "profile 1's program");
    ASSERT_TRUE(m.Start());
    // Makes sure that the task is live first; otherwise finding it parked afterwards would prove
    // nothing.
    ASSERT_TRUE(m.TaskFileExists(kLive));
    EXPECT_EQ(m.EndSession(), 0);
    EXPECT_FALSE(m.TaskFileExists(kLive));
    EXPECT_EQ(m.TaskFile("Low1.job"), "profile 1's program");
    // The resident manager's window and its battery-meter host's.
    EXPECT_NE(m.Machine().ReadFile("events.log").find("endsession windows=2 refused=0"),
              std::string::npos)
        << m.Machine().ReadFile("events.log");
}

TEST(ResidentManager, AUserNeitherAdministratorNorPowerUserMovesNoTask) {
    ResidentMachine m;
    ASSERT_TRUE(m.Store().SetLimitedUserAQWCtrl(TRUE));
    // The administrator made the product's scheme active, then a limited user logs on.
    ASSERT_EQ(m.Quellwatt({"powercfg", "/setactive", "6"}).exitCode, 0);
    ASSERT_EQ(m.Quellwatt({"machine", "set", "user.group", "users"}).exitCode, 0);
    m.PutTaskFile(kLive, "the user's own task");
    m.PutTaskFile("Low1.job", "profile 1's program");
    ASSERT_TRUE(m.Start());
    // Had tasks been moved, the user's file would now be LowExisting.job and profile 1's would
    // have taken the live name. All three checks together rule that out.
    EXPECT_EQ(m.TaskFile(kLive), "the user's own task");
    EXPECT_FALSE(m.TaskFileExists("LowExisting.job"));
    EXPECT_TRUE(m.TaskFileExists("Low1.job"));
    USHORT status = 0;
    EXPECT_TRUE(m.Store().CheckUserStatus(&status));
    EXPECT_EQ(status, 2);
}

// What the installation's rights must allow: a limited user whom the option lets in
// runs the product, which writes the active profile's number into the product key.
TEST(ResidentManager, ALimitedUserLetInByTheOptionSwitchesTheActiveProfile) {
    ResidentMachine m;
    ASSERT_TRUE(m.Store().SetLimitedUserAQWCtrl(TRUE));
    ASSERT_TRUE(m.Store().EnableAutochange(TRUE));
    ASSERT_EQ(m.Quellwatt({"powercfg", "/setactive", "6"}).exitCode, 0);
    ASSERT_EQ(m.Quellwatt({"machine", "set", "user.group", "users"}).exitCode, 0);
    ASSERT_TRUE(m.Start());
    ASSERT_EQ(m.Quellwatt({"power", "battery"}).exitCode, 0);
    USHORT dc = 0;
    ASSERT_TRUE(m.Store().GetDCStandardID(&dc));
    EXPECT_EQ(m.ActiveID(), dc);
    // The battery-meter host leaves at once for a limited user, before it is idle, and the
    // start traces the wait that failed.
    EXPECT_EQ(m.Traces(), std::vector<std::string>{"AQWMain/System.cpp 7"});
}

// The Power Options guard reports that hibernation was switched off; the machine still
// has its file, so the wait for the system to agree runs out, and the scheme is applied
// anyway, without hibernation.
TEST(ResidentManager, HibernationReportedOffIsAppliedAfterABoundedWait) {
    ResidentMachine m;
    AQW_PROFILE one = Profile(m, 1);
    one.Profile.ulHibernateOn = 1;
    // In seconds: 3600 is what the scheme's text below shows as 60 min.
    one.Profile.usHibernateTime = 3600;
    ASSERT_TRUE(m.Store().WriteProfile(&one));
    ASSERT_TRUE(m.Start());
    std::string before = m.Quellwatt({"powercfg", "/query", "6"}).out;
    ASSERT_NE(before.find("hibernate ac: 60 min"), std::string::npos) << before;
    m.Send(AQW_MSG_HIBERNATE, 0);
    AQW_SYSTEM_INFO info{};
    ASSERT_TRUE(m.Store().GetASystemInfo(&info));
    // The store takes over the reported state even though the machine still has its hibernation
    // file.
    EXPECT_EQ(info.ulHibernateAllowed, 0u);
    std::string after = m.Quellwatt({"powercfg", "/query", "6"}).out;
    EXPECT_NE(after.find("hibernate ac: never"), std::string::npos) << after;
    EXPECT_TRUE(m.Running());
}

struct HibernationCase {
    const char* name;
    const char* settings;
    bool switchedOn;
    // GoogleTest finds this friend through its argument's type and prints the case's name in
    // failure messages instead of the bytes of the struct.
    friend void PrintTo(const HibernationCase& c, std::ostream* os) { *os << c.name; }
};

class Hibernation : public testing::TestWithParam<HibernationCase> {};

// The boundary is strict: with 512 MB of memory, 512 MB of free space is refused and 513 MB is
// enough.
TEST_P(Hibernation, TheToggleNeedsRoomForAllOfMemory) {
    const HibernationCase& c = GetParam();
    ResidentMachine m(c.settings);
    ASSERT_TRUE(m.Start());
    // Sent, not posted, so the toggle has been handled by the time the store and the machine's
    // settings are read.
    SendMessageA(m.Window(), WM_COMMAND, 32780, 0);
    AQW_SYSTEM_INFO info{};
    ASSERT_TRUE(m.Store().GetASystemInfo(&info));
    EXPECT_EQ(info.ulHibernateAllowed, c.switchedOn ? 1u : 0u);
    // The store's flag and the machine's own setting must agree: a refused toggle may change
    // neither.
    EXPECT_EQ(m.Machine().ReadFile("machine.ini").find("hibernation = 1") != std::string::npos,
              c.switchedOn);
}

INSTANTIATE_TEST_SUITE_P(
    Disks, Hibernation,
    testing::Values(
        HibernationCase{"TooLittleSpace",
                        "power.hibernation = 0\nmemory.total_mb = 512\ndisk.free_mb = 512", false},
        HibernationCase{"RoomEnough",
                        "power.hibernation = 0\nmemory.total_mb = 512\ndisk.free_mb = 513", true}),
    [](const testing::TestParamInfo<HibernationCase>& info) {
        // The name becomes the end of the test's name, as in
        // Disks/Hibernation.TheToggleNeedsRoomForAllOfMemory/RoomEnough, so it must be unique and
        // consist of letters and digits.
        return std::string(info.param.name);
    });

}  // namespace
}  // namespace aqwmain::test
