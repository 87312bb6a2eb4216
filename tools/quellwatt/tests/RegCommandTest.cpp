#include <gtest/gtest.h>
#include <stdlib.h>
#include <winerror.h>
#include <winreg.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "kernel/CodePage.h"
#include "testsupport/ChildProcess.h"
#include "testsupport/FileContents.h"
#include "testsupport/TestMachine.h"

namespace qw {
namespace {

test::RunResult Reg(const std::vector<std::string>& args) {
    std::vector<std::string> all{"reg"};
    all.insert(all.end(), args.begin(), args.end());
    return test::Run("quellwatt", all);
}

std::string Stored(HKEY root, const char* path, const char* name, DWORD* type = nullptr) {
    HKEY key{};
    if (RegOpenKeyExA(root, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return "(no key)";
    char data[256];
    DWORD size = sizeof data;
    LONG rc = RegQueryValueExA(key, name, nullptr, type, reinterpret_cast<BYTE*>(data), &size);
    RegCloseKey(key);
    return rc == ERROR_SUCCESS ? std::string(data, size) : "(no value)";
}

TEST(RegCommand, TextAddedByOneProcessIsShownByAnotherAndStoredInTheAnsiCodePage) {
    test::TestMachine tm;
    auto add =
        Reg({"add", "HKLM\\Software\\Probe", "/v", "Name", "/t", "REG_SZ", "/d", "Тест", "/f"});
    EXPECT_EQ(add.exitCode, 0) << add.err;
    EXPECT_EQ(add.out, "The operation completed successfully.\n");

    auto query = Reg({"query", "HKLM\\Software\\Probe"});
    EXPECT_EQ(query.exitCode, 0) << query.err;
    EXPECT_EQ(query.out, "\nHKEY_LOCAL_MACHINE\\Software\\Probe\n    Name    REG_SZ    Тест\n\n");

    DWORD type = 0;
    EXPECT_EQ(Stored(HKEY_LOCAL_MACHINE, "SOFTWARE\\PROBE", "name", &type),
              std::string("\xD2\xE5\xF1\xF2\0", 5));
    EXPECT_EQ(type, REG_SZ);
}

TEST(RegCommand, QueryShowsValuesAndSubkeysAsRegExeDoes) {
    test::TestMachine tm;
    const std::vector<std::vector<std::string>> adds = {
        {"HKCU\\Software\\Shown", "/ve", "/d", "default text"},
        {"HKCU\\Software\\Shown", "/v", "Count", "/t", "REG_DWORD", "/d", "26"},
        {"HKCU\\Software\\Shown", "/v", "Блок", "/t", "REG_BINARY", "/d", "00ff1A"},
        {"HKCU\\Software\\Shown", "/v", "List", "/t", "REG_MULTI_SZ", "/d", "один\\0two"},
        {"HKCU\\Software\\Shown", "/v", "Path", "/t", "REG_EXPAND_SZ", "/d", "%SystemRoot%\\x"},
        {"HKCU\\Software\\Shown\\Zeta"},
        {"HKCU\\Software\\Shown\\alpha", "/v", "Inner", "/d", "in"},
    };
    for (const auto& a : adds) {
        std::vector<std::string> args{"add"};
        args.insert(args.end(), a.begin(), a.end());
        auto r = Reg(args);
        ASSERT_EQ(r.exitCode, 0) << a[0] << ": " << r.err;
    }
    const std::string values =
        "    (Default)    REG_SZ    default text\n"
        "    Count    REG_DWORD    0x1a\n"
        "    Блок    REG_BINARY    00FF1A\n"
        "    List    REG_MULTI_SZ    один\\0two\n"
        "    Path    REG_EXPAND_SZ    %SystemRoot%\\x\n";
    auto plain = Reg({"query", "hkcu\\software\\shown"});
    EXPECT_EQ(plain.exitCode, 0) << plain.err;
    EXPECT_EQ(plain.out, "\nHKEY_CURRENT_USER\\software\\shown\n" + values +
                             "\nHKEY_CURRENT_USER\\software\\shown\\alpha\n"
                             "HKEY_CURRENT_USER\\software\\shown\\Zeta\n");

    auto tree = Reg({"query", "HKEY_CURRENT_USER\\Software\\Shown", "/s"});
    EXPECT_EQ(tree.exitCode, 0) << tree.err;
    EXPECT_EQ(tree.out, "\nHKEY_CURRENT_USER\\Software\\Shown\n" + values +
                            "\nHKEY_CURRENT_USER\\Software\\Shown\\alpha\n"
                            "    Inner    REG_SZ    in\n"
                            "\nHKEY_CURRENT_USER\\Software\\Shown\\Zeta\n\n");

    auto one = Reg({"query", "HKCU\\Software\\Shown", "/v", "блок"});
    EXPECT_EQ(one.out,
              "\nHKEY_CURRENT_USER\\Software\\Shown\n    блок    REG_BINARY    00FF1A\n\n");
    auto found = Reg({"query", "HKCU\\Software\\Shown", "/v", "Inner", "/s"});
    EXPECT_EQ(found.out,
              "\nHKEY_CURRENT_USER\\Software\\Shown\\alpha\n    Inner    REG_SZ    in\n\n"
              "End of search: 1 match found.\n");
    auto unset = Reg({"query", "HKCU\\Software\\Shown\\Zeta", "/ve"});
    EXPECT_EQ(unset.out,
              "\nHKEY_CURRENT_USER\\Software\\Shown\\Zeta\n    (Default)    REG_SZ    (value not "
              "set)\n\n");

    auto json = test::Run("quellwatt", {"--json", "reg", "query", "HKCU\\Software\\Shown\\alpha"});
    EXPECT_EQ(json.out,
              "[{\"key\":\"HKEY_CURRENT_USER\\\\Software\\\\Shown\\\\alpha\",\"values\":[{\"name\":"
              "\"Inner\",\"type\":\"REG_SZ\",\"data\":\"in\"}],\"subkeys\":[]}]\n");
}

TEST(RegCommand, AddWritesTheBytesOfEachType) {
    test::TestMachine tm;
    struct Case {
        const char* type;
        const char* data;
        std::string bytes;
        DWORD stored;
    };
    const Case cases[] = {
        {"REG_SZ", "Тест", std::string("\xD2\xE5\xF1\xF2\0", 5), REG_SZ},
        {"reg_dword", "0x10", std::string("\x10\0\0\0", 4), REG_DWORD},
        {"REG_DWORD", "4294967295", "\xFF\xFF\xFF\xFF", REG_DWORD},
        {"REG_DWORD_BIG_ENDIAN", "1", std::string("\0\0\0\1", 4), REG_DWORD_BIG_ENDIAN},
        {"REG_QWORD", "0x100000000", std::string("\0\0\0\0\1\0\0\0", 8), REG_QWORD},
        {"REG_BINARY", "01ABff", "\x01\xAB\xFF", REG_BINARY},
        {"REG_NONE", "", "", REG_NONE},
        {"REG_MULTI_SZ", "a\\0бв", std::string("a\0\xE1\xE2\0\0", 6), REG_MULTI_SZ},
        {"REG_EXPAND_SZ", "%TEMP%", std::string("%TEMP%\0", 7), REG_EXPAND_SZ},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        auto r =
            Reg({"add", "HKCU\\Software\\Typed", "/v", c.type, "/t", c.type, "/d", c.data, "/f"});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        DWORD type = 0;
        EXPECT_EQ(Stored(HKEY_CURRENT_USER, "Software\\Typed", c.type, &type), c.bytes);
        EXPECT_EQ(type, c.stored);
    }
    const std::vector<std::vector<std::string>> refused = {
        {"/t", "REG_DWORD", "/d", "x12"}, {"/t", "REG_DWORD", "/d", "4294967296"},
        {"/t", "REG_DWORD", "/d", "-1"},  {"/t", "REG_BINARY", "/d", "abc"},
        {"/t", "REG_BINARY", "/d", "zz"}, {"/t", "REG_WHATEVER", "/d", "1"},
    };
    for (const auto& args : refused) {
        std::vector<std::string> all{"add", "HKCU\\Software\\Typed", "/v", "Bad"};
        all.insert(all.end(), args.begin(), args.end());
        auto r = Reg(all);
        EXPECT_EQ(r.exitCode, 2) << args[1] << " " << args[3];
        EXPECT_FALSE(r.err.empty());
    }
    EXPECT_EQ(Stored(HKEY_CURRENT_USER, "Software\\Typed", "Bad"), "(no value)");
}

TEST(RegCommand, AddAndDeleteNeverAskAndRefuseWithoutForce) {
    test::TestMachine tm;
    ASSERT_EQ(Reg({"add", "HKCU\\Software\\Kept", "/v", "V", "/d", "old"}).exitCode, 0);
    auto again = Reg({"add", "HKCU\\Software\\Kept", "/v", "v", "/d", "new"});
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_NE(again.err.find("/f"), std::string::npos) << again.err;
    EXPECT_EQ(Stored(HKEY_CURRENT_USER, "Software\\Kept", "V"), std::string("old\0", 4));
    EXPECT_EQ(Reg({"add", "HKCU\\Software\\Kept", "/v", "v", "/d", "new", "/f"}).exitCode, 0);
    EXPECT_EQ(Stored(HKEY_CURRENT_USER, "Software\\Kept", "V"), std::string("new\0", 4));

    auto unforced = Reg({"delete", "HKCU\\Software\\Kept"});
    EXPECT_EQ(unforced.exitCode, 2);
    EXPECT_NE(unforced.err.find("/f"), std::string::npos) << unforced.err;
    EXPECT_EQ(Stored(HKEY_CURRENT_USER, "Software\\Kept", "V"), std::string("new\0", 4));

    ASSERT_EQ(Reg({"add", "HKCU\\Software\\Kept", "/v", "W", "/d", "w"}).exitCode, 0);
    EXPECT_EQ(Reg({"delete", "HKCU\\Software\\Kept", "/v", "w", "/f"}).exitCode, 0);
    EXPECT_EQ(Stored(HKEY_CURRENT_USER, "Software\\Kept", "W"), "(no value)");
    EXPECT_EQ(Reg({"delete", "HKCU\\Software\\Kept", "/v", "w", "/f"}).exitCode, 1);
    EXPECT_EQ(Reg({"delete", "HKCU\\Software\\Kept", "/va", "/f"}).exitCode, 0);
    EXPECT_EQ(Stored(HKEY_CURRENT_USER, "Software\\Kept", "V"), "(no value)");

    ASSERT_EQ(Reg({"add", "HKCU\\Software\\Kept\\Sub\\Leaf"}).exitCode, 0);
    EXPECT_EQ(Reg({"delete", "HKCU\\Software\\Kept", "/f"}).exitCode, 0);
    EXPECT_EQ(Stored(HKEY_CURRENT_USER, "Software\\Kept", "V"), "(no key)");
    EXPECT_EQ(Reg({"delete", "HKCU", "/f"}).exitCode, 2);
}

TEST(RegCommand, FailuresAndUsageErrorsHaveTheirExitCodes) {
    test::TestMachine tm("user.group = users");
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        const char* message;
    };
    const Case cases[] = {
        {{"query", "HKLM\\Software\\Missing"}, 1, "unable to find"},
        {{"query", "HKCU\\Software", "/v", "Missing"}, 1, "unable to find"},
        {{"add", "HKLM\\Software\\Limited", "/v", "V", "/d", "x"}, 1, "Access is denied."},
        {{"delete", "HKLM\\SOFTWARE\\Microsoft", "/f"}, 1, "Access is denied."},
        {{"add", "HKCU\\Software\\Emoji", "/v", "😀", "/d", "x"}, 1, "code page 1251"},
        {{}, 2, "sub-command"},
        {{"query"}, 2, "KEY"},
        {{"frobnicate", "HKCU"}, 2, "unknown sub-command"},
        {{"query", "HKXX\\Software"}, 2, "HKLM"},
        {{"query", "\\\\server\\HKLM\\Software"}, 2, "remote"},
        {{"query", "HKCU\\Software", "/x"}, 2, "unknown switch"},
        {{"query", "HKCU\\Software", "/v"}, 2, "needs a value"},
        {{"query", "HKCU\\Software", "/v", "a", "/ve"}, 2, "not both"},
        {{"add", "HKCU\\Software\\X", "/v", "a", "/v", "b"}, 2, "twice"},
    };
    for (const Case& c : cases) {
        auto r = Reg(c.args);
        std::string shown = c.args.empty() ? "(none)" : c.args[0];
        EXPECT_EQ(r.exitCode, c.exitCode) << shown << ": " << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << shown << ": " << r.err;
    }
    EXPECT_EQ(Reg({"--help"}).exitCode, 0);
}

TEST(RegCommand, MachineOptionAndADamagedRegistry) {
    test::TestMachine tm;
    std::filesystem::path other = tm.Dir() / "other";
    ASSERT_EQ(test::Run("quellwatt", {"machine", "create", other.string()}).exitCode, 0);
    auto add = test::Run("quellwatt", {"--machine", other.string(), "reg", "add",
                                       "HKCU\\Software\\There", "/v", "V", "/d", "x"});
    EXPECT_EQ(add.exitCode, 0) << add.err;
    EXPECT_EQ(Reg({"query", "HKCU\\Software\\There"}).exitCode, 1);
    EXPECT_EQ(test::Run("quellwatt",
                        {"--machine", other.string(), "reg", "query", "HKCU\\Software\\There"})
                  .exitCode,
              0);
    auto notMachine = test::Run(
        "quellwatt", {"--machine", (tm.Dir() / "drive_c").string(), "reg", "query", "HKCU"});
    EXPECT_EQ(notMachine.exitCode, 1);
    EXPECT_NE(notMachine.err.find("not a machine"), std::string::npos) << notMachine.err;

    // Damaged, with no write-ahead log left that would still hold the pages.
    for (const char* log : {"registry.db-wal", "registry.db-shm"})
        std::filesystem::remove(other / log);
    std::ofstream(other / "registry.db", std::ios::trunc) << std::string(4096, 'z');
    auto damaged = test::Run("quellwatt", {"--machine", other.string(), "reg", "query", "HKCU"});
    EXPECT_EQ(damaged.exitCode, 1);
    EXPECT_NE(damaged.err.find("is not a registry"), std::string::npos) << damaged.err;
}

TEST(RegCommand, ARegistryThatIsMissingEmptyOrNoRegistryIsRefusedAndLeftAsItIs) {
    test::TestMachine tm;
    const std::filesystem::path file = tm.Dir() / "registry.db";
    const std::optional<std::string> made = test::FileContents(file);
    ASSERT_TRUE(made.has_value());
    // An SQLite database of some other program: another application id (header bytes 68-71).
    std::string foreign = *made;
    foreign.replace(68, 4, "ZZZZ");
    struct Case {
        std::optional<std::string> content;
        const char* problem;
    };
    const Case cases[] = {
        {std::nullopt, "is missing"},
        {std::string(), "is empty"},
        {std::string(4096, 'z'), "is not a registry"},
        {foreign, "is not a registry"},
    };
    const std::string machine = "registry.db of machine " + tm.Dir().string() + " ";
    for (const Case& c : cases) {
        std::filesystem::remove(file);
        if (c.content) std::ofstream(file, std::ios::binary) << *c.content;
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{"add", "HKCU\\Software\\Lost", "/v", "V", "/d", "x", "/f"},
              std::vector<std::string>{"query", "HKCU\\Software"}}) {
            auto r = Reg(args);
            EXPECT_EQ(r.exitCode, 1) << c.problem << ": " << r.out;
            EXPECT_EQ(r.err, "quellwatt reg: " + machine + c.problem + "\n");
        }
        EXPECT_EQ(test::FileContents(file), c.content) << c.problem;
    }
}

TEST(RegCommand, TheDefaultMachineGetsItsRegistryWhenItIsMadeAndNeverAfter) {
    test::TestMachine tm;  // only for a temporary directory
    const std::filesystem::path state = tm.Dir() / "state";
    const std::filesystem::path machine = state / "quellwatt" / "default";
    setenv("XDG_STATE_HOME", state.c_str(), 1);
    unsetenv("QW_MACHINE");
    auto first = Reg({"query", "HKCU\\Software"});
    EXPECT_EQ(first.exitCode, 0) << first.err;
    EXPECT_TRUE(std::filesystem::exists(machine / "machine.ini"));

    for (const char* file : {"registry.db", "registry.db-wal", "registry.db-shm"})
        std::filesystem::remove(machine / file);
    auto lost = Reg({"add", "HKCU\\Software\\Lost", "/f"});
    EXPECT_EQ(lost.exitCode, 1);
    EXPECT_EQ(lost.err,
              "quellwatt reg: registry.db of machine " + machine.string() + " is missing\n");
    EXPECT_FALSE(std::filesystem::exists(machine / "registry.db"));
}

}  // namespace
}  // namespace qw
