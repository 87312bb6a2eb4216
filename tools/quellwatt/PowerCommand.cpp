// quellwatt power ac|battery|suspend|resume|resume-critical
#include <iostream>

#include "Command.h"
#include "HardwareAccess.h"
#include "machine/RunningMachine.h"

namespace qw::cli {
namespace {

int Run(const std::vector<std::string>& args, const Options& options) {
    if (args.size() != 1)
        throw UsageError("power needs one of ac, battery, suspend, resume, resume-critical");
    const std::string& what = args[0];
    HardwareAccess hardware;
    if (what == "ac" || what == "battery") {
        hardware.Change({{"power.ac", what == "ac" ? "mains" : "battery", false}});
        std::string source = SourceName(hardware.Facts().acLine);
        if (options.json)
            std::cout << "{\"source\":" << JsonString(source) << "}\n";
        else
            std::cout << "power source: " << source << "\n";
        return kOk;
    }
    machine::Outcome (*transition)() = nullptr;
    const char* done = nullptr;
    if (what == "suspend") {
        transition = machine::Suspend;
        done = "suspended";
    } else if (what == "resume") {
        transition = machine::Resume;
        done = "resumed";
    } else if (what == "resume-critical") {
        transition = machine::ResumeCritical;
        done = "resumed after a critical suspend";
    } else {
        throw UsageError("unknown power sub-command '" + what + "'");
    }
    hardware.RequireRunning("power " + what);
    machine::Outcome outcome = transition();
    if (!outcome.ok) throw Failure(outcome.message);
    if (options.json)
        std::cout << "{\"state\":" << JsonString(what == "suspend" ? "standby" : "awake") << "}\n";
    else
        std::cout << "machine " << done << "\n";
    return kOk;
}

Registration registration{
    {"power",
     "power ac|battery\tswitch the machine to mains or to its batteries\n"
     "power suspend\task the programs, then stand by (a program may refuse)\n"
     "power resume\twake from standby\n"
     "power resume-critical\twake after a critical suspend nobody was asked about",
     Run}};

}  // namespace
}  // namespace qw::cli
