// Everything the product takes from the system, in one include.
#pragma once

#include "shellapi.h"
#include "shlwapi.h"
#include "winbase.h"
#include "wingdi.h"
#include "winreg.h"
