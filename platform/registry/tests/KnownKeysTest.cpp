// What a process remembers between calls (the keys it found by path, where its last
// enumeration stopped) never hides a change: its own, or another process's.
#include <gtest/gtest.h>
#include <shlwapi.h>

#include <cctype>
#include <string>
#include <vector>

#include "RegistryTesting.h"
#include "testsupport/TestMachine.h"

namespace qw {
namespace {

TEST(KnownKeys, AKeyAnotherProcessDeletedAndThisOneMakesAgainIsANewKey) {
    test::TestMachine tm;
    HKEY first = test::MakeKey(HKEY_CURRENT_USER, "Software\\Remade\\Inner");
    ASSERT_EQ(test::SetText(first, "Old", "1"), ERROR_SUCCESS);
    ASSERT_EQ(RegCloseKey(first), ERROR_SUCCESS);
    test::Writer deleter({"delete", "Software\\Remade"});
    ASSERT_EQ(deleter.Wait(), 0);

    HKEY key{};
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Remade\\Inner", 0, KEY_READ, &key),
              ERROR_FILE_NOT_FOUND);
    DWORD disposition = 0;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Remade\\Inner", 0, nullptr, 0,
                              KEY_ALL_ACCESS, nullptr, &key, &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, static_cast<DWORD>(REG_CREATED_NEW_KEY));
    ASSERT_EQ(test::SetText(key, "New", "2"), ERROR_SUCCESS);
    EXPECT_EQ(test::ValueNames(key), std::vector<std::string>{"New"});
    RegCloseKey(key);

    test::RawDatabase raw(tm.Dir() / "registry.db");
    EXPECT_EQ(raw.Column("SELECT v.name FROM reg_value v JOIN reg_key k ON v.key_id = k.id "
                         "WHERE k.folded = 'INNER'"),
              std::vector<std::string>{"New"});
}

TEST(KnownKeys, AKeyDeletedByThisProcessIsNotFoundByPathAfterwards) {
    test::TestMachine tm;
    RegCloseKey(test::MakeKey(HKEY_CURRENT_USER, "Software\\Gone\\Inner"));
    ASSERT_EQ(SHDeleteKeyA(HKEY_CURRENT_USER, "Software\\Gone"), ERROR_SUCCESS);
    HKEY key{};
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Gone\\Inner", 0, KEY_READ, &key),
              ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Gone", 0, KEY_READ, &key),
              ERROR_FILE_NOT_FOUND);
}

// Each case changes the key between two indexes of one enumeration; the index after
// the change names what a fresh enumeration has at that index.
struct Between {
    const char* what;
    void (*change)(HKEY key);
};

const Between kBetween[] = {
    {"a subkey made that sorts first", [](HKEY key) { RegCloseKey(test::MakeKey(key, "A0")); }},
    {"the subkey just returned deleted",
     [](HKEY key) { ASSERT_EQ(RegDeleteKeyA(key, "K2"), ERROR_SUCCESS); }},
    {"a subkey deleted by another process",
     [](HKEY) {
         test::Writer deleter({"delete", "Software\\Enum\\K1"});
         ASSERT_EQ(deleter.Wait(), 0);
     }},
    {"nothing", [](HKEY) {}},
};

class EnumerationBetweenCalls : public testing::TestWithParam<Between> {};

TEST_P(EnumerationBetweenCalls, TheNextIndexIsTheIndexOfTheKeyAsItIsNow) {
    test::TestMachine tm;
    HKEY key = test::MakeKey(HKEY_CURRENT_USER, "Software\\Enum");
    for (const char* name : {"K4", "K1", "K3", "K2", "K5"}) RegCloseKey(test::MakeKey(key, name));
    char name[64];
    DWORD size = 0;
    for (DWORD i = 0; i < 2; ++i) {
        size = sizeof name;
        ASSERT_EQ(RegEnumKeyExA(key, i, name, &size, nullptr, nullptr, nullptr, nullptr),
                  ERROR_SUCCESS);
    }
    EXPECT_EQ(std::string(name, size), "K2");
    GetParam().change(key);
    const std::vector<std::string> now = test::Subkeys(key);
    size = sizeof name;
    ASSERT_EQ(RegEnumKeyExA(key, 2, name, &size, nullptr, nullptr, nullptr, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(std::string(name, size), now[2]);
    // And from there to the end, as the fresh enumeration goes.
    for (DWORD i = 3; i <= now.size(); ++i) {
        size = sizeof name;
        LONG rc = RegEnumKeyExA(key, i, name, &size, nullptr, nullptr, nullptr, nullptr);
        if (i == now.size()) {
            EXPECT_EQ(rc, ERROR_NO_MORE_ITEMS);
        } else {
            ASSERT_EQ(rc, ERROR_SUCCESS);
            EXPECT_EQ(std::string(name, size), now[i]);
        }
    }
    RegCloseKey(key);
}

INSTANTIATE_TEST_SUITE_P(Changes, EnumerationBetweenCalls, testing::ValuesIn(kBetween),
                         [](const testing::TestParamInfo<Between>& info) {
                             std::string name;
                             for (const char* c = info.param.what; *c; ++c)
                                 if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                             return name;
                         });

TEST(KnownKeys, ValuesEnumeratedByIndexFollowADeletionBetweenCalls) {
    test::TestMachine tm;
    HKEY key = test::MakeKey(HKEY_CURRENT_USER, "Software\\Values");
    for (const char* name : {"V1", "V2", "V3", "V4"}) ASSERT_EQ(test::SetDword(key, name, 1), 0);
    char name[64];
    DWORD size = sizeof name;
    ASSERT_EQ(RegEnumValueA(key, 0, name, &size, nullptr, nullptr, nullptr, nullptr), 0);
    size = sizeof name;
    ASSERT_EQ(RegEnumValueA(key, 1, name, &size, nullptr, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(std::string(name, size), "V2");
    ASSERT_EQ(RegDeleteValueA(key, "V1"), ERROR_SUCCESS);
    size = sizeof name;
    ASSERT_EQ(RegEnumValueA(key, 2, name, &size, nullptr, nullptr, nullptr, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(std::string(name, size), "V4");  // V2 V3 V4 now
    size = sizeof name;
    EXPECT_EQ(RegEnumValueA(key, 3, name, &size, nullptr, nullptr, nullptr, nullptr),
              ERROR_NO_MORE_ITEMS);
    RegCloseKey(key);
}

}  // namespace
}  // namespace qw
