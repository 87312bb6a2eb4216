// The live form of `quellwatt simulate`: a fresh copy of this machine (a temporary
// machine folder copied from it) on batteries from full, with the product's resident
// manager started by logon and the profile in force, its clock run at a high speed
// until the battery's critical action; the figures come from the copy's events.log.
//
// The run is two processes: this one copies the machine and reads the result; a
// quellwatt of the copy (QW_MACHINE set to it, `simulate ... --in-copy`) makes the
// profile the product's choice, boots, logs on, runs the clock and reports.
#pragma once

#include <string>

#include "machine/DrainRun.h"

namespace qw::cli {

struct LiveRequest {
    unsigned profile = 0;
    std::string load = "office";
    long hours = 100;
    unsigned speed = 20000;  // times real time
};

// Runs the copy; throws Failure when it cannot.
machine::RunResult RunLive(const LiveRequest& request);

// In the copy: the run itself, its figures on standard output. The exit code.
int RunInCopy(const LiveRequest& request);

}  // namespace qw::cli
