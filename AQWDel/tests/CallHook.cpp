// Calls the uninstall hook beside it by ordinal, as the uninstaller does, and prints
// "initialize=R uninitialize=R".
#include <libloaderapi.h>
#include <winuser.h>

#include <cstdio>

#include "AQWDel.h"

int main() {
    HMODULE hook = LoadLibraryA("AQWDel.dll");
    if (hook == nullptr) return 1;
    auto initialize = reinterpret_cast<AQWDEL_HOOK>(
        GetProcAddress(hook, MAKEINTRESOURCEA(AQWDEL_ORDINAL_INITIALIZE)));
    auto uninitialize = reinterpret_cast<AQWDEL_HOOK>(
        GetProcAddress(hook, MAKEINTRESOURCEA(AQWDEL_ORDINAL_UNINITIALIZE)));
    if (initialize == nullptr || uninitialize == nullptr) return 1;
    LONG first = initialize(0, 0, 0);
    LONG second = uninitialize(0, 0, 0);
    std::printf("initialize=%d uninitialize=%d\n", static_cast<int>(first),
                static_cast<int>(second));
    FreeLibrary(hook);
    return 0;
}
