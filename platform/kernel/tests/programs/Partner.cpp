// The other side of the multi-process tests. Commands:
//   exit CODE                         ends with CODE
//   wait EVENT CODE                   waits for the named event, then ends with CODE
//   idle EVENT                        reports itself idle for input, then waits for EVENT
//   write SECTION TEXT READY DONE     creates the named section with TEXT in it, sets READY,
//                                     waits for DONE
//   read SECTION                      prints the named section's text
//   share TEXT READY DONE [SECTION]   a section (unnamed, or named SECTION) with TEXT; writes
//                                     "HANDLE PID" to handle.txt in its working directory,
//                                     sets READY, waits for DONE
// Exit codes above 100 are failures of its own calls.
#include <errhandlingapi.h>
#include <handleapi.h>
#include <memoryapi.h>
#include <processthreadsapi.h>
#include <qwsubsystem.h>
#include <synchapi.h>
#include <winerror.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "kernel/InputIdle.h"

QW_SUBSYSTEM_WINDOWS;

namespace {

// The test's named event; null when the test has not made it.
HANDLE Existing(const char* name) {
    HANDLE event = CreateEventA(nullptr, TRUE, FALSE, name);
    if (event && GetLastError() != ERROR_ALREADY_EXISTS) {
        CloseHandle(event);
        return nullptr;
    }
    return event;
}

int WaitFor(const char* name) {
    HANDLE event = Existing(name);
    if (!event) return 101;
    if (WaitForSingleObject(event, INFINITE) != WAIT_OBJECT_0) return 102;
    CloseHandle(event);
    return 0;
}

int Set(const char* name) {
    HANDLE event = Existing(name);
    if (!event || !SetEvent(event)) return 103;
    CloseHandle(event);
    return 0;
}

int Publish(HANDLE section, const char* text, const char* ready, const char* done) {
    char* view = static_cast<char*>(MapViewOfFile(section, FILE_MAP_WRITE, 0, 0, 0));
    if (view == nullptr) return 105;
    std::strcpy(view, text);
    UnmapViewOfFile(view);
    if (int rc = Set(ready)) return rc;
    if (int rc = WaitFor(done)) return rc;
    CloseHandle(section);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::string command = argc > 1 ? argv[1] : "";
    if (command == "exit" && argc == 3) return std::atoi(argv[2]);
    if (command == "wait" && argc == 4) {
        int rc = WaitFor(argv[2]);
        return rc != 0 ? rc : std::atoi(argv[3]);
    }
    if (command == "idle" && argc == 3) {
        qw::processes::SignalInputIdle();
        return WaitFor(argv[2]);
    }
    if (command == "write" && argc == 6) {
        HANDLE section =
            CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 4096, argv[2]);
        if (!section) return 104;
        return Publish(section, argv[3], argv[4], argv[5]);
    }
    if (command == "read" && argc == 3) {
        HANDLE section =
            CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 4096, argv[2]);
        if (section && GetLastError() != ERROR_ALREADY_EXISTS) {
            CloseHandle(section);
            section = nullptr;
        }
        if (!section) return 106;
        const char* view = static_cast<const char*>(MapViewOfFile(section, FILE_MAP_READ, 0, 0, 0));
        if (view == nullptr) return 107;
        std::printf("%s", view);
        UnmapViewOfFile(view);
        CloseHandle(section);
        return 0;
    }
    if (command == "share" && (argc == 5 || argc == 6)) {
        HANDLE section = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 4096,
                                            argc == 6 ? argv[5] : nullptr);
        if (!section) return 104;
        {
            std::ofstream out("handle.txt.tmp");
            out << static_cast<unsigned>(section) << " " << GetCurrentProcessId() << "\n";
        }
        std::rename("handle.txt.tmp", "handle.txt");
        return Publish(section, argv[2], argv[3], argv[4]);
    }
    return 100;
}
