// quellwatt simulate --profile N|all --load idle|office|video [--hours H] [--brightness L]:
// the notebook on batteries from full with a product profile in force, computed by
// the drain model (machine/DrainRun.h) until the battery's critical action. One
// profile: what happened on the way; all: one line per stored profile. --live also runs
// a copy of the machine with the product itself (LiveRun.h) and shows both.
#include <errhandlingapi.h>
#include <winerror.h>

#include <iostream>
#include <string>

#include "APwrReg.h"
#include "Command.h"
#include "HardwareAccess.h"
#include "LiveRun.h"
#include "kernel/CodePage.h"
#include "kernel/Machine.h"
#include "machine/DrainRun.h"
#include "machine/PowerState.h"

namespace qw::cli {
namespace {

struct Args {
    std::string profile;
    std::string load = "office";
    long hours = 100;
    long brightness = 0;  // 0: the profile's
    bool live = false;    // beside the computed run, a live one on a copy of the machine
    bool inCopy = false;  // this is the copy's side of a live run (LiveRun.h)
    long speed = 20000;
};

long Number(const std::string& option, const std::string& text, long min, long max) {
    size_t used = 0;
    long value = 0;
    try {
        value = std::stol(text, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    if (used != text.size() || value < min || value > max)
        throw UsageError(option + " needs a number from " + std::to_string(min) + " to " +
                         std::to_string(max));
    return value;
}

Args Parse(const std::vector<std::string>& args) {
    Args out;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& option = args[i];
        if (option == "--live" || option == "--in-copy") {
            (option == "--live" ? out.live : out.inCopy) = true;
            continue;
        }
        if (i + 1 >= args.size()) throw UsageError(option + " needs a value");
        const std::string& value = args[++i];
        if (option == "--profile")
            out.profile = value == "all" ? value : std::to_string(Number(option, value, 1, 65535));
        else if (option == "--load")
            out.load = value;
        else if (option == "--hours")
            out.hours = Number(option, value, 1, 1000);
        else if (option == "--brightness")
            out.brightness = Number(option, value, 1, 8);
        else if (option == "--speed")
            out.speed = Number(option, value, 1, 100000);
        else
            throw UsageError("unknown option " + option);
    }
    if (out.profile.empty()) throw UsageError("simulate needs --profile N or --profile all");
    if ((out.live || out.inCopy) && (out.profile == "all" || out.brightness != 0))
        throw UsageError("a live run takes one profile, with its own brightness");
    return out;
}

machine::RunSettings SettingsOf(const AQW_PROFILE_SETTING& p, long brightness) {
    machine::RunSettings s;
    uint32_t bands[4] = {p.usBrightnessBattery1, p.usBrightnessBattery2, p.usBrightnessBattery3,
                         p.usBrightnessBattery4};
    for (int i = 0; i < 4; ++i)
        s.brightness[i] = brightness                ? brightness
                          : p.ulBrightnessByBattery ? bands[i]
                                                    : p.usBrightness;
    s.processorAutomatic = p.usProcessorControl == 0;
    s.processorLevel = p.usProcessorLevel;
    s.coolingMethod = p.usCooling > 0 ? p.usCooling - 1u : 0u;
    s.monitorOffS = p.usMonitorOffTime;
    s.diskOffS = p.usHddOffTime;
    s.standbyS = p.ulStandbyOn ? p.usStandbyTime : 0;
    s.hibernateS = p.ulHibernateOn ? p.usHibernateTime : 0;
    return s;
}

machine::RunMachine MachineOf(const proto::HardwareFacts& facts) {
    machine::RunMachine m;
    m.capacityMwh = 0;
    for (const proto::BatteryFacts& b : facts.batteries) {
        m.capacityMwh += b.fullCapacity;
        m.voltageMv = b.voltage;
    }
    if (m.capacityMwh == 0) throw Failure("the machine has no battery");
    m.processorLevels = facts.processorLevels ? facts.processorLevels : 1;
    m.standbyDrainMa = facts.standbyDrain;
    m.hibernateDrainMa = facts.hibernateDrain;
    m.canStandby = facts.s3;
    m.canHibernate = facts.s4 && facts.hibernationFile;
    power::InForce inForce;
    if (power::ReadInForce(&inForce) == 0) {
        m.low = inForce.dc.DischargePolicy[DISCHARGE_POLICY_LOW];
        m.critical = inForce.dc.DischargePolicy[DISCHARGE_POLICY_CRITICAL];
    }
    return m;
}

std::string EventsJson(const machine::RunResult& r) {
    std::string out;
    for (const machine::RunEvent& e : r.events)
        out += std::string(out.empty() ? "" : ",") + "{\"at\":" + std::to_string(e.seconds) +
               ",\"charge\":" + std::to_string(e.charge) + ",\"what\":" + JsonString(e.what) + "}";
    return "[" + out + "]";
}

std::string Figure(int64_t seconds) {
    return machine::HoursMinutes(seconds);
}

// The computed run and the live one side by side.
void PrintBoth(const Args& a, const machine::RunResult& computed, const machine::RunResult& live,
               bool json) {
    auto object = [](const machine::RunResult& r) {
        return "{\"seconds\":" + std::to_string(r.seconds) +
               ",\"lowAlarm\":" + std::to_string(r.lowAlarm) +
               ",\"criticalAlarm\":" + std::to_string(r.criticalAlarm) +
               ",\"end\":" + JsonString(r.end) + ",\"events\":" + EventsJson(r) + "}";
    };
    if (json) {
        std::cout << "{\"profile\":" << a.profile << ",\"load\":" << JsonString(a.load)
                  << ",\"speed\":" << a.speed << ",\"computed\":" << object(computed)
                  << ",\"live\":" << object(live) << "}\n";
        return;
    }
    std::cout << "live run on a copy of the machine, clock at " << a.speed << " times real time\n"
              << "\tcomputed\tlive\n"
              << "on batteries\t" << Figure(computed.seconds) << "\t" << Figure(live.seconds)
              << "\nlow alarm\t" << Figure(computed.lowAlarm) << "\t" << Figure(live.lowAlarm)
              << "\ncritical alarm\t" << Figure(computed.criticalAlarm) << "\t"
              << Figure(live.criticalAlarm) << "\nends with\t" << computed.end << "\t" << live.end
              << "\n";
    for (const machine::RunEvent& e : live.events)
        std::cout << "live " << Figure(e.seconds) << "\t" << e.what << "\n";
}

int Run(const std::vector<std::string>& args, const Options& options) {
    Args a = Parse(args);
    LiveRequest live{static_cast<unsigned>(a.profile == "all" ? 0 : std::stoul(a.profile)), a.load,
                     a.hours, static_cast<unsigned>(a.speed)};
    if (a.inCopy) return RunInCopy(live);
    Machine& current = Machine::Current();
    current.Reload();
    machine::DrainModel model = machine::DrainModel::From(current.Config());
    machine::RunLoad load = machine::NamedRunLoad(model, a.load);
    if (load.percent < 0) throw UsageError("--load needs idle, office or video");
    HardwareAccess hardware;
    machine::RunMachine m = MachineOf(hardware.Facts());

    OpenDll();
    CRegistry store;
    USHORT active = 0;
    if (!store.GetActiveID(&active)) {
        DWORD error = GetLastError();
        CloseDll();
        throw Failure("the product's settings cannot be read (is it installed?): error " +
                      std::to_string(error));
    }
    struct Row {
        USHORT id;
        std::string name;
        machine::RunResult result;
    };
    std::vector<Row> rows;
    AQW_PROFILE profile{};
    for (int index = 0;; ++index) {
        if (!store.EnumProfile(&index, &profile)) {
            if (GetLastError() == ERROR_NO_MORE_ITEMS) break;
            continue;  // `quellwatt profiles` names the profiles that do not read
        }
        USHORT id = profile.Profile.usProfileID;
        if (a.profile != "all" && std::to_string(id) != a.profile) continue;
        rows.push_back({id, codepage::AnsiToUtf8(profile.Name),
                        machine::RunOnBatteries(model, m, SettingsOf(profile.Profile, a.brightness),
                                                load, static_cast<uint32_t>(a.hours * 3600))});
    }
    CloseDll();
    if (rows.empty()) throw Failure("there is no profile " + a.profile);
    if (a.live) {
        machine::RunResult lived = RunLive(live);
        if (!options.json)
            std::cout << "load " << a.load << ", " << m.capacityMwh << " mWh from full\n"
                      << "profile " << rows.front().id << "\t" << rows.front().name << "\n";
        PrintBoth(a, rows.front().result, lived, options.json);
        return kOk;
    }

    if (options.json) {
        std::string json;
        for (const Row& row : rows)
            json += std::string(json.empty() ? "" : ",") + "{\"id\":" + std::to_string(row.id) +
                    ",\"name\":" + JsonString(row.name) +
                    ",\"seconds\":" + std::to_string(row.result.seconds) +
                    ",\"lowAlarm\":" + std::to_string(row.result.lowAlarm) +
                    ",\"criticalAlarm\":" + std::to_string(row.result.criticalAlarm) +
                    ",\"end\":" + JsonString(row.result.end) +
                    ",\"startMw\":" + std::to_string(row.result.startMw) +
                    ",\"events\":" + EventsJson(row.result) + "}";
        std::cout << "{\"load\":" << JsonString(a.load) << ",\"capacity\":" << m.capacityMwh
                  << ",\"profiles\":[" << json << "]}\n";
        return kOk;
    }
    std::cout << "load " << a.load << ", " << m.capacityMwh << " mWh from full\n";
    if (a.profile != "all") {
        const Row& row = rows.front();
        std::cout << "profile " << row.id << "\t" << row.name << "\n";
        for (const machine::RunEvent& e : row.result.events)
            std::cout << machine::HoursMinutes(e.seconds) << "\t" << e.charge << "%\t" << e.what
                      << "\n";
    }
    std::cout << "profile\ton batteries\tlow alarm\tcritical alarm\tends with\tstart draw\tname\n";
    for (const Row& row : rows)
        std::cout << row.id << "\t" << machine::HoursMinutes(row.result.seconds) << "\t"
                  << machine::HoursMinutes(row.result.lowAlarm) << "\t"
                  << machine::HoursMinutes(row.result.criticalAlarm) << "\t" << row.result.end
                  << "\t" << row.result.startMw << " mW\t" << row.name << "\n";
    return kOk;
}

Registration registration{
    {"simulate",
     "simulate --profile N|all [--load L] [--hours H]\t"
     "battery life from full with a profile in force, by the drain model\n"
     "\tL: idle, office (the default) or video; the run stops at the critical action, "
     "hibernation, an empty battery or H hours (100)\n"
     "simulate --profile N --brightness 1..8\tthe same with another brightness level\n"
     "simulate --profile N --live [--load L] [--speed S]\tthe computed run beside a live one: "
     "a copy of this machine with the product, its clock at S (20000) times real time",
     Run}};

}  // namespace
}  // namespace qw::cli
