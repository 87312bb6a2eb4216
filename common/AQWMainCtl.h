// The control library AQWMainCtl.dll: the only code that writes power schemes and talks to
// the hardware library, the LCD and battery devices and the processor-load counters.
// The resident manager links it; the applet and the uninstall hook load it by name.
// Every export returns non-zero for success; out-values come back through pointers.
// No export traces: callers trace a 0 result with their own source names.
#pragma once

#include <wintypes.h>

#include "APwrPolicy.h"
#include "AQWSystemInfo.h"

#define AQWMAINCTL_API DECLSPEC_EXPORT

// The ordinals the resident manager imports by.
#define AQWMAINCTL_ORDINAL_SETAPWRPOLICY 1
#define AQWMAINCTL_ORDINAL_GETAHWINFO 2
#define AQWMAINCTL_ORDINAL_GETASWINFO 3
#define AQWMAINCTL_ORDINAL_GETBRIGHT 4
#define AQWMAINCTL_ORDINAL_SETBRIGHT 5
#define AQWMAINCTL_ORDINAL_CHECKUSERAUTHORITY 6
#define AQWMAINCTL_ORDINAL_GETS3TIME 7
#define AQWMAINCTL_ORDINAL_GETS4TIME 8
#define AQWMAINCTL_ORDINAL_GETBATTERYREMAINING 9
#define AQWMAINCTL_ORDINAL_SETPROCESSORMAXPOWER 10
#define AQWMAINCTL_ORDINAL_SETSPEEDSTEPEXISTENCE 11
#define AQWMAINCTL_ORDINAL_STARTEHSSTHREAD 12
#define AQWMAINCTL_ORDINAL_ENDEHSSTHREAD 13
#define AQWMAINCTL_ORDINAL_SETACTIVESCHEME 14
#define AQWMAINCTL_ORDINAL_AQWEXISTENCE 15
#define AQWMAINCTL_ORDINAL_CHECKHIBERNATION 16
#define AQWMAINCTL_ORDINAL_SETHIBERNATION 17
#define AQWMAINCTL_ORDINAL_CHECKHWS4SUPPORT 18

// Applies the groups that pPolicy->ulModifyFlag names: into the scheme *pusSchemeID when the
// user may write schemes, else into the running system's policies only. 1 when every change
// was made; 1 for a flag of 0, which changes nothing.
AQWMAINCTL_API int WINAPIV SetAPwrPolicy(USHORT* pusSchemeID, APWR_POLICY* pPolicy);
// The hardware library's answers; stops at the first failing query.
AQWMAINCTL_API int WINAPIV GetAHwInfo(AQW_HW_INFO* pHwInfo);
// What the operating system allows, with the processor control kind.
AQWMAINCTL_API int WINAPIV GetASwInfo(AQW_SW_INFO* pSwInfo);
// Brightness level, 1-based: through the LCD device on a Windows XP Tablet PC, else through
// the hardware library (its result then comes back unchanged).
AQWMAINCTL_API int WINAPIV GetBright(int* pnLevel);
AQWMAINCTL_API int WINAPIV SetBright(USHORT* pusLevel);
// *pnAuthority = 1 when the user may write power schemes.
AQWMAINCTL_API int WINAPIV CheckUserAuthority(int* pnAuthority);
// Estimated hold time in standby (S3) or hibernation (S4), in minutes; -1 when unknown.
AQWMAINCTL_API int WINAPIV GetS3Time(int* pnMinutes);
AQWMAINCTL_API int WINAPIV GetS4Time(int* pnMinutes);
// Combined charge of all batteries in percent; -1 when there is no full-charge capacity.
AQWMAINCTL_API int WINAPIV GetBatteryRemaining(SHORT* psPercent);
AQWMAINCTL_API int WINAPIV SetProcessorMaxPower(USHORT* pusLevel);
// The hardware library's SpeedStepExistence result, unchanged.
AQWMAINCTL_API int WINAPIV SetSpeedStepExistence(void);
// The processor-load monitor thread (Windows 2000 with software processor kind 18).
AQWMAINCTL_API int WINAPIV StartEHSSThread(void);
AQWMAINCTL_API int WINAPIV EndEHSSThread(void);  // always 1
AQWMAINCTL_API int WINAPIV SetActiveScheme(USHORT* pusSchemeID);
AQWMAINCTL_API int WINAPIV AQWExistence(void);  // always 1
// *pnEnabled = 1 when hibernation is enabled.
AQWMAINCTL_API int WINAPIV CheckHibernation(int* pnEnabled);
// Reserves (non-zero low byte) or releases the hibernation file.
AQWMAINCTL_API int WINAPIV SetHibernation(int* pnEnable);
// *pnSupported = 1 when the machine supports S4.
AQWMAINCTL_API int WINAPIV CheckHWS4Support(int* pnSupported);

// For callers that load the library by name.
typedef int(WINAPIV* AQWMAINCTL_SETAPWRPOLICY)(USHORT*, APWR_POLICY*);
typedef int(WINAPIV* AQWMAINCTL_GETBRIGHT)(int*);
typedef int(WINAPIV* AQWMAINCTL_SETBRIGHT)(USHORT*);
typedef int(WINAPIV* AQWMAINCTL_SETACTIVESCHEME)(USHORT*);
