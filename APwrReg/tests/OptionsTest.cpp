// Store-level options, the per-user values and the installation's texts.
#include <gtest/gtest.h>
#include <shlwapi.h>

#include "StoreTesting.h"

namespace apwrreg::test {
namespace {

TEST(Options, FlagsAreKeptAsZeroOrOneAndReadBack) {
    InstalledMachine m;
    CRegistry store;
    ASSERT_NE(store.SetActionSetupMethod(7), 0);
    ASSERT_NE(store.EnableAutochange(0), 0);
    ASSERT_NE(store.SetTrayIconSetup(0, -1), 0);
    ASSERT_NE(store.SetLimitedUserAQWCtrl(1), 0);
    ASSERT_NE(store.SetVPMInstalled(1), 0);
    int method = -1, autochange = -1, icon = -1, profileIcon = -1, limited = -1, vpm = -1;
    ASSERT_NE(store.CheckActionSetupMethod(&method), 0);
    ASSERT_NE(store.CheckAutochangeEnable(&autochange), 0);
    ASSERT_NE(store.GetTrayIconSetup(&icon, &profileIcon), 0);
    ASSERT_NE(store.CheckLimitedUserAQWCtrl(&limited), 0);
    ASSERT_NE(store.CheckVPMInstalled(&vpm), 0);
    EXPECT_EQ(std::vector<int>({method, autochange, icon, profileIcon, limited, vpm}),
              std::vector<int>({1, 0, 0, 1, 1, 1}));
    EXPECT_EQ(ReadRaw(HKEY_LOCAL_MACHINE, kProductKey, "ActionSetupMethod"),
              (RawValue{REG_DWORD, std::string("\1\0\0\0", 4)}));
    EXPECT_EQ(ReadRaw(HKEY_CURRENT_USER, kProductKey, "VPMInstalled").type,
              static_cast<DWORD>(REG_DWORD));
}

TEST(Options, UserStatusIsPerUserAndMissingAfterThePerUserKeyIsGone) {
    InstalledMachine m;
    CRegistry store;
    ASSERT_NE(store.SetUserStatus(0), 0);
    USHORT status = 9;
    ASSERT_NE(store.CheckUserStatus(&status), 0);
    EXPECT_EQ(status, 0);
    SetLastError(kSentinel);
    EXPECT_EQ(store.SetUserStatus(3), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    // The initial-state restorer and the uninstaller delete the per-user key.
    ASSERT_EQ(SHDeleteKeyA(HKEY_CURRENT_USER, kProductKey), ERROR_SUCCESS);
    status = 9;
    SetLastError(kSentinel);
    EXPECT_EQ(store.CheckUserStatus(&status), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(status, 9);
    AQW_SYSTEM_INFO info{};
    EXPECT_EQ(store.GetASystemInfo(&info), 0);
    // The next start writes them again, and the key with them.
    info.usCpuSpeedMaxLevel = 8;
    ASSERT_NE(store.SetASystemInfo(&info), 0);
    RawValue stored = ReadRaw(HKEY_CURRENT_USER, kProductKey, "ASystemInfo");
    EXPECT_EQ(stored.type, static_cast<DWORD>(REG_BINARY));
    EXPECT_EQ(stored.data.size(), 26u);
    AQW_SYSTEM_INFO back{};
    ASSERT_NE(store.GetASystemInfo(&back), 0);
    EXPECT_EQ(back.usCpuSpeedMaxLevel, 8);
}

TEST(Options, WithoutAnInstallationReadsAndMachineWritesFail) {
    qw::test::TestMachine tm;
    CRegistry store;
    int flag = 0;
    SetLastError(kSentinel);
    EXPECT_EQ(store.CheckAutochangeEnable(&flag), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(store.EnableAutochange(1), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(store.GetProfileCount(), 0);
    HKEY key{};
    EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, kProductKey, 0, KEY_READ, &key),
              ERROR_FILE_NOT_FOUND);
}

TEST(Options, TextGettersFollowTheirBufferSize) {
    InstalledMachine m;
    CRegistry store;
    char path[260];
    DWORD size = sizeof path;
    ASSERT_NE(store.GetAQWInstallPath(path, &size), 0);
    EXPECT_STREQ(path, kInstallPath);
    EXPECT_EQ(size, std::strlen(kInstallPath) + 1);
    char small[8] = "unset";
    size = sizeof small;
    SetLastError(kSentinel);
    EXPECT_EQ(store.GetAQWInstallPath(small, &size), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MORE_DATA));
    EXPECT_EQ(size, std::strlen(kInstallPath) + 1);
    EXPECT_STREQ(small, "unset");
    char version[8];
    size = 8;  // "7.02.00" and its terminator exactly
    ASSERT_NE(store.GetAqwVersion(version, &size), 0);
    EXPECT_STREQ(version, "7.02.00");
    size = 7;
    EXPECT_EQ(store.GetAqwVersion(version, &size), 0);
    EXPECT_EQ(size, 8u);
}

TEST(Options, BinaryValuesOfTheWrongSizeAreRefused) {
    InstalledMachine m;
    CRegistry store;
    std::string shortRate(14, '\1');
    ASSERT_EQ(
        WriteRaw(HKEY_LOCAL_MACHINE, kProductKey, "PerfRate", REG_BINARY, shortRate.data(), 14),
        ERROR_SUCCESS);
    PERF_RATE rate{};
    SetLastError(kSentinel);
    EXPECT_EQ(store.ReadPerfRate(&rate), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_DATA));
    DWORD flag = 1;
    ASSERT_EQ(WriteRaw(HKEY_LOCAL_MACHINE, kProductKey, "AutoChange", REG_BINARY, &flag, 4),
              ERROR_SUCCESS);
    int autochange = 0;
    EXPECT_EQ(store.CheckAutochangeEnable(&autochange), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_DATA));
}

TEST(Options, TheThemeIsInactiveWithoutTheVisualStyleLibrary) {
    InstalledMachine m("modules.missing = uxtheme.dll");
    CRegistry store;
    int active = -1;
    ASSERT_NE(store.CheckThemeActive(&active), 0);
    EXPECT_EQ(active, 0);
}

TEST(Options, StrToBinaryDecodesTheFilesBinaryText) {
    CRegistry store;
    BYTE data[4] = {};
    EXPECT_EQ(store.StrToBinary("00ff7A10", data, sizeof data), 4);
    EXPECT_EQ(data[1], 0xFF);
    EXPECT_EQ(data[2], 0x7A);
    EXPECT_EQ(store.StrToBinary("", data, sizeof data), 0);
    struct Bad {
        const char* text;
        DWORD error;
    } bad[] = {{"0", ERROR_INVALID_DATA},
               {"0g", ERROR_INVALID_DATA},
               {"00 11", ERROR_INVALID_DATA},
               {"0011223344", ERROR_INSUFFICIENT_BUFFER}};
    for (const Bad& b : bad) {
        SetLastError(kSentinel);
        EXPECT_EQ(store.StrToBinary(b.text, data, sizeof data), 0) << b.text;
        EXPECT_EQ(GetLastError(), b.error) << b.text;
    }
}

}  // namespace
}  // namespace apwrreg::test
