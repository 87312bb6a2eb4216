// quellwatt button power|sleep: a person presses the notebook's power or sleep button,
// and the emulated OS takes that button's action of the present power source.
#include <iostream>

#include "Command.h"
#include "HardwareAccess.h"
#include "kernel/EventsLog.h"
#include "machine/EmulatedOs.h"
#include "machine/PowerState.h"

namespace qw::cli {
namespace {

constexpr uint32_t kOnBatteries = 0;  // ACLineStatus

int Run(const std::vector<std::string>& args, const Options& options) {
    if (args.size() != 1 || (args[0] != "power" && args[0] != "sleep"))
        throw UsageError("button needs power or sleep");
    bool sleep = args[0] == "sleep";
    HardwareAccess hardware;
    hardware.RequireRunning("pressing a button");
    proto::HardwareFacts facts = hardware.Facts();
    if (sleep && !facts.sleepButton) throw Failure("the notebook has no sleep button");
    if (facts.asleep) throw Failure("the notebook sleeps: resume it first");
    power::InForce inForce;
    if (power::ReadInForce(&inForce) != 0) throw Failure("no power policy is in force");
    bool battery = facts.acLine == kOnBatteries;
    const SYSTEM_POWER_POLICY& side = battery ? inForce.dc : inForce.ac;
    const POWER_ACTION_POLICY& policy = sleep ? side.SleepButton : side.PowerButton;
    std::string action = machine::ActionName(policy.Action);
    events::Record(events::Line(sleep ? "button sleep" : "button power")
                       .Add("source", battery ? "battery" : "mains")
                       .Add("action", action));
    machine::TakeAction(policy);
    if (options.json)
        std::cout << "{\"button\":" << JsonString(args[0]) << ",\"action\":" << JsonString(action)
                  << "}\n";
    else
        std::cout << args[0] << " button: " << action << "\n";
    return kOk;
}

Registration registration{
    {"button",
     "button power|sleep\tpress the power or the sleep button: the emulated OS takes its "
     "action for the present power source (events.log: button power source=... action=...)",
     Run}};

}  // namespace
}  // namespace qw::cli
