// Which entry points this machine's library has: [faults] missing_entries names the
// ones GetProcAddress does not find.
#include <qwexports.h>
#include <strings.h>

#include "machine/MachineLink.h"

namespace {

int Present(const char* name) {
    qw::machine::proto::HardwareFacts facts;
    if (!qw::machine::Facts(&facts)) return 1;
    for (const std::string& missing : facts.missingEntries)
        if (strcasecmp(missing.c_str(), name) == 0) return 0;
    return 1;
}

}  // namespace

QW_EXPORT_FILTER(Present)
