// The About box (dialog 146): the program's icon, its name and the installed version.
#pragma once

#include <windef.h>

// Modal; returns when the user closed it.
void ShowAboutBox(HWND hOwner);
