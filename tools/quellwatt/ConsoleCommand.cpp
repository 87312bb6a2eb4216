// quellwatt console disconnect|connect: the console session, as a person switching users.
#include <iostream>

#include "Command.h"
#include "DesktopVerbs.h"
#include "desktop/client/SessionControl.h"
#include "kernel/EventsLog.h"
#include "machine/MachineLink.h"

namespace qw::cli {
namespace {

int Run(const std::vector<std::string>& args, const Options& options) {
    if (args.size() != 1 || (args[0] != "disconnect" && args[0] != "connect"))
        throw UsageError("console needs disconnect or connect");
    bool connected = args[0] == "connect";
    std::string state = connected ? "connected" : "disconnected";
    RequireRunningDesktop();
    // The desktop keeps machine.ini while it runs and may still owe the file a change
    // of the hardware: the setting goes through it (written before it answers), so
    // that no change of the file is made over one the desktop has yet to write.
    machine::proto::MachineChangeReply reply;
    if (!machine::Change({{"logon.console", state, false}}, &reply))
        throw Failure("the desktop did not answer");
    if (reply.error != 0) throw Failure(reply.reason);
    uint32_t told = 0;
    if (!desktop::control::ChangeConsole(connected, &told))
        throw Failure("the desktop did not answer");
    events::Record(events::Line("console").Add("state", state).Add("session", 0).Add("told", told));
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
