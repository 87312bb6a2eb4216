// The uninstall hook called by ordinal from a program in the installation folder, as the
// uninstaller calls it, on a booted machine where the resident manager and a window of the
// battery-meter host's class run. What a user can see: the programs end or keep running,
// the schemes powercfg lists, the registry, the help folder, trace.log.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "ResidentMachine.h"
#include "testsupport/ChildProcess.h"

namespace {

namespace fs = std::filesystem;
using aqwmain::test::ResidentMachine;

class UninstallHook : public ::testing::Test {
protected:
    void Boot(const std::string& settings) {
        machine_ = std::make_unique<ResidentMachine>(settings);
        ASSERT_TRUE(machine_->Start());
        battM_ = std::make_unique<qw::test::LineChild>(
            (qw::test::BinDir().parent_path() / "tests" / "ClassWindow.exe").string(),
            std::vector<std::string>{"AQWBattMClass"});
        ASSERT_EQ(battM_->ReadLine(), "ready");
        fs::path caller = Folder() / "CallHook.exe";
        fs::copy_file(qw::test::BinDir().parent_path() / "tests" / "CallHook.exe", caller);
    }
    fs::path Folder() const {
        return machine_->Machine().DriveC() / "Program Files" / "ARVENTO" / "Quellwatt";
    }
    fs::path Help() const { return machine_->Machine().DriveC() / "WINDOWS" / "Help"; }
    std::string CallHook() const {
        qw::test::RunResult r = qw::test::Run((Folder() / "CallHook.exe").string(), {});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        return r.out;
    }
    std::string Query(const std::string& key) const {
        return machine_->Quellwatt({"reg", "query", key}).out;
    }
    bool KeyExists(const std::string& key) const {
        return machine_->Quellwatt({"reg", "query", key}).exitCode == 0;
    }
    std::string CurrentPolicy() const {
        std::string out = Query("HKCU\\Control Panel\\PowerCfg");
        std::smatch m;
        std::regex_search(out, m, std::regex("CurrentPowerPolicy    REG_SZ    (\\d+)"));
        return m[1];
    }
    // The numbers of the schemes powercfg lists.
    std::vector<std::string> Schemes() const {
        std::string out = machine_->Quellwatt({"powercfg", "/list"}).out;
        std::vector<std::string> numbers;
        std::regex line("(^|\\n)(\\d+)\\*?\\t");
        for (auto it = std::sregex_iterator(out.begin(), out.end(), line);
             it != std::sregex_iterator(); ++it)
            numbers.push_back((*it)[2]);
        return numbers;
    }

