#include "Policy.h"

#include <errhandlingapi.h>
#include <libloaderapi.h>
#include <winerror.h>
#include <winuser.h>

#include <cstddef>
#include <cstring>

#include "AQWMainCtl.h"
#include "AQWMessages.h"
#include "AQWTrace.h"
#include "resource.h"

namespace {

// One line of a conversion table: a profile code and the policy code it becomes.
struct Code {
    ULONG ulFrom;
    USHORT usTo;
};

// The policy code for `ulFrom`; false, and `usDefault`, for a code the table lacks.
template <size_t N>
bool Recode(const Code (&table)[N], ULONG ulFrom, USHORT usDefault, USHORT* pusTo) {
    for (const Code& code : table) {
        if (code.ulFrom == ulFrom) {
            *pusTo = code.usTo;
            return true;
        }
    }
    *pusTo = usDefault;
    return false;
}

const Code kButton[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}};
// The lid cannot ask the user: its codes lie one below the buttons'.
const Code kLid[] = {{0, 0}, {1, 2}, {2, 3}, {3, 4}};
const Code kPassword[] = {{1, 0}, {0, 1}};
const Code kSwitch[] = {{1, 1}, {0, 0}};
const Code kNotify[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}};
const Code kAlarmAction[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}};
const Code kRunProgram[] = {{0, 1}, {1, 0}};
const Code kCooling[] = {{1, 2}, {2, 1}, {3, 0}};
const Code kProcessorControl[] = {{0, 2}, {1, 1}};

// Software processor kinds whose speed the library does not control.
bool WithoutProcessorControl(USHORT usCpuType) {
    return usCpuType == 0 || usCpuType == 16 || usCpuType == 256;
}

// The groups in which two policies differ.
ULONG Differences(const APWR_POLICY& a, const APWR_POLICY& b) {
    ULONG ulFlags = 0;
    if (a.usBrightnessLevel != b.usBrightnessLevel) ulFlags |= MODIFY_BRIGHTNESS;
    if (a.usProcessorMode != b.usProcessorMode) ulFlags |= MODIFY_PROCESSOR_MODE;
    if (a.usProcessorSpeed != b.usProcessorSpeed) ulFlags |= MODIFY_PROCESSOR_SPEED;
    if (a.usCoolingMethod != b.usCoolingMethod) ulFlags |= MODIFY_COOLING;
    constexpr size_t kSchemeStart = offsetof(APWR_POLICY, ulVideoTimeout);
    if (std::memcmp(reinterpret_cast<const BYTE*>(&a) + kSchemeStart,
                    reinterpret_cast<const BYTE*>(&b) + kSchemeStart,
                    sizeof(APWR_POLICY) - kSchemeStart) != 0)
        ulFlags |= MODIFY_SCHEME;
    return ulFlags;
}

constexpr int STRING_SIZE = 512;

}  // namespace

CPolicy::CPolicy() {
    m_uProfileChangeMsg = RegisterWindowMessageA(AQW_MSG_PROFILE_CHANGE);
    if (m_uProfileChangeMsg == 0) AQW_TRACE(AQW_TRACE_LEVEL_OS);
}

int CPolicy::ReadActiveProfile(AQW_PROFILE* pProfile, USHORT* pusID) {
    if (!m_Registry.GetActiveID(pusID)) {
        AQW_TRACE(AQW_TRACE_LEVEL_LOGIC);
        return FALSE;
    }
    if (!m_Registry.ReadProfile(*pusID, pProfile)) {
        AQW_TRACE(AQW_TRACE_LEVEL_LOGIC);
        return FALSE;
    }
    return TRUE;
}

