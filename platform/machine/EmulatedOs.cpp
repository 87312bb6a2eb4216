#include "machine/EmulatedOs.h"

#include <errhandlingapi.h>
#include <handleapi.h>
#include <processthreadsapi.h>

#include <cstdlib>
#include <filesystem>

#include "desktop/client/DesktopConnector.h"
#include "kernel/EventsLog.h"
#include "kernel/WinPath.h"
#include "machine/MachineLink.h"
#include "machine/PowerCapabilities.h"
#include "machine/PowerState.h"
#include "machine/RunningMachine.h"
#include "machine/SystemPowerStatus.h"
#include "tasks/AlarmJobs.h"

namespace qw::machine {
namespace proto = desktop::proto;

namespace {

constexpr uint32_t kOnBatteries = 0;  // ACLineStatus

bool Reached(const proto::HardwareFacts& facts, DWORD level, int* charge) {
    *charge = CombinedPercent(facts);
    return facts.acLine == kOnBatteries && *charge >= 0 && static_cast<DWORD>(*charge) <= level;
}

std::string Notify(DWORD code) {
    std::string out;
    if (code & POWER_LEVEL_USER_NOTIFY_TEXT) out = "text";
    if (code & POWER_LEVEL_USER_NOTIFY_SOUND) out += out.empty() ? "sound" : ",sound";
    return out.empty() ? "none" : out;
}

// Where the machine's own programs are: QW_BIN, else beside this program.
std::filesystem::path ProgramDir() {
    if (const char* bin = std::getenv("QW_BIN")) return bin;
    std::error_code ec;
    return std::filesystem::read_symlink("/proc/self/exe", ec).parent_path();
}

// The alarm's text notification: PowerAlarm.exe's message box, which waits for the user
// in a process of its own while the machine goes on. Only a running desktop can show it.
void ShowAlarmBox(const AlarmFiring& alarm) {
    const char* kind = alarm.index == DISCHARGE_POLICY_CRITICAL ? "critical" : "low";
    events::Line line("alarm notify");
    line.Add("alarm", kind);
    if (desktop::DesktopConnector::Get().InProcess()) {
        events::Record(line.Add("result", "no_desktop"));
        return;
    }
    std::string program = paths::ToWindows(ProgramDir() / "PowerAlarm.exe");
    std::string commandLine = "\"" + program + "\" " + kind + " " + std::to_string(alarm.charge);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process)) {
        events::Record(line.Add("result", "failed").Add("error", GetLastError()));
        return;
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    events::Record(line.Add("result", "started").Add("pid", process.dwProcessId));
}

}  // namespace

std::vector<AlarmFiring> AlarmsCrossed(const proto::HardwareFacts& before,
                                       const proto::HardwareFacts& after,
                                       const SYSTEM_POWER_POLICY& dc) {
    std::vector<AlarmFiring> out;
    for (int index : {DISCHARGE_POLICY_CRITICAL, DISCHARGE_POLICY_LOW}) {
        const SYSTEM_POWER_LEVEL& alarm = dc.DischargePolicy[index];
        if (!alarm.Enable) continue;
        int was = 0, now = 0;
        bool armed = before.acLine != after.acLine || !Reached(before, alarm.BatteryLevel, &was);
        if (armed && Reached(after, alarm.BatteryLevel, &now))
            out.push_back({index, alarm.BatteryLevel, now, alarm.PowerPolicy});
    }
    return out;
}

std::string ActionName(POWER_ACTION action) {
    switch (action) {
        case PowerActionSleep:
            return "standby";
        case PowerActionHibernate:
            return "hibernate";
        case PowerActionShutdown:
        case PowerActionShutdownReset:
        case PowerActionShutdownOff:
            return "shutdown";
        case PowerActionWarmEject:
            return "eject";
        default:
            return "none";
    }
}

std::string AlarmLine(const AlarmFiring& a) {
    return events::Line(a.index == DISCHARGE_POLICY_CRITICAL ? "alarm critical" : "alarm low")
        .Add("level", a.level)
        .Add("charge", a.charge)
        .Add("notify", Notify(a.policy.EventCode))
        .Add("program", a.policy.EventCode & POWER_LEVEL_USER_NOTIFY_EXEC ? "yes" : "no")
        .Add("action", ActionName(a.policy.Action))
        .Text();
}

