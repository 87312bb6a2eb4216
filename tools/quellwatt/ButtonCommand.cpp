// quellwatt button power|sleep
#include <iostream>

#include "Command.h"
#include "HardwareAccess.h"
#include "machine/EmulatedOs.h"

namespace qw::cli {
namespace {

int Run(const std::vector<std::string>& args, const Options& options) {
    if (args.size() != 1 || (args[0] != "power" && args[0] != "sleep"))
        throw UsageError("button needs power or sleep");
    HardwareAccess hardware;
    hardware.RequireRunning("button " + args[0]);
    std::string why;
    if (!machine::PressButton(
            args[0] == "power" ? machine::Button::kPower : machine::Button::kSleep, &why))
        throw Failure(why);
    if (options.json)
        std::cout << "{\"button\":" << JsonString(args[0]) << "}\n";
    else
        std::cout << args[0] << " button pressed\n";
    return kOk;
}

Registration registration{
    {"button", "button power|sleep\tpress the button: its action of the policy in force", Run}};

}  // namespace
}  // namespace qw::cli