APWR_POLICY CPolicy::Convert(const AQW_PROFILE& profile) {
    const AQW_PROFILE_SETTING& s = profile.Profile;
    const AQW_ACTION& a = s.Action;
    APWR_POLICY p{};

    if (s.ulBrightnessByBattery == 0) {
        p.usBrightnessLevel = s.usBrightness;
    } else if (m_ulPowerSource != POWER_SOURCE_BATTERY) {
        p.usBrightnessLevel = s.usBrightnessBattery1;
    } else {
        const USHORT bands[] = {s.usBrightnessBattery1, s.usBrightnessBattery2,
                                s.usBrightnessBattery3, s.usBrightnessBattery4};
        p.usBrightnessLevel = bands[BatteryBand(m_usBatteryCharge) - 1];
    }

    if (WithoutProcessorControl(m_SwInfo.usCpuType))
        p.usProcessorMode = 0;
    else if (!Recode(kProcessorControl, s.usProcessorControl, 0, &p.usProcessorMode))
        AQW_TRACE(AQW_TRACE_LEVEL_LOGIC);
    p.usProcessorSpeed = s.usProcessorLevel;
    if (!Recode(kCooling, s.usCooling, 0, &p.usCoolingMethod)) AQW_TRACE(AQW_TRACE_LEVEL_LOGIC);

    p.ulVideoTimeout = s.usMonitorOffTime;
    p.ulHddTimeout = s.usHddOffTime;
    // Standby and hibernation only where the machine allows them; unknown means not.
    AQW_SYSTEM_INFO info{};
    if (!m_Registry.GetASystemInfo(&info)) {
        AQW_TRACE(AQW_TRACE_LEVEL_LOGIC);
        info = {};
    }
    p.ulStandbyTimeout = s.ulStandbyOn && info.ulStandbyAllowed ? s.usStandbyTime : 0;
    p.ulHibernateTimeout = s.ulHibernateOn && info.ulHibernateAllowed ? s.usHibernateTime : 0;

    if (!Recode(kButton, a.usPowerButtonAction, 0, &p.usPowerButton))
        AQW_TRACE(AQW_TRACE_LEVEL_LOGIC);
    if (!Recode(kLid, a.usLidAction, 0, &p.usLidClose)) AQW_TRACE(AQW_TRACE_LEVEL_LOGIC);
    if (!Recode(kButton, a.usSleepButtonAction, 0, &p.usSleepButton))
        AQW_TRACE(AQW_TRACE_LEVEL_LOGIC);
    if (!Recode(kPassword, a.ulPasswordOnResume, 1, &p.usPasswordResume))
        AQW_TRACE(AQW_TRACE_LEVEL_LOGIC);

    if (!Recode(kSwitch, a.ulLowAlarmOn, 0, &p.usLowAlarmEnable)) AQW_TRACE(AQW_TRACE_LEVEL_LOGIC);
    p.usLowAlarmLevel = a.usLowLevel;
    if (!Recode(kNotify, a.usLowNotify, 0, &p.usLowAlarmNotify)) AQW_TRACE(AQW_TRACE_LEVEL_LOGIC);
    if (!Recode(kAlarmAction, a.usLowAction, 0, &p.usLowAlarmAction))
        AQW_TRACE(AQW_TRACE_LEVEL_LOGIC);
    if (!Recode(kRunProgram, a.usLowRunProgram, 1, &p.usLowAlarmProgram))
        AQW_TRACE(AQW_TRACE_LEVEL_LOGIC);

    if (!Recode(kSwitch, a.ulCriticalAlarmOn, 0, &p.usCriticalAlarmEnable))
        AQW_TRACE(AQW_TRACE_LEVEL_LOGIC);
    p.usCriticalAlarmLevel = a.usCriticalLevel;
    if (!Recode(kNotify, a.usCriticalNotify, 0, &p.usCriticalAlarmNotify))
        AQW_TRACE(AQW_TRACE_LEVEL_LOGIC);
    if (!Recode(kAlarmAction, a.usCriticalAction, 0, &p.usCriticalAlarmAction))
        AQW_TRACE(AQW_TRACE_LEVEL_LOGIC);
    if (!Recode(kRunProgram, a.usCriticalRunProgram, 1, &p.usCriticalAlarmProgram))
        AQW_TRACE(AQW_TRACE_LEVEL_LOGIC);
    return p;
}

