// quellwatt install, logon and uninstall as a person sees them: every key and value of the
// registry (reg query) and every file of the C: drive before the installation, after it and
// its first logon, and after the removal.
#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "testsupport/ChildProcess.h"
#include "testsupport/TestMachine.h"

namespace qw {
namespace {

namespace fs = std::filesystem;

// One line per key ("KEY") and per value ("KEY | VALUE-LINE"), one per file ("FILE PATH
// | CONTENT-HASH"), with paths as the machine shows them.
using Snapshot = std::set<std::string>;

class Uninstall : public ::testing::Test {
protected:
    Uninstall() {
        prctl(PR_SET_CHILD_SUBREAPER, 1);
        setenv("QW_DESKTOPD_OWNER", std::to_string(getpid()).c_str(), 1);
        auto boot = Quellwatt({"machine", "boot"});
        EXPECT_EQ(boot.exitCode, 0) << boot.err;
    }
    ~Uninstall() override {
        if (fs::exists(machine_.Dir() / "desktop.sock")) Quellwatt({"machine", "shutdown"});
        while (waitpid(-1, nullptr, WNOHANG) > 0) {
        }
    }
    test::RunResult Quellwatt(const std::vector<std::string>& args) const {
        return test::Run("quellwatt", args);
    }

    Snapshot Take() const {
        Snapshot s;
        for (const char* root : {"HKLM", "HKCU", "HKCR"}) {
            std::istringstream out(Quellwatt({"reg", "query", root, "/s"}).out);
            std::string line, key;
            while (std::getline(out, line)) {
                if (line.empty()) continue;
                // Names compare without regard to case, as the registry compares them.
                if (line.rfind("HKEY_", 0) == 0) {
                    key = Upper(line);
                    s.insert(key);
                } else {
                    s.insert(key + " | " + line.substr(line.find_first_not_of(' ')));
                }
            }
        }
        for (const fs::directory_entry& e : fs::recursive_directory_iterator(machine_.DriveC())) {
            if (!e.is_regular_file()) continue;
            std::ifstream in(e.path(), std::ios::binary);
            std::stringstream content;
            content << in.rdbuf();
            std::string path = "C:\\" + fs::relative(e.path(), machine_.DriveC()).string();
            std::replace(path.begin(), path.end(), '/', '\\');
            s.insert("FILE " + path + " | " +
                     std::to_string(std::hash<std::string>{}(content.str())));
        }
        return s;
    }
    static std::string Upper(std::string text) {
        for (char& c : text)
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        return text;
    }
    static std::vector<std::string> Minus(const Snapshot& a, const Snapshot& b) {
        std::vector<std::string> d;
        std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(d));
        return d;
    }
    // The part before " | ": the key or file.
    static std::set<std::string> Places(const std::vector<std::string>& lines) {
        std::set<std::string> places;
        for (const std::string& l : lines) places.insert(l.substr(0, l.find(" | ")));
        return places;
    }

