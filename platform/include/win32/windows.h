// Everything the product takes from the system, in one include.
#pragma once

#include "winbase.h"
#include "winreg.h"
#include "shlwapi.h"
#include "shellapi.h"