    std::unique_ptr<ResidentMachine> machine_;
    std::unique_ptr<qw::test::LineChild> battM_;
};

TEST_F(UninstallHook, EndsTheProgramsAndRemovesTheSchemeTheSettingsAndTheHelpFile) {
    Boot("");
    ASSERT_EQ(CurrentPolicy(), "6");
    ASSERT_TRUE(KeyExists("HKCU\\SOFTWARE\\ARVENTO\\Quellwatt"));
    ASSERT_TRUE(fs::exists(Help() / "AVidOzae.chm"));

    EXPECT_EQ(CallHook(), "initialize=0 uninitialize=0\n");

    EXPECT_EQ(battM_->Wait(), 0);
    EXPECT_GE(machine_->WaitForExit(), 0);
    EXPECT_FALSE(machine_->Running());
    // The scheme in force is one of the system's own, and the product's is gone.
    std::vector<std::string> schemes = Schemes();
    EXPECT_EQ(std::count(schemes.begin(), schemes.end(), "6"), 0);
    EXPECT_NE(CurrentPolicy(), "6");
    EXPECT_EQ(std::count(schemes.begin(), schemes.end(), CurrentPolicy()), 1);
    EXPECT_FALSE(KeyExists("HKCU\\SOFTWARE\\ARVENTO\\Quellwatt"));
    EXPECT_FALSE(
        KeyExists("HKLM\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Controls "
                  "Folder\\PowerCfg\\PowerPolicies\\6"));
    EXPECT_FALSE(fs::exists(Help() / "AVidOzae.chm"));
    // What the uninstaller removes afterwards is still there.
    EXPECT_TRUE(KeyExists("HKLM\\SOFTWARE\\ARVENTO\\Quellwatt"));
    EXPECT_TRUE(fs::exists(Folder() / "AQWMain.exe"));
    EXPECT_EQ(machine_->Machine().ReadFile("trace.log").find("AQWDel/"), std::string::npos)
        << machine_->Machine().ReadFile("trace.log");
}

// With another user logged on (switched away, the session disconnected) nothing is touched.
TEST_F(UninstallHook, RefusesWhileAnotherUserIsLoggedOn) {
    Boot("logon.sessions = 2");
    std::string policy = CurrentPolicy();
    EXPECT_EQ(CallHook(), "initialize=-2 uninitialize=0\n");
    EXPECT_TRUE(machine_->Running());
    battM_->WriteLine("");  // still reads: still running
    EXPECT_EQ(CurrentPolicy(), policy);
    std::vector<std::string> schemes = Schemes();
    EXPECT_EQ(std::count(schemes.begin(), schemes.end(), "6"), 1);
    EXPECT_TRUE(KeyExists("HKCU\\SOFTWARE\\ARVENTO\\Quellwatt"));
    EXPECT_TRUE(fs::exists(Help() / "AVidOzae.chm"));
}

struct Counting {
    const char* name;
    const char* settings;
};

class UninstallHookCounting : public UninstallHook,
                              public ::testing::WithParamInterface<Counting> {};

// Windows 2000 has no sessions of other users to count, and a system without terminal
// services counts as one session: the removal runs.
TEST_P(UninstallHookCounting, RunsTheRemoval) {
    Boot(GetParam().settings);
    EXPECT_EQ(CallHook(), "initialize=0 uninitialize=0\n");
    EXPECT_GE(machine_->WaitForExit(), 0);
    EXPECT_FALSE(KeyExists("HKCU\\SOFTWARE\\ARVENTO\\Quellwatt"));
    std::vector<std::string> schemes = Schemes();
    EXPECT_EQ(std::count(schemes.begin(), schemes.end(), "6"), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Machines, UninstallHookCounting,
    ::testing::Values(Counting{"Windows2000",
                               "os.major = 5\nos.minor = 0\nos.build = 2195\n"
                               "logon.sessions = 2"},
                      Counting{"NoTerminalServices", "modules.missing = WTSApi32.dll"}),
    [](const ::testing::TestParamInfo<Counting>& info) { return info.param.name; });

}  // namespace

namespace {

// The product's scheme not in force: no scheme is made active, but the product's is deleted.
TEST_F(UninstallHook, LeavesAnotherSchemeInForceAndStillDeletesTheProducts) {
    Boot("");
    ASSERT_EQ(machine_
                  ->Quellwatt({"reg", "add", "HKCU\\Control Panel\\PowerCfg", "/v",
                               "CurrentPowerPolicy", "/d", "3", "/f"})
                  .exitCode,
              0);
    EXPECT_EQ(CallHook(), "initialize=0 uninitialize=0\n");
    EXPECT_EQ(CurrentPolicy(), "3");
    std::vector<std::string> schemes = Schemes();
    EXPECT_EQ(std::count(schemes.begin(), schemes.end(), "6"), 0);
    EXPECT_FALSE(KeyExists("HKCU\\SOFTWARE\\ARVENTO\\Quellwatt"));
}

// Without the trace library the hook refuses (-1) before it touches anything.
TEST_F(UninstallHook, RefusesWithoutTheTraceLibrary) {
    Boot("");
    fs::remove(Folder() / "AQWTrace.dll");
    EXPECT_EQ(CallHook(), "initialize=-1 uninitialize=0\n");
    EXPECT_TRUE(machine_->Running());
    std::vector<std::string> schemes = Schemes();
    EXPECT_EQ(std::count(schemes.begin(), schemes.end(), "6"), 1);
    EXPECT_TRUE(KeyExists("HKCU\\SOFTWARE\\ARVENTO\\Quellwatt"));
    EXPECT_TRUE(fs::exists(Help() / "AVidOzae.chm"));
}

}  // namespace
