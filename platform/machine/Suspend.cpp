// SetSuspendState: the machine stands by or hibernates through the same transition as
// `quellwatt power suspend` (RunningMachine.h); the request is also recorded in events.log.
#include <errhandlingapi.h>
#include <powrprof.h>
#include <winerror.h>

#include <string>

#include "kernel/EventsLog.h"
#include "machine/PowerCapabilities.h"
#include "machine/RunningMachine.h"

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
    // As on Windows XP, bForce suspends at once; without it every program is asked
    // first (PBT_APMQUERYSUSPEND), and one that refuses cancels the suspend
    // (STATUS_CANCELLED, which Win32 reports as ERROR_OPERATION_ABORTED).
    qw::machine::Outcome done = qw::machine::Suspend(bHibernate != FALSE, bForce == FALSE);
    if (!done.ok) {
        SetLastError(done.refused ? ERROR_OPERATION_ABORTED : ERROR_GEN_FAILURE);
        return FALSE;
    }
    return TRUE;
}
