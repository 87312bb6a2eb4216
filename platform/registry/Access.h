// Who may do what with a key. The logged-on user's group comes from machine.ini
// ([user] group). Under HKEY_LOCAL_MACHINE only administrators and power users
// may write, except below keys the installer opened to all users; the user's own
// hive is theirs. Windows checks a handle's rights once, when the key is opened.
#pragma once

#include <winreg.h>

namespace qw::registry {

enum class Hive : unsigned char { kMachine, kUser };

// An administrator or a power user.
bool UserIsPrivileged();

// Whether the user may write to a key of `hive` (its security descriptor, in Windows terms).
bool MayWrite(Hive hive, bool openToAllUsers);

// The rights a handle gets when `desired` is asked of a key the user may or may
// not write to: ERROR_SUCCESS and *granted, or ERROR_ACCESS_DENIED.
LONG Grant(REGSAM desired, bool mayWrite, REGSAM* granted);

}  // namespace qw::registry
