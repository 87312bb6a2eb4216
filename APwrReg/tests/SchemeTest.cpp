// The product's own power scheme: made once, found again, released and deleted
// for the uninstaller.
#include <gtest/gtest.h>
#include <libloaderapi.h>
#include <powrprof.h>

#include <map>

#include "StoreTesting.h"
#include "kernel/CodePage.h"
#include "kernel/Machine.h"
#include "registry/Registry.h"

namespace apwrreg::test {
namespace {

std::map<UINT, std::string> Schemes() {
    std::map<UINT, std::string> schemes;
    EnumPwrSchemes(
        [](UINT index, DWORD, LPWSTR name, DWORD, LPWSTR, PPOWER_POLICY, LPARAM param) -> BOOLEAN {
            (*reinterpret_cast<std::map<UINT, std::string>*>(param))[index] =
                qw::codepage::WideToUtf8(name);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&schemes));
    return schemes;
}

USHORT StoredScheme() {
    RawValue pm = ReadRaw(HKEY_LOCAL_MACHINE, kProductKey, "ProfileManagement");
    EXPECT_EQ(pm.data.size(), 36u);
    return static_cast<USHORT>(static_cast<BYTE>(pm.data[34]) | static_cast<BYTE>(pm.data[35])
                                                                    << 8);
}

TEST(Scheme, CreatedOnceUnderTheProductsNameAndKept) {
    InstalledMachine m;
    OpenDll();
    CRegistry store;
    USHORT created = 0;
    ASSERT_NE(store.CreateAPwrScheme(&created), 0) << GetLastError();
    EXPECT_EQ(created, 1);
    USHORT own = StoredScheme();
    EXPECT_EQ(own, 6);  // after Windows XP's six
    EXPECT_EQ(Schemes()[own], "Утилита ARVENTO Quellwatt");
    ASSERT_NE(store.CreateAPwrScheme(&created), 0);
    EXPECT_EQ(created, 0);
    EXPECT_EQ(StoredScheme(), own);
    EXPECT_EQ(Schemes().size(), 7u);
    USHORT active = 0, mine = 0;
    ASSERT_NE(store.GetSchemeID(&active, &mine), 0);
    EXPECT_EQ(active, 1);  // Portable/Laptop, as the machine came
    EXPECT_EQ(mine, own);
    CloseDll();
}

TEST(Scheme, AStoredNumberThatNamesNoSchemeGetsANewScheme) {
    InstalledMachine m;
    CRegistry store;
    USHORT created = 0;
    ASSERT_NE(store.CreateAPwrScheme(&created), 0);
    ASSERT_TRUE(DeletePwrScheme(StoredScheme()));
    ASSERT_NE(store.CreateAPwrScheme(&created), 0);
    EXPECT_EQ(created, 1);
    EXPECT_EQ(Schemes()[StoredScheme()], "Утилита ARVENTO Quellwatt");
}

TEST(Scheme, TheUninstallerReleasesAndDeletesItByName) {
    InstalledMachine m;
    CRegistry store;
    USHORT created = 0;
    ASSERT_NE(store.CreateAPwrScheme(&created), 0);
    USHORT own = StoredScheme();
    ASSERT_TRUE(SetActivePwrScheme(own, nullptr, nullptr));

    HMODULE library = LoadLibraryA("APwrReg.dll");
    ASSERT_TRUE(library);
    auto release = reinterpret_cast<APWRREG_RELEASEACTIVEAPWRSCHEME>(
        GetProcAddress(library, "ReleaseActiveAPwrScheme"));
    auto remove =
        reinterpret_cast<APWRREG_DELETEAPWRSCHEME>(GetProcAddress(library, "DeleteAPwrScheme"));
    ASSERT_TRUE(release && remove);
    USHORT r = 99, a = 99, o = 99;
    ASSERT_NE(release(&r, &a, &o), 0);
    EXPECT_EQ(r, 0);
    EXPECT_EQ(a, own);
    EXPECT_EQ(o, own);
    // Windows does not delete the active scheme.
    SetLastError(kSentinel);
    EXPECT_EQ(remove(), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_EQ(StoredScheme(), own);
    ASSERT_TRUE(SetActivePwrScheme(r, nullptr, nullptr));
    ASSERT_NE(remove(), 0);
    EXPECT_EQ(Schemes().count(own), 0u);
    EXPECT_EQ(StoredScheme(), APWRREG_NO_SCHEME);
    SetLastError(kSentinel);
    EXPECT_EQ(remove(), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    FreeLibrary(library);
}

TEST(Scheme, ALimitedUserCannotMakeIt) {
    InstalledMachine m;
    ASSERT_EQ(qw::registry::GrantAllUsers(HKEY_LOCAL_MACHINE, kProductKey), ERROR_SUCCESS);
    qw::Machine::Current().Set("user.group", "users");
    CRegistry store;
    USHORT created = 9;
    SetLastError(kSentinel);
    EXPECT_EQ(store.CreateAPwrScheme(&created), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_EQ(created, 9);
    EXPECT_EQ(StoredScheme(), APWRREG_NO_SCHEME);
    EXPECT_EQ(Schemes().size(), 6u);
}

TEST(Scheme, WithoutThePowerLibraryTheSchemeCallsFail) {
    InstalledMachine m("modules.missing = powrprof.dll");
    CRegistry store;
    USHORT active = 0, own = 0;
    SetLastError(kSentinel);
    EXPECT_EQ(store.GetSchemeID(&active, &own), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
}

}  // namespace
}  // namespace apwrreg::test
