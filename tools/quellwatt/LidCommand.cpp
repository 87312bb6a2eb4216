// quellwatt lid close|open
#include <iostream>

#include "Command.h"
#include "HardwareAccess.h"

namespace qw::cli {
namespace {

int Run(const std::vector<std::string>& args, const Options& options) {
    if (args.size() != 1 || (args[0] != "close" && args[0] != "open"))
        throw UsageError("lid needs close or open");
    std::string state = args[0] == "close" ? "closed" : "open";
    HardwareAccess hardware;
    hardware.Change({{"power.lid", state, false}});
    if (options.json)
        std::cout << "{\"lid\":" << JsonString(state) << "}\n";
    else
        std::cout << "lid: " << state << "\n";
    return kOk;
}

Registration registration{{"lid", "lid close|open\tclose or open the lid", Run}};

}  // namespace
}  // namespace qw::cli
