// PowerAlarm.exe low|critical CHARGE: the battery alarm's notification, a message box
// in the machine's language that waits for the user, as the power meter shows it.
#include <qwsubsystem.h>
#include <winuser.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "kernel/CodePage.h"
#include "kernel/Machine.h"

// A windowed program: started from a console, it holds none of its standard handles.
QW_SUBSYSTEM_WINDOWS;

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
        std::puts("usage: PowerAlarm.exe low|critical CHARGE");
        return 0;
    }
    if (argc != 3 || (std::strcmp(argv[1], "low") != 0 && std::strcmp(argv[1], "critical") != 0)) {
        std::fputs("usage: PowerAlarm.exe low|critical CHARGE\n", stderr);
        return 2;
    }
    bool critical = std::strcmp(argv[1], "critical") == 0;
    std::string charge = argv[2];
    qw::Machine* machine = qw::Machine::TryCurrent();
    bool russian = machine && machine->Config().Text("os", "language") == "ru";
    std::string caption, text;
    if (russian) {
        caption = critical ? "Критический заряд батареи" : "Низкий заряд батареи";
        text = "Осталось " + charge + " % заряда батареи.";
    } else {
        caption = critical ? "Critical battery" : "Low battery";
        text = charge + " % of the battery's charge remains.";
    }
    MessageBoxA(nullptr, qw::codepage::Utf8ToAnsi(text).c_str(),
                qw::codepage::Utf8ToAnsi(caption).c_str(),
                MB_OK | MB_ICONEXCLAMATION | MB_SYSTEMMODAL);
    return 0;
}
