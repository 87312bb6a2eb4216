// rundll32.exe as far as the Control Panel needs it:
//     rundll32.exe shell32.dll,Control_RunDLL FILE.cpl[,NAME[,PARAM]]
// runs one applet of a Control Panel library. Exit 0 it ran, 1 it could not, 2 usage.
#include <cstdio>
#include <cstring>
#include <string>

#include "AppletHost.h"
#include "kernel/EventsLog.h"
#include "qwsubsystem.h"

QW_SUBSYSTEM_WINDOWS;

namespace {

const char kUsage[] =
    "usage: rundll32.exe shell32.dll,Control_RunDLL FILE.cpl[,NAME[,PARAM]]\n"
    "Runs the Control Panel applet NAME (the first when empty) of FILE.cpl, started with\n"
    "PARAM. Other libraries and entry points are refused (exit 1). Exit 0 the applet ran,\n"
    "1 it could not be run, 2 usage.\n";

bool SameNoCase(const std::string& a, const char* b) {
    if (a.size() != std::strlen(b)) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && (!std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "/?"))) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (argc < 2) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    std::string call = argv[1];
    size_t comma = call.find(',');
    std::string library = call.substr(0, comma);
    std::string function = comma == std::string::npos ? std::string() : call.substr(comma + 1);
    if (!(SameNoCase(library, "shell32.dll") || SameNoCase(library, "shell32")) ||
        !SameNoCase(function, "Control_RunDLL")) {
        std::string tail;
        for (int i = 1; i < argc; ++i) tail += (i > 1 ? " " : "") + std::string(argv[i]);
        qw::events::Record(qw::events::Line("rundll32 refused").Quoted("command", tail));
        std::fprintf(stderr, "rundll32: '%s' is not run here\n%s", call.c_str(), kUsage);
        return 1;
    }
    // The applet's part is the rest of the command line, blanks included.
    std::string rest;
    for (int i = 2; i < argc; ++i) rest += (i > 2 ? " " : "") + std::string(argv[i]);
    if (rest.empty()) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    return controlpanel::RunApplet(controlpanel::ParseAppletRequest(rest), "rundll32");
}
