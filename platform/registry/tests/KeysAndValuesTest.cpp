// Keys and values as a program sees them: names without regard to case, order of
// enumeration, types and sizes, the wide-character view, deletion, the base keys.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <shlwapi.h>

#include <cstring>

#include "RegistryTesting.h"
#include "testsupport/TestMachine.h"

namespace qw {
namespace {

using test::Ansi;
using ::testing::ElementsAre;

TEST(RegistryKeys, NamesCompareWithoutCaseAndKeepTheirSpelling) {
    test::TestMachine tm;
    HKEY key = test::MakeKey(HKEY_CURRENT_USER, Ansi("Software\\Проба\\МойКлюч"));
    ASSERT_EQ(test::SetText(key, Ansi("Имя"), "first"), ERROR_SUCCESS);
    RegCloseKey(key);

    DWORD disposition = 0;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, Ansi("SOFTWARE\\пробА\\мойключ").c_str(), 0,
                              nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
    EXPECT_EQ(test::ReadBytes(key, Ansi("иМЯ")), std::string("first\0", 6));
    ASSERT_EQ(test::SetText(key, Ansi("ИМЯ"), "second"), ERROR_SUCCESS);
    EXPECT_THAT(test::ValueNames(key), ElementsAre(Ansi("Имя")));
    EXPECT_EQ(test::ReadBytes(key, Ansi("имя")), std::string("second\0", 7));
    RegCloseKey(key);

    HKEY parent{};
    ASSERT_EQ(
        RegOpenKeyExA(HKEY_CURRENT_USER, Ansi("software\\ПРОБА").c_str(), 0, KEY_READ, &parent),
        ERROR_SUCCESS);
    EXPECT_THAT(test::Subkeys(parent), ElementsAre(Ansi("МойКлюч")));
    RegCloseKey(parent);
}

TEST(RegistryKeys, SubkeysEnumerateInNameOrderAndValuesInCreationOrder) {
    test::TestMachine tm;
    HKEY key = test::MakeKey(HKEY_CURRENT_USER, "Software\\Order");
    for (const char* name : {"beta", "Дельта", "Alpha", "gamma"})
        RegCloseKey(test::MakeKey(key, Ansi(name)));
    EXPECT_THAT(test::Subkeys(key), ElementsAre("Alpha", "beta", "gamma", Ansi("Дельта")));

    for (const char* name : {"z", "a", "m"}) ASSERT_EQ(test::SetDword(key, name, 1), ERROR_SUCCESS);
    ASSERT_EQ(test::SetDword(key, "Z", 2), ERROR_SUCCESS);  // rewriting keeps the place
    ASSERT_EQ(RegDeleteValueA(key, "a"), ERROR_SUCCESS);
    ASSERT_EQ(test::SetDword(key, "b", 3), ERROR_SUCCESS);
    EXPECT_THAT(test::ValueNames(key), ElementsAre("z", "m", "b"));
    RegCloseKey(key);
}

TEST(RegistryKeys, QueryInfoCountsAndLongestNames) {
    test::TestMachine tm;
    HKEY key = test::MakeKey(HKEY_CURRENT_USER, "Software\\Info");
    RegCloseKey(test::MakeKey(key, "Short"));
    RegCloseKey(test::MakeKey(key, Ansi("ДлинноеИмя")));  // 10 characters
    ASSERT_EQ(test::SetText(key, "Comment", std::string(2048, 'c')), ERROR_SUCCESS);
    ASSERT_EQ(test::SetDword(key, "A much longer name", 1), ERROR_SUCCESS);
    DWORD subkeys = 0, maxSubkey = 0, maxClass = 9, values = 0, maxName = 0, maxData = 0;
    char cls[8] = "x";
    DWORD cchClass = sizeof cls;
    FILETIME written{};
    ASSERT_EQ(RegQueryInfoKeyA(key, cls, &cchClass, nullptr, &subkeys, &maxSubkey, &maxClass,
                               &values, &maxName, &maxData, nullptr, &written),
              ERROR_SUCCESS);
    EXPECT_EQ(subkeys, 2u);
    EXPECT_EQ(maxSubkey, 10u);
    EXPECT_EQ(values, 2u);
    EXPECT_EQ(maxName, 18u);
    EXPECT_EQ(maxData, 2049u);
    EXPECT_EQ(maxClass, 0u);
    EXPECT_EQ(cchClass, 0u);
    EXPECT_STREQ(cls, "");
    // Written now: a FILETIME after 2020-01-01.
    uint64_t time = (uint64_t(written.dwHighDateTime) << 32) | written.dwLowDateTime;
    EXPECT_GT(time, 132223104000000000ull);
    RegCloseKey(key);
}

TEST(RegistryValues, TypesAndSizesRoundTrip) {
    test::TestMachine tm;
    HKEY key = test::MakeKey(HKEY_CURRENT_USER, "Software\\Types");
    BYTE profile[80];
    for (int i = 0; i < 80; ++i) profile[i] = static_cast<BYTE>(i * 3);
    ASSERT_EQ(RegSetValueExA(key, "Profile", 0, REG_BINARY, profile, sizeof profile),
              ERROR_SUCCESS);
    ASSERT_EQ(test::SetDword(key, "Count", 0x12345678), ERROR_SUCCESS);
    const char multi[] = "one\0two\0";
    ASSERT_EQ(RegSetValueExA(key, "List", 0, REG_MULTI_SZ, reinterpret_cast<const BYTE*>(multi),
                             sizeof multi),
              ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExA(key, "Empty", 0, REG_NONE, nullptr, 0), ERROR_SUCCESS);
    ASSERT_EQ(test::SetText(key, "", "default"), ERROR_SUCCESS);

    DWORD type = 0;
    EXPECT_EQ(test::ReadBytes(key, "Profile", &type),
              std::string(reinterpret_cast<char*>(profile), 80));
    EXPECT_EQ(type, REG_BINARY);
    DWORD count = 0, size = sizeof count;
    EXPECT_EQ(
        RegQueryValueExA(key, "count", nullptr, &type, reinterpret_cast<BYTE*>(&count), &size),
        ERROR_SUCCESS);
    EXPECT_EQ(type, REG_DWORD);
    EXPECT_EQ(count, 0x12345678u);
    EXPECT_EQ(test::ReadBytes(key, "List", &type), std::string(multi, sizeof multi));
    EXPECT_EQ(type, REG_MULTI_SZ);
    size = 99;
    EXPECT_EQ(RegQueryValueExA(key, "Empty", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(type, REG_NONE);
    // The default value answers to a null name and to the empty name.
    char text[16];
    size = sizeof text;
    EXPECT_EQ(RegQueryValueExA(key, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(text), &size),
              ERROR_SUCCESS);
    EXPECT_STREQ(text, "default");
    RegCloseKey(key);
}

TEST(RegistryValues, WideQueryConvertsTextFromTheAnsiCodePage) {
    test::TestMachine tm;
    HKEY key = test::MakeKey(HKEY_CURRENT_USER, "Software\\Wide");
    ASSERT_EQ(test::SetText(key, "AQWAddinIconPath", Ansi("C:\\Значки\\a.ico")), ERROR_SUCCESS);
    BYTE blob[3] = {1, 2, 3};
    ASSERT_EQ(RegSetValueExA(key, Ansi("Данные").c_str(), 0, REG_BINARY, blob, 3), ERROR_SUCCESS);

    std::u16string expected = u"C:\\Значки\\a.ico";
    DWORD need = (expected.size() + 1) * 2;
    WCHAR text[64];
    DWORD type = 0, size = 4;
    EXPECT_EQ(RegQueryValueExW(key, u"aqwaddiniconpath", nullptr, &type,
                               reinterpret_cast<BYTE*>(text), &size),
              ERROR_MORE_DATA);
    EXPECT_EQ(size, need);
    size = sizeof text;
    ASSERT_EQ(RegQueryValueExW(key, u"AQWAddinIconPath", nullptr, &type,
                               reinterpret_cast<BYTE*>(text), &size),
              ERROR_SUCCESS);
    EXPECT_EQ(size, need);
    EXPECT_EQ(type, REG_SZ);
    EXPECT_EQ(std::u16string(text), expected);
    BYTE got[8];
    size = sizeof got;
    ASSERT_EQ(RegQueryValueExW(key, u"ДАННЫЕ", nullptr, &type, got, &size), ERROR_SUCCESS);
    EXPECT_EQ(size, 3u);
    EXPECT_EQ(std::memcmp(got, blob, 3), 0);
    RegCloseKey(key);
}

TEST(RegistryKeys, DeletingKeysAndTrees) {
    test::TestMachine tm;
    HKEY tree = test::MakeKey(HKEY_CURRENT_USER, "Software\\Tree");
    HKEY leaf = test::MakeKey(tree, "A\\B\\Leaf");
    HKEY b{};
    ASSERT_EQ(RegOpenKeyExA(tree, "a\\b", 0, KEY_ALL_ACCESS, &b), ERROR_SUCCESS);
    ASSERT_EQ(test::SetDword(leaf, "V", 1), ERROR_SUCCESS);

    EXPECT_EQ(RegDeleteKeyA(tree, "A\\B\\Leaf"), ERROR_SUCCESS);
    EXPECT_EQ(test::SetDword(leaf, "V", 2), ERROR_KEY_DELETED);
    // Making the key again makes a new key; the old handle stays stale.
    RegCloseKey(test::MakeKey(tree, "A\\B\\Leaf"));
    EXPECT_EQ(test::SetDword(leaf, "V", 3), ERROR_KEY_DELETED);
    // An empty subkey deletes the handle's own key, given the right to delete.
    HKEY readB{};
    ASSERT_EQ(RegOpenKeyExA(tree, "A\\B\\Leaf", 0, KEY_READ, &readB), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteKeyA(readB, ""), ERROR_ACCESS_DENIED);
    RegCloseKey(readB);

    ASSERT_EQ(test::SetDword(b, "Kept", 1), ERROR_SUCCESS);
    EXPECT_EQ(SHDeleteKeyA(HKEY_CURRENT_USER, "Software\\Tree\\A"), ERROR_SUCCESS);
    EXPECT_EQ(test::SetDword(b, "Kept", 2), ERROR_KEY_DELETED);
    HKEY gone{};
    EXPECT_EQ(RegOpenKeyExA(tree, "A", 0, KEY_READ, &gone), ERROR_FILE_NOT_FOUND);
    EXPECT_THAT(test::Subkeys(tree), ElementsAre());

    HKEY self = test::MakeKey(tree, "Self");
    EXPECT_EQ(RegDeleteKeyA(self, ""), ERROR_SUCCESS);
    EXPECT_EQ(test::SetDword(self, "V", 1), ERROR_KEY_DELETED);
    for (HKEY k : {tree, leaf, b, self}) EXPECT_EQ(RegCloseKey(k), ERROR_SUCCESS);
}

TEST(RegistryKeys, NewMachineHasTheBaseKeysAndClassesRootIsTheMachineClasses) {
    test::TestMachine tm;
    struct Base {
        HKEY root;
        const char* path;
    };
    const Base bases[] = {
        {HKEY_LOCAL_MACHINE, "SOFTWARE"},
        {HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion"},
        {HKEY_LOCAL_MACHINE, "SYSTEM\\CurrentControlSet"},
        {HKEY_CURRENT_USER, "Software"},
        {HKEY_CURRENT_USER, "Control Panel"},
    };
    for (const Base& base : bases) {
        HKEY key{};
        EXPECT_EQ(RegOpenKeyExA(base.root, base.path, 0, KEY_READ, &key), ERROR_SUCCESS)
            << base.path;
        RegCloseKey(key);
    }
    HKEY server = test::MakeKey(HKEY_CLASSES_ROOT,
                                "CLSID\\{ADB880A6-D8FF-11CF-9377-00AA003B7A11}\\InprocServer32");
    ASSERT_EQ(test::SetText(server, "", "C:\\WINDOWS\\system32\\hhctrl.ocx"), ERROR_SUCCESS);
    RegCloseKey(server);
    HKEY same{};
    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE,
                            "SOFTWARE\\Classes\\CLSID\\{adb880a6-d8ff-11cf-9377-00aa003b7a11}\\"
                            "InprocServer32",
                            0, KEY_READ, &same),
              ERROR_SUCCESS);
    EXPECT_EQ(test::ReadBytes(same, ""), std::string("C:\\WINDOWS\\system32\\hhctrl.ocx") + '\0');
    RegCloseKey(same);
    EXPECT_THAT(test::Subkeys(HKEY_CLASSES_ROOT), ElementsAre("CLSID"));
}

TEST(RegistryValues, NamesAndDataAreNeverTakenAsSql) {
    test::TestMachine tm;
    const std::string key = "Software\\a' OR '1'='1";
    const std::string name = "x'); DROP TABLE reg_value; --";
    const std::string data = "'; DELETE FROM reg_key; --";
    HKEY k = test::MakeKey(HKEY_CURRENT_USER, key);
    ASSERT_EQ(test::SetText(k, name, data), ERROR_SUCCESS);
    ASSERT_EQ(test::SetText(k, "Other", "kept"), ERROR_SUCCESS);
    RegCloseKey(k);
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, KEY_READ, &k), ERROR_SUCCESS);
    EXPECT_THAT(test::ValueNames(k), ElementsAre(name, "Other"));
    EXPECT_EQ(test::ReadBytes(k, name), data + '\0');
    EXPECT_EQ(test::ReadBytes(k, "%"), "");
    RegCloseKey(k);
    HKEY software{};
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software", 0, KEY_READ, &software), ERROR_SUCCESS);
    EXPECT_THAT(test::Subkeys(software), ElementsAre("a' OR '1'='1", "Microsoft"));
    RegCloseKey(software);
}

}  // namespace
}  // namespace qw
