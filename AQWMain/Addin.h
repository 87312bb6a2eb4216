// The link to the maker's profile-manager program: whether it is present, and the
// notices sent to it in a shared section at profile changes, start and end.
#pragma once

#include <wintypes.h>

#include <cstddef>

#include "APwrReg.h"

// The message the profile manager's window takes a notice with: wParam the section
// handle in the sender's process, lParam the sender's process identifier; 1 = read.
#define WM_VPM_NOTIFY (0x0400 + 1)

// The block in the section "VPMCoreFileMapping%d".
struct VPM_NOTIFY_BLOCK {
    DWORD ulCode;
    DWORD ulSize;  // VPM_NOTIFY_SIZE_NUMBERED for codes 1 and 3, else VPM_NOTIFY_SIZE
    WCHAR szProgID[64];
    USHORT usProfileID;  // codes 1 and 3 only
};
static_assert(offsetof(VPM_NOTIFY_BLOCK, szProgID) == 8);
static_assert(offsetof(VPM_NOTIFY_BLOCK, usProfileID) == 136);
static_assert(sizeof(VPM_NOTIFY_BLOCK) == 140);

#define VPM_NOTIFY_SIZE 136
#define VPM_NOTIFY_SIZE_NUMBERED 140

// Notification codes.
#define VPM_NOTIFY_PROFILE_DELETED 1  // number: the deleted profile
#define VPM_NOTIFY_PROFILE_REAPPLIED 2
#define VPM_NOTIFY_PROFILE_CHANGED 3  // number: the new active profile
#define VPM_NOTIFY_STARTED 4
#define VPM_NOTIFY_SCHEME_LEFT 5

class CAddinLink {
public:
    CAddinLink() = default;

    // Whether the profile manager's window ("VPMTray Class", "VPMTray") exists.
    static BOOL IsManagerRunning();
    // Records presence (here and in the store); setting it fails while the manager is
    // not running.
    int SetPresent(int bPresent);
    int IsPresent() const { return m_bPresent; }
    // Sends the notice and waits until the manager has read it; non-zero when it answered 1.
    int Notify(DWORD ulCode, USHORT usProfileID = 0);

private:
    static HWND FindManager();

    int m_bPresent = FALSE;
    CRegistry m_Registry;
};