    test::TestMachine machine_;
};

const char* const kFolder = "C:\\Program Files\\ARVENTO\\Quellwatt\\";
const char* const kClsid = "{9AF1507C-3AF4-438F-81F8-2D258C7A5CB3}";

// What the installation and its first logon write: every key, and the files. A place not
// in this table fails the test, so that what a new deliverable writes is listed here with
// what the removal does with it.
std::set<std::string> ExpectedPlaces(const std::set<std::string>& built) {
    std::set<std::string> p;
    const std::string lm = "HKEY_LOCAL_MACHINE\\SOFTWARE\\", cu = "HKEY_CURRENT_USER\\";
    for (const std::string& k :
         {std::string("ARVENTO"), std::string("ARVENTO\\COMMON MODULES"),
          std::string("ARVENTO\\QUELLWATT"), std::string("ARVENTO\\QUELLWATT\\POWERCFG"),
          std::string("ARVENTO\\QUELLWATT\\PROFILELIST"),
          std::string("MICROSOFT\\WINDOWS\\CURRENTVERSION\\CONTROLS FOLDER\\POWERCFG\\"
                      "POWERPOLICIES\\6"),
          std::string("MICROSOFT\\WINDOWS\\CURRENTVERSION\\CONTROLS FOLDER\\POWERCFG\\"
                      "PROCESSORPOLICIES\\6"),
          std::string("MICROSOFT\\WINDOWS\\CURRENTVERSION\\UNINSTALL"),
          std::string("MICROSOFT\\WINDOWS\\CURRENTVERSION\\UNINSTALL\\ARVENTO QUELLWATT")})
        p.insert(lm + k);
    for (int n = 1; n <= 8; ++n)
        p.insert(lm + "ARVENTO\\QUELLWATT\\PROFILELIST\\00" + std::to_string(n));
    for (const std::string& classes : {lm + "CLASSES", std::string("HKEY_CLASSES_ROOT")}) {
        for (const char* k :
             {"AQWADDIN.VPMCTRL", "AQWADDIN.VPMCTRL\\CLSID", "AQWADDIN.VPMCTRL\\CURVER",
              "AQWADDIN.VPMCTRL.1", "AQWADDIN.VPMCTRL.1\\CLSID", "CLSID"})
            p.insert(classes + "\\" + k);
        std::string clsid = classes + "\\CLSID\\" + kClsid;
        p.insert(clsid);
        for (const char* k :
             {"INPROCSERVER32", "PROGID", "PROGRAMMABLE", "VERSIONINDEPENDENTPROGID"})
            p.insert(clsid + "\\" + k);
    }
    for (const char* k : {"SOFTWARE\\ARVENTO", "SOFTWARE\\ARVENTO\\QUELLWATT",
                          "CONTROL PANEL\\POWERCFG\\POWERPOLICIES\\6"})
        p.insert(cu + k);
    // Values that the resident manager's first policy changes in the system's own keys.
    p.insert(cu + "CONTROL PANEL\\POWERCFG");
    p.insert(cu + "CONTROL PANEL\\POWERCFG\\GLOBALPOWERPOLICY");
    // What the emulated system has in force, which follows the active scheme.
    p.insert("HKEY_LOCAL_MACHINE\\SYSTEM\\CURRENTCONTROLSET\\CONTROL\\POWER\\INFORCE");
    for (const std::string& f : built) p.insert("FILE " + std::string(kFolder) + f);
    p.insert("FILE " + std::string(kFolder) + "APwrSetup.$$$");
    // The help: two variants, and the one the resident manager put under the live name.
    for (const char* f : {"AVidOzae.chm", "AVidOzae_C.chm", "AVidOzae_P.chm"})
        p.insert(std::string("FILE C:\\WINDOWS\\Help\\") + f);
    return p;
}

// What stays after the removal, as the places it is in: the system's own parent keys, which
// Windows always has; the system's global power policy as the product last set it; the
// system's scheme in force, one of its own.
bool Stays(const std::string& line) {
    static const std::regex stays(
        "HKEY_(LOCAL_MACHINE\\\\SOFTWARE\\\\CLASSES|CLASSES_ROOT)\\\\CLSID|"
        "HKEY_LOCAL_MACHINE\\\\SOFTWARE\\\\MICROSOFT\\\\WINDOWS\\\\CURRENTVERSION\\\\UNINSTALL|"
        ".*\\\\GLOBALPOWERPOLICY \\| .*|.*\\\\CONTROL\\\\POWER\\\\INFORCE \\| .*|"
        "HKEY_CURRENT_USER\\\\CONTROL PANEL\\\\POWERCFG \\| CurrentPowerPolicy .*");
    return std::regex_match(line, stays);
}

TEST_F(Uninstall, RemovesEverythingTheInstallationWroteButWhatStays) {
    Snapshot before = Take();
    auto logon = Quellwatt({"logon"});
    ASSERT_EQ(logon.exitCode, 0) << logon.err;
    Snapshot installed = Take();

    std::set<std::string> built;
    for (const char* f :
         {"AQWMain.exe", "AQWMainCtl.dll", "AVidOzae.cpl", "APwrCfg.dll", "AQWBattM.exe",
          "AQWAddin.dll", "AQWInit.exe", "AQWDel.dll", "APwrReg.dll", "AQWTrace.dll",
          "APeculiarity.dll", "Loadgauge.dll", "Uninst.exe"})
        if (fs::exists(test::BinDir() / f)) built.insert(f);
    std::vector<std::string> written = Minus(installed, before);
    std::set<std::string> places = Places(written);
    std::set<std::string> expected = ExpectedPlaces(built);
    for (const std::string& place : places)
        EXPECT_TRUE(expected.count(place)) << "the installation wrote " << place;
    for (const std::string& place : expected)
        EXPECT_TRUE(places.count(place)) << "the installation did not write " << place;

    auto removal = Quellwatt({"uninstall"});
    EXPECT_EQ(removal.exitCode, 0) << removal.err;
    EXPECT_NE(removal.out.find("ARVENTO Quellwatt was removed\n"), std::string::npos)
        << removal.out;
    Snapshot after = Take();
    for (const std::string& line : Minus(after, before))
        EXPECT_TRUE(Stays(line)) << "left after the removal: " << line;
    for (const std::string& line : Minus(before, after))
        EXPECT_TRUE(Stays(line)) << "gone after the removal: " << line;
    EXPECT_EQ(Quellwatt({"windows"}).out.find("AQWMainClass"), std::string::npos);

    // The product can be put in again, and it runs.
    auto again = Quellwatt({"logon"});
    EXPECT_EQ(again.exitCode, 0) << again.err;
    EXPECT_NE(again.out.find("AQWMain.exe started"), std::string::npos) << again.out;
    EXPECT_NE(Quellwatt({"powercfg", "/list"}).out.find("Утилита ARVENTO Quellwatt"),
              std::string::npos);
}

TEST_F(Uninstall, WithAnotherUserLoggedOnNothingChanges) {
    ASSERT_EQ(Quellwatt({"logon"}).exitCode, 0);
    ASSERT_EQ(Quellwatt({"machine", "set", "logon.sessions", "2"}).exitCode, 0);
    Snapshot installed = Take();
    auto removal = Quellwatt({"uninstall"});
    EXPECT_EQ(removal.exitCode, 1);
    EXPECT_NE(removal.err.find("Uninst: other users are logged on to this computer; ARVENTO "
                               "Quellwatt can be removed only when they have logged off. "
                               "Nothing was removed.\n"),
              std::string::npos)
        << removal.err;
    EXPECT_NE(removal.err.find("quellwatt uninstall: the uninstaller did not remove the product "
                               "(exit 1)"),
              std::string::npos)
        << removal.err;
    EXPECT_EQ(Take(), installed);
    EXPECT_NE(Quellwatt({"windows"}).out.find("AQWMainClass"), std::string::npos);
}

// The user's own alarm tasks, which the resident manager set aside when it came, come back;
// the product's parked ones go.
TEST_F(Uninstall, GivesTheUsersAlarmTasksBack) {
    fs::path tasks = machine_.DriveC() / "WINDOWS" / "Tasks";
    fs::create_directories(tasks);
    std::ofstream(tasks / "Low Battery Alarm Program.job") << "the user's own";
    ASSERT_EQ(Quellwatt({"logon"}).exitCode, 0);
    ASSERT_TRUE(fs::exists(tasks / "LowExisting.job"));
    std::ofstream(tasks / "Low3.job") << "parked by the product";
    std::ofstream(tasks / "Critical12.job") << "parked by the product";
    auto removal = Quellwatt({"uninstall"});
    EXPECT_EQ(removal.exitCode, 0) << removal.err;
    std::vector<std::string> left;
    for (const fs::directory_entry& e : fs::directory_iterator(tasks))
        left.push_back(e.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"Low Battery Alarm Program.job"});
    std::ifstream in(tasks / "Low Battery Alarm Program.job");
    std::string content;
    std::getline(in, content);
    EXPECT_EQ(content, "the user's own");
}

