#include "FactoryState.h"

#include <cstring>
#include <iterator>

#include "AnsiText.h"
#include "Profiles.h"

namespace apwrreg::factory {
namespace {

// Actions of a profile used at the desk: the lid sends the machine to standby,
// the power button asks, both alarms warn, the critical one hibernates.
constexpr AQW_ACTION kDeskAction = {
    1, 1,  2, 1,     // lid standby, power button asks, sleep button standby, password
    1, 10, 3, 0, 0,  // low alarm at 10 %: sound and message, nothing else
    1, 3,  3, 2, 0,  // critical alarm at 3 %: sound and message, hibernate
};
// On battery: the power button hibernates, the low alarm already sends the
// machine to standby.
constexpr AQW_ACTION kBatteryAction = {
    1, 3, 2, 1, 1, 10, 3, 1, 0, 1, 5, 3, 2, 0,
};
// In front of an audience: the lid does nothing, alarms show a message only.
constexpr AQW_ACTION kShowAction = {
    0, 1, 2, 0, 1, 10, 2, 0, 0, 1, 3, 2, 2, 0,
};

struct Template {
    USHORT id;
    const char* name;     // UTF-8
    const char* comment;  // UTF-8
    ULONG byBattery, standbyOn, hibernateOn;
    USHORT control, level, cooling;
    USHORT brightness[5];  // fixed, then the four battery bands
    USHORT monitor, hdd, standby, hibernate;
    const AQW_ACTION* action;
};

constexpr Template kProfiles[] = {
    {kFullPower,
     "Максимальная производительность",
     "Наивысшая яркость экрана и быстродействие процессора для работы от сети.",
     0,
     1,
     0,
     1,
     8,
     3,
     {8, 8, 8, 8, 8},
     1800,
     3600,
     1800,
     21600,
     &kDeskAction},
    {kLongBatteryLife,
     "Долгая работа от батареи",
     "Экономия заряда батареи: яркость экрана по уровню заряда, экономичные режимы процессора "
     "и охлаждения.",
     1,
     1,
     1,
     0,
     4,
     1,
     {4, 4, 3, 2, 1},
     300,
     300,
     600,
     1800,
     &kBatteryAction},
    {3,
     "Стандартный",
     "Сбалансированные настройки для повседневной работы.",
     0,
     1,
     1,
     0,
     8,
     2,
     {6, 6, 6, 6, 6},
     900,
     1200,
     1800,
     3600,
     &kDeskAction},
    {4,
     "Презентация",
     "Экран не гаснет, и компьютер не переходит в ждущий режим во время показа.",
     0,
     0,
     0,
     1,
     8,
     2,
     {8, 8, 8, 8, 8},
     0,
     0,
     3600,
     7200,
     &kShowAction},
    {5,
     "Тихий режим",
     "Пониженная скорость процессора и наименьший шум вентилятора.",
     0,
     1,
     1,
     0,
     4,
     1,
     {5, 5, 5, 5, 5},
     600,
     900,
     1800,
     3600,
     &kDeskAction},
    {kDvdPlayback,
     "Воспроизведение DVD",
     "Для просмотра фильмов: экран и жесткий диск не отключаются.",
     0,
     0,
     0,
     1,
     8,
     2,
     {8, 8, 8, 8, 8},
     0,
     0,
     3600,
     7200,
     &kShowAction},
    {kFirstPeakShift,
     "Батарея не заряжена",
     "Профиль режима пиковых нагрузок \"Батарея не заряжена\".",
     0,
     1,
     1,
     0,
     4,
     1,
     {4, 4, 4, 4, 4},
     300,
     600,
     900,
     3600,
     &kBatteryAction},
    {kSecondPeakShift,
     "Питание от сети отключено",
     "Профиль режима пиковых нагрузок \"Питание от сети отключено\".",
     1,
     1,
     1,
     0,
     4,
     1,
     {3, 3, 3, 2, 1},
     120,
     300,
     600,
     1800,
     &kBatteryAction},
};

void PutText(char* field, size_t size, const std::string& text) {
    std::memcpy(field, text.data(), std::min(text.size(), size - 1));
}

}  // namespace

AQW_DEFAULT_INFO DefaultInfo() {
    AQW_DEFAULT_INFO info{};
    info.ulDefaultStandbyOn = 1;
    info.usDefaultStandbyTime = 1800;
    info.usMinAlarmLevelXP = 2;
    info.usMinAlarmLevel = 3;
    return info;
}

PERF_RATE PerfRate() {
    return PERF_RATE{10, 20, 15, 4, 2, 3, 1, 0};
}

AQW_ACTION Action() {
    return kDeskAction;
}

ProfileManagement Management() {
    ProfileManagement m;
    m.Set(ProfileManagement::kFirstPeakShift, kFirstPeakShift);
    m.Set(ProfileManagement::kSecondPeakShift, kSecondPeakShift);
    m.Set(ProfileManagement::kActive, kFullPower);
    m.Set(ProfileManagement::kAcStandard, kFullPower);
    m.Set(ProfileManagement::kDcStandard, kLongBatteryLife);
    m.Set(ProfileManagement::kScheme, APWRREG_NO_SCHEME);
    return m;
}

StoreOptions Options() {
    StoreOptions o;
    o.actionSetupMethod = 0;
    o.autoChange = 1;
    o.trayIcon = 1;
    o.trayProfileIcon = 1;
    o.limitedUserCtrl = 0;
    o.psUserStatus = 0;
    return o;
}

std::optional<AQW_PROFILE> Profile(USHORT id, std::string_view installPath,
                                   const AQW_DEFAULT_INFO& defaults) {
    const Template* t = nullptr;
    for (const Template& candidate : kProfiles)
        if (candidate.id == id) t = &candidate;
    if (t == nullptr) return std::nullopt;
    AQW_PROFILE p{};
    AQW_PROFILE_SETTING& s = p.Profile;
    s.usProfileID = t->id;
    s.ulBuiltIn = 1;
    s.ulBrightnessByBattery = t->byBattery;
    s.ulStandbyOn = t->standbyOn;
    s.ulHibernateOn = t->hibernateOn;
    s.usProcessorControl = t->control;
    s.usProcessorLevel = t->level;
    s.usCooling = t->cooling;
    s.usBrightness = t->brightness[0];
    s.usBrightnessBattery1 = t->brightness[1];
    s.usBrightnessBattery2 = t->brightness[2];
    s.usBrightnessBattery3 = t->brightness[3];
    s.usBrightnessBattery4 = t->brightness[4];
    s.usMonitorOffTime = t->monitor;
    s.usHddOffTime = t->hdd;
    s.usStandbyTime = t->standby;
    s.usHibernateTime = t->hibernate;
    s.Action = *t->action;
    s.ulInterlockOnBatteryOnly = 0;
    // The initial-state restorer's Energy Star choice sets the full-power standby.
    if (id == kFullPower) {
        s.ulStandbyOn = defaults.ulDefaultStandbyOn != 0 ? 1 : 0;
        if (s.ulStandbyOn != 0) s.usStandbyTime = defaults.usDefaultStandbyTime;
    }
    PutText(p.Name, sizeof p.Name, AnsiFromUtf8(t->name));
    PutText(p.Comment, sizeof p.Comment, AnsiFromUtf8(t->comment));
    PutText(p.Icon, sizeof p.Icon,
            std::string(installPath) + "\\AVidOzae.cpl," + std::to_string(t->id));
    return Normalised(p);
}

Settings AllSettings(std::string_view installPath, const AQW_DEFAULT_INFO& defaults) {
    Settings s;
    s.version = kVersion;
    s.management = Management();
    s.action = Action();
    s.options = Options();
    for (const Template& t : kProfiles) s.profiles.push_back(*Profile(t.id, installPath, defaults));
    return s;
}

}  // namespace apwrreg::factory
