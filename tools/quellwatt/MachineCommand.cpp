// quellwatt machine create|boot|shutdown|status|set
#include <iostream>

#include "Command.h"
#include "DesktopVerbs.h"
#include "HardwareVerbs.h"
#include "kernel/Machine.h"

namespace qw::cli {
namespace {

std::string OsName(const MachineConfig& c) {
    long long major = c.Integer("os", "major"), minor = c.Integer("os", "minor");
    bool nt = c.Text("os", "platform") == "nt";
    std::string name = "Windows";
    if (!nt && major == 4 && minor == 10) name = "Windows 98";
    if (!nt && major == 4 && minor == 90) name = "Windows Me";
    if (nt && major == 5 && minor == 0) name = "Windows 2000";
    if (nt && major == 5 && minor == 1) name = "Windows XP";
    if (nt && major == 5 && minor == 2) name = "Windows Server 2003";
    std::string sp = c.Text("os", "service_pack");
    return name + " " + std::to_string(major) + "." + std::to_string(minor) + " build " +
           std::to_string(c.Integer("os", "build")) + (sp.empty() ? "" : " (" + sp + ")");
}

int Create(const std::vector<std::string>& args, const Options& options) {
    if (args.size() > 1) throw UsageError("create takes at most one directory");
    std::filesystem::path dir = args.empty() ? Machine::Locate() : std::filesystem::path(args[0]);
    dir = std::filesystem::absolute(dir).lexically_normal();
    Machine::Create(dir);
    if (options.json)
        std::cout << "{\"machine\":" << JsonString(dir.string()) << "}\n";
    else
        std::cout << "created machine " << dir.string() << "\n";
    return kOk;
}

int Status(const std::vector<std::string>& args, const Options& options) {
    if (!args.empty()) throw UsageError("status takes no arguments");
    std::filesystem::path dir = Machine::Locate();
    if (!Machine::IsMachine(dir)) throw Failure(dir.string() + ": not a machine");
    Machine m(dir);
    const MachineConfig& c = m.Config();
    std::string user = m.UserName() + " (" + c.Text("user", "group") + ")";
    if (options.json) {
        std::cout << "{\"machine\":" << JsonString(dir.string())
                  << ",\"os\":" << JsonString(OsName(c)) << ",\"user\":" << JsonString(user)
                  << ",\"desktop\":" << DesktopStatusJson(dir.string()) << "}\n";
    } else {
        std::cout << "machine: " << dir.string() << "\n"
                  << "os: " << OsName(c) << "\n"
                  << "user: " << user << "\n"
                  << "desktop: " << DesktopStatusText(dir.string()) << "\n";
    }
    return kOk;
}

int Run(const std::vector<std::string>& args, const Options& options) {
    if (args.empty())
        throw UsageError(
            "machine needs a sub-command: create, boot, shutdown, status, show, hardware or set");
    std::vector<std::string> rest(args.begin() + 1, args.end());
    if (args[0] == "create") return Create(rest, options);
    if (args[0] == "status") return Status(rest, options);
    if (args[0] == "boot") return MachineBoot(rest, options);
    if (args[0] == "shutdown") return MachineShutdown(rest, options);
    if (args[0] == "set") return MachineSet(rest, options);
    if (args[0] == "show") return MachineShow(rest, options);
    if (args[0] == "hardware") return MachineHardware(rest, options);
    throw UsageError("unknown sub-command '" + args[0] + "'");
}

Registration registration{
    {"machine",
     "machine create [DIR]\tmake DIR (new or empty) a default notebook\n"
     "machine boot\tstart the machine's desktop (returns once it answers)\n"
     "machine shutdown\tend the session and stop the machine's desktop\n"
     "machine status\twhere the machine is, what it is, whether it runs\n"
     "machine show\tthe hardware: power source, batteries, processor ...\n"
     "machine hardware [--after N]\tthe hardware library's calls the running machine saw\n"
     "machine set SECTION.KEY VALUE\tchange a setting (through the machine while it runs)",
     Run}};

}  // namespace
}  // namespace qw::cli
