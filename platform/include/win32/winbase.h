// The kernel's interfaces in one include, as Windows' winbase.h gathers them.
#pragma once

#include "errhandlingapi.h"
#include "fileapi.h"
#include "handleapi.h"
#include "ioapiset.h"
#include "libloaderapi.h"
#include "lstring.h"
#include "minwinbase.h"
#include "privateprofile.h"
#include "processenv.h"
#include "securitybaseapi.h"
#include "stringapiset.h"
#include "sysinfoapi.h"
#include "systempower.h"
#include "winerror.h"
#include "winnls.h"
#include "wintypes.h"
