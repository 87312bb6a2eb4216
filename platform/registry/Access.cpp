#include "registry/Access.h"

#include <winerror.h>

#include "kernel/Machine.h"

namespace qw::registry {

bool UserIsPrivileged() {
    std::string group = ToLowerAscii(Machine::Current().Config().Text("user", "group"));
    return group == "administrators" || group == "power users";
}

bool MayWrite(Hive hive, bool openToAllUsers) {
    return hive == Hive::kUser || openToAllUsers || UserIsPrivileged();
}

LONG Grant(REGSAM desired, bool mayWrite, REGSAM* granted) {
    // The view flags select a 32- or 64-bit view; there is one view here.
    REGSAM asked = desired & ~(KEY_WOW64_32KEY | KEY_WOW64_64KEY | MAXIMUM_ALLOWED);
    if (asked & GENERIC_READ) asked |= KEY_READ;
    if (asked & GENERIC_EXECUTE) asked |= KEY_EXECUTE;
    if (asked & GENERIC_WRITE) asked |= KEY_WRITE;
    if (asked & GENERIC_ALL) asked |= KEY_ALL_ACCESS;
    asked &= ~(GENERIC_READ | GENERIC_EXECUTE | GENERIC_WRITE | GENERIC_ALL);
    // A key handle carries no SYNCHRONIZE right; Windows quietly drops it.
    asked &= ~SYNCHRONIZE;
    REGSAM allowed = mayWrite ? KEY_ALL_ACCESS : KEY_READ;
    if ((asked & ~allowed) != 0) return ERROR_ACCESS_DENIED;
    *granted = (desired & MAXIMUM_ALLOWED) ? allowed : asked;
    return ERROR_SUCCESS;
}

}  // namespace qw::registry
