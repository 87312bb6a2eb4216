// The ordinals the resident manager imports the exports by; the names stay for the callers
// that load the library by name.
#include <AQWMainCtl.h>
#include <qwexports.h>

QW_EXPORT_ORDINALS({AQWMAINCTL_ORDINAL_SETAPWRPOLICY, "SetAPwrPolicy"},
                   {AQWMAINCTL_ORDINAL_GETAHWINFO, "GetAHwInfo"},
                   {AQWMAINCTL_ORDINAL_GETASWINFO, "GetASwInfo"},
                   {AQWMAINCTL_ORDINAL_GETBRIGHT, "GetBright"},
                   {AQWMAINCTL_ORDINAL_SETBRIGHT, "SetBright"},
                   {AQWMAINCTL_ORDINAL_CHECKUSERAUTHORITY, "CheckUserAuthority"},
                   {AQWMAINCTL_ORDINAL_GETS3TIME, "GetS3Time"},
                   {AQWMAINCTL_ORDINAL_GETS4TIME, "GetS4Time"},
                   {AQWMAINCTL_ORDINAL_GETBATTERYREMAINING, "GetBatteryRemaining"},
                   {AQWMAINCTL_ORDINAL_SETPROCESSORMAXPOWER, "SetProcessorMaxPower"},
                   {AQWMAINCTL_ORDINAL_SETSPEEDSTEPEXISTENCE, "SetSpeedStepExistence"},
                   {AQWMAINCTL_ORDINAL_STARTEHSSTHREAD, "StartEHSSThread"},
                   {AQWMAINCTL_ORDINAL_ENDEHSSTHREAD, "EndEHSSThread"},
                   {AQWMAINCTL_ORDINAL_SETACTIVESCHEME, "SetActiveScheme"},
                   {AQWMAINCTL_ORDINAL_AQWEXISTENCE, "AQWExistence"},
                   {AQWMAINCTL_ORDINAL_CHECKHIBERNATION, "CheckHibernation"},
                   {AQWMAINCTL_ORDINAL_SETHIBERNATION, "SetHibernation"},
                   {AQWMAINCTL_ORDINAL_CHECKHWS4SUPPORT, "CheckHWS4Support"});
