// quellwatt power, battery, lid and machine show on a machine that is not running:
// they act on machine.ini, checked as the running machine checks them.
#include <gtest/gtest.h>

#include "testsupport/ChildProcess.h"
#include "testsupport/TestMachine.h"

namespace qw {
namespace {

bool Has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

test::RunResult Q(const std::vector<std::string>& args) {
    return test::Run("quellwatt", args);
}

TEST(HardwareCommands, MachineShowGivesOneFactALine) {
    test::TestMachine tm;
    test::RunResult show = Q({"machine", "show"});
    ASSERT_EQ(show.exitCode, 0) << show.err;
    for (const char* line :
         {"power source: mains\n", "battery 1: 78 % (37440 of 48000 mWh), 11100 mV, rate 0 mW\n",
          "charge: 78 %\n", "sleep state: off\n", "lid: open\n",
          "processor: kind 1, speed step on, level 8 of 8\n", "cooling: 3 methods, method 0\n",
          "brightness: 8\n", "LCD: none\n", "standby: supported\n",
          "hibernation: supported, file reserved\n", "memory: 512 MB\n",
          "disk: 20480 of 40960 MB free\n", "faults: none\n"})
        EXPECT_TRUE(Has(show.out, line)) << line << show.out;
    test::RunResult json = Q({"--json", "machine", "show"});
    EXPECT_TRUE(Has(json.out, "\"power_source\":\"mains\",\"batteries\":[{\"battery\":1,"))
        << json.out;
    EXPECT_TRUE(Has(json.out, "\"sleep_state\":\"off\"")) << json.out;
}

TEST(HardwareCommands, MachineShowTellsWhatTheEmulatedOsActsOn) {
    test::TestMachine tm;
    test::RunResult show = Q({"machine", "show"});
    // A new notebook's Portable/Laptop scheme.
    for (const char* line :
         {"idle ac: stand by after 20 min\n", "idle dc: stand by after 5 min\n",
          "lid action ac: stand by\n", "lid action dc: stand by\n",
          "low alarm: 10 %, text, action none\n", "critical alarm: 3 %, text, action hibernate\n"})
        EXPECT_TRUE(Has(show.out, line)) << line << show.out;
    test::RunResult json = Q({"--json", "machine", "show"});
    EXPECT_TRUE(Has(json.out, "\"idle_dc\":{\"action\":\"stand by\",\"timeout\":300}")) << json.out;
    EXPECT_TRUE(Has(json.out,
                    "\"low_alarm\":{\"level\":10,\"notify\":\"text\",\"action\":"
                    "\"none\",\"program\":false}"))
        << json.out;
    // What is in force follows the active scheme.
    ASSERT_EQ(Q({"powercfg", "/setactive", "3"}).exitCode, 0);
    EXPECT_TRUE(Has(Q({"machine", "show"}).out, "idle ac: none\n"));
}

TEST(HardwareCommands, BatteriesArePutInChargedAndTakenOut) {
    test::TestMachine tm;
    test::RunResult add = Q({"battery", "add", "40000", "36000", "18000", "10800"});
    ASSERT_EQ(add.exitCode, 0) << add.err;
    EXPECT_EQ(add.out, "battery 2: 50 % (18000 of 36000 mWh), 10800 mV, rate 0 mW\n");
    test::RunResult charge = Q({"battery", "charge", "25"});
    ASSERT_EQ(charge.exitCode, 0) << charge.err;
    EXPECT_EQ(charge.out,
              "battery 1: 25 % (12000 of 48000 mWh), 11100 mV, rate 0 mW\n"
              "battery 2: 25 % (9000 of 36000 mWh), 10800 mV, rate 0 mW\n");
    test::RunResult one = Q({"battery", "charge", "100", "--battery", "2"});
    EXPECT_EQ(one.out, "battery 2: 100 % (36000 of 36000 mWh), 10800 mV, rate 0 mW\n");
    EXPECT_EQ(Q({"battery", "remove", "1"}).out, "battery 1 removed\n");
    test::RunResult show = Q({"machine", "show"});
    EXPECT_FALSE(Has(show.out, "battery 1:")) << show.out;
    EXPECT_TRUE(Has(show.out, "battery 2: 100 %")) << show.out;
    EXPECT_TRUE(Has(tm.ReadFile("machine.ini"), "[battery2]"));

    test::RunResult missing = Q({"battery", "remove", "1"});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(Has(missing.err, "no battery 1")) << missing.err;
    EXPECT_EQ(Q({"battery", "charge", "5", "--battery", "3"}).exitCode, 1);
}

TEST(HardwareCommands, PowerSourceAndLidChangeMachineIniWhenTheMachineIsOff) {
    test::TestMachine tm;
    EXPECT_EQ(Q({"power", "battery"}).out, "power source: battery\n");
    EXPECT_EQ(Q({"lid", "close"}).out, "lid: closed\n");
    test::RunResult show = Q({"machine", "show"});
    EXPECT_TRUE(Has(show.out, "power source: battery\n")) << show.out;
    EXPECT_TRUE(Has(show.out, "lid: closed\n")) << show.out;
    EXPECT_TRUE(Has(tm.ReadFile("machine.ini"), "ac = battery\n"));

    test::RunResult suspend = Q({"power", "suspend"});
    EXPECT_EQ(suspend.exitCode, 1);
    EXPECT_TRUE(Has(suspend.err, "needs the running machine")) << suspend.err;
    EXPECT_EQ(Q({"machine", "hardware"}).exitCode, 1);
    ASSERT_EQ(Q({"machine", "set", "cooling.types", "2"}).exitCode, 0);
    test::RunResult refused = Q({"machine", "set", "cooling.method", "2"});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(Has(refused.err, "cooling.method: 2 is not below cooling.types (2)"))
        << refused.err;
}

TEST(HardwareCommands, UsageErrorsExitWithTwo) {
    test::TestMachine tm;
    std::string ini = tm.ReadFile("machine.ini");
    const std::vector<std::vector<std::string>> wrong = {
        {"power"},
        {"power", "sideways"},
        {"battery"},
        {"battery", "charge", "x"},
        {"battery", "charge", "101"},
        {"battery", "add", "1", "2"},
        {"battery", "remove"},
        {"lid", "ajar"},
        {"machine", "show", "more"},
    };
    for (const auto& args : wrong) {
        test::RunResult r = Q(args);
        EXPECT_EQ(r.exitCode, 2) << args[0] << " " << (args.size() > 1 ? args[1] : "");
        EXPECT_FALSE(r.err.empty());
    }
    EXPECT_EQ(tm.ReadFile("machine.ini"), ini);
}

}  // namespace
}  // namespace qw
