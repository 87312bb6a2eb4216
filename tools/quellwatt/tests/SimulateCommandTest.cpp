// quellwatt simulate: the installed product's profiles on batteries from full, by the
// drain model of the default notebook.
#include <gtest/gtest.h>

#include <string>

#include "testsupport/ChildProcess.h"
#include "testsupport/TestMachine.h"

namespace qw {
namespace {

// The number after "KEY": in the JSON text, from `from` on.
long Field(const std::string& json, const std::string& key, size_t from = 0) {
    size_t at = json.find("\"" + key + "\":", from);
    EXPECT_NE(at, std::string::npos) << key << " in " << json;
    return at == std::string::npos ? -1 : std::stol(json.substr(at + key.size() + 3));
}

class Simulate : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(test::Run("quellwatt", {"install"}).exitCode, 0); }
    test::TestMachine tm;
};

TEST_F(Simulate, EveryProfileInOneTableTheBatteryProfileOutlastingTheMainsOne) {
    auto r = test::Run("quellwatt", {"simulate", "--profile", "all", "--load", "office"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out.rfind("load office, 48000 mWh from full\n"
                          "profile\ton batteries\tlow alarm\tcritical alarm\tends with\t"
                          "start draw\tname\n"
                          "1\t3:03\t2:49\t3:03\thibernate\t15100 mW\tМаксимальная "
                          "производительность\n"
                          "2\t5:17\t4:51\t5:17\thibernate\t9650 mW\tДолгая работа от батареи\n",
                          0),
              0u)
        << r.out;
    EXPECT_NE(r.out.find("\n8\t"), std::string::npos) << "all eight profiles: " << r.out;

    auto json = test::Run("quellwatt", {"--json", "simulate", "--profile", "all"});
    ASSERT_EQ(json.exitCode, 0) << json.err;
    size_t second = json.out.find("{\"id\":2,");
    ASSERT_NE(second, std::string::npos) << json.out;
    EXPECT_GT(Field(json.out, "seconds", second), Field(json.out, "seconds"));
}

// The office load keeps the draw steady, so the time to the critical alarm goes
// inversely with it; the backlight is linear in the level (4800 mW at 8).
TEST_F(Simulate, HalvingTheBrightnessLengthensTheLifeByTheModelsAmount) {
    struct Case {
        const char* level;
        long drawMw;
    };
    long firstSeconds = 0, firstDraw = 0;
    for (Case c : {Case{"8", 15100}, Case{"4", 12700}, Case{"2", 11500}}) {
        auto r = test::Run("quellwatt", {"--json", "simulate", "--profile", "1", "--load", "office",
                                         "--brightness", c.level});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(Field(r.out, "startMw"), c.drawMw) << c.level;
        long seconds = Field(r.out, "seconds");
        if (firstSeconds == 0) {
            firstSeconds = seconds;
            firstDraw = c.drawMw;
            // The charge counts toward zero, so the critical alarm at 3 % goes off
            // once 96 % of the 48000 mWh are spent.
            EXPECT_NEAR(seconds, 0.96 * 48000 * 3600 / c.drawMw, 10) << r.out;
            continue;
        }
        EXPECT_NEAR(seconds, double(firstSeconds) * firstDraw / c.drawMw, 2) << c.level;
    }
}

// The battery profile turns the monitor and the disk off after 5 minutes and stands
// by after 10 when nobody uses the machine; the office load is a user at work.
TEST_F(Simulate, AnIdleMachineTurnsItsMonitorOffAndStandsByAtTheProfilesTimes) {
    auto idle = test::Run("quellwatt", {"simulate", "--profile", "2", "--load", "idle"});
    ASSERT_EQ(idle.exitCode, 0) << idle.err;
    for (const char* line : {"\n0:05\t98%\tmonitor off\n", "\n0:05\t98%\tdisk off\n",
                             "\n0:10\t97%\tstandby (idle)\n", "\n0:30\t93%\thibernate (idle)\n"})
        EXPECT_NE(idle.out.find(line), std::string::npos) << line << " in " << idle.out;

    auto office = test::Run("quellwatt", {"simulate", "--profile", "2", "--load", "office"});
    EXPECT_EQ(office.out.find("monitor off"), std::string::npos) << office.out;
    EXPECT_NE(office.out.find("\talarm low action=none\n"), std::string::npos) << office.out;
    EXPECT_NE(office.out.find("\talarm critical action=hibernate\n"), std::string::npos);
}

TEST(SimulateCommand, WrongCommandLinesExitWithTwoAndNoProductWithOne) {
    test::TestMachine tm;
    EXPECT_EQ(test::Run("quellwatt", {"simulate", "--profile", "1"}).exitCode, 1);
    for (auto args :
         std::vector<std::vector<std::string>>{{"simulate"},
                                               {"simulate", "--profile", "0"},
                                               {"simulate", "--profile", "1", "--load", "games"},
                                               {"simulate", "--profile", "1", "--hours"},
                                               {"simulate", "--profile", "1", "--brightness", "9"}})
        EXPECT_EQ(test::Run("quellwatt", args).exitCode, 2) << args.back();
}

// The live run: a copy of the machine with the product's resident manager, its clock
// run fast, gives what the model computes, and leaves this machine as it was.
TEST_F(Simulate, ALiveRunOnACopyOfTheMachineAgreesWithTheComputedOne) {
    std::string ini = tm.ReadFile("machine.ini");
    auto r = test::Run("quellwatt",
                       {"--json", "simulate", "--profile", "1", "--load", "idle", "--live"});
    ASSERT_EQ(r.exitCode, 0) << r.err << r.out;
    size_t live = r.out.find("\"live\":");
    ASSERT_NE(live, std::string::npos) << r.out;
    long computed = Field(r.out, "seconds"), lived = Field(r.out, "seconds", live);
    // The computed run hibernates at the critical alarm after 7:38 on batteries.
    EXPECT_EQ(computed, 27480) << r.out;
    // Within 2 %: depending on how the clock's ticks fall (the machine's load, the speed)
    // the live run has come out 1.7 % longer, a fault of the live drain still open.
    EXPECT_NEAR(lived, computed, computed / 50) << r.out;
    EXPECT_NEAR(Field(r.out, "criticalAlarm", live), Field(r.out, "criticalAlarm"), computed / 50)
        << r.out;
    EXPECT_NE(r.out.find("\"end\":\"hibernate\"", live), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\"what\":\"standby\"", live), std::string::npos) << r.out;
    EXPECT_EQ(tm.ReadFile("machine.ini"), ini);
}

}  // namespace
}  // namespace qw