int CPolicy::Apply(int bForceAll, int bForceScheme) {
    int result = TRUE;
    USHORT usID = 0;
    if (!ReadActiveProfile(&m_Profile, &usID)) result = FALSE;

    int iMethod = 0;
    if (!m_Registry.CheckActionSetupMethod(&iMethod)) {
        AQW_TRACE(AQW_TRACE_LEVEL_LOGIC);
        result = FALSE;
    }
    if (iMethod == 0) {
        AQW_ACTION action{};
        if (m_Registry.ReadAction(&action)) {
            m_Profile.Profile.Action = action;
        } else {
            AQW_TRACE(AQW_TRACE_LEVEL_LOGIC);
            result = FALSE;
        }
    }

    APWR_POLICY policy = Convert(m_Profile);
    policy.ulModifyFlag = bForceAll ? MODIFY_ALL : Differences(policy, m_LastPolicy);
    if (bForceScheme) policy.ulModifyFlag |= MODIFY_SCHEME;
    if (policy.ulModifyFlag != 0 && !SetAPwrPolicy(&m_usArventoSchemeID, &policy)) {
        AQW_TRACE(AQW_TRACE_LEVEL_LOGIC);
        result = FALSE;
    }

    if (!m_AlarmJobMover.Park(m_usActiveID)) AQW_TRACE(AQW_TRACE_LEVEL_LOGIC);
    const AQW_ACTION& action = m_Profile.Profile.Action;
    if (!m_AlarmJobMover.Activate(usID, action.usLowRunProgram, action.usCriticalRunProgram))
        AQW_TRACE(AQW_TRACE_LEVEL_LOGIC);

    m_LastPolicy = policy;
    m_usActiveID = usID;
    return result;
}

// Reads into a copy: the image keeps the action block that was applied (the global one
// with global actions), whose run flags the alarm tasks go by.
int CPolicy::ApplyBrightness(int bForce) {
    USHORT usID = 0;
    AQW_PROFILE profile{};
    int result = ReadActiveProfile(&profile, &usID);
    USHORT usLevel = Convert(profile).usBrightnessLevel;
    if ((bForce || usLevel != m_LastPolicy.usBrightnessLevel) && !SetBright(&usLevel)) {
        AQW_TRACE(AQW_TRACE_LEVEL_LOGIC);
        result = FALSE;
    }
    m_LastPolicy.usBrightnessLevel = usLevel;
    return result;
}

int CPolicy::SetProcessorLevel(int iSource) {
    int result = TRUE;
    USHORT usLevel = 0;
    if (iSource == 0) {
        usLevel = m_SwInfo.usCpuSpeedMaxLevel;
    } else if (iSource == 1) {
        AQW_PROFILE profile = m_Profile;
        USHORT usID = 0;
        if (!ReadActiveProfile(&profile, &usID)) result = FALSE;
        usLevel = Convert(profile).usProcessorSpeed;
    } else {
        AQW_TRACE(AQW_TRACE_LEVEL_LOGIC);
        return FALSE;
    }
    if (usLevel != m_LastPolicy.usProcessorSpeed) {
        m_LastPolicy.usProcessorSpeed = usLevel;
        if (!SetProcessorMaxPower(&usLevel)) {
            AQW_TRACE(AQW_TRACE_LEVEL_LOGIC);
            result = FALSE;
        }
    }
    return result;
}

int CPolicy::SetActive(USHORT usProfileID) {
    int result = TRUE;
    if (!m_Registry.SetActiveID(usProfileID)) {
        AQW_TRACE(AQW_TRACE_LEVEL_LOGIC);
        result = FALSE;
    }
    if (m_hAppletWnd) {
        SetLastError(ERROR_SUCCESS);
        LRESULT answer = SendMessageA(m_hAppletWnd, m_uProfileChangeMsg, usProfileID, 0);
        DWORD dwError = answer == 0 ? GetLastError() : ERROR_SUCCESS;
        if (dwError == ERROR_INVALID_WINDOW_HANDLE) {
            m_hAppletWnd = HWND{};  // the applet has closed
        } else if (dwError != ERROR_SUCCESS) {
            AQW_TRACE(AQW_TRACE_LEVEL_OS);
            result = FALSE;
        }
    }
    return result;
}

