// quellwatt view [--port N]: the running notebook live in a browser on this computer.
#include <iostream>

#include "Command.h"
#include "DesktopVerbs.h"
#include "ViewMachine.h"
#include "ViewServer.h"

namespace qw::cli {
namespace {

// The help text below repeats this number; the two have to change together.
constexpr uint16_t kDefaultPort = 8740;

int Run(const std::vector<std::string>& args, const Options& options) {
    uint16_t port = kDefaultPort;
    for (size_t i = 0; i < args.size(); ++i) {
        // Covers two errors, told apart in the message: an argument other than --port, and --port
        // as the last argument with no value after it.
        if (args[i] != "--port" || i + 1 >= args.size())
            throw UsageError(args[i] == "--port" ? "--port needs a number"
                                                 : "unknown argument " + args[i]);
        const std::string& text = args[++i];
        size_t used = 0;
        unsigned long n = 0;
        try {
            n = std::stoul(text, &used, 10);
        } catch (const std::exception&) {
            used = 0;
        }
        // Trailing characters are refused: "8740x" uses four of its five characters. The range
        // check also keeps the cast below from cutting the number.
        if (used != text.size() || n > 65535) throw UsageError("--port wants 0..65535");
        port = static_cast<uint16_t>(n);
    }
    std::string dir = RequireMachineDir();
    RequireRunningDesktop();
    view::ViewMachine machine(dir);
    view::ViewServer server(machine, view::MakeToken());
    std::string fault;
    if (!server.Listen(port, &fault)) throw Failure(fault);
    // Built only after Listen, from the server's own port: with --port 0 the number is not known
    // until a free one has been bound.
    std::string address =
        "http://127.0.0.1:" + std::to_string(server.Port()) + "/" + server.Token() + "/";
    // Both forms end in std::endl, which flushes. Serve blocks below, so a program reading this
    // output through a pipe would otherwise wait for the address.
    if (options.json)
        std::cout << "{\"address\":" << JsonString(address) << ",\"port\":" << server.Port() << "}"
                  << std::endl;
    else
        std::cout << "the notebook's live view: " << address << std::endl;
    // Started only once listening has succeeded, so a port already in use ends the command before
    // this.
    machine.Start();
    server.Serve();
    std::cout << "the machine stopped" << std::endl;
    return kOk;
}

Registration registration{
    {"view",
     "view [--port N]\tserve the running notebook live to a browser on this computer: its "
     "screen, mouse and keys, the hardware, events.log and trace.log (127.0.0.1 only, port "
     "8740 unless given, 0 any free one; the address printed carries the page's token)",
     Run}};

}  // namespace
}  // namespace qw::cli
