// The running machine and its programs: what `quellwatt power`, `battery` and
// `machine set` do reaches the windows of other programs as WM_POWERBROADCAST, and
// what those programs then read is the new state.
#include <gtest/gtest.h>

#include <regex>

#include "BootedMachine.h"
#include "PowerPeerProcess.h"

namespace qw::test {
namespace {

class PowerBroadcasts : public ::testing::Test {
protected:
    RunResult Quellwatt(const std::vector<std::string>& args) { return booted.Quellwatt(args); }
    std::string Events() const { return booted.Machine().ReadFile("events.log"); }

    BootedMachine booted;
};

bool Has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

TEST_F(PowerBroadcasts, AWindowHearsTheSwitchToBatteriesAndThenReadsBatteries) {
    PowerPeerProcess peer;
    ASSERT_EQ(peer.Ask("window PowerPeer").rfind("hwnd ", 0), 0u);

    RunResult battery = Quellwatt({"power", "battery"});
    ASSERT_EQ(battery.exitCode, 0) << battery.err;
    EXPECT_EQ(battery.out, "power source: battery\n");
    // The command returns once every window has answered.
    EXPECT_EQ(peer.NextLine(), "power 10 ac=0 charge=78 flag=1");
    EXPECT_TRUE(Has(Events(),
                    "quellwatt power PBT_APMPOWERSTATUSCHANGE windows=1 source=battery "
                    "charge=78\n"))
        << Events();

    ASSERT_EQ(Quellwatt({"battery", "charge", "30"}).exitCode, 0);
    EXPECT_EQ(peer.NextLine(), "power 10 ac=0 charge=30 flag=2");
    // machine set goes through the running machine as well.
    ASSERT_EQ(Quellwatt({"machine", "set", "power.ac", "mains"}).exitCode, 0);
    EXPECT_EQ(peer.NextLine(), "power 10 ac=1 charge=30 flag=2");
    // Closing the lid takes the lid action in force on mains: stand by.
    ASSERT_EQ(Quellwatt({"lid", "close"}).exitCode, 0);
    EXPECT_EQ(peer.NextLine().substr(0, 8), "power 0 ");
    EXPECT_EQ(peer.NextLine().substr(0, 8), "power 4 ");
    EXPECT_TRUE(Has(Events(), "quellwatt lid close source=mains action=standby\n")) << Events();
    ASSERT_EQ(Quellwatt({"power", "resume"}).exitCode, 0);
    EXPECT_EQ(peer.NextLine().substr(0, 8), "power 7 ");
    // What is not the power status changes without a broadcast.
    ASSERT_EQ(Quellwatt({"power", "ac"}).exitCode, 0);
    EXPECT_EQ(peer.Ask("status"), "status ac=1 charge=30 flag=2");
}

TEST_F(PowerBroadcasts, ASuspendIsAskedForThenDoneAndWakingIsTold) {
    PowerPeerProcess first, second;
    first.Ask("window First");
    second.Ask("window Second");

    RunResult suspend = Quellwatt({"power", "suspend"});
    ASSERT_EQ(suspend.exitCode, 0) << suspend.err;
    for (PowerPeerProcess* peer : {&first, &second}) {
        EXPECT_EQ(peer->NextLine().substr(0, 8), "power 0 ");
        EXPECT_EQ(peer->NextLine().substr(0, 8), "power 4 ");
    }
    EXPECT_TRUE(Has(Quellwatt({"machine", "show"}).out, "sleep state: standby\n"));
    RunResult again = Quellwatt({"power", "suspend"});
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_TRUE(Has(again.err, "already suspended")) << again.err;

    ASSERT_EQ(Quellwatt({"power", "resume"}).exitCode, 0);
    EXPECT_EQ(first.NextLine().substr(0, 8), "power 7 ");
    EXPECT_EQ(second.NextLine().substr(0, 8), "power 7 ");
    EXPECT_TRUE(Has(Quellwatt({"machine", "show"}).out, "sleep state: awake\n"));
    EXPECT_EQ(Quellwatt({"power", "resume"}).exitCode, 1) << "not suspended";

    ASSERT_EQ(Quellwatt({"power", "resume-critical"}).exitCode, 0);
    EXPECT_EQ(first.NextLine().substr(0, 8), "power 6 ");

    std::regex order(
        "PBT_APMQUERYSUSPEND windows=2\n.*PBT_APMSUSPEND windows=2\n"
        ".*PBT_APMRESUMESUSPEND windows=2\n.*PBT_APMRESUMECRITICAL windows=2\n");
    EXPECT_TRUE(std::regex_search(Events(), order)) << Events();
}

TEST_F(PowerBroadcasts, AWindowThatRefusesStopsTheSuspendAndEveryoneHearsItFailed) {
    PowerPeerProcess refusing, willing;
    refusing.Ask("window Refusing");
    refusing.Ask("deny 1");
    willing.Ask("window Willing");  // newer, so asked first

    RunResult suspend = Quellwatt({"power", "suspend"});
    EXPECT_EQ(suspend.exitCode, 1);
    EXPECT_TRUE(Has(suspend.err, "refused by window 0x")) << suspend.err;
    EXPECT_TRUE(Has(suspend.err, "pid " + std::to_string(refusing.Pid()))) << suspend.err;
    EXPECT_EQ(willing.NextLine().substr(0, 8), "power 0 ");
    EXPECT_EQ(refusing.NextLine().substr(0, 8), "power 0 ");
    EXPECT_EQ(willing.NextLine().substr(0, 8), "power 2 ");
    EXPECT_EQ(refusing.NextLine().substr(0, 8), "power 2 ");
    EXPECT_EQ(willing.Ask("status").substr(0, 7), "status ") << "no suspend followed";
    EXPECT_TRUE(Has(Quellwatt({"machine", "show"}).out, "sleep state: awake\n"));
    EXPECT_TRUE(Has(Events(), "PBT_APMQUERYSUSPEND windows=2 denied_by=0x")) << Events();
    EXPECT_TRUE(Has(Events(), "PBT_APMQUERYSUSPENDFAILED windows=2")) << Events();
}

TEST_F(PowerBroadcasts, APowerChangeWhileAsleepIsToldOnWaking) {
    PowerPeerProcess peer;
    peer.Ask("window Sleeper");
    ASSERT_EQ(Quellwatt({"power", "suspend"}).exitCode, 0);
    peer.NextLine();
    peer.NextLine();
    ASSERT_EQ(Quellwatt({"power", "battery"}).exitCode, 0);
    EXPECT_EQ(peer.Ask("status"), "status ac=0 charge=78 flag=1") << "no broadcast while asleep";
    ASSERT_EQ(Quellwatt({"power", "resume"}).exitCode, 0);
    EXPECT_EQ(peer.NextLine().substr(0, 8), "power 7 ");
    EXPECT_EQ(peer.NextLine(), "power 10 ac=0 charge=78 flag=1");
}

TEST_F(PowerBroadcasts, OutOfRangeSettingsAreRefusedByNameAndNothingChanges) {
    PowerPeerProcess peer;
    peer.Ask("window Watcher");
    std::string ini = booted.Machine().ReadFile("machine.ini");
    std::string shown = Quellwatt({"machine", "show"}).out;
    const std::vector<std::vector<std::string>> refused = {
        {"machine", "set", "battery1.remaining", "90000"},
        {"machine", "set", "display.brightness", "0"},
        {"machine", "set", "processor.level", "12"},
        {"machine", "set", "power.ac", "dynamo"},
    };
    for (const auto& args : refused) {
        RunResult r = Quellwatt(args);
        EXPECT_EQ(r.exitCode, 1) << args[2];
        EXPECT_TRUE(Has(r.err, args[2])) << r.err;
    }
    EXPECT_EQ(Quellwatt({"battery", "charge", "101"}).exitCode, 2);
    EXPECT_EQ(booted.Machine().ReadFile("machine.ini"), ini);
    EXPECT_EQ(Quellwatt({"machine", "show"}).out, shown);
    EXPECT_EQ(peer.Ask("status"), "status ac=1 charge=78 flag=1") << "nobody was told anything";
}

}  // namespace
}  // namespace qw::test
