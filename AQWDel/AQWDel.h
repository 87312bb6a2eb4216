// The uninstall hook AQWDel.dll: the uninstaller calls ordinal 1 before it removes the
// product's files and ordinal 2 after.
#pragma once

#include <wintypes.h>

// The hook's results of ordinal 1.
#define AQWDEL_DONE 0
#define AQWDEL_FAILED (-1)       // the trace library or the logon-session check failed
#define AQWDEL_OTHER_USERS (-2)  // more than one logon session is active; nothing changed

#define AQWDEL_ORDINAL_INITIALIZE 1
#define AQWDEL_ORDINAL_UNINITIALIZE 2

// Both take three arguments that they do not use. They are declared callee-cleans
// (WINAPI) as the uninstaller expects; on this x86-64 platform there is one calling
// convention, in which the caller always removes its arguments, so WINAPI is empty and the
// declaration only records what the export is on 32-bit Windows.
DECLSPEC_EXPORT LONG WINAPI UninstInitialize(LONG lReserved1, LONG lReserved2, LONG lReserved3);
DECLSPEC_EXPORT LONG WINAPI UninstUnInitialize(LONG lReserved1, LONG lReserved2, LONG lReserved3);

typedef LONG(WINAPI* AQWDEL_HOOK)(LONG, LONG, LONG);
