// The main loop of the tests' peer programs: each line of standard input becomes a
// thread message `command` for the main thread, so that commands and window messages
// are handled on that one thread in the order they came; the end of the input is "quit".
#pragma once

#include <processthreadsapi.h>
#include <winuser.h>

#include <iostream>
#include <memory>
#include <string>
#include <thread>

namespace qw::test {

// Makes the calling thread's queue and, with `readInput`, starts the reader.
inline DWORD StartCommandReader(UINT command, bool readInput) {
    DWORD mainThread = GetCurrentThreadId();
    MSG msg;
    PeekMessageA(&msg, HWND(), 0, 0, PM_NOREMOVE);  // the queue exists from here on
    if (readInput)
        std::thread([mainThread, command] {
            std::string line;
            while (std::getline(std::cin, line))
                PostThreadMessageA(mainThread, command, 0,
                                   reinterpret_cast<LPARAM>(new std::string(line)));
            PostThreadMessageA(mainThread, command, 0,
                               reinterpret_cast<LPARAM>(new std::string("quit")));
        }).detach();
    return mainThread;
}

// Runs commands with `run` and dispatches everything else until WM_QUIT.
template <class Run>
int RunCommandLoop(UINT command, Run run) {
    MSG msg;
    while (GetMessageA(&msg, HWND(), 0, 0) > 0) {
        if (msg.message == command && !msg.hwnd) {
            std::unique_ptr<std::string> line(reinterpret_cast<std::string*>(msg.lParam));
            run(*line);
            continue;
        }
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return 0;
}

}  // namespace qw::test
