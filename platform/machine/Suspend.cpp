// SetSuspendState: the emulated OS stands by or hibernates; here the request is recorded
// in events.log, where the desktop server takes it up.
#include <errhandlingapi.h>
#include <powrprof.h>
#include <winerror.h>

#include <string>

#include "machine/Events.h"
#include "machine/PowerCapabilities.h"

using namespace qw::power;

BOOLEAN WINAPI SetSuspendState(BOOLEAN bHibernate, BOOLEAN bForce, BOOLEAN bWakeupEventsDisabled) {
    SYSTEM_POWER_CAPABILITIES caps;
    if (!CurrentCapabilities(&caps)) {
        SetLastError(ERROR_GEN_FAILURE);
        return FALSE;
    }
    if (bHibernate ? !HibernateAllowed(caps) : !SuspendAllowed(caps)) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return FALSE;
    }
    std::string event = std::string("suspend state=") + (bHibernate ? "hibernate" : "standby") +
                        " force=" + (bForce ? "1" : "0") +
                        " wake_events=" + (bWakeupEventsDisabled ? "0" : "1");
    if (!qw::events::Record(event)) {
        SetLastError(ERROR_GEN_FAILURE);
        return FALSE;
    }
    return TRUE;
}
