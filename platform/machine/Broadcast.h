// WM_POWERBROADCAST to every top-level window of the machine, as the system's power
// manager sends it: one window after another, each answer awaited (a window that
// does not answer within 20 seconds counts as agreeing, as on Windows XP). Each
// broadcast is one line of events.log ("power PBT_APMSUSPEND windows=2").
#pragma once

#include <winuser.h>

#include <string>

namespace qw::machine {

struct BroadcastResult {
    int windows = 0;  // the windows that were told
    HWND deniedBy;    // PBT_APMQUERYSUSPEND: the first window that answered BROADCAST_QUERY_DENY
    DWORD deniedByPid = 0;
};

// `details` ("source=battery charge=78") go into the events.log line.
BroadcastResult BroadcastPower(WPARAM event, LPARAM data, const std::string& details = {});

// "PBT_APMSUSPEND" for 4.
std::string PowerEventName(WPARAM event);

}  // namespace qw::machine
