// The resident power manager AQWMain.exe: it applies the active profile to the
// operating system and the hardware and follows power and session events, from a
// hidden window, as long as the user is logged on.
#pragma once

#include <afxwin.h>

#include "AppAssoc.h"

class CAQWMainApp : public CWinApp {
public:
    CAQWMainApp();

    BOOL InitInstance() override;

    // The application link, for the whole life of the process.
    CAppAssoc m_AppAssoc;
};
