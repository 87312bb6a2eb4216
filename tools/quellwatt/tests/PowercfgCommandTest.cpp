#include <gtest/gtest.h>
#include <powrprof.h>

#include "testsupport/ChildProcess.h"
#include "testsupport/TestMachine.h"

namespace qw {
namespace {

test::RunResult Powercfg(const std::vector<std::string>& args) {
    std::vector<std::string> all{"powercfg"};
    all.insert(all.end(), args.begin(), args.end());
    return test::Run("quellwatt", all);
}

TEST(PowercfgCommand, ListShowsOneSchemeALineWithAStarAfterTheActiveOne) {
    test::TestMachine tm;
    auto r = Powercfg({"/list"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out,
              "0\tДомашний/Настольный\n"
              "1*\tПортативный\n"
              "2\tПрезентация\n"
              "3\tВключен постоянно\n"
              "4\tДиспетчер энергосбережения\n"
              "5\tЭкономия батарей\n");
    auto json = test::Run("quellwatt", {"--json", "powercfg", "-L"});
    EXPECT_EQ(json.exitCode, 0) << json.err;
    EXPECT_EQ(json.out.rfind(
                  "{\"active\":1,\"schemes\":[{\"id\":0,\"name\":\"Домашний/Настольный\"},", 0),
              0u)
        << json.out;
}

TEST(PowercfgCommand, QueryShowsTheActiveSchemeOneFactALine) {
    test::TestMachine tm("os.language = en");
    auto r = Powercfg({"/query"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out,
              "scheme: 1\n"
              "name: Portable/Laptop\n"
              "description: For portable computers that run on batteries.\n"
              "active: yes\n"
              "monitor ac: 15 min\n"
              "monitor dc: 5 min\n"
              "disk ac: 30 min\n"
              "disk dc: 5 min\n"
              "standby ac: 20 min\n"
              "standby dc: 5 min\n"
              "hibernate ac: 180 min\n"
              "hibernate dc: 120 min\n"
              "power button ac: shut down\n"
              "power button dc: shut down\n"
              "sleep button ac: stand by\n"
              "sleep button dc: stand by\n"
              "lid ac: stand by\n"
              "lid dc: stand by\n"
              "password on resume: yes\n"
              "low alarm: on\n"
              "low alarm level: 10 %\n"
              "low alarm action: none\n"
              "low alarm notify: text\n"
              "low alarm program: no\n"
              "low alarm flags: 0x3\n"
              "critical alarm: on\n"
              "critical alarm level: 3 %\n"
              "critical alarm action: hibernate\n"
              "critical alarm notify: text\n"
              "critical alarm program: no\n"
              "critical alarm flags: 0x7\n"
              "throttle ac: adaptive\n"
              "throttle dc: adaptive\n");
}

TEST(PowercfgCommand, QueryShowsWhatWasWritten) {
    test::TestMachine tm;
    POWER_POLICY p;
    ASSERT_TRUE(ReadPwrScheme(2, &p));
    p.user.IdleDc = {PowerActionHibernate, 3, 0};
    p.user.IdleTimeoutDc = 90;
    p.user.SpindownTimeoutAc = 0;
    UINT id = 2;
    ASSERT_TRUE(WritePwrScheme(&id, nullptr, nullptr, &p));
    GLOBAL_POWER_POLICY g;
    ASSERT_TRUE(ReadGlobalPwrPolicy(&g));
    g.user.LidCloseAc = {PowerActionNone, 3, POWER_USER_NOTIFY_BUTTON};
    g.user.GlobalFlags &= ~EnablePasswordLogon;
    SYSTEM_POWER_LEVEL& low = g.user.DischargePolicy[DISCHARGE_POLICY_LOW];
    low.BatteryLevel = 12;
    low.PowerPolicy = {PowerActionSleep, 3,
                       0x10000 | POWER_LEVEL_USER_NOTIFY_TEXT | POWER_LEVEL_USER_NOTIFY_SOUND |
                           POWER_LEVEL_USER_NOTIFY_EXEC};
    g.user.DischargePolicy[DISCHARGE_POLICY_CRITICAL].Enable = FALSE;
    ASSERT_TRUE(WriteGlobalPwrPolicy(&g));
    MACHINE_PROCESSOR_POWER_POLICY mp;
    ASSERT_TRUE(ReadProcessorPwrScheme(2, &mp));
    mp.ProcessorPolicyAc.DynamicThrottle = PO_THROTTLE_CONSTANT;
    ASSERT_TRUE(WriteProcessorPwrScheme(2, &mp));

    auto r = Powercfg({"/query", "Презентация"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    for (const char* line :
         {"scheme: 2\n", "active: no\n", "standby dc: never\n", "hibernate dc: 90 s\n",
          "disk ac: never\n", "lid ac: ask\n", "password on resume: no\n",
          "low alarm level: 12 %\n", "low alarm action: stand by\n",
          "low alarm notify: text, sound\n", "low alarm program: yes\n", "critical alarm: off\n",
          "throttle ac: constant\n", "throttle dc: degrade\n"})
        EXPECT_NE(r.out.find(line), std::string::npos) << line << r.out;
    auto json = test::Run("quellwatt", {"--json", "powercfg", "/q", "2"});
    EXPECT_NE(json.out.find("\"low alarm level\":\"12 %\""), std::string::npos) << json.out;
}

TEST(PowercfgCommand, SetactiveMakesASchemeActiveByNumberOrName) {
    test::TestMachine tm;
    EXPECT_EQ(Powercfg({"/setactive", "3"}).exitCode, 0);
    EXPECT_NE(Powercfg({"/list"}).out.find("\n3*\t"), std::string::npos);
    EXPECT_EQ(Powercfg({"-SETACTIVE", "экономия БАТАРЕЙ"}).exitCode, 0);
    UINT active = 0;
    ASSERT_TRUE(GetActivePwrScheme(&active));
    EXPECT_EQ(active, 5u);
}

TEST(PowercfgCommand, FailuresAndUsageErrorsSayOneLine) {
    test::TestMachine tm;
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        const char* err;
    };
    const Case cases[] = {
        {{"/setactive", "9"}, 1, "quellwatt powercfg: no power scheme 9\n"},
        {{"/query", "Нет такой"}, 1, "quellwatt powercfg: no power scheme Нет такой\n"},
        {{}, 2, "quellwatt powercfg: expected /list, /query or /setactive\n"},
        {{"/hibernate"}, 2, "quellwatt powercfg: unknown option /hibernate\n"},
        {{"/setactive"}, 2, "quellwatt powercfg: /setactive needs one scheme\n"},
        {{"/list", "x"}, 2, "quellwatt powercfg: /list takes no arguments\n"},
    };
    for (const Case& c : cases) {
        auto r = Powercfg(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.err;
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(r.out, "");
    }
}

}  // namespace
}  // namespace qw
