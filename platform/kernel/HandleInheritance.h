// Inheritable handles. A child process is a Linux program that gets none of this process's
// kernel objects, so a call asking for an inheritable handle fails with ERROR_NOT_SUPPORTED
// rather than pretend: SECURITY_ATTRIBUTES with bInheritHandle, OpenProcess or
// DuplicateHandle with bInheritHandle TRUE.
#pragma once

#include <minwinbase.h>

#include <string>

#include "kernel/Unsupported.h"

namespace qw {

// `call` names the function in platform.log.
inline bool RefusesInheritance(const char* call, const SECURITY_ATTRIBUTES* attributes,
                               BOOL inherit = FALSE) {
    if (inherit || (attributes != nullptr && attributes->bInheritHandle)) {
        RefuseUnsupported(std::string(call) + ": an inheritable handle");
        return true;
    }
    return false;
}

}  // namespace qw
