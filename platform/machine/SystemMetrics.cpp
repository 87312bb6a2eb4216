// GetSystemMetrics: the edition's metrics, from the machine's [os] settings.
#include <winuser.h>

#include "kernel/SystemFacts.h"

int WINAPI GetSystemMetrics(int nIndex) {
    const qw::MachineConfig& c = qw::MachineConfigOrDefault();
    // Both indexes came with Windows XP; before it they are unknown ones, which give 0.
    if (!qw::CurrentOsVersion().NtAtLeast(5, 1)) return 0;
    switch (nIndex) {
        case SM_TABLETPC:
            return c.Flag("os", "tablet") ? 1 : 0;
        case SM_MEDIACENTER:
            return c.Flag("os", "media_center") ? 1 : 0;
        default:
            return 0;
    }
}
