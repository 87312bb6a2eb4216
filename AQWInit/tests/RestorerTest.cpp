// The initial-state restorer run as the installer runs it, on a booted machine that was
// used: the resident manager running, its settings and scheme in place. What the user sees:
// the message boxes (events.log), the registry through quellwatt reg, the schemes through
// quellwatt powercfg, the help folder, and the next logon.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>

#include "APwrReg.h"
#include "AQWInstall.h"
#include "ResidentMachine.h"
#include "kernel/CodePage.h"
#include "testsupport/ChildProcess.h"

namespace {

namespace fs = std::filesystem;
using aqwmain::test::ResidentMachine;

constexpr const char* kProduct = "HKLM\\SOFTWARE\\ARVENTO\\Quellwatt";
constexpr const char* kUser = "HKCU\\SOFTWARE\\ARVENTO\\Quellwatt";
constexpr const char* kLinked = "C:\\Program Files\\ARVENTO\\Quellwatt\\AQWMain.exe";

class Restorer : public ::testing::Test {
protected:
    // A used machine: installed, the resident manager started (its per-user settings, the
    // live help file, its scheme in force), unless `start` is false.
    void Use(const std::string& settings = {}, bool start = true, bool install = true) {
        machine_ = std::make_unique<ResidentMachine>(settings, install);
        if (start) {
            ASSERT_TRUE(machine_->Start());
        }
    }
    fs::path Folder() const {
        return machine_->Machine().DriveC() / "Program Files" / "ARVENTO" / "Quellwatt";
    }
    fs::path Help() const { return machine_->Machine().DriveC() / "WINDOWS" / "Help"; }
    // The user answers the boxes with these texts, in order.
    void Answer(const std::vector<std::pair<std::string, std::string>>& boxes) const {
        std::ofstream script(machine_->Machine().Dir() / "user.script");
        for (const auto& [text, answer] : boxes)
            script << "expect \"" << text << "\" answer " << answer << "\n";
    }
    int Restore(const std::vector<std::string>& args) const {
        fs::path program = Folder() / "AQWInit.exe";
        if (!fs::exists(program)) program = qw::test::BinDir() / "AQWInit.exe";
        qw::test::RunResult r = qw::test::Run(program.string(), args);
        return r.exitCode;
    }
    std::vector<std::string> Boxes() const { return machine_->Boxes(); }
    std::string Query(const std::string& key, const std::string& value = {}) const {
        std::vector<std::string> args{"reg", "query", key};
        if (!value.empty()) args.insert(args.end(), {"/v", value});
        return machine_->Quellwatt(args).out;
    }
    bool Exists(const std::string& key, const std::string& value = {}) const {
        std::vector<std::string> args{"reg", "query", key};
        if (!value.empty()) args.insert(args.end(), {"/v", value});
        return machine_->Quellwatt(args).exitCode == 0;
    }
    void Run(const std::vector<std::string>& args) const {
        auto r = machine_->Quellwatt(args);
        ASSERT_EQ(r.exitCode, 0) << r.err;
    }
    std::string Schemes() const { return machine_->Quellwatt({"powercfg", "/list"}).out; }

