// A library with an entry point. It notes every call in the file that QW_DLLMAIN_LOG names
// and refuses DLL_PROCESS_ATTACH while QW_DLLMAIN_REFUSE is set.
#include <libloaderapi.h>

#include <cstdio>
#include <cstdlib>

namespace {
int attached = 0;
}

DECLSPEC_EXPORT BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
    if (const char* log = std::getenv("QW_DLLMAIN_LOG")) {
        if (FILE* f = std::fopen(log, "a")) {
            std::fprintf(f, "%s\n",
                         reason == DLL_PROCESS_ATTACH   ? "attach"
                         : reason == DLL_PROCESS_DETACH ? "detach"
                                                        : "other");
            std::fclose(f);
        }
    }
    if (reason == DLL_PROCESS_ATTACH) {
        if (std::getenv("QW_DLLMAIN_REFUSE") != nullptr) return FALSE;
        attached = 1;
    }
    return TRUE;
}

DECLSPEC_EXPORT int QwAttached() {
    return attached;
}
