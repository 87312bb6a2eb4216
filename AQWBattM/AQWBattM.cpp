// AQWBattM.exe, the battery meter's host: started by the resident manager, it keeps the
// Power Options guard's hooks on the system's battery meter while it runs.
#include <libloaderapi.h>
#include <qwsubsystem.h>

#include <iostream>
#include <string>

#include "BattMeter.h"

QW_SUBSYSTEM_WINDOWS;

int main(int argc, char** argv) {
    std::string first = argc > 1 ? argv[1] : "";
    if (first == "--help" || first == "-h" || first == "/?") {
        std::cout << "usage: AQWBattM.exe   keep the Power Options guard on the battery meter\n"
                     "(started by AQWMain.exe; ends when its window is closed)\n";
        return 0;
    }
    CBattMeter meter;
    return meter.Run(GetModuleHandleA(nullptr));
}
