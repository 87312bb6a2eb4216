// quellwatt machine show | hardware | set: the machine's hardware as it is now.
#include <cctype>
#include <iostream>
#include <sstream>

#include "HardwareAccess.h"
#include "HardwareVerbs.h"
#include "PowerTexts.h"
#include "machine/MachineLink.h"
#include "machine/PowerState.h"
#include "machine/SystemPowerStatus.h"

namespace qw::cli {
namespace {

struct Fact {
    std::string label;
    std::string text;
    std::string json;  // a JSON value
};

std::string Join(const std::vector<uint32_t>& values) {
    std::string out;
    for (uint32_t v : values) out += (out.empty() ? "" : " ") + std::to_string(v);
    return out;
}

template <class T>
std::string JsonArray(const std::vector<T>& values) {
    std::string out;
    for (const auto& v : values) {
        if constexpr (std::is_same_v<T, std::string>)
            out += (out.empty() ? "" : ",") + JsonString(v);
        else
            out += (out.empty() ? "" : ",") + std::to_string(v);
    }
    return "[" + out + "]";
}

std::string YesNo(bool b) {
    return b ? "yes" : "no";
}
std::string Bool(bool b) {
    return b ? "true" : "false";
}

std::vector<Fact> FactsOf(const proto::HardwareFacts& f, bool running) {
    std::vector<Fact> facts;
    auto add = [&](std::string label, std::string text, std::string json) {
        facts.push_back({std::move(label), std::move(text), std::move(json)});
    };
    std::string source = SourceName(f.acLine);
    add("power source", source, JsonString(source));
    std::string batteries;
    for (const auto& b : f.batteries) {
        std::string line = BatteryLine(b);
        size_t colon = line.find(':');
        facts.push_back({line.substr(0, colon), line.substr(colon + 2), ""});
        batteries +=
            std::string(batteries.empty() ? "" : ",") + "{\"battery\":" + std::to_string(b.slot) +
            ",\"design\":" + std::to_string(b.designCapacity) +
            ",\"full\":" + std::to_string(b.fullCapacity) +
            ",\"remaining\":" + std::to_string(b.remaining) +
            ",\"voltage\":" + std::to_string(b.voltage) + ",\"rate\":" + std::to_string(b.rate) +
            ",\"tag\":" + std::to_string(b.tag) + "}";
    }
    if (f.batteries.empty()) add("batteries", "none", "");
    facts.push_back({"", "", ""});  // where the batteries' JSON goes
    facts.back().label = "#batteries";
    facts.back().json = "[" + batteries + "]";
    int charge = machine::CombinedPercent(f);
    add("charge", charge < 0 ? "none" : std::to_string(charge) + " %",
        charge < 0 ? "null" : std::to_string(charge));
    std::string sleep = !running ? "off" : f.asleep ? "standby" : "awake";
    add("sleep state", sleep, JsonString(sleep));
    add("lid", f.lidClosed ? "closed" : "open", JsonString(f.lidClosed ? "closed" : "open"));
    add("processor",
        "kind " + std::to_string(f.processorKind) + ", speed step " + (f.speedStep ? "on" : "off") +
            ", level " + std::to_string(f.processorLevel) + " of " +
            std::to_string(f.processorLevels),
        "{\"kind\":" + std::to_string(f.processorKind) + ",\"speedStep\":" + Bool(f.speedStep) +
            ",\"level\":" + std::to_string(f.processorLevel) +
            ",\"levels\":" + std::to_string(f.processorLevels) + "}");
    add("cooling",
        std::to_string(f.coolingTypes) + " methods, method " + std::to_string(f.coolingMethod),
        "{\"types\":" + std::to_string(f.coolingTypes) +
            ",\"method\":" + std::to_string(f.coolingMethod) + "}");
    add("energy star", std::to_string(f.energyStar), std::to_string(f.energyStar));
    add("brightness", std::to_string(f.brightness), std::to_string(f.brightness));
    std::string policy = f.lcdPolicy == 0 ? "the power source" : std::to_string(f.lcdPolicy);
    add("LCD",
        !f.lcd ? "none"
               : "levels " + Join(f.lcdLevels) + ", mains " + std::to_string(f.lcdAc) +
                     ", batteries " + std::to_string(f.lcdDc) + ", policy " + policy,
        !f.lcd ? "null"
               : "{\"levels\":" + JsonArray(f.lcdLevels) + ",\"ac\":" + std::to_string(f.lcdAc) +
                     ",\"dc\":" + std::to_string(f.lcdDc) +
                     ",\"policy\":" + std::to_string(f.lcdPolicy) + "}");
    add("standby", f.s3 ? "supported" : "not supported", Bool(f.s3));
    add("hibernation",
        !f.s4 ? "not supported"
              : std::string("supported, ") + (f.hibernationFile ? "file reserved" : "no file"),
        "{\"supported\":" + Bool(f.s4) + ",\"file\":" + Bool(f.hibernationFile) + "}");
    add("sleep button", YesNo(f.sleepButton), Bool(f.sleepButton));
    add("hold-time drain",
        "standby " + std::to_string(f.standbyDrain) + " mA, hibernation " +
            std::to_string(f.hibernateDrain) + " mA",
        "{\"standby\":" + std::to_string(f.standbyDrain) +
            ",\"hibernation\":" + std::to_string(f.hibernateDrain) + "}");
    const char* names[] = {"enable",    "high",     "low",   "high count",
                           "low count", "interval", "window"};
    std::string ehss;
    for (size_t i = 0; i < f.ehss.size() && i < 7; ++i)
        ehss += (i ? ", " : "") + std::string(names[i]) + " " + std::to_string(f.ehss[i]) +
                (i == 5 ? " ms" : "");
    add("processor-load monitor", ehss, JsonArray(f.ehss));
    std::string load;
    for (int32_t v : f.load) load += (load.empty() ? "" : " ") + std::to_string(v);
    add("load", f.load.empty() ? "the host's" : "script " + load,
        f.load.empty() ? "null" : JsonArray(f.load));
    add("memory", std::to_string(f.memoryMb) + " MB", std::to_string(f.memoryMb));
    add("disk", std::to_string(f.diskFreeMb) + " of " + std::to_string(f.diskTotalMb) + " MB free",
        "{\"free\":" + std::to_string(f.diskFreeMb) +
            ",\"total\":" + std::to_string(f.diskTotalMb) + "}");
    std::vector<std::string> faults;
    if (f.batteryOpenFault) faults.push_back("battery open");
    if (f.shortStatusFault) faults.push_back("short status");
    for (const auto& e : f.missingEntries) faults.push_back("missing " + e);
    for (const auto& e : f.failingEntries) faults.push_back("failing " + e);
    std::string faultText;
    for (const auto& s : faults) faultText += (faultText.empty() ? "" : ", ") + s;
    add("faults", faults.empty() ? "none" : faultText, JsonArray(faults));
    return facts;
}

// What the emulated OS acts on: the idle action, the lid and the alarms in force.
void AddInForce(std::vector<Fact>* facts) {
    power::InForce in;
    if (power::ReadInForce(&in) != 0) return;  // a machine without power schemes
    for (power::Side side : {power::Side::kAc, power::Side::kDc}) {
        const SYSTEM_POWER_POLICY& p = side == power::Side::kAc ? in.ac : in.dc;
        std::string suffix = side == power::Side::kAc ? " ac" : " dc";
        std::string idle = ButtonAction(p.Idle);
        bool never = p.Idle.Action == PowerActionNone || p.IdleTimeout == 0;
        facts->push_back({"idle" + suffix,
                          never ? "none" : idle + " after " + Minutes(p.IdleTimeout),
                          "{\"action\":" + JsonString(never ? "none" : idle) +
                              ",\"timeout\":" + std::to_string(never ? 0 : p.IdleTimeout) + "}"});
        std::string lid = ButtonAction(p.LidClose);
        facts->push_back({"lid action" + suffix, lid, JsonString(lid)});
    }
    for (int index : {DISCHARGE_POLICY_LOW, DISCHARGE_POLICY_CRITICAL}) {
        const SYSTEM_POWER_LEVEL& a = in.dc.DischargePolicy[index];
        std::string label = index == DISCHARGE_POLICY_LOW ? "low alarm" : "critical alarm";
        std::string action = ButtonAction(a.PowerPolicy);
        bool program = a.PowerPolicy.EventCode & POWER_LEVEL_USER_NOTIFY_EXEC;
        facts->push_back(
            {label,
             !a.Enable ? "off"
                       : std::to_string(a.BatteryLevel) + " %, " + Notify(a.PowerPolicy.EventCode) +
                             ", action " + action + (program ? ", program" : ""),
             !a.Enable ? "null"
                       : "{\"level\":" + std::to_string(a.BatteryLevel) +
                             ",\"notify\":" + JsonString(Notify(a.PowerPolicy.EventCode)) +
                             ",\"action\":" + JsonString(action) + ",\"program\":" + Bool(program) +
                             "}"});
    }
}

std::string CallLine(const proto::HardwareCallRecord& r) {
    std::string args, out;
    for (int64_t a : r.args) args += (args.empty() ? "" : ", ") + std::to_string(a);
    for (int64_t o : r.out) out += " " + std::to_string(o);
    return std::to_string(r.seq) + " pid=" + std::to_string(r.pid) + " " + r.entry + "(" + args +
           ") = " + std::to_string(r.result) + (out.empty() ? "" : " ->" + out);
}

}  // namespace

int MachineShow(const std::vector<std::string>& args, const Options& options) {
    if (!args.empty()) throw UsageError("show takes no arguments");
    HardwareAccess hardware;
    std::vector<Fact> facts = FactsOf(hardware.Facts(), hardware.Running());
    AddInForce(&facts);
    if (options.json) {
        std::string out;
        for (const Fact& f : facts) {
            if (f.json.empty()) continue;
            std::string key = f.label[0] == '#' ? f.label.substr(1) : f.label;
            for (char& c : key) c = c == ' ' || c == '-' ? '_' : static_cast<char>(std::tolower(c));
            out += (out.empty() ? "" : ",") + JsonString(key) + ":" + f.json;
        }
        std::cout << "{" << out << "}\n";
        return kOk;
    }
    for (const Fact& f : facts)
        if (f.label[0] != '#') std::cout << f.label << ": " << f.text << "\n";
    return kOk;
}

int MachineHardware(const std::vector<std::string>& args, const Options& options) {
    uint64_t after = 0;
    if (args.size() == 2 && args[0] == "--after")
        after = std::stoull(args[1]);
    else if (!args.empty())
        throw UsageError("hardware takes only --after N");
    HardwareAccess hardware;
    hardware.RequireRunning("the record of hardware calls");
    std::vector<proto::HardwareCallRecord> calls;
    if (!machine::HardwareCalls(after, &calls))
        throw Failure("the machine's desktop does not answer");
    if (options.json) {
        std::string out;
        for (const auto& r : calls)
            out += std::string(out.empty() ? "" : ",") + "{\"seq\":" + std::to_string(r.seq) +
                   ",\"pid\":" + std::to_string(r.pid) + ",\"entry\":" + JsonString(r.entry) +
                   ",\"args\":" + JsonArray(r.args) + ",\"result\":" + std::to_string(r.result) +
                   ",\"out\":" + JsonArray(r.out) + "}";
        std::cout << "{\"calls\":[" << out << "]}\n";
        return kOk;
    }
    for (const auto& r : calls) std::cout << CallLine(r) << "\n";
    return kOk;
}

int MachineSet(const std::vector<std::string>& args, const Options&) {
    if (args.size() != 2) throw UsageError("set needs SECTION.KEY VALUE");
    HardwareAccess hardware;
    hardware.Change({{args[0], args[1], false}});
    return kOk;
}

}  // namespace qw::cli
