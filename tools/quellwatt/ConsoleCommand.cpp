// quellwatt console disconnect|connect: the console session, as a person switching users.
#include <iostream>

#include "Command.h"
#include "DesktopVerbs.h"
#include "desktop/client/SessionControl.h"
#include "kernel/EventsLog.h"
#include "kernel/Machine.h"

namespace qw::cli {
namespace {

int Run(const std::vector<std::string>& args, const Options& options) {
    if (args.size() != 1 || (args[0] != "disconnect" && args[0] != "connect"))
        throw UsageError("console needs disconnect or connect");
    bool connected = args[0] == "connect";
    std::string state = connected ? "connected" : "disconnected";
    RequireRunningDesktop();
    try {
        Machine::Current().Set("logon.console", state);
    } catch (const std::exception& e) {
        throw Failure(e.what());
    }
    uint32_t told = 0;
    if (!desktop::control::ChangeConsole(connected, &told))
        throw Failure("the desktop did not answer");
    events::Record("console state=" + state + " session=0 told=" + std::to_string(told));
    if (options.json)
        std::cout << "{\"console\":" << JsonString(state) << ",\"told\":" << told << "}\n";
    else
        std::cout << "console: " << state << " (" << told << " windows told)\n";
    return kOk;
}

Registration registration{
    {"console", "console disconnect|connect\tdisconnect or connect the console session", Run}};

}  // namespace
}  // namespace qw::cli
