// A window of the applet that the person's clicks and keys can reach.
#pragma once

#include <gtest/gtest.h>
#include <winuser.h>

#include <chrono>
#include <string>

#include "desktop/client/InputScript.h"

namespace {

// Waits until the window `target` names is shown and in front, so that what the person
// clicks and types reaches it (its controls are there before it has been set up and
// shown); true when it got there within 10 s.
inline bool ShownInFront(const std::string& target) {
    HWND window{};
    std::string error;
    if (!qw::desktop::script::WaitFor(target, std::chrono::seconds(10), false, &window, &error)) {
        ADD_FAILURE() << "no window " << target << " " << error;
        return false;
    }
    // Showing and activating a window wake the wait; the bounded wait covers a change
    // that sends no event.
    HWINEVENTHOOK hook = SetWinEventHook(
        EVENT_SYSTEM_FOREGROUND, EVENT_OBJECT_NAMECHANGE, HMODULE(),
        [](HWINEVENTHOOK, DWORD, HWND, LONG, LONG, DWORD, DWORD) {}, 0, 0, WINEVENT_OUTOFCONTEXT);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    bool shown = false;
    while (!(shown = IsWindowVisible(window) && GetForegroundWindow() == window) &&
           std::chrono::steady_clock::now() < deadline) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
        MSG msg;
        while (PeekMessageA(&msg, HWND(), 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    }
    if (hook) UnhookWinEvent(hook);
    if (!shown) ADD_FAILURE() << target << " not shown in front";
    return shown;
}

}  // namespace
