#include "machine/DefaultSchemes.h"

#include <winreg.h>

#include <string>

#include "kernel/CodePage.h"
#include "machine/PowerKeys.h"
#include "machine/PowerPolicyCompose.h"
#include "machine/PowerSchemes.h"
#include "machine/WindowsFamily.h"
#include "registry/Offline.h"

namespace qw::power {
namespace {

constexpr ULONG kMinute = 60;
constexpr ULONG kHour = 60 * kMinute;

// One scheme's times in seconds, 0 for never, mains then batteries.
struct Times {
    ULONG monitor, disk, standby, hibernate;
};

struct SchemeTable {
    const char16_t* russian;
    const char16_t* english;
    const char16_t* descriptionRussian;
    const char16_t* descriptionEnglish;
    Times ac, dc;
    BYTE throttleAc, throttleDc;
};

const SchemeTable kSchemes[] = {
    {u"Домашний/Настольный",
     u"Home/Office Desk",
     u"Для домашних и настольных компьютеров, работающих от сети.",
     u"For home and office computers that run on mains power.",
     {20 * kMinute, 0, 0, 0},
     {5 * kMinute, 10 * kMinute, 20 * kMinute, 3 * kHour},
     PO_THROTTLE_NONE,
     PO_THROTTLE_ADAPTIVE},
    {u"Портативный",
     u"Portable/Laptop",
     u"Для портативных компьютеров, работающих от батарей.",
     u"For portable computers that run on batteries.",
     {15 * kMinute, 30 * kMinute, 20 * kMinute, 3 * kHour},
     {5 * kMinute, 5 * kMinute, 5 * kMinute, 2 * kHour},
     PO_THROTTLE_ADAPTIVE,
     PO_THROTTLE_ADAPTIVE},
    {u"Презентация",
     u"Presentation",
     u"Экран не отключается во время показа.",
     u"Keeps the display on during a presentation.",
     {0, 0, 0, 0},
     {0, 5 * kMinute, 15 * kMinute, 2 * kHour},
     PO_THROTTLE_ADAPTIVE,
     PO_THROTTLE_DEGRADE},
    {u"Включен постоянно",
     u"Always On",
     u"Компьютер не переходит в ждущий режим.",
     u"The computer never stands by.",
     {20 * kMinute, 0, 0, 0},
     {15 * kMinute, 30 * kMinute, 0, 0},
     PO_THROTTLE_NONE,
     PO_THROTTLE_NONE},
    {u"Диспетчер энергосбережения",
     u"Minimal Power Management",
     u"Наименьшее управление питанием.",
     u"Manages power as little as possible.",
     {15 * kMinute, 0, 0, 0},
     {5 * kMinute, 15 * kMinute, 15 * kMinute, 2 * kHour},
     PO_THROTTLE_ADAPTIVE,
     PO_THROTTLE_ADAPTIVE},
    {u"Экономия батарей",
     u"Max Battery",
     u"Наибольшее время работы от батарей.",
     u"The longest time on batteries.",
     {15 * kMinute, 0, 20 * kMinute, 0},
     {1 * kMinute, 3 * kMinute, 2 * kMinute, 1 * kHour},
     PO_THROTTLE_ADAPTIVE,
     PO_THROTTLE_DEGRADE},
};

POWER_ACTION_POLICY Action(POWER_ACTION action, DWORD eventCode = 0) {
    return {action, POWER_ACTION_QUERY_ALLOWED | POWER_ACTION_UI_ALLOWED, eventCode};
}

// Windows keeps "stand by after S, hibernate after H" as an idle action of sleep after S
// and a doze-to-hibernate of H - S; with no standby, as an idle action of hibernate.
void SetIdle(const Times& t, POWER_ACTION_POLICY* idle, ULONG* timeout, ULONG* dozeS4) {
    *dozeS4 = 0;
    if (t.standby != 0) {
        *idle = Action(PowerActionSleep);
        *timeout = t.standby;
        if (t.hibernate > t.standby) *dozeS4 = t.hibernate - t.standby;
    } else if (t.hibernate != 0) {
        *idle = Action(PowerActionHibernate);
        *timeout = t.hibernate;
    } else {
        *idle = Action(PowerActionNone);
        *timeout = 0;
    }
}

POWER_POLICY SchemePolicy(const SchemeTable& s) {
    POWER_POLICY p{};
    USER_POWER_POLICY& u = p.user;
    MACHINE_POWER_POLICY& m = p.mach;
    u.Revision = 1;
    SetIdle(s.ac, &u.IdleAc, &u.IdleTimeoutAc, &m.DozeS4TimeoutAc);
    SetIdle(s.dc, &u.IdleDc, &u.IdleTimeoutDc, &m.DozeS4TimeoutDc);
    u.IdleSensitivityAc = u.IdleSensitivityDc = 90;
    u.ThrottlePolicyAc = s.throttleAc;
    u.ThrottlePolicyDc = s.throttleDc;
    u.MaxSleepAc = u.MaxSleepDc = PowerSystemHibernate;
    u.VideoTimeoutAc = s.ac.monitor;
    u.VideoTimeoutDc = s.dc.monitor;
    u.SpindownTimeoutAc = s.ac.disk;
    u.SpindownTimeoutDc = s.dc.disk;
    u.OptimizeForPowerAc = FALSE;
    u.OptimizeForPowerDc = TRUE;
    u.FanThrottleToleranceAc = u.FanThrottleToleranceDc = 100;
    u.ForcedThrottleAc = u.ForcedThrottleDc = 100;
    m.Revision = 1;
    m.MinSleepAc = m.MinSleepDc = PowerSystemSleeping1;
    m.ReducedLatencySleepAc = m.ReducedLatencySleepDc = PowerSystemSleeping1;
    m.MinThrottleAc = m.MinThrottleDc = 0;
    m.OverThrottledAc = m.OverThrottledDc = Action(PowerActionNone);
    return p;
}

bool Russian(const MachineConfig& c) {
    return c.Text("os", "language") == "ru";
}

SYSTEM_POWER_LEVEL Alarm(bool enable, DWORD level, POWER_ACTION action, DWORD flags,
                         DWORD eventCode) {
    SYSTEM_POWER_LEVEL a{};
    a.Enable = enable;
    a.BatteryLevel = level;
    a.PowerPolicy = {action, flags, eventCode};
    a.MinSystemState = PowerSystemSleeping1;
    return a;
}

void Put(registry::OfflineRegistry& reg, HKEY root, const std::string& key, const char* name,
         const void* data, size_t size) {
    reg.SetValue(root, key, name, REG_BINARY, data, size);
}

void PutText(registry::OfflineRegistry& reg, HKEY root, const std::string& key, const char* name,
             const std::string& ansi) {
    reg.SetValue(root, key, name, REG_SZ, ansi.c_str(), ansi.size() + 1);
}

}  // namespace

std::vector<DefaultScheme> DefaultSchemes(const MachineConfig& config) {
    // Windows 98 came with Home/Office Desk, Portable/Laptop and Always On.
    const bool nine = IsWindows9x(config);
    std::vector<DefaultScheme> out;
    UINT id = 0;
    for (size_t i = 0; i < std::size(kSchemes); ++i) {
        if (nine && i != 0 && i != 1 && i != 3) continue;
        const SchemeTable& s = kSchemes[i];
        bool ru = Russian(config);
        out.push_back({id++, ru ? s.russian : s.english,
                       ru ? s.descriptionRussian : s.descriptionEnglish, SchemePolicy(s),
                       DefaultProcessorScheme(s.throttleAc, s.throttleDc)});
    }
    return out;
}

GLOBAL_POWER_POLICY DefaultGlobalPolicy(const MachineConfig& config) {
    GLOBAL_POWER_POLICY g{};
    GLOBAL_USER_POWER_POLICY& u = g.user;
    u.Revision = 1;
    // Windows XP shuts down on the power button through the shell, with a notice.
    POWER_ACTION_POLICY shutDown = HasProcessorSchemes(config)
                                       ? Action(PowerActionNone, POWER_USER_NOTIFY_SHUTDOWN)
                                       : Action(PowerActionShutdownOff, POWER_USER_NOTIFY_SHUTDOWN);
    u.PowerButtonAc = u.PowerButtonDc = shutDown;
    u.SleepButtonAc = u.SleepButtonDc = Action(PowerActionSleep);
    u.LidCloseAc = u.LidCloseDc = Action(PowerActionSleep);
    const bool hibernate = config.Flag("power", "s4") && config.Flag("power", "hibernation");
    u.DischargePolicy[DISCHARGE_POLICY_LOW] =
        Alarm(true, 10, PowerActionNone, POWER_ACTION_QUERY_ALLOWED | POWER_ACTION_UI_ALLOWED,
              (DISCHARGE_POLICY_LOW << 16) | POWER_LEVEL_USER_NOTIFY_TEXT);
    u.DischargePolicy[DISCHARGE_POLICY_CRITICAL] =
        Alarm(true, 3, hibernate ? PowerActionHibernate : PowerActionSleep,
              POWER_ACTION_QUERY_ALLOWED | POWER_ACTION_UI_ALLOWED | POWER_ACTION_OVERRIDE_APPS,
              (DISCHARGE_POLICY_CRITICAL << 16) | POWER_LEVEL_USER_NOTIFY_TEXT);
    u.DischargePolicy[2] = Alarm(false, 0, PowerActionNone, 0, 2u << 16);
    u.DischargePolicy[3] = Alarm(false, 0, PowerActionNone, 0, 3u << 16);
    u.GlobalFlags = EnableSysTrayBatteryMeter | EnablePasswordLogon | EnableVideoDimDisplay;
    g.mach.Revision = 1;
    g.mach.LidOpenWakeAc = g.mach.LidOpenWakeDc = PowerSystemWorking;
    g.mach.BroadcastCapacityResolution = 25;
    return g;
}

UINT DefaultActiveScheme(const MachineConfig& config) {
    for (const std::string& section : config.Sections())
        if (section.rfind("battery", 0) == 0) return 1;
    return 0;
}

void SeedPowerSchemes(const std::filesystem::path& dir, const MachineConfig& config) {
    const unsigned codePage = static_cast<unsigned>(config.Integer("os", "codepage", 1251));
    const bool processor = HasProcessorSchemes(config);
    try {
        registry::OfflineRegistry reg(dir / "registry.db");
        const std::vector<DefaultScheme> schemes = DefaultSchemes(config);
        for (const DefaultScheme& s : schemes) {
            const std::string user = SchemeKey(kUserSchemes, s.id);
            PutText(reg, HKEY_CURRENT_USER, user, kName, codepage::FromWide(s.name, codePage));
            PutText(reg, HKEY_CURRENT_USER, user, kDescription,
                    codepage::FromWide(s.description, codePage));
            Put(reg, HKEY_CURRENT_USER, user, kPolicies, &s.policy.user, sizeof s.policy.user);
            Put(reg, HKEY_LOCAL_MACHINE, SchemeKey(kMachineSchemes, s.id), kPolicies,
                &s.policy.mach, sizeof s.policy.mach);
            if (processor)
                Put(reg, HKEY_LOCAL_MACHINE, SchemeKey(kMachineProcessorSchemes, s.id), kPolicies,
                    &s.processor, sizeof s.processor);
        }
        const GLOBAL_POWER_POLICY global = DefaultGlobalPolicy(config);
        Put(reg, HKEY_CURRENT_USER, kUserGlobal, kPolicies, &global.user, sizeof global.user);
        Put(reg, HKEY_LOCAL_MACHINE, kMachineGlobal, kPolicies, &global.mach, sizeof global.mach);
        PutText(reg, HKEY_LOCAL_MACHINE, kMachinePowerCfg, kDiskSpindownMax, "18000");
        PutText(reg, HKEY_LOCAL_MACHINE, kMachinePowerCfg, kDiskSpindownMin, "180");

        const UINT active = DefaultActiveScheme(config);
        PutText(reg, HKEY_CURRENT_USER, kUserPowerCfg, kCurrentPowerPolicy, std::to_string(active));
        for (const DefaultScheme& s : schemes) {
            if (s.id != active) continue;
            for (Side side : {Side::kAc, Side::kDc}) {
                SYSTEM_POWER_POLICY sp = ComposeSystemPolicy(global, s.policy, side);
                Put(reg, HKEY_LOCAL_MACHINE, kInForce, side == Side::kAc ? kPolicyAc : kPolicyDc,
                    &sp, sizeof sp);
            }
            if (processor) {
                Put(reg, HKEY_LOCAL_MACHINE, kInForce, kProcessorPolicyAc,
                    &s.processor.ProcessorPolicyAc, sizeof(PROCESSOR_POWER_POLICY));
                Put(reg, HKEY_LOCAL_MACHINE, kInForce, kProcessorPolicyDc,
                    &s.processor.ProcessorPolicyDc, sizeof(PROCESSOR_POWER_POLICY));
            }
        }
        // Any user may change the current policies; only the kernel keeps them on Windows.
        reg.GrantAllUsers(HKEY_LOCAL_MACHINE, kInForce);
        reg.Commit();
    } catch (const std::runtime_error& e) {
        throw MachineError(std::string("power schemes: ") + e.what());
    }
}

namespace {
const MachineInitialiserRegistration kSeed{&SeedPowerSchemes};
}  // namespace

}  // namespace qw::power
