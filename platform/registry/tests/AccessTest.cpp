// Who may write where: HKEY_LOCAL_MACHINE needs an administrator or a power user,
// except below keys opened to all users; the user's own hive is always theirs.
#include <gtest/gtest.h>
#include <shlwapi.h>

#include "RegistryTesting.h"
#include "kernel/Machine.h"
#include "registry/Registry.h"
#include "testsupport/TestMachine.h"

namespace qw {
namespace {

void BecomeMemberOf(const std::string& group) {
    Machine::Current().Set("user.group", group);
}

TEST(RegistryAccess, MachineKeysAreWritableByAdministratorsAndPowerUsersOnly) {
    test::TestMachine tm;
    struct Row {
        const char* group;
        LONG machineWrite;
    };
    const Row rows[] = {
        {"administrators", ERROR_SUCCESS},
        {"power users", ERROR_SUCCESS},
        {"users", ERROR_ACCESS_DENIED},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.group);
        BecomeMemberOf("administrators");
        RegCloseKey(test::MakeKey(HKEY_LOCAL_MACHINE, "SOFTWARE\\Doomed\\Leaf"));
        BecomeMemberOf(row.group);
        HKEY key{};
        EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE", 0, KEY_WRITE, &key),
                  row.machineWrite);
        RegCloseKey(key);
        EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE", 0, KEY_ALL_ACCESS, &key),
                  row.machineWrite);
        RegCloseKey(key);
        std::string vendor = std::string("SOFTWARE\\Vendor ") + row.group;
        EXPECT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, vendor.c_str(), 0, nullptr, 0, KEY_WRITE,
                                  nullptr, &key, nullptr),
                  row.machineWrite);
        RegCloseKey(key);
        // HKEY_CLASSES_ROOT lies in the machine's hive.
        EXPECT_EQ(RegCreateKeyExA(HKEY_CLASSES_ROOT, ".probe", 0, nullptr, 0, KEY_WRITE, nullptr,
                                  &key, nullptr),
                  row.machineWrite);
        RegCloseKey(key);
        EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE", 0, KEY_READ, &key), ERROR_SUCCESS);
        EXPECT_EQ(test::SetDword(key, "Flag", 1), ERROR_ACCESS_DENIED);  // read handle
        RegCloseKey(key);
        // Reading and the user's own hive are open to everyone.
        EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE", 0, MAXIMUM_ALLOWED, &key),
                  ERROR_SUCCESS);
        EXPECT_EQ(test::SetDword(key, "Flag", 1), row.machineWrite);
        RegCloseKey(key);
        EXPECT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Mine", 0, nullptr, 0,
                                  KEY_ALL_ACCESS, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        EXPECT_EQ(test::SetDword(key, "Flag", 1), ERROR_SUCCESS);
        RegCloseKey(key);
        EXPECT_EQ(RegDeleteKeyA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Doomed\\Leaf"), row.machineWrite);
        EXPECT_EQ(SHDeleteKeyA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Doomed"), row.machineWrite);
    }
}

TEST(RegistryAccess, KeysOpenedToAllUsersAndTheirSubkeysAreWritableByLimitedUsers) {
    test::TestMachine tm;
    RegCloseKey(
        test::MakeKey(HKEY_LOCAL_MACHINE, "SOFTWARE\\ARVENTO\\Quellwatt\\ProfileList\\001"));
    EXPECT_EQ(registry::GrantAllUsers(HKEY_LOCAL_MACHINE, "SOFTWARE\\ARVENTO\\Missing"),
              ERROR_FILE_NOT_FOUND);
    ASSERT_EQ(registry::GrantAllUsers(HKEY_LOCAL_MACHINE, "software\\arvento\\quellwatt"),
              ERROR_SUCCESS);
    BecomeMemberOf("users");

    HKEY key{};
    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\ARVENTO\\Quellwatt", 0, KEY_WRITE, &key),
              ERROR_SUCCESS);
    EXPECT_EQ(test::SetText(key, "CurrentVersion", "7.02.00"), ERROR_SUCCESS);
    RegCloseKey(key);
    // A subkey that existed, one made afterwards, and one below that.
    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\ARVENTO\\Quellwatt\\ProfileList\\001", 0,
                            KEY_SET_VALUE, &key),
              ERROR_SUCCESS);
    EXPECT_EQ(test::SetDword(key, "Flag", 1), ERROR_SUCCESS);
    RegCloseKey(key);
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE,
                              "SOFTWARE\\ARVENTO\\Quellwatt\\ProfileList\\009\\Deeper", 0, nullptr,
                              0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(test::SetDword(key, "Flag", 1), ERROR_SUCCESS);
    RegCloseKey(key);
    EXPECT_EQ(SHDeleteKeyA(HKEY_LOCAL_MACHINE, "SOFTWARE\\ARVENTO\\Quellwatt\\ProfileList\\009"),
              ERROR_SUCCESS);

    // The key above stays closed, and so do its other subkeys.
    EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\ARVENTO", 0, KEY_WRITE, &key),
              ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\ARVENTO\\Other", 0, nullptr, 0,
                              KEY_READ, nullptr, &key, nullptr),
              ERROR_ACCESS_DENIED);
    EXPECT_EQ(SHDeleteKeyA(HKEY_LOCAL_MACHINE, "SOFTWARE\\ARVENTO"), ERROR_ACCESS_DENIED);
    // Only an administrator opens keys to all users.
    EXPECT_EQ(registry::GrantAllUsers(HKEY_LOCAL_MACHINE, "SOFTWARE\\ARVENTO"),
              ERROR_ACCESS_DENIED);
}

}  // namespace
}  // namespace qw
