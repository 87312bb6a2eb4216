// Inheritable handles. A child process is a Linux program that gets none of this process's
// kernel objects, so a call asking for an inheritable handle fails with ERROR_NOT_SUPPORTED
// rather than pretend: SECURITY_ATTRIBUTES with bInheritHandle, OpenProcess or
// DuplicateHandle with bInheritHandle TRUE.
#pragma once

#include <errhandlingapi.h>
#include <minwinbase.h>
#include <winerror.h>

namespace qw {

inline bool RefusesInheritance(const SECURITY_ATTRIBUTES* attributes, BOOL inherit = FALSE) {
    if (inherit || (attributes != nullptr && attributes->bInheritHandle)) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return true;
    }
    return false;
}

}  // namespace qw
