// GetPwrCapabilities, IsPwrSuspendAllowed, IsPwrHibernateAllowed, IsPwrShutdownAllowed.
#include "machine/PowerCapabilities.h"

#include <errhandlingapi.h>
#include <powrprof.h>
#include <winerror.h>

#include <algorithm>

namespace qw::power {

SYSTEM_POWER_CAPABILITIES CapabilitiesOf(const MachineConfig& c) {
    SYSTEM_POWER_CAPABILITIES caps{};
    caps.PowerButtonPresent = TRUE;
    caps.SleepButtonPresent = c.Flag("power", "sleep_button");
    caps.LidPresent = TRUE;  // every machine here is a notebook
    caps.SystemS3 = c.Flag("power", "s3");
    caps.SystemS4 = c.Flag("power", "s4");
    caps.SystemS5 = TRUE;
    caps.HiberFilePresent = caps.SystemS4 && c.Flag("power", "hibernation");
    caps.FullWake = TRUE;
    caps.VideoDimPresent = TRUE;
    caps.ThermalControl = c.Integer("cooling", "types") > 0;

    long long levels = c.Integer("processor", "levels");
    caps.ProcessorThrottle =
        c.Integer("processor", "kind") != 0 && c.Flag("processor", "speed_step") && levels > 1;
    caps.ProcessorMaxThrottle = 100;
    // The slowest level as a share of full speed, as the throttle percentages go.
    caps.ProcessorMinThrottle =
        caps.ProcessorThrottle ? static_cast<BYTE>(std::max<long long>(1, 100 / levels)) : 100;
    caps.DiskSpinDown = TRUE;

    DWORD full = 0;
    for (const std::string& section : c.Sections()) {
        if (section.rfind("battery", 0) != 0) continue;
        caps.SystemBatteriesPresent = TRUE;
        full += static_cast<DWORD>(c.Integer(section, "full_capacity"));
    }
    if (caps.SystemBatteriesPresent) caps.BatteryScale[0] = {100, full};

    SYSTEM_POWER_STATE wake = caps.SystemS3 ? PowerSystemSleeping3 : PowerSystemUnspecified;
    caps.AcOnLineWake = wake;
    caps.SoftLidWake = wake;
    caps.RtcWake = wake;
    caps.MinDeviceWakeState = wake;
    caps.DefaultLowLatencyWake = PowerSystemUnspecified;
    return caps;
}

bool CurrentCapabilities(SYSTEM_POWER_CAPABILITIES* out) {
    Machine* current = Machine::TryCurrent();
    if (current == nullptr) return false;
    try {
        Machine fresh(current->Dir());
        *out = CapabilitiesOf(fresh.Config());
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace qw::power

using namespace qw::power;

BOOLEAN WINAPI GetPwrCapabilities(PSYSTEM_POWER_CAPABILITIES lpspc) {
    if (lpspc == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!CurrentCapabilities(lpspc)) {
        SetLastError(ERROR_GEN_FAILURE);
        return FALSE;
    }
    return TRUE;
}

BOOLEAN WINAPI IsPwrSuspendAllowed(void) {
    SYSTEM_POWER_CAPABILITIES caps;
    return CurrentCapabilities(&caps) && SuspendAllowed(caps);
}

BOOLEAN WINAPI IsPwrHibernateAllowed(void) {
    SYSTEM_POWER_CAPABILITIES caps;
    return CurrentCapabilities(&caps) && HibernateAllowed(caps);
}

BOOLEAN WINAPI IsPwrShutdownAllowed(void) {
    SYSTEM_POWER_CAPABILITIES caps;
    return CurrentCapabilities(&caps) && caps.SystemS5;
}
