// control.exe FILE.cpl[,NAME[,PARAM]]: the Control Panel opening one applet.
// Exit 0 it ran, 1 it could not, 2 usage.
#include <cstdio>
#include <cstring>
#include <string>

#include "AppletHost.h"
#include "qwsubsystem.h"

QW_SUBSYSTEM_WINDOWS;

namespace {

const char kUsage[] =
    "usage: control.exe FILE.cpl[,NAME[,PARAM]]\n"
    "Opens the Control Panel applet NAME (the first when empty) of FILE.cpl, started with\n"
    "PARAM. Exit 0 the applet ran, 1 it could not be run, 2 usage.\n";

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && (!std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "/?"))) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    std::string rest;
    for (int i = 1; i < argc; ++i) rest += (i > 1 ? " " : "") + std::string(argv[i]);
    if (rest.empty()) {
        std::fputs("control: the Control Panel's folder view is not here\n", stderr);
        std::fputs(kUsage, stderr);
        return 2;
    }
    return controlpanel::RunApplet(controlpanel::ParseAppletRequest(rest), "control");
}
