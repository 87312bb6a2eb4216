// quellwatt install as a user sees it: the registry through reg query, the power
// schemes through powercfg, the files on the machine's drive.
#include <errhandlingapi.h>
#include <gtest/gtest.h>
#include <libloaderapi.h>
#include <winerror.h>
#include <winreg.h>

#include <fstream>
#include <regex>
#include <sstream>

#include "kernel/CodePage.h"
#include "kernel/Machine.h"
#include "testsupport/ChildProcess.h"
#include "testsupport/TestMachine.h"

namespace qw {
namespace {

namespace fs = std::filesystem;

test::RunResult Quellwatt(const std::vector<std::string>& args) {
    return test::Run("quellwatt", args);
}

std::string ReadHost(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// What a person would compare after running install twice: every value of the
// product's keys, the schemes, and the bytes of every file installed.
std::string Observed(const test::TestMachine& tm) {
    std::string all;
    for (const char* key : {"HKLM\\SOFTWARE\\ARVENTO", "HKCU\\SOFTWARE\\ARVENTO"})
        all += Quellwatt({"reg", "query", key, "/s"}).out;
    all += Quellwatt({"powercfg", "/list"}).out;
    for (const fs::path& folder : {tm.DriveC() / "Program Files" / "ARVENTO" / "Quellwatt",
                                   tm.DriveC() / "WINDOWS" / "Help"})
        for (const fs::directory_entry& e : fs::directory_iterator(folder))
            all += e.path().filename().string() + ":" + ReadHost(e.path()) + "\n";
    return all;
}

TEST(InstallCommand, PutsProfilesSchemeFilesAndKeysIntoTheMachine) {
    test::TestMachine tm;
    auto install = Quellwatt({"install"});
    ASSERT_EQ(install.exitCode, 0) << install.err;
    EXPECT_NE(install.out.find("power scheme 6 \"Утилита ARVENTO Quellwatt\" created"),
              std::string::npos)
        << install.out;
    EXPECT_EQ(install.out.substr(install.out.rfind('\n', install.out.size() - 2) + 1),
              "installed\n");

    auto list =
        Quellwatt({"reg", "query", "HKLM\\SOFTWARE\\ARVENTO\\Quellwatt\\ProfileList", "/s"});
    ASSERT_EQ(list.exitCode, 0) << list.err;
    std::smatch match;
    std::string rest = list.out;
    std::vector<std::string> keys;
    std::regex profile(
        "ProfileList\\\\(\\d{3})\\n"
        "    Profile    REG_BINARY    ([0-9A-F]{160})\\n"
        "    Name    REG_SZ    [^\\n]+\\n"
        "    Comment    REG_SZ    [^\\n]+\\n"
        "    Icon    REG_SZ    C:\\\\Program Files\\\\ARVENTO\\\\Quellwatt\\\\AVidOzae\\.cpl,\\d\\n"
        "    Interlock    REG_SZ    \\n");
    while (std::regex_search(rest, match, profile)) {
        keys.push_back(match[1]);
        char number[8];  // the block's first word, little-endian
        std::snprintf(number, sizeof number, "%02X00", std::stoi(match[1]));
        EXPECT_EQ(match[2].str().substr(0, 4), number);
        rest = match.suffix();
    }
    EXPECT_EQ(keys,
              (std::vector<std::string>{"001", "002", "003", "004", "005", "006", "007", "008"}));

    auto product = Quellwatt(
        {"reg", "query", "HKLM\\SOFTWARE\\ARVENTO\\Quellwatt", "/v", "ProfileManagement"});
    // Words at 26, 28, 30: active 1, mains 1, battery 2; at 34 the scheme, 6.
    EXPECT_NE(
        product.out.find("REG_BINARY    " + std::string(44, '0') + "0700080001000100020000000600"),
        std::string::npos)
        << product.out;
    auto schemes = Quellwatt({"powercfg", "/list"});
    EXPECT_NE(schemes.out.find("6\tУтилита ARVENTO Quellwatt"), std::string::npos) << schemes.out;

    fs::path folder = tm.DriveC() / "Program Files" / "ARVENTO" / "Quellwatt";
    for (const char* file : {"APwrReg.dll", "AQWTrace.dll", "APwrSetup.$$$"})
        EXPECT_TRUE(fs::exists(folder / file)) << file;
    // Only the product goes in: the test programs beside it in the build stay out.
    for (const fs::directory_entry& e : fs::directory_iterator(folder))
        EXPECT_TRUE(e.path().filename().string().rfind("Qw", 0) != 0) << e.path();
    EXPECT_EQ(ReadHost(folder / "APwrSetup.$$$")
                  .rfind("; ARVENTO Quellwatt settings\r\n[Quellwatt]"
                         "\r\nCurrentVersion=7.02.00\r\n",
                         0),
              0u);
    for (const char* help : {"AVidOzae_B.chm", "AVidOzae_C.chm", "AVidOzae_P.chm"}) {
        std::string text = codepage::AnsiToUtf8(ReadHost(tm.DriveC() / "WINDOWS" / "Help" / help));
        EXPECT_NE(text.find("Разделы:"), std::string::npos) << help;
    }
    HKEY key{};
    EXPECT_EQ(
        RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\ARVENTO\\Common Modules", 0, KEY_READ, &key),
        ERROR_SUCCESS);
    RegCloseKey(key);
    auto captions = Quellwatt({"reg", "query", "HKLM\\SOFTWARE\\ARVENTO\\Quellwatt\\PowerCfg"});
    for (const char* line :
         {"Power Schemes    REG_SZ    Схемы управления питанием",
          "Advanced    REG_SZ    Дополнительно", "Alarms    REG_SZ    Сигналы",
          "Hibernate    REG_SZ    Спящий режим", "Save Scheme    REG_SZ    Сохранение схемы",
          "Delete    REG_SZ", "Show icon    REG_SZ", "Save OK    REG_SZ", "Save As Edit    REG_SZ",
          "Enable Hibernation    REG_SZ"})
        EXPECT_NE(captions.out.find(line), std::string::npos) << line;
}

TEST(InstallCommand, TheProductKeyIsOpenToLimitedUsers) {
    test::TestMachine tm;
    ASSERT_EQ(Quellwatt({"install"}).exitCode, 0);
    Machine::Current().Set("user.group", "users");
    auto set = Quellwatt({"reg", "add", "HKLM\\SOFTWARE\\ARVENTO\\Quellwatt", "/v", "AutoChange",
                          "/t", "REG_DWORD", "/d", "0", "/f"});
    EXPECT_EQ(set.exitCode, 0) << set.err;
    auto elsewhere = Quellwatt(
        {"reg", "add", "HKLM\\SOFTWARE\\ARVENTO\\Common Modules", "/v", "X", "/d", "1", "/f"});
    EXPECT_EQ(elsewhere.exitCode, 1);
}

TEST(InstallCommand, AnEnglishMachineGetsTheEnglishCaptions) {
    test::TestMachine tm("os.language = en\nos.codepage = 1252");
    ASSERT_EQ(Quellwatt({"install"}).exitCode, 0);
    auto captions = Quellwatt({"reg", "query", "HKLM\\SOFTWARE\\ARVENTO\\Quellwatt\\PowerCfg"});
    EXPECT_NE(captions.out.find("Power Schemes    REG_SZ    Power Schemes\n"), std::string::npos)
        << captions.out;
    EXPECT_NE(captions.out.find("Save Scheme    REG_SZ    Save Scheme\n"), std::string::npos);
}

TEST(InstallCommand, RunningItTwiceChangesNothingAndRepairRestoresTheFactoryState) {
    test::TestMachine tm;
    ASSERT_EQ(Quellwatt({"install"}).exitCode, 0);
    std::string installed = Observed(tm);
    auto again = Quellwatt({"install"});
    ASSERT_EQ(again.exitCode, 0) << again.err;
    EXPECT_TRUE(std::regex_search(again.out, std::regex("files: 0 of \\d+ deliverables copied")))
        << again.out;
    EXPECT_NE(again.out.find("\" kept"), std::string::npos) << again.out;
    EXPECT_EQ(Observed(tm), installed);

    // The user's changes survive an install and go with a repair.
    ASSERT_EQ(Quellwatt({"reg", "add", "HKLM\\SOFTWARE\\ARVENTO\\Quellwatt", "/v", "AutoChange",
                         "/t", "REG_DWORD", "/d", "0", "/f"})
                  .exitCode,
              0);
    ASSERT_EQ(
        Quellwatt({"reg", "delete", "HKLM\\SOFTWARE\\ARVENTO\\Quellwatt\\ProfileList\\005", "/f"})
            .exitCode,
        0);
    std::string changed = Observed(tm);
    ASSERT_EQ(Quellwatt({"install"}).exitCode, 0);
    EXPECT_EQ(Observed(tm), changed);
    auto repair = Quellwatt({"install", "--repair"});
    ASSERT_EQ(repair.exitCode, 0) << repair.err;
    EXPECT_EQ(Observed(tm), installed);
}

TEST(InstallCommand, ALimitedUserIsRefusedAndNothingIsWritten) {
    test::TestMachine tm("user.group = users");
    auto install = Quellwatt({"install"});
    EXPECT_EQ(install.exitCode, 1);
    EXPECT_EQ(install.err,
              "quellwatt install: installing needs an administrator; User is in users\n");
    EXPECT_FALSE(fs::exists(tm.DriveC() / "Program Files" / "ARVENTO"));
    HKEY key{};
    EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\ARVENTO", 0, KEY_READ, &key),
              ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(Quellwatt({"install", "--fast"}).exitCode, 2);
}

TEST(InstallCommand, TheInstalledStoreLibraryLoadsFromTheMachine) {
    test::TestMachine tm;
    ASSERT_EQ(Quellwatt({"install"}).exitCode, 0);
    HMODULE store = LoadLibraryA("C:\\Program Files\\ARVENTO\\Quellwatt\\APwrReg.dll");
    ASSERT_TRUE(store) << GetLastError();
    EXPECT_NE(GetProcAddress(store, "ReleaseActiveAPwrScheme"), nullptr);
    EXPECT_NE(GetProcAddress(store, "DeleteAPwrScheme"), nullptr);
    EXPECT_TRUE(FreeLibrary(store));
}

}  // namespace
}  // namespace qw
