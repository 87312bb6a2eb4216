// quellwatt battery charge N [--battery K] | add [DESIGN FULL REMAINING VOLTAGE] | remove K
#include <iostream>

#include "Command.h"
#include "HardwareAccess.h"

namespace qw::cli {
namespace {

long long Number(const std::string& text, long long min, long long max, const char* what) {
    try {
        size_t used = 0;
        long long v = std::stoll(text, &used, 10);
        if (used == text.size() && v >= min && v <= max) return v;
    } catch (const std::exception&) {
    }
    throw UsageError(std::string(what) + " must be a number from " + std::to_string(min) + " to " +
                     std::to_string(max) + ", not '" + text + "'");
}

void Show(HardwareAccess& hardware, const Options& options, uint32_t only = 0) {
    std::string json;
    for (const proto::BatteryFacts& b : hardware.Facts().batteries) {
        if (only != 0 && b.slot != only) continue;
        if (options.json) {
            json += std::string(json.empty() ? "" : ",") +
                    "{\"battery\":" + std::to_string(b.slot) +
                    ",\"remaining\":" + std::to_string(b.remaining) +
                    ",\"full\":" + std::to_string(b.fullCapacity) + "}";
        } else {
            std::cout << BatteryLine(b) << "\n";
        }
    }
    if (options.json) std::cout << "{\"batteries\":[" << json << "]}\n";
}

const proto::BatteryFacts* Find(const proto::HardwareFacts& facts, uint32_t slot) {
    for (const auto& b : facts.batteries)
        if (b.slot == slot) return &b;
    return nullptr;
}

int Charge(const std::vector<std::string>& args, const Options& options) {
    uint32_t only = 0;
    std::vector<std::string> rest;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--battery") {
            if (i + 1 >= args.size()) throw UsageError("--battery needs a battery number");
            only = static_cast<uint32_t>(Number(args[++i], 1, 9, "the battery"));
        } else {
            rest.push_back(args[i]);
        }
    }
    if (rest.size() != 1) throw UsageError("charge needs the charge in percent");
    long long percent = Number(rest[0], 0, 100, "the charge");
    HardwareAccess hardware;
    proto::HardwareFacts facts = hardware.Facts();
    if (only != 0 && Find(facts, only) == nullptr)
        throw Failure("the machine has no battery " + std::to_string(only));
    if (facts.batteries.empty()) throw Failure("the machine has no battery");
    std::vector<proto::SettingChange> changes;
    for (const proto::BatteryFacts& b : facts.batteries)
        if (only == 0 || b.slot == only)
            changes.push_back({"battery" + std::to_string(b.slot) + ".remaining",
                               std::to_string((uint64_t(b.fullCapacity) * percent + 99) / 100),
                               false});
    hardware.Change(changes);
    Show(hardware, options, only);
    return kOk;
}

int Add(const std::vector<std::string>& args, const Options& options) {
    if (!args.empty() && args.size() != 4)
        throw UsageError("add takes no values, or DESIGN FULL REMAINING VOLTAGE");
    // The default notebook's battery, unless told otherwise.
    std::string design = "50000", full = "48000", remaining = "37440", voltage = "11100";
    if (args.size() == 4) {
        design = std::to_string(Number(args[0], 1, 1000000, "the design capacity"));
        full = std::to_string(Number(args[1], 1, 1000000, "the full capacity"));
        remaining = std::to_string(Number(args[2], 0, 1000000, "the remaining capacity"));
        voltage = std::to_string(Number(args[3], 0, 100000, "the voltage"));
    }
    HardwareAccess hardware;
    proto::HardwareFacts facts = hardware.Facts();
    uint32_t slot = 1;
    while (slot <= 9 && Find(facts, slot) != nullptr) ++slot;
    if (slot > 9) throw Failure("the machine has room for nine batteries");
    std::string section = "battery" + std::to_string(slot);
    hardware.Change({{section + ".design_capacity", design, false},
                     {section + ".full_capacity", full, false},
                     {section + ".remaining", remaining, false},
                     {section + ".voltage", voltage, false},
                     {section + ".rate", "0", false}});
    Show(hardware, options, slot);
    return kOk;
}

int Remove(const std::vector<std::string>& args, const Options& options) {
    if (args.size() != 1) throw UsageError("remove needs the battery's number");
    uint32_t slot = static_cast<uint32_t>(Number(args[0], 1, 9, "the battery"));
    HardwareAccess hardware;
    if (Find(hardware.Facts(), slot) == nullptr)
        throw Failure("the machine has no battery " + std::to_string(slot));
    hardware.Change({{"battery" + std::to_string(slot), "", true}});
    if (options.json)
        std::cout << "{\"removed\":" << slot << "}\n";
    else
        std::cout << "battery " << slot << " removed\n";
    return kOk;
}

int Run(const std::vector<std::string>& args, const Options& options) {
    if (args.empty()) throw UsageError("battery needs a sub-command: charge, add or remove");
    std::vector<std::string> rest(args.begin() + 1, args.end());
    if (args[0] == "charge") return Charge(rest, options);
    if (args[0] == "add") return Add(rest, options);
    if (args[0] == "remove") return Remove(rest, options);
    throw UsageError("unknown sub-command '" + args[0] + "'");
}

Registration registration{
    {"battery",
     "battery charge N [--battery K]\tset every battery (or battery K) to N % charged\n"
     "battery add [DESIGN FULL REMAINING VOLTAGE]\tput a battery in (capacities in mWh, "
     "voltage in mV)\n"
     "battery remove K\ttake battery K out",
     Run}};

}  // namespace
}  // namespace qw::cli
