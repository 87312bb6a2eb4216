// What happens to the running machine, and what its programs hear of it: a change
// of its hardware settings (PBT_APMPOWERSTATUSCHANGE when the power source or a
// battery changed), standby and waking. The calling thread tells the windows
// (Broadcast.h), as the power manager's thread does on Windows, and returns when
// every window has answered. While the machine stands by, a change of the power
// status is told when it wakes.
#pragma once

#include <string>
#include <vector>

#include "desktop/protocol/Protocol.h"

namespace qw::machine {

struct Outcome {
    bool ok = true;
    std::string message;   // why not, when !ok
    bool refused = false;  // a window denied the query
};

Outcome ChangeRunning(const std::vector<desktop::proto::SettingChange>& changes);

// PBT_APMQUERYSUSPEND to every window; a window that answers BROADCAST_QUERY_DENY
// stops it, and everyone hears PBT_APMQUERYSUSPENDFAILED; else PBT_APMSUSPEND, and
// the machine stands by until Resume.
Outcome Suspend();
// The same for standby or hibernation; ask false: a forced (or critical) suspend that
// asks nobody, so the windows hear only PBT_APMSUSPEND.
Outcome Suspend(bool hibernate, bool ask);
// PBT_APMRESUMESUSPEND; fails when the machine does not stand by.
Outcome Resume();
// PBT_APMRESUMECRITICAL: waking from a suspend nobody was asked about.
Outcome ResumeCritical();

}  // namespace qw::machine
