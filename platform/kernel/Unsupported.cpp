#include "kernel/Unsupported.h"

#include <errhandlingapi.h>
#include <winerror.h>

#include "kernel/Hex.h"
#include "kernel/MachineLog.h"

namespace qw {

DWORD UnsupportedError(std::string_view what) {
    try {
        logs::Append(logs::Log::kPlatform, "unsupported " + std::string(what));
    } catch (...) {
        // Out of memory for the line: the refusal itself still stands.
    }
    return ERROR_NOT_SUPPORTED;
}

void RefuseUnsupported(std::string_view what) {
    SetLastError(UnsupportedError(what));
}

std::string FlagNames(DWORD flags, std::initializer_list<FlagName> names) {
    std::string out;
    for (const FlagName& n : names) {
        if ((flags & n.flag) != n.flag || n.flag == 0) continue;
        out += out.empty() ? "" : " | ";
        out += n.name;
        flags &= ~n.flag;
    }
    if (flags != 0 || out.empty()) out += (out.empty() ? "" : " | ") + Hex(flags);
    return out;
}

}  // namespace qw
