// The active profile turned into the control library's policy, and every change of
// the active profile: standard profiles by power source, the two peak-shift modes,
// brightness by battery band and the processor level at suspend and resume.
#pragma once

#include <wintypes.h>

#include "APwrPolicy.h"
#include "AQWProfile.h"
#include "System.h"

class CPolicy : public CSystem {
public:
    CPolicy();

    // Reads the active profile, converts it and hands the groups that differ from
    // the last applied policy (all with bForceAll, the scheme with bForceScheme) to
    // SetAPwrPolicy; then moves the alarm task files to the new profile.
    int Apply(int bForceAll, int bForceScheme);
    // The brightness alone (battery band changes), without the global actions.
    int ApplyBrightness(int bForce);
    // Source 0: the processor's highest level; 1: the active profile's.
    int SetProcessorLevel(int iSource);
    // Makes the profile active and tells the applet's window, if one is known.
    int SetActive(USHORT usProfileID);
    // Makes the standard profile of the current power source active (does not apply).
    int SelectStandard();
    // Mode 1 or 2 enters that peak-shift mode, 0 leaves peak shift.
    int SetPeakShift(DWORD ulMode);
    // Refuses (with a message) a user's profile change during peak shift; while that
    // message is open, further refusals are only traced.
    int GuardPeakShift();

    HWND GetAppletWnd() const { return m_hAppletWnd; }
    void SetAppletWnd(HWND hWnd) { m_hAppletWnd = hWnd; }
    USHORT GetAppliedID() const { return m_usActiveID; }
    const AQW_PROFILE& GetProfileImage() const { return m_Profile; }
    const APWR_POLICY& GetLastPolicy() const { return m_LastPolicy; }

private:
    // The policy for the profile image under the current power source and charge.
    APWR_POLICY Convert(const AQW_PROFILE& profile);
    int ReadActiveProfile(AQW_PROFILE* pProfile, USHORT* pusID);

    AQW_PROFILE m_Profile{};
    USHORT m_usActiveID = 0;  // applied last; 0 before the first Apply
    USHORT m_usSavedID = 0;   // active when peak shift began
    APWR_POLICY m_LastPolicy{};
    CRegistry m_Registry;
    HWND m_hAppletWnd{};
    UINT m_uProfileChangeMsg = 0;
    BOOL m_bRefusing = FALSE;  // the refusal box is open
};
