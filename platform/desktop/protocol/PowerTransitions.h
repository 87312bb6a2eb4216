// The power transitions that PowerTransitionRequest.op names, as both sides of
// the machine's part of the protocol know them.
#pragma once

#include <cstdint>

namespace qw::desktop::proto {

enum PowerOp : uint32_t {
    kPowerQuerySuspend = 1,    // may the machine stand by? (before the query broadcast)
    kPowerSuspend = 2,         // the machine stands by now
    kPowerResume = 3,          // it wakes from standby
    kPowerResumeCritical = 4,  // it wakes after a suspend nobody was asked about
    kPowerQueryHibernate = 5,  // may the machine hibernate? (before the query broadcast)
    kPowerHibernate = 6        // the machine hibernates now (it sleeps until a resume)
};

}  // namespace qw::desktop::proto
