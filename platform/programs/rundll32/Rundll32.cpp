// rundll32.exe, the system's stand-in: of the entry points a program may name it knows the
// Control Panel's, shell32.dll,Control_RunDLL, and until the applets exist it records in
// events.log which applet and page it was asked to open:
//
//     controlpanel open applet=AVidOzae.cpl name= page=0
//
// Anything else is recorded as refused and ends with exit code 1.
#include <qwsubsystem.h>

#include <algorithm>
#include <cctype>
#include <iostream>
#include <string>

#include "kernel/EventsLog.h"

QW_SUBSYSTEM_WINDOWS;

namespace {

constexpr const char* kUsage =
    "usage: rundll32.exe shell32.dll,Control_RunDLL APPLET[,NAME[,PAGE]]\n"
    "  records in the machine's events.log which Control Panel applet and page were asked for\n";

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    std::string tail;
    for (int i = 1; i < argc; ++i) tail += (i > 1 ? " " : "") + std::string(argv[i]);
    if (tail == "--help" || tail == "-h" || tail == "/?") {
        std::cout << kUsage;
        return 0;
    }
    const std::string entry = "shell32.dll,control_rundll";
    size_t blank = tail.find(' ');
    if (Lower(tail.substr(0, blank)) != entry) {
        qw::events::Record(qw::events::Line("rundll32 refused").Quoted("command", tail));
        std::cerr << "rundll32: unknown entry point\n" << kUsage;
        return 1;
    }
    std::string applet = blank == std::string::npos ? "" : tail.substr(blank + 1);
    // APPLET,NAME,PAGE: the applet's file, the applet within it, the page it opens on.
    std::string name, page;
    size_t comma = applet.find(',');
    if (comma != std::string::npos) {
        name = applet.substr(comma + 1);
        applet.resize(comma);
        size_t second = name.find(',');
        if (second != std::string::npos) {
            page = name.substr(second + 1);
            name.resize(second);
        }
    }
    qw::events::Record(qw::events::Line("controlpanel open")
                           .Add("applet", applet)
                           .Add("name", name)
                           .Add("page", page));
    return 0;
}