    std::unique_ptr<ResidentMachine> machine_;
};

TEST_F(Restorer, SilentRunReturnsAUsedMachineToTheInstalledState) {
    Use();
    // Used: the "DVD playback" profile linked, a profile of the user's own (010), the scheme.
    Run({"reg", "add", std::string(kProduct) + "\\ProfileList\\006", "/v", "Interlock", "/d",
         "C:\\WINDOWS\\notepad.exe", "/f"});
    AQW_PROFILE own;
    ASSERT_TRUE(machine_->Store().ReadProfile(3, &own));
    USHORT ownID = 0;
    ASSERT_TRUE(machine_->Store().AddProfile(&own, &ownID));
    ASSERT_TRUE(fs::exists(Help() / "AVidOzae.chm"));
    ASSERT_FALSE(fs::exists(Help() / "AVidOzae_B.chm"));
    ASSERT_NE(Schemes().find("6*\tУтилита ARVENTO Quellwatt"), std::string::npos) << Schemes();

    EXPECT_EQ(Restore({"/s", "-D", kLinked, "/E", "15"}), 0);

    EXPECT_EQ(Boxes(), std::vector<std::string>{});
    EXPECT_FALSE(machine_->Running());
    EXPECT_TRUE(fs::exists(Help() / "AVidOzae_B.chm"));
    EXPECT_FALSE(fs::exists(Help() / "AVidOzae.chm"));
    EXPECT_EQ(Schemes().find("Утилита ARVENTO Quellwatt"), std::string::npos) << Schemes();
    EXPECT_NE(Query("HKCU\\Control Panel\\PowerCfg", "CurrentPowerPolicy")
                  .find("CurrentPowerPolicy    REG_SZ    1\n"),
              std::string::npos);
    EXPECT_FALSE(
        Exists("HKLM\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Controls "
               "Folder\\PowerCfg\\PowerPolicies\\6"));
    EXPECT_FALSE(Exists(kProduct, "InstallDate"));
    EXPECT_FALSE(Exists(kUser));
    EXPECT_NE(Query(std::string(kProduct) + "\\ProfileList\\006", "Interlock")
                  .find(std::string("Interlock    REG_SZ    ") + kLinked + "\n"),
              std::string::npos);
    // The user's own profile is left as it was.
    EXPECT_TRUE(Exists(std::string(kProduct) + "\\ProfileList\\" + "00" + std::to_string(ownID)));
    // Energy Star 15 minutes: standby on, 900 s (0x0384).
    EXPECT_NE(Query(kProduct, "ADefaultInfo")
                  .find("REG_BINARY    0100000000000000"
                        "8403"),
              std::string::npos);

    // The next logon begins afresh: the resident manager starts, makes its scheme again and
    // writes the user's settings.
    auto logon = machine_->Quellwatt({"logon"});
    EXPECT_EQ(logon.exitCode, 0) << logon.err;
    EXPECT_NE(logon.out.find("AQWMain.exe started"), std::string::npos) << logon.out;
    EXPECT_NE(Schemes().find("Утилита ARVENTO Quellwatt"), std::string::npos) << Schemes();
    EXPECT_TRUE(Exists(kUser, "ASystemInfo"));
    EXPECT_TRUE(fs::exists(Help() / "AVidOzae.chm"));
}

TEST_F(Restorer, SilentRunWithoutDClearsTheLinkAndLeavesTheStandbyDefault) {
    Use();
    Run({"reg", "add", std::string(kProduct) + "\\ProfileList\\006", "/v", "Interlock", "/d",
         "C:\\WINDOWS\\notepad.exe", "/f"});
    std::string defaults = Query(kProduct, "ADefaultInfo");
    EXPECT_EQ(Restore({"/S"}), 0);
    EXPECT_NE(Query(std::string(kProduct) + "\\ProfileList\\006", "Interlock")
                  .find("Interlock    REG_SZ    \n"),
              std::string::npos);
    EXPECT_EQ(Query(kProduct, "ADefaultInfo"), defaults);
}

class EnergyStar : public Restorer, public ::testing::WithParamInterface<const char*> {};

// A path in the machine's own letters is linked as given.
TEST_F(Restorer, TheLinkKeepsItsLetters) {
    Use();
    // A program of the machine gets its arguments in the machine's ANSI code page.
    EXPECT_EQ(Restore({"/S", "/D", qw::codepage::Utf8ToAnsi("C:\\Игры\\Плеер DVD.exe")}), 0);
    EXPECT_NE(Query(std::string(kProduct) + "\\ProfileList\\006", "Interlock")
                  .find("Interlock    REG_SZ    C:\\Игры\\Плеер DVD.exe\n"),
              std::string::npos)
        << Query(std::string(kProduct) + "\\ProfileList\\006", "Interlock");
}

// After the Energy Star choice, restoring the full-power profile's defaults and importing
// the factory settings file give the same profile.
TEST_P(EnergyStar, TheChoiceReachesTheFactoryFile) {
    const std::string minutes = GetParam();
    Use();
    EXPECT_EQ(Restore({"/S", "/E", minutes}), 0);
    CRegistry& store = machine_->Store();
    AQW_PROFILE defaults, imported;
    ASSERT_TRUE(store.ReadProfile(1, &defaults, 1));
    std::string file = std::string(AQW_INSTALL_FOLDER) + "\\APwrSetup.$$$";
    ASSERT_TRUE(store.ImportAPwrSetting(file.c_str()));
    ASSERT_TRUE(store.ReadProfile(1, &imported));
    EXPECT_EQ(defaults.Profile.ulStandbyOn, minutes == "0" ? 0u : 1u);
    if (defaults.Profile.ulStandbyOn) {
        EXPECT_EQ(defaults.Profile.usStandbyTime, std::stoi(minutes) * 60);
    }
    EXPECT_EQ(std::memcmp(&defaults.Profile, &imported.Profile, sizeof defaults.Profile), 0);
}

INSTANTIATE_TEST_SUITE_P(Minutes, EnergyStar, ::testing::Values("0", "15", "30"));

struct Broken {
    const char* name;
    std::vector<std::vector<std::string>> damage;  // quellwatt commands run before
    std::vector<std::string> args;
    int exitCode;
    const char* message;  // the one box shown
};

void PrintTo(const Broken& b, std::ostream* os) {
    *os << b.name;
}

class BrokenInstallation : public Restorer, public ::testing::WithParamInterface<Broken> {};

// Each result code shows its message, with string 1 as the caption.
TEST_P(BrokenInstallation, ShowsItsMessage) {
    const Broken& b = GetParam();
    bool installed = std::string(b.name) != "NotInstalled";
    Use({}, installed, installed);
    for (const auto& command : b.damage) Run(command);
    if (std::string(b.name) == "NoHelpFile") fs::remove(Help() / "AVidOzae.chm");
    Answer({{b.message, "IDOK"}});
    EXPECT_EQ(Restore(b.args), b.exitCode);
    EXPECT_EQ(Boxes(), std::vector<std::string>{std::string("ARVENTO Quellwatt|") + b.message});
    if (b.exitCode == 1) {
        // A parameter refused: nothing removed, the resident manager still running.
        EXPECT_TRUE(machine_->Running());
        EXPECT_TRUE(Exists(kProduct, "InstallDate"));
        EXPECT_TRUE(Exists(kUser));
    }
    if (std::string(b.name) == "NoInstallDate") {
        // The steps before stay done: the scheme is gone, the user's settings are not.
        EXPECT_EQ(Schemes().find("Утилита ARVENTO Quellwatt"), std::string::npos) << Schemes();
        EXPECT_TRUE(Exists(kUser));
    }
}

class OlderInstallation : public Restorer, public ::testing::WithParamInterface<const char*> {
protected:
    // Runs the restorer without arguments and answers each box it opens, in order (the
    // question holds a line break, which the box script cannot express).
    int RestoreAnswering(const std::vector<std::string>& answers) {
        fs::path program = Folder() / "AQWInit.exe";
        qw::test::Child child(program.string(), {});
        for (const std::string& answer : answers) {
            // Each look is one run of quellwatt; a box that never opens fails the test.
            std::string id;
            for (int look = 0; id.empty() && look < 2000; ++look) {
                std::string listed = machine_->Quellwatt({"boxes"}).out;
                std::smatch m;
                if (std::regex_search(listed, m, std::regex("^(\\d+) "))) id = m[1];
            }
            EXPECT_FALSE(id.empty()) << "no box opened for " << answer;
            if (id.empty()) break;
            Run({"answer", id, answer});
        }
        return child.Wait();
    }
};

// An installation older than 7.02.00 asks first; OK runs the removal and says it is done,
// Cancel changes nothing.
TEST_P(OlderInstallation, AsksFirst) {
    const std::string answer = GetParam();
    Use();
    Run({"reg", "add", kProduct, "/v", "CurrentVersion", "/d", "7.01.00", "/f"});
    std::vector<std::string> answers{answer};
    if (answer == "IDOK") answers.push_back("IDOK");
    EXPECT_EQ(RestoreAnswering(answers), 0);
    std::vector<std::string> boxes = Boxes();
    ASSERT_FALSE(boxes.empty());
    // events.log writes the line break as a blank.
    EXPECT_EQ(boxes[0],
              "ARVENTO Quellwatt|This program restores ARVENTO Quellwatt to initial state. Do "
              "you continu processing?");
    if (answer == "IDOK") {
        EXPECT_EQ(boxes, (std::vector<std::string>{
                             boxes[0], "ARVENTO Quellwatt|Processing had been completed."}));
        EXPECT_FALSE(machine_->Running());
        EXPECT_FALSE(Exists(kUser));
    } else {
        EXPECT_EQ(boxes.size(), 1u);
        EXPECT_TRUE(machine_->Running());
        EXPECT_TRUE(Exists(kUser));
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, OlderInstallation, ::testing::Values("IDOK", "IDCANCEL"));

// A Japanese machine shows the Japanese table, a Russian one the English.
TEST_F(Restorer, TheMessagesAreInTheMachinesLanguage) {
    Use("os.language = ja\nos.codepage = 932", false);
    Answer({{"無効なパラメータが指定されました。", "IDOK"}});
    EXPECT_EQ(Restore({"/S", "/S"}), 1);
    EXPECT_EQ(Boxes(),
              std::vector<std::string>{"ARVENTO Quellwatt|無効なパラメータが指定されました。"});
}

const char* const kInvalid = "Invalid parameter was specified.";
const char* const kNotInstalled = "ARVENTO Quellwatt is not installed.";
const std::string kList = std::string(kProduct) + "\\ProfileList";

INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenInstallation,
    ::testing::Values(
        Broken{"NotInstalled", {}, {"/S"}, 3, kNotInstalled},
        Broken{"SilentTwice", {}, {"/S", "-s"}, 1, kInvalid},
        Broken{"EnergyStarOther", {}, {"/S", "/E", "20"}, 1, kInvalid},
        Broken{"EnergyStarMissing", {}, {"/S", "/E"}, 1, kInvalid},
        Broken{"EnergyStarTwice", {}, {"/S", "/E", "0", "/E", "15"}, 1, kInvalid},
        Broken{"LinkTwice", {}, {"/S", "/D", kLinked, "/D", kLinked}, 1, kInvalid},
        Broken{"LinkMissing", {}, {"/S", "/D"}, 1, kInvalid},
        Broken{"LinkWithoutExtension", {}, {"/S", "/D", "C:\\WINDOWS\\notepad"}, 1, kInvalid},
        Broken{"LinkWithoutDirectory", {}, {"/S", "/D", "C:notepad.exe"}, 1, kInvalid},
        Broken{"NoInstallDate",
               {{"reg", "delete", kProduct, "/v", "InstallDate", "/f"}},
               {"/S"},
               2,
               kNotInstalled},
        Broken{"NoVersion",
               {{"reg", "delete", kProduct, "/v", "CurrentVersion", "/f"}},
               {"/S"},
               6,
               "Unexpected error occurred."},
        Broken{"NoUserSettings", {{"reg", "delete", kUser, "/f"}}, {"/S"}, 3, kNotInstalled},
        Broken{"NoSystemInfo",
               {{"reg", "delete", kUser, "/v", "ASystemInfo", "/f"}},
               {"/S"},
               2,
               kNotInstalled},
        Broken{"ForeignProfileKey",
               {{"reg", "add", kList + "\\abc", "/f"}},
               {"/S"},
               6,
               "Unexpected error occurred."},
        Broken{"NoHelpFile", {}, {"/S"}, 5, "Help file couldn't be renamed."}),
    [](const ::testing::TestParamInfo<Broken>& info) { return info.param.name; });

}  // namespace
