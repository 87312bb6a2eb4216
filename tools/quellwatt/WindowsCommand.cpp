// quellwatt windows: the machine's window table.
#include <cstdio>
#include <iostream>

#include "Command.h"
#include "DesktopVerbs.h"
#include "desktop/client/DesktopControl.h"
#include "kernel/CodePage.h"
#include "kernel/Machine.h"

namespace qw::cli {
namespace {

// Prints the window table of the machine's desktop, as JSON or as aligned columns. Run finds the
// machine's directory, asks the desktop through that machine's socket for the whole list in one
// call, and then only formats what it received. Class names and titles arrive as ANSI and are
// converted to UTF-8 for both forms.
std::string Hex(uint32_t v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%08x", v);
    return buf;
}

int Run(const std::vector<std::string>& args, const Options& options) {
    if (!args.empty()) throw UsageError("windows takes no arguments");
    std::string dir = RequireMachineDir();
    std::vector<desktop::proto::WindowInfo> windows;
    // Only a failed request is an error. An empty table prints the bare header or an empty array.
    if (!desktop::control::ListWindows(Machine(dir).SocketPath(), &windows))
        throw Failure("the desktop of this machine is not running (quellwatt machine boot)");
    if (options.json) {
        std::cout << "[";
        bool first = true;
        for (const auto& w : windows) {
            // JSON carries more than the columns do: thread, parent, owner, style and the
            // message-only mark.
            std::cout << (first ? "" : ",") << "{\"hwnd\":" << JsonString(Hex(w.hwnd.value))
                      << ",\"pid\":" << w.pid << ",\"tid\":" << w.tid
                      << ",\"class\":" << JsonString(codepage::AnsiToUtf8(w.className))
                      << ",\"title\":" << JsonString(codepage::AnsiToUtf8(w.title))
                      << ",\"visible\":" << (w.visible ? "true" : "false")
                      << ",\"parent\":" << JsonString(Hex(w.parent.value))
                      << ",\"owner\":" << JsonString(Hex(w.owner.value))
                      << ",\"style\":" << JsonString(Hex(w.style))
                      << ",\"messageOnly\":" << (w.messageOnly ? "true" : "false") << "}";
            first = false;
        }
        std::cout << "]\n";
        return kOk;
    }
    // The rows below must use the same widths as this header. They are minimum widths, so a long
    // class name pushes the title to the right and is not cut.
    std::printf("%-10s  %7s  %-7s  %-24s  %s\n", "HWND", "PID", "VISIBLE", "CLASS", "TITLE");
    for (const auto& w : windows) {
        // The strings behind these c_str pointers are temporaries, which live until the printf
        // call is complete.
        std::printf("%-10s  %7u  %-7s  %-24s  %s\n", Hex(w.hwnd.value).c_str(), w.pid,
                    w.visible ? "yes" : "no", codepage::AnsiToUtf8(w.className).c_str(),
                    codepage::AnsiToUtf8(w.title).c_str());
    }
    return kOk;
}

Registration registration{{"windows", "windows\tthe window table of the running machine", Run}};

}  // namespace
}  // namespace qw::cli
