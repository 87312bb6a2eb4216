// powrprof.dll, built into the platform library. Windows 98's has the scheme functions
// only; CallNtPowerInformation, GetCurrentPowerPolicies and IsAdminOverrideActive came with
// Windows 2000, the processor schemes with Windows XP.
#include <powrprof.h>

#include "kernel/ModuleTable.h"
#include "machine/WindowsFamily.h"

namespace {

using qw::power::MachineHasPowerInformation;
using qw::power::MachineHasProcessorSchemes;

const qw::modules::SystemModuleRegistration kPowrprof{
    "powrprof.dll",
    {
        QW_SYSTEM_EXPORT_IF(CallNtPowerInformation, 0, &MachineHasPowerInformation),
        QW_SYSTEM_EXPORT(CanUserWritePwrScheme, 0),
        QW_SYSTEM_EXPORT(DeletePwrScheme, 0),
        QW_SYSTEM_EXPORT(EnumPwrSchemes, 0),
        QW_SYSTEM_EXPORT(GetActivePwrScheme, 0),
        QW_SYSTEM_EXPORT_IF(GetCurrentPowerPolicies, 0, &MachineHasPowerInformation),
        QW_SYSTEM_EXPORT(GetPwrCapabilities, 0),
        QW_SYSTEM_EXPORT(GetPwrDiskSpindownRange, 0),
        QW_SYSTEM_EXPORT_IF(IsAdminOverrideActive, 0, &MachineHasPowerInformation),
        QW_SYSTEM_EXPORT(IsPwrHibernateAllowed, 0),
        QW_SYSTEM_EXPORT(IsPwrShutdownAllowed, 0),
        QW_SYSTEM_EXPORT(IsPwrSuspendAllowed, 0),
        QW_SYSTEM_EXPORT(ReadGlobalPwrPolicy, 0),
        QW_SYSTEM_EXPORT_IF(ReadProcessorPwrScheme, 0, &MachineHasProcessorSchemes),
        QW_SYSTEM_EXPORT(ReadPwrScheme, 0),
        QW_SYSTEM_EXPORT(SetActivePwrScheme, 0),
        QW_SYSTEM_EXPORT(SetSuspendState, 0),
        QW_SYSTEM_EXPORT(WriteGlobalPwrPolicy, 0),
        QW_SYSTEM_EXPORT_IF(WriteProcessorPwrScheme, 0, &MachineHasProcessorSchemes),
        QW_SYSTEM_EXPORT(WritePwrScheme, 0),
    }};

}  // namespace
