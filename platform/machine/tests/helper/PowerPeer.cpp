// A program for the hardware tests: its windows hear the power broadcasts and say
// what they heard together with the power status they then read, one line each:
//   power EVENT ac=N charge=N flag=N
// Commands on standard input, one a line:
//   window CLASS    -> hwnd 0x...
//   deny 1|0        the windows refuse (or allow) a suspend from now on
//   status          -> status ac=N charge=N flag=N
//   quit
#include <systempower.h>
#include <unistd.h>
#include <winuser.h>

#include <iostream>
#include <set>
#include <sstream>
#include <string>

#include "kernel/Hex.h"
#include "testsupport/CommandLoop.h"

namespace {

constexpr UINT kCommand = WM_APP + 100;
bool deny = false;

void Say(const std::string& line) {
    std::cout << line << std::endl;
}

std::string StatusText() {
    SYSTEM_POWER_STATUS s{};
    if (!GetSystemPowerStatus(&s)) return "failed";
    return "ac=" + std::to_string(s.ACLineStatus) +
           " charge=" + std::to_string(s.BatteryLifePercent) +
           " flag=" + std::to_string(s.BatteryFlag);
}

LRESULT CALLBACK PeerProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_POWERBROADCAST) {
        Say("power " + std::to_string(wp) + " " + StatusText());
        if (wp == PBT_APMQUERYSUSPEND && deny) return BROADCAST_QUERY_DENY;
        return TRUE;
    }
    return DefWindowProcA(hwnd, msg, wp, lp);
}

void Run(const std::string& line) {
    std::istringstream in(line);
    std::string verb;
    in >> verb;
    static std::set<std::string> classes;
    if (verb == "window") {
        std::string cls;
        in >> cls;
        if (classes.insert(cls).second) {
            WNDCLASSA wc{};
            wc.lpfnWndProc = PeerProc;
            wc.lpszClassName = cls.c_str();
            RegisterClassA(&wc);
        }
        HWND h = CreateWindowExA(0, cls.c_str(), "", WS_OVERLAPPEDWINDOW, 0, 0, 10, 10, HWND(),
                                 HMENU(), HINSTANCE(), nullptr);
        Say("hwnd " + qw::Hex(h));
    } else if (verb == "deny") {
        int on = 0;
        in >> on;
        deny = on != 0;
        Say("deny " + std::to_string(on));
    } else if (verb == "status") {
        Say("status " + StatusText());
    } else if (verb == "quit") {
        PostQuitMessage(0);
    } else {
        Say("unknown " + verb);
    }
}

}  // namespace

int main() {
    DWORD mainThread = qw::test::StartCommandReader(kCommand, true);
    Say("ready " + std::to_string(getpid()) + " " + std::to_string(mainThread));
    return qw::test::RunCommandLoop(kCommand, Run);
}
