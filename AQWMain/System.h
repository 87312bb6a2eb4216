// The machine as the resident manager sees it: power source, charge and hold times,
// peak-shift state, what the hardware and the operating system offer, the user's
// rights and the product's power scheme. Built once with the main window.
#pragma once

#include <wintypes.h>

#include "APwrReg.h"
#include "AQWSystemInfo.h"
#include "AlarmTask.h"

// Hold times: minutes, or these.
inline constexpr int HOLD_TIME_UNKNOWN = -1;
inline constexpr int HOLD_TIME_FAILED = -2;
// Charge: percent 0..100, or these.
inline constexpr USHORT CHARGE_NO_BATTERY = 254;
inline constexpr USHORT CHARGE_UNKNOWN = 255;
// Power source (ACLineStatus).
inline constexpr DWORD POWER_SOURCE_BATTERY = 0;
inline constexpr DWORD POWER_SOURCE_MAINS = 1;
inline constexpr DWORD POWER_SOURCE_UNKNOWN = 255;
// Peak-shift state.
inline constexpr DWORD PEAK_SHIFT_NONE = 0;

class CSystem {
public:
    CSystem();
    virtual ~CSystem();  // ends the hold-time monitor thread it started

    // The machine-state initialisation at window creation; 0 ends the program
    // (silently: every failure is traced).
    int InitSystem();
    // Power source from the operating system's power status; 0 when it cannot be read.
    int ReadPowerSource(DWORD* pulSource);
    // Hold times and charge from the control library.
    void RefreshHoldTimes();
    // Reads the software information again and replaces its part of the stored
    // system information.
    int RefreshSoftwareInfo();
    // 1 above 75 %, 2 for 51..75, 3 for 26..50, 4 for 0..25 (254 and 255 give 1).
    static int BatteryBand(USHORT usCharge);

    // Starts AQWBattM.exe from this program's folder and waits until it is idle;
    // failures are only traced.
    void StartBatteryMeter();
    // Puts the help variant for this hardware under the name AVidOzae.chm when that
    // file is missing; 0 for a processor kind without a help variant.
    int FixHelpFile();

    int m_nHibernateHoldTime = HOLD_TIME_UNKNOWN;
    int m_nStandbyHoldTime = HOLD_TIME_UNKNOWN;
    DWORD m_ulPowerSource = POWER_SOURCE_UNKNOWN;
    USHORT m_usBatteryCharge = CHARGE_UNKNOWN;
    DWORD m_ulPeakShift = PEAK_SHIFT_NONE;
    CAlarmJobMover m_AlarmJobMover;
    DWORD m_ulWaitForScheme = 0;  // "/S": wait for the product's scheme to become active
    AQW_SW_INFO m_SwInfo{};
    AQW_HW_INFO m_HwInfo{};
    CRegistry m_Registry;
    USHORT m_usArventoSchemeID = APWRREG_NO_SCHEME;

protected:
    int m_bAuthority = FALSE;       // the user may write power schemes
    int m_bForce = FALSE;           // start even when another scheme is active
    int m_bLimitedAllowed = FALSE;  // limited users may change settings
    USHORT m_usSchemeCreated = 0;   // the product's scheme was created by this start
    BOOL m_bMonitorStarted = FALSE;

private:
    int StoreSystemInfo();
};
