// The state of one machine's desktop, one table each: windows, atoms, threads
// and their sends, accessibility and remote hooks, the notification area,
// message boxes, and the machine's hardware. The request handlers (one per
// request, *Handlers.cpp) act on it; Server feeds them. What touches several
// tables at once (a window made or destroyed, a connection gone) is done here.
#pragma once

#include <cstdint>
#include <vector>

#include "desktop/server/AtomTable.h"
#include "desktop/server/Boxes.h"
#include "desktop/server/Client.h"
#include "desktop/server/Damage.h"
#include "desktop/server/EventHooks.h"
#include "desktop/server/HotKeys.h"
#include "desktop/server/InputState.h"
#include "desktop/server/MachineClock.h"
#include "desktop/server/MachineState.h"
#include "desktop/server/RemoteHooks.h"
#include "desktop/server/Screen.h"
#include "desktop/server/ServerLog.h"
#include "desktop/server/SharedWindows.h"
#include "desktop/server/Threads.h"
#include "desktop/server/Tray.h"
#include "desktop/server/WindowTable.h"

namespace qw::desktop::server {

class Desktop {
public:
    Desktop(SharedWindows& shared, ServerLog& log) : shared(shared), log(log), windows(shared) {
        // The mouse finds a window with a region only inside it.
        input.inRegion = [this](uint32_t hwnd, int32_t x, int32_t y) {
            const ServerWindow* w = windows.Find(hwnd);
            return w == nullptr || screen.InRegion(hwnd, w->windowRect, POINT{x, y});
        };
    }

    SharedWindows& shared;
    ServerLog& log;
    WindowTable windows;
    AtomTable atoms;
    Threads threads;
    EventHooks hooks;         // accessibility events
    RemoteHooks remoteHooks;  // window hooks set on another process's thread
    Tray tray;                // the notification area
    Boxes boxes;              // message boxes waiting for the machine's user
    MachineState machine;     // the hardware and the OS power side
    MachineClock clock;       // the emulated OS's time and idle count
    Screen screen;            // the windows' surfaces and regions
    InputState input;         // the cursor, the keys, focus, activation and capture
    Damage damage;            // what changed on the screen, for the live view
    HotKeys hotKeys;          // the chords registered with RegisterHotKey

    // Makes a window for `owner` (WindowTable::Make) at CreateWindowEx's x, y,
    // cx, cy (server/Placement.h) and tells the hooks.
    ServerWindow* MakeWindow(Client& owner, const std::string& className, uint32_t style,
                             uint32_t exStyle, uint32_t parent, int32_t x, int32_t y, int32_t cx,
                             int32_t cy, uint32_t* error);
    // A new window rectangle (screen coordinates): the client rectangle follows
    // from the styles, and the descendants move with the client area.
    void Place(ServerWindow& w, const RECT& window);
    // Removes the window, its children and its owned windows, with their icons;
    // the owners of the ones that `by` does not own hear WindowGone.
    void RemoveWindow(uint32_t hwnd, Client* by, std::vector<HWND>* destroyed);
    void SetStyle(ServerWindow& w, uint32_t style);  // and tells the hooks of a show or hide
    void SetExStyle(ServerWindow& w, uint32_t exStyle);
    void SetOwner(ServerWindow& w, uint32_t owner);
    void SetForeground(uint32_t hwnd);  // and tells the hooks

    // The connection ended: its windows go and the sends waiting on it get 0.
    void Forget(Client& client);

    // Posts to a window's thread as if posted by a program.
    void PostTo(uint32_t hwnd, uint32_t msg, uint64_t wParam, int64_t lParam);

    void RequestStop() { stop_ = true; }
    bool StopRequested() const { return stop_; }

private:
    bool stop_ = false;
    uint32_t cascade_ = 0;  // overlapped windows placed by default
};

}  // namespace qw::desktop::server