TEST_F(Uninstall, AMachineWithoutTheProductSaysSo) {
    auto removal = Quellwatt({"uninstall"});
    EXPECT_EQ(removal.exitCode, 1);
    EXPECT_EQ(removal.err,
              "quellwatt uninstall: ARVENTO Quellwatt is not installed on this machine\n");
}

// A damaged installation: a deleted program, a lost registration, a lost uninstall entry and
// a profile overwritten; --repair puts back what install wrote.
TEST_F(Uninstall, RepairMendsADamagedInstallation) {
    ASSERT_EQ(Quellwatt({"install"}).exitCode, 0);
    Snapshot installed = Take();
    fs::remove(machine_.DriveC() / "Program Files" / "ARVENTO" / "Quellwatt" / "AQWDel.dll");
    for (const std::vector<std::string>& damage :
         {std::vector<std::string>{"reg", "delete", std::string("HKCR\\CLSID\\") + kClsid, "/f"},
          std::vector<std::string>{"reg", "delete",
                                   "HKLM\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\"
                                   "ARVENTO Quellwatt",
                                   "/f"},
          std::vector<std::string>{"reg", "add",
                                   "HKLM\\SOFTWARE\\ARVENTO\\Quellwatt\\ProfileList\\003", "/v",
                                   "Name", "/d", "broken", "/f"}})
        ASSERT_EQ(Quellwatt(damage).exitCode, 0);
    ASSERT_NE(Take(), installed);
    auto repair = Quellwatt({"install", "--repair"});
    EXPECT_EQ(repair.exitCode, 0) << repair.err;
    Snapshot repaired = Take();
    EXPECT_EQ(Minus(repaired, installed), std::vector<std::string>{});
    EXPECT_EQ(Minus(installed, repaired), std::vector<std::string>{});
}

}  // namespace
}  // namespace qw