int CPolicy::SelectStandard() {
    USHORT usID = 0;
    int bRead = FALSE;
    switch (m_ulPowerSource) {
        case POWER_SOURCE_MAINS:
            bRead = m_Registry.GetACStandardID(&usID);
            break;
        case POWER_SOURCE_BATTERY:
        case 2:
        case POWER_SOURCE_UNKNOWN:
            bRead = m_Registry.GetDCStandardID(&usID);
            break;
        default:
            AQW_TRACE(AQW_TRACE_LEVEL_LOGIC);
            return FALSE;
    }
    if (!bRead) AQW_TRACE(AQW_TRACE_LEVEL_LOGIC);
    return SetActive(usID) && bRead;
}

int CPolicy::SetPeakShift(DWORD ulMode) {
    if (ulMode == 1 || ulMode == 2) {
        if (m_ulPeakShift == ulMode) return TRUE;
        if (m_ulPeakShift == PEAK_SHIFT_NONE) {
            m_usSavedID = m_usActiveID;
            // Nothing applied yet (the profile manager had the machine): the store's choice.
            if (m_usSavedID == 0 && !m_Registry.GetActiveID(&m_usSavedID))
                AQW_TRACE(AQW_TRACE_LEVEL_LOGIC);
        }
        m_ulPeakShift = ulMode;
        int result = TRUE;
        USHORT usFirst = 0, usSecond = 0;
        if (!m_Registry.GetPSProfileID(&usFirst, &usSecond)) {
            AQW_TRACE(AQW_TRACE_LEVEL_LOGIC);
            result = FALSE;
        }
        if (!SetActive(ulMode == 1 ? usFirst : usSecond)) result = FALSE;
        if (!Apply(FALSE, FALSE)) result = FALSE;
        return result;
    }
    if (ulMode == PEAK_SHIFT_NONE) {
        if (m_ulPeakShift == PEAK_SHIFT_NONE) return TRUE;
        m_ulPeakShift = PEAK_SHIFT_NONE;
        // No saved number (nothing was applied before peak shift): the store keeps its
        // active profile rather than none.
        int result = TRUE;
        if (m_usSavedID == 0)
            AQW_TRACE(AQW_TRACE_LEVEL_LOGIC);
        else
            result = SetActive(m_usSavedID);
        if (!Apply(FALSE, FALSE)) result = FALSE;
        m_usSavedID = 0;
        return result;
    }
    AQW_TRACE(AQW_TRACE_LEVEL_LOGIC);
    return FALSE;
}

int CPolicy::GuardPeakShift() {
    if (m_ulPeakShift == PEAK_SHIFT_NONE) return TRUE;
    // The box's loop handles the requests that come meanwhile: one box at a time, or
    // each would open inside the last until the stack ran out.
    if (m_bRefusing) {
        AQW_TRACE(AQW_TRACE_LEVEL_LOGIC);
        return FALSE;
    }
    m_bRefusing = TRUE;
    HMODULE hProgram = GetModuleHandleA(nullptr);
    char szText[STRING_SIZE] = {};
    char szCaption[STRING_SIZE] = {};
    if (!LoadStringA(hProgram, IDS_PEAK_SHIFT_REFUSED, szText, STRING_SIZE) ||
        !LoadStringA(hProgram, IDS_CAPTION, szCaption, STRING_SIZE))
        AQW_TRACE(AQW_TRACE_LEVEL_OS);
    if (!MessageBoxA(HWND{}, szText, szCaption, MB_ICONINFORMATION)) AQW_TRACE(AQW_TRACE_LEVEL_OS);
    m_bRefusing = FALSE;
    return FALSE;
}