void TakeAction(const POWER_ACTION_POLICY& policy) {
    std::string name = ActionName(policy.Action);
    if (name == "shutdown") {
        events::Record(events::Line("action shutdown").Add("result", "done"));
        return;
    }
    if (name != "standby" && name != "hibernate") return;
    SYSTEM_POWER_CAPABILITIES caps{};
    if (!power::CurrentCapabilities(&caps)) return;
    // As Windows does where hibernation is not possible, the machine stands by instead.
    bool hibernate = name == "hibernate" && power::HibernateAllowed(caps);
    if (!hibernate && !power::SuspendAllowed(caps)) {
        events::Record(events::Line("action " + name).Add("result", "not_supported"));
        return;
    }
    // A critical action asks nobody.
    bool ask = (policy.Flags & POWER_ACTION_CRITICAL) == 0;
    std::string state = hibernate ? "hibernate" : "standby";
    events::Record(events::Line("action " + state).Add("result", "started"));
    Outcome done = Suspend(hibernate, ask);
    if (!done.ok)
        events::Record(
            events::Line("action " + state).Add("result", done.refused ? "refused" : "failed"));
}

std::string ButtonActionName(const POWER_ACTION_POLICY& policy) {
    if (policy.Action == PowerActionNone) {
        if (policy.EventCode & POWER_USER_NOTIFY_SHUTDOWN) return "shutdown";
        if (policy.EventCode & POWER_USER_NOTIFY_BUTTON) return "ask";
    }
    return ActionName(policy.Action);
}

bool PressButton(Button button, std::string* why) {
    proto::HardwareFacts facts;
    if (!Facts(&facts)) {
        *why = "the machine's hardware cannot be read";
        return false;
    }
    const char* word = button == Button::kPower ? "button power" : "button sleep";
    if (button == Button::kSleep && !facts.sleepButton) {
        *why = "the machine has no sleep button";
        return false;
    }
    const char* source = facts.acLine == kOnBatteries ? "battery" : "mains";
    if (facts.asleep) {
        events::Record(events::Line(word).Add("source", source).Add("action", "wake"));
        Outcome woke = Resume();
        if (!woke.ok) *why = woke.message;
        return woke.ok;
    }
    power::InForce inForce;
    if (power::ReadInForce(&inForce) != 0) {
        *why = "the policies in force cannot be read";
        return false;
    }
    const SYSTEM_POWER_POLICY& side = facts.acLine == kOnBatteries ? inForce.dc : inForce.ac;
    POWER_ACTION_POLICY policy = button == Button::kPower ? side.PowerButton : side.SleepButton;
    std::string action = ButtonActionName(policy);
    events::Record(events::Line(word).Add("source", source).Add("action", action));
    if (action == "ask") {
        // The shell would offer the choices; nothing is chosen for the user.
        events::Record(events::Line("action ask").Add("result", "asked"));
        return true;
    }
    if (action == "shutdown" && policy.Action == PowerActionNone)
        policy.Action = PowerActionShutdown;
    TakeAction(policy);
    return true;
}

void ActOnChange(const proto::HardwareFacts& before, const proto::HardwareFacts& after) {
    if (after.asleep) return;
    power::InForce inForce;
    if (power::ReadInForce(&inForce) != 0) return;
    std::vector<AlarmFiring> alarms = AlarmsCrossed(before, after, inForce.dc);
    for (const AlarmFiring& alarm : alarms) {
        events::Record(AlarmLine(alarm));
        if (alarm.policy.EventCode & POWER_LEVEL_USER_NOTIFY_TEXT) ShowAlarmBox(alarm);
        // The machine has no loudspeaker: the alarm's sound is its record.
        if (alarm.policy.EventCode & POWER_LEVEL_USER_NOTIFY_SOUND)
            events::Record(
                events::Line("alarm sound")
                    .Add("alarm", alarm.index == DISCHARGE_POLICY_CRITICAL ? "critical" : "low"));
        if (alarm.policy.EventCode & POWER_LEVEL_USER_NOTIFY_EXEC)
            tasks::RunAlarmJob(alarm.index == DISCHARGE_POLICY_CRITICAL
                                   ? tasks::AlarmKind::kCritical
                                   : tasks::AlarmKind::kLow);
    }
    // Where both go off at once, the critical action is the one taken.
    if (!alarms.empty()) {
        TakeAction(alarms.front().policy);
        return;
    }
    if (after.lidClosed && !before.lidClosed) {
        const SYSTEM_POWER_POLICY& side = after.acLine == kOnBatteries ? inForce.dc : inForce.ac;
        events::Record(events::Line("lid close")
                           .Add("source", after.acLine == kOnBatteries ? "battery" : "mains")
                           .Add("action", ActionName(side.LidClose.Action)));
        TakeAction(side.LidClose);
    }
}

}  // namespace qw::machine
