// Everything the product takes from the system, in one include.
#pragma once

#include "shellapi.h"
#include "winbase.h"
#include "winreg.h"
#include "shlwapi.h"
