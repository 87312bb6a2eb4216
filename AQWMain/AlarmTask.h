// The battery alarm task files: the applet parks each profile's alarm tasks under
// numbered names in the task folder; this object moves the active profile's into
// the two live names the task scheduler runs, and keeps the tasks that were there
// before the product under "Existing" names until they are put back.
#pragma once

#include <wintypes.h>

#include <string>

#include "APwrReg.h"

class CAlarmJobMover {
public:
    // What the applet is editing (WM_AQW_ALARM_TASK); that kind's files stay put.
    enum : DWORD { EDIT_NONE = 0, EDIT_LOW = 1, EDIT_CRITICAL = 2 };

    CAlarmJobMover() = default;

    // Every operation does nothing for a user who is neither administrator nor power
    // user, and returns zero only when an attempted rename failed.

    // Live files found at start-up become the "Existing" files (never replacing).
    int SetAside();
    // The "Existing" files go back under the live names.
    int Restore();
    // The live files become the parked files of `usProfileID` (never replacing); none for 0.
    int Park(USHORT usProfileID);
    // For each kind whose run flag is 1, the parked file of `usProfileID` becomes live.
    int Activate(USHORT usProfileID, USHORT usLowRunProgram, USHORT usCriticalRunProgram);

    void SetEditing(DWORD ulEditing) { m_ulEditing = ulEditing; }
    DWORD GetEditing() const { return m_ulEditing; }

private:
    enum Kind { LOW, CRITICAL };

    bool MayMove();
    bool Skips(Kind kind) const;
    // The number the parked files carry: the profile's own, or 0 with global actions.
    USHORT ParkedNumber(USHORT usProfileID);
    std::string Folder();
    std::string LiveFile(Kind kind);
    std::string ExistingFile(Kind kind);
    std::string ParkedFile(Kind kind, USHORT usNumber);
    // Renames `from` to `to` when `from` exists; false when the rename failed with an error
    // that counts (access denied does not when `deniedCounts` is false).
    bool Move(const std::string& from, const std::string& to, bool replace, bool deniedCounts);

    DWORD m_ulEditing = EDIT_NONE;
    CRegistry m_Registry;
};
