// The store as setup leaves it: the persisted layout, the factory profiles and the
// factory values that a bDefault of 1 returns.
#include <gtest/gtest.h>

#include "StoreTesting.h"

namespace apwrreg::test {
namespace {

USHORT Word(const std::string& data, size_t offset) {
    return static_cast<USHORT>(static_cast<BYTE>(data[offset]) | static_cast<BYTE>(data[offset + 1])
                                                                     << 8);
}

TEST(FactoryState, TheProductKeyHoldsItsValuesWithTheirTypesAndSizes) {
    InstalledMachine m;
    RawValue version = ReadRaw(HKEY_LOCAL_MACHINE, kProductKey, "CurrentVersion");
    EXPECT_EQ(version, (RawValue{REG_SZ, std::string("7.02.00", 8)}));
    RawValue date = ReadRaw(HKEY_LOCAL_MACHINE, kProductKey, "InstallDate");
    EXPECT_EQ(date.type, static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(date.data.size(), 9u);  // YYYYMMDD
    RawValue defaults = ReadRaw(HKEY_LOCAL_MACHINE, kProductKey, "ADefaultInfo");
    EXPECT_EQ(defaults.type, static_cast<DWORD>(REG_BINARY));
    ASSERT_EQ(defaults.data.size(), 164u);
    AQW_DEFAULT_INFO info;
    std::memcpy(&info, defaults.data.data(), sizeof info);
    EXPECT_EQ(info.ulDefaultStandbyOn, 1u);
    EXPECT_EQ(info.usDefaultStandbyTime, 1800);
    EXPECT_EQ(info.usMinAlarmLevelXP, 2);
    EXPECT_EQ(info.usMinAlarmLevel, 3);
    RawValue pm = ReadRaw(HKEY_LOCAL_MACHINE, kProductKey, "ProfileManagement");
    EXPECT_EQ(pm.type, static_cast<DWORD>(REG_BINARY));
    ASSERT_EQ(pm.data.size(), 36u);
    EXPECT_EQ(Word(pm.data, 26), 1);  // active
    EXPECT_EQ(Word(pm.data, 28), 1);  // mains standard
    EXPECT_EQ(Word(pm.data, 30), 2);  // battery standard
    EXPECT_EQ(Word(pm.data, 34), APWRREG_NO_SCHEME);
    RawValue icon = ReadRaw(HKEY_LOCAL_MACHINE, kProductKey, "AQWAddinIconPath");
    EXPECT_EQ(icon.type, static_cast<DWORD>(REG_SZ));
    EXPECT_LE(icon.data.size(), 522u / 2);
    EXPECT_EQ(icon.data, std::string(kInstallPath) + "\\AQWMain.exe" + '\0');
    RawValue status = ReadRaw(HKEY_CURRENT_USER, kProductKey, "UserStatus");
    EXPECT_EQ(status.type, static_cast<DWORD>(REG_DWORD));
}

TEST(FactoryState, EightInstalledProfilesWithTheirFiveValuesAtTheirTypesAndSizes) {
    InstalledMachine m;
    CRegistry store;
    EXPECT_EQ(store.GetProfileCount(), 8);
    const char* names[] = {"Максимальная производительность",
                           "Долгая работа от батареи",
                           "Стандартный",
                           "Презентация",
                           "Тихий режим",
                           "Воспроизведение DVD",
                           "Батарея не заряжена",
                           "Питание от сети отключено"};
    for (USHORT id = 1; id <= 8; ++id) {
        SCOPED_TRACE(id);
        char key[64];
        std::snprintf(key, sizeof key, "%s\\%03u", kProfileList, static_cast<unsigned>(id));
        RawValue block = ReadRaw(HKEY_LOCAL_MACHINE, key, "Profile");
        EXPECT_EQ(block.type, static_cast<DWORD>(REG_BINARY));
        ASSERT_EQ(block.data.size(), 80u);
        EXPECT_EQ(Word(block.data, 0), id);
        for (auto [value, max] :
             {std::pair{"Name", 121u}, {"Comment", 2049u}, {"Icon", 264u}, {"Interlock", 260u}}) {
            RawValue text = ReadRaw(HKEY_LOCAL_MACHINE, key, value);
            EXPECT_EQ(text.type, static_cast<DWORD>(REG_SZ)) << value;
            ASSERT_FALSE(text.data.empty()) << value;
            EXPECT_LE(text.data.size(), max) << value;
            EXPECT_EQ(text.data.back(), '\0') << value;
        }
        AQW_PROFILE p;
        ASSERT_NE(store.ReadProfile(id, &p), 0);
        EXPECT_STREQ(p.Name, Ansi(names[id - 1]).c_str());
        EXPECT_NE(p.Profile.ulBuiltIn, 0u);
        EXPECT_EQ(std::string(p.Icon),
                  std::string(kInstallPath) + "\\AVidOzae.cpl," + std::to_string(id));
        EXPECT_STREQ(p.Interlock, "");
        // Suits the default notebook: 8 levels, 3 cooling methods, idle times on steps.
        EXPECT_GE(p.Profile.usProcessorLevel, 1);
        EXPECT_LE(p.Profile.usProcessorLevel, 8);
        EXPECT_GE(p.Profile.usCooling, 1);
        EXPECT_LE(p.Profile.usCooling, 3);
        EXPECT_TRUE(TimeStepTable::Step(IdleTimer::Monitor, p.Profile.usMonitorOffTime));
        EXPECT_TRUE(TimeStepTable::Step(IdleTimer::HardDisk, p.Profile.usHddOffTime));
        EXPECT_TRUE(TimeStepTable::Step(IdleTimer::Standby, p.Profile.usStandbyTime));
        EXPECT_TRUE(TimeStepTable::Step(IdleTimer::Hibernate, p.Profile.usHibernateTime));
    }
    USHORT first = 0, second = 0;
    ASSERT_NE(store.GetPSProfileID(&first, &second), 0);
    EXPECT_EQ(first, 7);
    EXPECT_EQ(second, 8);
    AQW_PROFILE full;
    ASSERT_NE(store.ReadProfile(1, &full), 0);
    EXPECT_EQ(full.Profile.usCooling, 3);  // full power: fan only
    EXPECT_EQ(full.Profile.usProcessorLevel, 8);
}

TEST(FactoryState, OptionsVersionWeightsAndActionsAsShipped) {
    InstalledMachine m;
    CRegistry store;
    int method = -1, autochange = -1, icon = -1, profileIcon = -1, limited = -1, vpm = -1, ps = -1;
    EXPECT_NE(store.CheckActionSetupMethod(&method), 0);
    EXPECT_NE(store.CheckAutochangeEnable(&autochange), 0);
    EXPECT_NE(store.GetTrayIconSetup(&icon, &profileIcon), 0);
    EXPECT_NE(store.CheckLimitedUserAQWCtrl(&limited), 0);
    EXPECT_NE(store.CheckVPMInstalled(&vpm), 0);
    EXPECT_NE(store.CheckPSUserStatus(&ps), 0);
    EXPECT_EQ(std::vector<int>({method, autochange, icon, profileIcon, limited, vpm, ps}),
              std::vector<int>({0, 1, 1, 1, 0, 0, 0}));
    USHORT status = 9;
    EXPECT_NE(store.CheckUserStatus(&status), 0);
    EXPECT_EQ(status, 2);
    PERF_RATE rate{};
    ASSERT_NE(store.ReadPerfRate(&rate), 0);
    EXPECT_GT(rate.usBrightness, 0);
    EXPECT_GT(rate.usHibernate, 0);
    char version[30];
    DWORD size = sizeof version;
    ASSERT_NE(store.GetAqwVersion(version, &size), 0);
    EXPECT_STREQ(version, "7.02.00");
    EXPECT_EQ(size, 8u);
    AQW_ACTION action{};
    ASSERT_NE(store.ReadAction(&action), 0);
    EXPECT_EQ(action.usLidAction, 1);  // standby
    EXPECT_EQ(action.ulCriticalAlarmOn, 1u);
    EXPECT_EQ(action.usCriticalAction, 2);  // hibernate
}

TEST(FactoryState, TheDefaultArgumentGivesTheFactoryValuesAfterChanges) {
    InstalledMachine m;
    CRegistry store;
    AQW_PROFILE shipped;
    ASSERT_NE(store.ReadProfile(2, &shipped), 0);
    AQW_PROFILE changed = shipped;
    changed.Profile.usBrightness = 1;
    std::strcpy(changed.Name, "Renamed");
    ASSERT_NE(store.WriteProfile(&changed), 0);
    ASSERT_NE(store.SetACStandardID(3), 0);
    ASSERT_NE(store.SetDCStandardID(4), 0);
    AQW_ACTION action{};
    action.usLidAction = 3;
    ASSERT_NE(store.WriteAction(&action), 0);

    AQW_PROFILE current, factory;
    ASSERT_NE(store.ReadProfile(2, &current, 0), 0);
    EXPECT_STREQ(current.Name, "Renamed");
    ASSERT_NE(store.ReadProfile(2, &factory, 1), 0);
    EXPECT_TRUE(SameBytes(factory, shipped));
    USHORT ac = 0, dc = 0;
    ASSERT_NE(store.GetACStandardID(&ac), 0);
    ASSERT_NE(store.GetDCStandardID(&dc), 0);
    EXPECT_EQ(ac, 3);
    EXPECT_EQ(dc, 4);
    ASSERT_NE(store.GetACStandardID(&ac, 1), 0);
    ASSERT_NE(store.GetDCStandardID(&dc, 1), 0);
    EXPECT_EQ(ac, 1);
    EXPECT_EQ(dc, 2);
    AQW_ACTION factoryAction{};
    ASSERT_NE(store.ReadAction(&factoryAction, 1), 0);
    EXPECT_EQ(factoryAction.usLidAction, 1);
    // A profile the user made has no factory version.
    AQW_PROFILE mine = MakeProfile("Mine");
    USHORT id = 0;
    ASSERT_NE(store.AddProfile(&mine, &id), 0);
    SetLastError(kSentinel);
    EXPECT_EQ(store.ReadProfile(id, &factory, 1), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST(FactoryState, TheEnergyStarChoiceInTheDefaultsShapesTheFactoryFullPowerProfile) {
    InstalledMachine m;
    // What the initial-state restorer writes for "never": 0 at offset 0, 21600 at offset 8.
    RawValue defaults = ReadRaw(HKEY_LOCAL_MACHINE, kProductKey, "ADefaultInfo");
    ASSERT_EQ(defaults.data.size(), 164u);
    std::memset(defaults.data.data(), 0, 4);
    USHORT never = 21600;
    std::memcpy(defaults.data.data() + 8, &never, 2);
    ASSERT_EQ(WriteRaw(HKEY_LOCAL_MACHINE, kProductKey, "ADefaultInfo", REG_BINARY,
                       defaults.data.data(), 164),
              ERROR_SUCCESS);
    CRegistry store;
    AQW_PROFILE factory;
    ASSERT_NE(store.ReadProfile(1, &factory, 1), 0);
    EXPECT_EQ(factory.Profile.ulStandbyOn, 0u);
    AQW_DEFAULT_INFO info;
    ASSERT_NE(store.GetADefaultInfo(&info), 0);
    EXPECT_EQ(info.usDefaultStandbyTime, 21600);
}

TEST(FactoryState, InstallingTwiceChangesNothingAndRepairRestoresTheFactoryState) {
    InstalledMachine m;
    auto installed = StoreSnapshot();
    ASSERT_NE(InstallAPwrStore(kInstallPath, 0), 0);
    EXPECT_EQ(StoreSnapshot(), installed);

    CRegistry store;
    AQW_PROFILE mine = MakeProfile("Mine");
    USHORT id = 0;
    ASSERT_NE(store.AddProfile(&mine, &id), 0);
    ASSERT_NE(store.SetActiveID(3), 0);
    ASSERT_NE(store.EnableAutochange(0), 0);
    auto changed = StoreSnapshot();
    ASSERT_NE(InstallAPwrStore(kInstallPath, 0), 0);
    EXPECT_EQ(StoreSnapshot(), changed);  // an installed store keeps the user's settings

    ASSERT_NE(InstallAPwrStore(kInstallPath, 1), 0);
    EXPECT_EQ(StoreSnapshot(), installed);
}

TEST(FactoryState, OnlyAnAdministratorInstalls) {
    qw::test::TestMachine tm("user.group = users");
    SetLastError(kSentinel);
    EXPECT_EQ(InstallAPwrStore(kInstallPath, 0), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    HKEY key{};
    EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, kProductKey, 0, KEY_READ, &key),
              ERROR_FILE_NOT_FOUND);
}

}  // namespace
}  // namespace apwrreg::test
