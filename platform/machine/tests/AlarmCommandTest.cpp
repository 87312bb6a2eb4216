// The battery alarms of a new machine's policies as `quellwatt battery charge` sets
// them off on the running machine, and what another program's window hears of it.
#include <gtest/gtest.h>

#include "BootedMachine.h"
#include "PowerPeerProcess.h"

namespace qw::test {
namespace {

bool Has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

TEST(AlarmCommands, TheChargeGoingDownSetsOffTheAlarmsInForce) {
    BootedMachine booted;
    PowerPeerProcess peer;
    peer.Ask("window PowerPeer");
    auto events = [&] { return booted.Machine().ReadFile("events.log"); };

    ASSERT_EQ(booted.Quellwatt({"power", "battery"}).exitCode, 0);
    EXPECT_EQ(peer.NextLine(), "power 10 ac=0 charge=78 flag=1");
    RunResult low = booted.Quellwatt({"battery", "charge", "9"});
    ASSERT_EQ(low.exitCode, 0) << low.err;
    EXPECT_EQ(peer.NextLine(), "power 10 ac=0 charge=9 flag=2");
    EXPECT_TRUE(Has(events(),
                    "quellwatt alarm low level=10 charge=9 notify=text program=no "
                    "action=none\n"))
        << events();

    // The critical alarm of a new machine hibernates, once the programs agree.
    ASSERT_EQ(booted.Quellwatt({"battery", "charge", "3"}).exitCode, 0);
    EXPECT_EQ(peer.NextLine(), "power 10 ac=0 charge=3 flag=6");
    EXPECT_EQ(peer.NextLine().substr(0, 8), "power 0 ");
    EXPECT_EQ(peer.NextLine().substr(0, 8), "power 4 ");
    EXPECT_TRUE(Has(events(), "quellwatt alarm critical level=3 charge=3 ")) << events();
    EXPECT_TRUE(Has(events(), "quellwatt action hibernate result=started\n")) << events();
    EXPECT_TRUE(Has(booted.Quellwatt({"machine", "show"}).out, "sleep state: standby\n"));
}

}  // namespace
}  // namespace qw::test
