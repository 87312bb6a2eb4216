// quellwatt tray [click CLASS[:TITLE] ID [left|right|double|balloon] | restart]
#include <iostream>

#include "Command.h"
#include "DesktopVerbs.h"
#include "desktop/client/DesktopControl.h"
#include "kernel/CodePage.h"

namespace qw::cli {
namespace {

// What the icon is: its resource and name when its program loaded it, else the bare handle.
std::string IconText(const desktop::proto::TrayIcon& i) {
    if (!i.iconSource.empty())
        return "icon " + codepage::AnsiToUtf8(i.iconSource) + " \"" +
               codepage::AnsiToUtf8(i.iconName) + "\"";
    // With neither a source nor a handle the text is empty, and List then leaves the column out.
    return i.icon != 0 ? "icon " + HexHandle(i.icon) : "";
}

// Asks the desktop for all icons in one call and prints them as JSON or as one line each. An empty
// tray is no failure: it gives an empty array or no lines.
int List(const Options& options) {
    std::vector<desktop::proto::TrayIcon> icons;
    if (!desktop::control::ListTray(&icons)) throw Failure("the desktop did not answer");
    if (options.json) {
        std::cout << "[";
        bool first = true;
        for (const auto& i : icons) {
            // Handles are written as quoted hexadecimal strings, while id, pid and callback are
            // plain numbers. The lowest bit of the state marks a hidden icon in both output forms.
            std::cout << (first ? "" : ",") << "{\"hwnd\":" << JsonString(HexHandle(i.hwnd.value))
                      << ",\"id\":" << i.id << ",\"pid\":" << i.pid
                      << ",\"callback\":" << i.callback
                      << ",\"icon\":" << JsonString(HexHandle(i.icon))
                      << ",\"iconSource\":" << JsonString(codepage::AnsiToUtf8(i.iconSource))
                      << ",\"iconName\":" << JsonString(codepage::AnsiToUtf8(i.iconName))
                      << ",\"hidden\":" << ((i.state & 1) ? "true" : "false")
                      << ",\"tip\":" << JsonString(codepage::AnsiToUtf8(i.tip))
                      << ",\"balloon\":" << JsonString(codepage::AnsiToUtf8(i.info))
                      << ",\"balloonTitle\":" << JsonString(codepage::AnsiToUtf8(i.infoTitle))
                      << "}";
            first = false;
        }
        std::cout << "]\n";
        return kOk;
    }
    for (const auto& i : icons) {
        std::cout << HexHandle(i.hwnd.value) << "  " << i.id << "  " << i.pid
                  << ((i.state & 1) ? "  (hidden)" : "");
        std::string icon = IconText(i);
        if (!icon.empty()) std::cout << "  " << icon;
        std::cout << "  " << codepage::AnsiToUtf8(i.tip);
        // The line shows a balloon only if it has text, whereas JSON carries both balloon fields
        // every time, empty or not.
        if (!i.info.empty())
            std::cout << "  [" << codepage::AnsiToUtf8(i.infoTitle) << ": "
                      << codepage::AnsiToUtf8(i.info) << "]";
        std::cout << "\n";
    }
    return kOk;
}

// The word click is still the first argument here, so three arguments are the least: click, the
// window and the ID. The kind of click is the optional fourth.
int Click(const std::vector<std::string>& args) {
    if (args.size() < 3 || args.size() > 4)
        throw UsageError("click needs CLASS[:TITLE] ID [left|right|double|balloon]");
    std::string how = args.size() == 4 ? args[3] : "left";
    // These numbers are what ClickTray receives. 99 only marks an unknown word and is refused
    // before the call.
    uint32_t code = how == "left"      ? 0
                    : how == "right"   ? 1
                    : how == "double"  ? 2
                    : how == "balloon" ? 3
                                       : 99;
    if (code == 99) throw UsageError("a click is left, right, double or balloon");
    uint32_t id = 0;
    try {
        size_t used = 0;
        // Base 0 accepts 0x10 as 16. stoul stops at the first character it cannot use, so 12x
        // would pass as 12; comparing the 2 characters used with the length 3 refuses it.
        id = static_cast<uint32_t>(std::stoul(args[2], &used, 0));
        if (used != args[2].size()) throw std::invalid_argument(args[2]);
    } catch (const std::exception&) {
        // One message serves the exception thrown above as well as those of stoul for text without
        // digits or a number out of range.
        throw UsageError("ID '" + args[2] + "' is not a number");
    }
    // The window is looked up only once the ID and the kind of click are known to be well formed.
    uint32_t hwnd = FindTarget(args[1]);
    uint32_t error = desktop::control::ClickTray(hwnd, id, code);
    if (error != 0) throw Failure("no icon " + args[2] + " of " + args[1] + " to click");
    return kOk;
}

// The sub-command's name and the form of restart are checked before a running desktop is required;
// the arguments of click are checked after that.
int Run(const std::vector<std::string>& args, const Options& options) {
    if (!args.empty() && args[0] != "click" && args[0] != "restart")
        throw UsageError("unknown sub-command '" + args[0] + "'");
    if (!args.empty() && args[0] == "restart" && args.size() != 1)
        throw UsageError("restart takes no arguments");
    RequireRunningDesktop();
    if (args.empty()) return List(options);
    if (args[0] == "click") return Click(args);
    // Only restart can get here: an empty list and click have returned, and other words were
    // refused at the top.
    if (!desktop::control::RestartShell()) throw Failure("the desktop did not answer");
    return kOk;
}

// A static object whose constructor enters the verb in the table before main runs.
Registration registration{
    {"tray",
     "tray\tthe icons of the notification area: window, number, process, icon (resource "
     "and name), tip, balloon\n"
     "tray click CLASS[:TITLE] ID [left|right|double|balloon]\tclick an icon\n"
     "tray restart\tthe shell starts again (icons gone, TaskbarCreated sent)",
     Run}};

}  // namespace
}  // namespace qw::cli
