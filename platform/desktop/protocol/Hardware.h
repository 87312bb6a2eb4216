// What both sides of the machine's part of the protocol agree on beyond the
// records of Protocol.def: the power transitions and which requests a control
// connection may make.
#pragma once

#include <cstdint>

namespace qw::desktop::proto {

// PowerTransitionRequest.op
enum PowerOp : uint32_t {
    kPowerQuerySuspend = 1,    // may the machine stand by? (before the query broadcast)
    kPowerSuspend = 2,         // the machine stands by now
    kPowerResume = 3,          // it wakes from standby
    kPowerResumeCritical = 4,  // it wakes after a suspend nobody was asked about
    kPowerQueryHibernate = 5,  // may the machine hibernate? (before the query broadcast)
    kPowerHibernate = 6        // the machine hibernates now (it sleeps until a resume)
};

// The requests a connection without a message queue may make: the connection's
// (status, shutdown, the window list) and every request of the machine's part.
bool ControlMayAsk(uint16_t code);

}  // namespace qw::desktop::proto
