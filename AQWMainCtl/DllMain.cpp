// The library's entry point: the load sequence when it comes into a process, the state's
// end when it goes. A failed step fails the load.
#include <libloaderapi.h>

#include "MainCtl.h"

extern "C" __attribute__((visibility("default"))) BOOL WINAPI DllMain(HINSTANCE, DWORD dwReason,
                                                                      LPVOID) {
    try {
        switch (dwReason) {
            case DLL_PROCESS_ATTACH:
                return CMainCtl::Attach();
            case DLL_PROCESS_DETACH:
                CMainCtl::Detach();
                return TRUE;
            default:
                return TRUE;
        }
    } catch (...) {
        return FALSE;
    }
}
