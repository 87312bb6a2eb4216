// The Control Panel's way of running one applet of a .cpl library: load it, ask it
// what it holds, start the chosen applet with its parameter, and let it go again.
#pragma once

#include <string>

namespace controlpanel {

struct AppletRequest {
    std::string file;   // the .cpl, a path or a bare name
    std::string name;   // the applet's name; empty: the first
    std::string param;  // given to the applet with CPL_STARTWPARMS
};

// Splits "FILE.cpl,NAME,PARAM" (the parts after the file may be missing).
AppletRequest ParseAppletRequest(const std::string& text);

// Runs the applet owned by a window of the host's own; returns 0 when it ran, 1 when
// the library or its entry point is missing or it refused to start, with a line on
// standard error.
int RunApplet(const AppletRequest& request, const char* program);

}  // namespace controlpanel
