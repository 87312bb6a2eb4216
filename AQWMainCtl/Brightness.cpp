#include "Brightness.h"

#include <sysinfoapi.h>
#include <winuser.h>

#include "LCDBright.h"
#include "MainCtl.h"

bool UseLcdDevice() {
    OSVERSIONINFOA version = {};
    version.dwOSVersionInfoSize = sizeof version;
    if (!GetVersionExA(&version)) return false;
    return version.dwBuildNumber == 2600 && version.dwMajorVersion == 5 &&
           version.dwMinorVersion == 1 && version.dwPlatformId == VER_PLATFORM_WIN32_NT &&
           GetSystemMetrics(SM_TABLETPC) == 1;
}

int GetBrightLevel(CMainCtl& ctl, int* pnLevel) {
    if (!UseLcdDevice()) return ctl.m_Hardware.GetBrightness(pnLevel);
    CLCDBright lcd;
    lcd.Open();
    lcd.QuerySupported();
    lcd.GetLevel(pnLevel);
    lcd.Close();
    return 1;
}

int SetBrightLevel(CMainCtl& ctl, USHORT* pusLevel) {
    if (!UseLcdDevice()) return ctl.m_Hardware.SetBrightness(pusLevel);
    CLCDBright lcd;
    lcd.Open();
    lcd.QuerySupported();
    lcd.SetLevel(*pusLevel);
    lcd.Close();
    return 1;
}
