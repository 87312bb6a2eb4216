// Return codes as Windows gives them. Registry functions return their error and
// leave the thread's last error alone, so every case also checks the sentinel.
#include <errhandlingapi.h>
#include <gtest/gtest.h>
#include <shlwapi.h>

#include <functional>
#include <optional>

#include "RegistryTesting.h"
#include "testsupport/LastError.h"
#include "testsupport/TestMachine.h"

namespace qw {
namespace {

using test::Ansi;

TEST(RegistryConformance, ReturnCodes) {
    test::TestMachine tm;
    HKEY conf = test::MakeKey(HKEY_CURRENT_USER, "Software\\Conformance");
    HKEY child = test::MakeKey(conf, "Child");
    ASSERT_EQ(test::SetText(conf, "Text", Ansi("Тест")), ERROR_SUCCESS);
    BYTE blob[80] = {7};
    ASSERT_EQ(RegSetValueExA(conf, "Blob", 0, REG_BINARY, blob, sizeof blob), ERROR_SUCCESS);
    HKEY readOnly{};
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Conformance", 0, KEY_READ, &readOnly),
              ERROR_SUCCESS);
    HKEY closed = test::MakeKey(HKEY_CURRENT_USER, "Software\\Closed");
    ASSERT_EQ(RegCloseKey(closed), ERROR_SUCCESS);
    HKEY doomed = test::MakeKey(HKEY_CURRENT_USER, "Software\\Doomed");
    ASSERT_EQ(RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\Doomed"), ERROR_SUCCESS);

    HKEY out{};
    BYTE buf[80];
    char name[256];
    struct Case {
        const char* what;
        std::function<LONG(DWORD& size)> call;
        LONG expected;
        std::optional<DWORD> size = std::nullopt;  // what the call leaves in `size`
    };
    const Case cases[] = {
        {"open a missing key",
         [&](DWORD&) { return RegOpenKeyExA(conf, "Missing", 0, KEY_READ, &out); },
         ERROR_FILE_NOT_FOUND},
        {"open below a missing key",
         [&](DWORD&) { return RegOpenKeyExA(conf, "Missing\\Deeper", 0, KEY_READ, &out); },
         ERROR_FILE_NOT_FOUND},
        {"open with a leading backslash",
         [&](DWORD&) { return RegOpenKeyExA(HKEY_CURRENT_USER, "\\Software", 0, KEY_READ, &out); },
         ERROR_BAD_PATHNAME},
        {"open with a doubled backslash",
         [&](DWORD&) {
             return RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\\\Conformance", 0, KEY_READ, &out);
         },
         ERROR_INVALID_PARAMETER},
        {"open with a trailing backslash",
         [&](DWORD&) { return RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\", 0, KEY_READ, &out); },
         ERROR_SUCCESS},
        {"open through a closed handle",
         [&](DWORD&) { return RegOpenKeyExA(closed, "", 0, KEY_READ, &out); },
         ERROR_INVALID_HANDLE},
        {"open below a root that is not kept",
         [&](DWORD&) { return RegOpenKeyExA(HKEY_USERS, ".DEFAULT", 0, KEY_READ, &out); },
         ERROR_INVALID_HANDLE},
        {"open without a result pointer",
         [&](DWORD&) { return RegOpenKeyExA(conf, "Child", 0, KEY_READ, nullptr); },
         ERROR_INVALID_PARAMETER},
        {"query a missing value",
         [&](DWORD& size) {
             return RegQueryValueExA(conf, "Missing", nullptr, nullptr, buf, &(size = 80));
         },
         ERROR_FILE_NOT_FOUND, 80},
        {"query into a short buffer gives the size needed",
         [&](DWORD& size) {
             return RegQueryValueExA(conf, "Text", nullptr, nullptr, buf, &(size = 4));
         },
         ERROR_MORE_DATA, 5},
        {"query without a buffer gives the size",
         [&](DWORD& size) {
             return RegQueryValueExA(conf, "Blob", nullptr, nullptr, nullptr, &(size = 0));
         },
         ERROR_SUCCESS, 80},
        {"query into a buffer of exactly the size",
         [&](DWORD& size) {
             return RegQueryValueExA(conf, "Blob", nullptr, nullptr, buf, &(size = 80));
         },
         ERROR_SUCCESS, 80},
        {"query with a buffer but no size",
         [&](DWORD&) { return RegQueryValueExA(conf, "Blob", nullptr, nullptr, buf, nullptr); },
         ERROR_INVALID_PARAMETER},
        {"query with the reserved pointer set",
         [&](DWORD& size) {
             return RegQueryValueExA(conf, "Blob", &size, nullptr, nullptr, nullptr);
         },
         ERROR_INVALID_PARAMETER},
        {"enumerate subkeys past the end",
         [&](DWORD& size) {
             return RegEnumKeyExA(conf, 1, name, &(size = 256), nullptr, nullptr, nullptr, nullptr);
         },
         ERROR_NO_MORE_ITEMS},
        {"enumerate a subkey into a short name buffer",
         [&](DWORD& size) {
             return RegEnumKeyExA(conf, 0, name, &(size = 5), nullptr, nullptr, nullptr, nullptr);
         },
         ERROR_MORE_DATA},
        {"enumerate values past the end",
         [&](DWORD& size) {
             return RegEnumValueA(conf, 2, name, &(size = 256), nullptr, nullptr, nullptr, nullptr);
         },
         ERROR_NO_MORE_ITEMS},
        {"enumerate a value into a short data buffer gives the size needed",
         [&](DWORD& size) {
             DWORD cch = 256;
             return RegEnumValueA(conf, 1, name, &cch, nullptr, nullptr, buf, &(size = 10));
         },
         ERROR_MORE_DATA, 80},
        {"enumerate a value into a short name buffer",
         [&](DWORD& size) {
             return RegEnumValueA(conf, 0, name, &(size = 4), nullptr, nullptr, nullptr, nullptr);
         },
         ERROR_MORE_DATA},
        {"write through a handle opened for reading",
         [&](DWORD&) { return test::SetDword(readOnly, "New", 1); }, ERROR_ACCESS_DENIED},
        {"delete a value through a handle opened for reading",
         [&](DWORD&) { return RegDeleteValueA(readOnly, "Text"); }, ERROR_ACCESS_DENIED},
        {"make a subkey through a handle opened for reading: the key's own rights count",
         [&](DWORD&) {
             LONG rc = RegCreateKeyExA(readOnly, "ByReader", 0, nullptr, 0, KEY_READ, nullptr, &out,
                                       nullptr);
             RegCloseKey(out);
             return rc;
         },
         ERROR_SUCCESS},
        {"write with no data but a size",
         [&](DWORD&) { return RegSetValueExA(conf, "Bad", 0, REG_BINARY, nullptr, 4); },
         ERROR_NOACCESS},
        {"delete a key that has subkeys",
         [&](DWORD&) { return RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\Conformance"); },
         ERROR_ACCESS_DENIED},
        {"delete a missing key", [&](DWORD&) { return RegDeleteKeyA(conf, "Missing"); },
         ERROR_FILE_NOT_FOUND},
        {"delete a missing tree", [&](DWORD&) { return SHDeleteKeyA(conf, "Missing"); },
         ERROR_FILE_NOT_FOUND},
        {"delete a missing value", [&](DWORD&) { return RegDeleteValueA(conf, "Missing"); },
         ERROR_FILE_NOT_FOUND},
        {"make a key right below HKEY_LOCAL_MACHINE",
         [&](DWORD&) {
             return RegCreateKeyExA(HKEY_LOCAL_MACHINE, "NEWHIVE", 0, nullptr, 0, KEY_ALL_ACCESS,
                                    nullptr, &out, nullptr);
         },
         ERROR_ACCESS_DENIED},
        {"delete a hive below HKEY_LOCAL_MACHINE",
         [&](DWORD&) { return SHDeleteKeyA(HKEY_LOCAL_MACHINE, "SYSTEM"); }, ERROR_ACCESS_DENIED},
        {"write a value on HKEY_LOCAL_MACHINE itself",
         [&](DWORD&) { return test::SetDword(HKEY_LOCAL_MACHINE, "Stray", 1); },
         ERROR_ACCESS_DENIED},
        {"make a volatile key, which is not kept here",
         [&](DWORD&) {
             return RegCreateKeyExA(conf, "Volatile", 0, nullptr, REG_OPTION_VOLATILE,
                                    KEY_ALL_ACCESS, nullptr, &out, nullptr);
         },
         ERROR_NOT_SUPPORTED},
        {"query through a handle whose key was deleted",
         [&](DWORD& size) {
             return RegQueryValueExA(doomed, "X", nullptr, nullptr, buf, &(size = 80));
         },
         ERROR_KEY_DELETED},
        {"write through a handle whose key was deleted",
         [&](DWORD&) { return test::SetDword(doomed, "X", 1); }, ERROR_KEY_DELETED},
        {"make a subkey through a handle whose key was deleted",
         [&](DWORD&) {
             return RegCreateKeyExA(doomed, "Sub", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &out,
                                    nullptr);
         },
         ERROR_KEY_DELETED},
        {"enumerate through a handle whose key was deleted",
         [&](DWORD& size) {
             return RegEnumKeyExA(doomed, 0, name, &(size = 256), nullptr, nullptr, nullptr,
                                  nullptr);
         },
         ERROR_KEY_DELETED},
        {"ask about a key that was deleted",
         [&](DWORD&) {
             return RegQueryInfoKeyA(doomed, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                     nullptr, nullptr, nullptr, nullptr, nullptr);
         },
         ERROR_KEY_DELETED},
        {"close the handle of a deleted key", [&](DWORD&) { return RegCloseKey(doomed); },
         ERROR_SUCCESS},
        {"close a handle twice", [&](DWORD&) { return RegCloseKey(closed); }, ERROR_INVALID_HANDLE},
        {"close a predefined key", [&](DWORD&) { return RegCloseKey(HKEY_LOCAL_MACHINE); },
         ERROR_SUCCESS},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DWORD size = 0;
        SetLastError(qw::test::kSentinel);
        EXPECT_EQ(c.call(size), c.expected);
        EXPECT_EQ(GetLastError(), qw::test::kSentinel);
        if (c.size) {
            EXPECT_EQ(size, *c.size);
        }
    }
    RegCloseKey(child);
    RegCloseKey(readOnly);
    RegCloseKey(conf);
}

}  // namespace
}  // namespace qw
