#include <gtest/gtest.h>
#include <shlwapi.h>
#include <winerror.h>

#include <cstring>
#include <functional>
#include <vector>

#include "kernel/CodePage.h"
#include "machine/PowerKeys.h"
#include "machine/tests/PowerTesting.h"
#include "testsupport/TestMachine.h"

namespace qw {
namespace {

using power::SchemeKey;

struct Listed {
    UINT id;
    std::u16string name;
    DWORD nameBytes;
    POWER_POLICY policy;
};

BOOLEAN CALLBACK Collect(UINT id, DWORD nameBytes, LPWSTR name, DWORD, LPWSTR, PPOWER_POLICY p,
                         LPARAM param) {
    reinterpret_cast<std::vector<Listed>*>(param)->push_back({id, name, nameBytes, *p});
    return TRUE;
}

std::vector<Listed> List() {
    std::vector<Listed> out;
    EXPECT_TRUE(EnumPwrSchemes(&Collect, reinterpret_cast<LPARAM>(&out)));
    return out;
}

std::vector<UINT> Ids() {
    std::vector<UINT> ids;
    for (const Listed& s : List()) ids.push_back(s.id);
    return ids;
}

UINT Active() {
    UINT id = 99;
    EXPECT_TRUE(GetActivePwrScheme(&id));
    return id;
}

TEST(DefaultSchemes, ANewRussianMachineHasWindowsXpsSixSchemesWithPortableActive) {
    test::TestMachine tm;
    std::vector<Listed> schemes = List();
    const char16_t* names[] = {
        u"Домашний/Настольный",        u"Портативный",     u"Презентация", u"Включен постоянно",
        u"Диспетчер энергосбережения", u"Экономия батарей"};
    ASSERT_EQ(schemes.size(), 6u);
    for (UINT i = 0; i < 6; ++i) {
        EXPECT_EQ(schemes[i].id, i);
        EXPECT_EQ(schemes[i].name, names[i]);
        EXPECT_EQ(schemes[i].nameBytes, (schemes[i].name.size() + 1) * 2);
        MACHINE_PROCESSOR_POWER_POLICY processor;
        EXPECT_TRUE(ReadProcessorPwrScheme(i, &processor)) << i;
    }
    EXPECT_EQ(Active(), 1u);
    // As Windows keeps it: the number as text, the names in the ANSI code page.
    EXPECT_EQ(test::StoredValue(HKEY_CURRENT_USER, power::kUserPowerCfg, "CurrentPowerPolicy"),
              std::string("1\0", 2));
    EXPECT_EQ(test::StoredValue(HKEY_CURRENT_USER, SchemeKey(power::kUserSchemes, 2), "Name"),
              codepage::Utf8ToAnsi("Презентация") + '\0');
    // Portable/Laptop: stand by after 20 minutes on mains, hibernate 3 hours after the last use.
    const POWER_POLICY& p = schemes[1].policy;
    EXPECT_EQ(p.user.IdleAc.Action, PowerActionSleep);
    EXPECT_EQ(p.user.IdleTimeoutAc, 1200u);
    EXPECT_EQ(p.mach.DozeS4TimeoutAc, 10800u - 1200u);
    EXPECT_EQ(p.user.VideoTimeoutDc, 300u);

    GLOBAL_POWER_POLICY g;
    ASSERT_TRUE(ReadGlobalPwrPolicy(&g));
    EXPECT_EQ(g.user.DischargePolicy[DISCHARGE_POLICY_LOW].BatteryLevel, 10u);
    EXPECT_EQ(g.user.DischargePolicy[DISCHARGE_POLICY_CRITICAL].BatteryLevel, 3u);
    EXPECT_EQ(g.user.DischargePolicy[DISCHARGE_POLICY_CRITICAL].PowerPolicy.Action,
              PowerActionHibernate);
    EXPECT_EQ(g.user.LidCloseDc.Action, PowerActionSleep);
}

TEST(DefaultSchemes, AnEnglishMachineNamesThemInEnglish) {
    test::TestMachine tm("os.language = en");
    std::vector<Listed> schemes = List();
    ASSERT_EQ(schemes.size(), 6u);
    EXPECT_EQ(schemes[0].name, u"Home/Office Desk");
    EXPECT_EQ(schemes[1].name, u"Portable/Laptop");
    EXPECT_EQ(schemes[5].name, u"Max Battery");
}

TEST(DefaultSchemes, Windows98HasThreeSchemesAndNoProcessorPolicies) {
    test::TestMachine tm(test::kWindows98);
    EXPECT_EQ(Ids(), (std::vector<UINT>{0, 1, 2}));
    EXPECT_EQ(List()[2].name, u"Включен постоянно");
    EXPECT_EQ(test::StoredValue(HKEY_LOCAL_MACHINE, SchemeKey(power::kMachineProcessorSchemes, 0),
                                "Policies"),
              "(none)");
    // Windows 98 lets everybody write the schemes.
    EXPECT_TRUE(CanUserWritePwrScheme());
}

// Every scheme function's answer and last error, on the default machine.
TEST(SchemeFunctions, AnswerAndLastErrorAsWindowsSetsThem) {
    test::TestMachine tm;
    POWER_POLICY p;
    GLOBAL_POWER_POLICY g;
    MACHINE_PROCESSOR_POWER_POLICY mp;
    UINT id = 0, max = 0, min = 0;
    ADMINISTRATOR_POWER_POLICY admin;
    struct Case {
        const char* call;
        std::function<BOOLEAN()> run;
        BOOLEAN result;
        DWORD error;  // kSentinel: left alone
    };
    const DWORD kLeft = test::kSentinel;
    const Case cases[] = {
        {"ReadPwrScheme(1)", [&] { return ReadPwrScheme(1, &p); }, TRUE, kLeft},
        {"ReadPwrScheme(9)", [&] { return ReadPwrScheme(9, &p); }, FALSE, ERROR_FILE_NOT_FOUND},
        {"ReadPwrScheme(null)", [&] { return ReadPwrScheme(1, nullptr); }, FALSE,
         ERROR_INVALID_PARAMETER},
        {"GetActivePwrScheme", [&] { return GetActivePwrScheme(&id); }, TRUE, kLeft},
        {"GetActivePwrScheme(null)", [&] { return GetActivePwrScheme(nullptr); }, FALSE,
         ERROR_INVALID_PARAMETER},
        {"SetActivePwrScheme(9)", [&] { return SetActivePwrScheme(9, nullptr, nullptr); }, FALSE,
         ERROR_FILE_NOT_FOUND},
        {"SetActivePwrScheme(9, policies)", [&] { return SetActivePwrScheme(9, &g, &p); }, FALSE,
         ERROR_FILE_NOT_FOUND},
        {"WritePwrScheme(null id)", [&] { return WritePwrScheme(nullptr, u"x", u"y", &p); }, FALSE,
         ERROR_INVALID_PARAMETER},
        {"WritePwrScheme(null policy)", [&] { return WritePwrScheme(&id, u"x", u"y", nullptr); },
         FALSE, ERROR_INVALID_PARAMETER},
        {"DeletePwrScheme(9)", [&] { return DeletePwrScheme(9); }, FALSE, ERROR_FILE_NOT_FOUND},
        {"DeletePwrScheme(active)", [&] { return DeletePwrScheme(1); }, FALSE, ERROR_ACCESS_DENIED},
        {"DeletePwrScheme(2)", [&] { return DeletePwrScheme(2); }, TRUE, kLeft},
        {"DeletePwrScheme(2) again", [&] { return DeletePwrScheme(2); }, FALSE,
         ERROR_FILE_NOT_FOUND},
        {"EnumPwrSchemes(null)", [&] { return EnumPwrSchemes(nullptr, 0); }, FALSE,
         ERROR_INVALID_PARAMETER},
        {"ReadGlobalPwrPolicy", [&] { return ReadGlobalPwrPolicy(&g); }, TRUE, kLeft},
        {"ReadGlobalPwrPolicy(null)", [&] { return ReadGlobalPwrPolicy(nullptr); }, FALSE,
         ERROR_INVALID_PARAMETER},
        {"WriteGlobalPwrPolicy", [&] { return WriteGlobalPwrPolicy(&g); }, TRUE, kLeft},
        {"WriteGlobalPwrPolicy(null)", [&] { return WriteGlobalPwrPolicy(nullptr); }, FALSE,
         ERROR_INVALID_PARAMETER},
        {"ReadProcessorPwrScheme(1)", [&] { return ReadProcessorPwrScheme(1, &mp); }, TRUE, kLeft},
        {"ReadProcessorPwrScheme(9)", [&] { return ReadProcessorPwrScheme(9, &mp); }, FALSE,
         ERROR_FILE_NOT_FOUND},
        {"ReadProcessorPwrScheme(null)", [&] { return ReadProcessorPwrScheme(1, nullptr); }, FALSE,
         ERROR_INVALID_PARAMETER},
        {"WriteProcessorPwrScheme(1)", [&] { return WriteProcessorPwrScheme(1, &mp); }, TRUE,
         kLeft},
        {"WriteProcessorPwrScheme(null)", [&] { return WriteProcessorPwrScheme(1, nullptr); },
         FALSE, ERROR_INVALID_PARAMETER},
        {"GetCurrentPowerPolicies", [&] { return GetCurrentPowerPolicies(&g, &p); }, TRUE, kLeft},
        {"GetCurrentPowerPolicies(null)", [&] { return GetCurrentPowerPolicies(nullptr, &p); },
         FALSE, ERROR_INVALID_PARAMETER},
        {"GetPwrDiskSpindownRange", [&] { return GetPwrDiskSpindownRange(&max, &min); }, TRUE,
         kLeft},
        {"GetPwrDiskSpindownRange(null)", [&] { return GetPwrDiskSpindownRange(nullptr, &min); },
         FALSE, ERROR_INVALID_PARAMETER},
        {"IsAdminOverrideActive", [&] { return IsAdminOverrideActive(&admin); }, FALSE, kLeft},
        {"CanUserWritePwrScheme", [&] { return CanUserWritePwrScheme(); }, TRUE, kLeft},
    };
    for (const Case& c : cases) {
        SetLastError(test::kSentinel);
        EXPECT_EQ(c.run(), c.result) << c.call;
        EXPECT_EQ(GetLastError(), c.error) << c.call;
    }
    EXPECT_EQ(id, 1u);
    EXPECT_EQ(max, 18000u);
    EXPECT_EQ(min, 180u);
    EXPECT_EQ(Ids(), (std::vector<UINT>{0, 1, 3, 4, 5}));
}

TEST(SchemeFunctions, ANewNumberMakesASchemeInAllItsKeys) {
    test::TestMachine tm;
    POWER_POLICY p;
    ASSERT_TRUE(ReadPwrScheme(3, &p));
    p.user.VideoTimeoutAc = 420;
    UINT id = 7;
    SetLastError(test::kSentinel);
    ASSERT_TRUE(WritePwrScheme(&id, u"Моя схема", u"описание", &p));
    EXPECT_EQ(GetLastError(), test::kSentinel);
    EXPECT_EQ(id, 7u);

    EXPECT_EQ(test::StoredValue(HKEY_CURRENT_USER, SchemeKey(power::kUserSchemes, 7), "Name"),
              codepage::Utf8ToAnsi("Моя схема") + '\0');
    EXPECT_EQ(
        test::StoredValue(HKEY_CURRENT_USER, SchemeKey(power::kUserSchemes, 7), "Policies").size(),
        sizeof(USER_POWER_POLICY));
    EXPECT_EQ(
        test::StoredValue(HKEY_LOCAL_MACHINE, SchemeKey(power::kMachineSchemes, 7), "Policies")
            .size(),
        sizeof(MACHINE_POWER_POLICY));
    MACHINE_PROCESSOR_POWER_POLICY processor;
    EXPECT_TRUE(ReadProcessorPwrScheme(7, &processor));

    POWER_POLICY back;
    ASSERT_TRUE(ReadPwrScheme(7, &back));
    EXPECT_EQ(std::memcmp(&back, &p, sizeof p), 0);
    std::vector<Listed> schemes = List();
    ASSERT_EQ(schemes.back().id, 7u);
    EXPECT_EQ(schemes.back().name, u"Моя схема");

    // Without texts, a rewrite keeps them.
    p.user.VideoTimeoutAc = 480;
    ASSERT_TRUE(WritePwrScheme(&id, nullptr, nullptr, &p));
    EXPECT_EQ(List().back().name, u"Моя схема");
    ASSERT_TRUE(ReadPwrScheme(7, &back));
    EXPECT_EQ(back.user.VideoTimeoutAc, 480u);
}

TEST(SchemeFunctions, DeletingTheRegistryKeysRemovesTheScheme) {
    test::TestMachine tm;
    // As the product's restorer does: both keys with their subkeys.
    ASSERT_EQ(SHDeleteKeyA(HKEY_CURRENT_USER, SchemeKey(power::kUserSchemes, 4).c_str()), 0);
    ASSERT_EQ(SHDeleteKeyA(HKEY_LOCAL_MACHINE, SchemeKey(power::kMachineSchemes, 4).c_str()), 0);
    // The machine part alone gone is enough to make a scheme unreadable.
    ASSERT_EQ(SHDeleteKeyA(HKEY_LOCAL_MACHINE, SchemeKey(power::kMachineSchemes, 5).c_str()), 0);
    EXPECT_EQ(Ids(), (std::vector<UINT>{0, 1, 2, 3}));
    POWER_POLICY p;
    SetLastError(test::kSentinel);
    EXPECT_FALSE(ReadPwrScheme(4, &p));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_FALSE(SetActivePwrScheme(5, nullptr, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST(SchemeFunctions, EnumerationStopsWhenTheCallbackSaysSo) {
    test::TestMachine tm;
    int calls = 0;
    auto first = [](UINT, DWORD, LPWSTR, DWORD, LPWSTR, PPOWER_POLICY, LPARAM param) -> BOOLEAN {
        ++*reinterpret_cast<int*>(param);
        return FALSE;
    };
    SetLastError(test::kSentinel);
    EXPECT_TRUE(EnumPwrSchemes(first, reinterpret_cast<LPARAM>(&calls)));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(GetLastError(), test::kSentinel);
}

TEST(SchemeFunctions, WithoutAnySchemeTheEnumerationFails) {
    test::TestMachine tm;
    ASSERT_EQ(SHDeleteKeyA(HKEY_CURRENT_USER, power::kUserSchemes), 0);
    SetLastError(test::kSentinel);
    EXPECT_FALSE(EnumPwrSchemes(&Collect, 0));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST(SchemeFunctions, Windows2000KeepsNoProcessorPartForANewScheme) {
    test::TestMachine tm(test::kWindows2000);
    POWER_POLICY p;
    ASSERT_TRUE(ReadPwrScheme(1, &p));
    UINT id = 8;
    ASSERT_TRUE(WritePwrScheme(&id, u"n", nullptr, &p));
    EXPECT_EQ(test::StoredValue(HKEY_LOCAL_MACHINE, SchemeKey(power::kMachineProcessorSchemes, 8),
                                "Policies"),
              "(none)");
    // The power button shuts down through the kernel before Windows XP.
    GLOBAL_POWER_POLICY g;
    ASSERT_TRUE(ReadGlobalPwrPolicy(&g));
    EXPECT_EQ(g.user.PowerButtonAc.Action, PowerActionShutdownOff);
}

// A limited user may read and choose schemes, but not write the machine's parts.
TEST(SchemeFunctions, ALimitedUserCannotWriteTheMachinesParts) {
    test::TestMachine tm("user.group = users");
    POWER_POLICY p;
    GLOBAL_POWER_POLICY g;
    MACHINE_PROCESSOR_POWER_POLICY mp;
    ASSERT_TRUE(ReadPwrScheme(2, &p));
    ASSERT_TRUE(ReadGlobalPwrPolicy(&g));
    ASSERT_TRUE(ReadProcessorPwrScheme(2, &mp));
    UINT id = 2;
    struct Case {
        const char* call;
        std::function<BOOLEAN()> run;
        BOOLEAN result;
        DWORD error;
    };
    const Case cases[] = {
        {"CanUserWritePwrScheme", [] { return CanUserWritePwrScheme(); }, FALSE,
         ERROR_ACCESS_DENIED},
        {"WritePwrScheme", [&] { return WritePwrScheme(&id, u"changed", nullptr, &p); }, FALSE,
         ERROR_ACCESS_DENIED},
        {"DeletePwrScheme", [] { return DeletePwrScheme(2); }, FALSE, ERROR_ACCESS_DENIED},
        {"WriteGlobalPwrPolicy", [&] { return WriteGlobalPwrPolicy(&g); }, FALSE,
         ERROR_ACCESS_DENIED},
        {"WriteProcessorPwrScheme", [&] { return WriteProcessorPwrScheme(2, &mp); }, FALSE,
         ERROR_ACCESS_DENIED},
        {"SetActivePwrScheme", [] { return SetActivePwrScheme(3, nullptr, nullptr); }, TRUE,
         test::kSentinel},
    };
    for (const Case& c : cases) {
        SetLastError(test::kSentinel);
        EXPECT_EQ(c.run(), c.result) << c.call;
        EXPECT_EQ(GetLastError(), c.error) << c.call;
    }
    EXPECT_EQ(List()[2].name, u"Презентация");  // nothing of the refused write was kept
    EXPECT_EQ(Active(), 3u);
}

}  // namespace
}  // namespace qw
