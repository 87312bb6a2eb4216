// The Control Panel entry point of AVidOzae.cpl.
#include <cpl.h>
#include <libloaderapi.h>
#include <lstring.h>

#include <cstdlib>

#include "AppletApp.h"
#include "resource.h"

namespace {

// The page a run opens on: 0 basic settings, 1 actions; set by CPL_STARTWPARMS.
int g_iStartPage = 0;

}  // namespace

extern "C" __attribute__((visibility("default"))) BOOL WINAPI DllMain(HINSTANCE hInstance,
                                                                      DWORD dwReason, LPVOID) {
    if (dwReason == DLL_PROCESS_ATTACH) theApp.m_hInstance = hInstance;
    return TRUE;
}

extern "C" __attribute__((visibility("default"))) LONG APIENTRY CPlApplet(HWND hwndCpl, UINT uMsg,
                                                                          LPARAM lParam1,
                                                                          LPARAM lParam2) {
    switch (uMsg) {
        case CPL_INIT:
            return 1;
        case CPL_GETCOUNT:
            return 1;
        case CPL_INQUIRE: {
            auto* info = reinterpret_cast<CPLINFO*>(lParam2);
            if (info != nullptr) {
                info->idIcon = IDI_APPLET;
                info->idName = IDS_APPLET_NAME;
                info->idInfo = IDS_APPLET_INFO;
                info->lData = 0;
            }
            return 0;
        }
        case CPL_DBLCLK:
            theApp.Run(hwndCpl, g_iStartPage);
            return 0;
        case CPL_STARTWPARMS: {
            const char* text = reinterpret_cast<const char*>(lParam2);
            if (text != nullptr && lstrcmpA(text, "0") >= 0 && lstrcmpA(text, "1") <= 0)
                g_iStartPage = std::atoi(text);
            else
                g_iStartPage = 0;
            return 0;
        }
        default:
            (void)lParam1;
            return 0;
    }
}
