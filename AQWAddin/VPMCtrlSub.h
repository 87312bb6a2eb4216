// The add-in's link to the resident manager: "WM_AQW_PROFILE_MANAGER" sent to its window.
#pragma once

#include <windows.h>
#include <winuser.h>

// The commands (wParam) and what the resident manager answers.
enum : WPARAM {
    VPM_CMD_LEFT = 0,         // the profile manager left: 1
    VPM_CMD_ARRIVED = 1,      // the profile manager arrived: 1
    VPM_CMD_DUPLICATE = 2,    // duplicate the active profile: the new profile's number, 0 failed
    VPM_CMD_MAY_RUN = 3,      // may the utility run: 1 yes
    VPM_CMD_SWITCH_FULL = 4,  // make profile lParam active, full apply: 1 done
    VPM_CMD_SWITCH = 5,       // make profile lParam active: 1 done
};

class CVPMCtrlMessenger {
public:
    // Sends the command and gives the answer; FALSE when it was not sent (the resident
    // manager's window or the message number not found, which is traced).
    BOOL Send(WPARAM wCommand, LPARAM lParam, LRESULT* plResult);

private:
    HWND m_hWnd{};
    UINT m_uMessage = 0;
};
