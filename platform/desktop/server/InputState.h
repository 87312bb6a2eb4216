// What the desktop keeps of input: the cursor, the key state, the windows that
// take input (focus, active window, capture), the window under the mouse and the
// last button press, which makes the next one a double click.
#pragma once

#include <cstdint>
#include <string>

#include "desktop/server/InputTargets.h"

namespace qw::desktop::server {

class InputState {
public:
    InputState();

    int32_t x, y;            // the cursor, in screen coordinates
    uint8_t keys[256] = {};  // 0x80 down, 0x01 toggled
    uint32_t focus = 0;
    uint32_t active = 0;
    uint32_t capture = 0;
    uint32_t under = 0;  // the window that took the last mouse message
    // Where windows with a region take the mouse (set by whoever keeps the regions);
    // empty: the rectangles decide.
    RegionTest inRegion;

    bool Down(uint32_t vk) const { return (keys[vk & 0xFF] & 0x80) != 0; }
    // Presses or releases a key (with VK_SHIFT, VK_CONTROL and VK_MENU for their
    // left and right keys); whether it was down before.
    bool Press(uint32_t vk, bool down);
    // The MK_* bits of the buttons and keys held.
    uint32_t MouseKeys() const;
    std::string KeyBytes() const;

    // A button press at the cursor for `hwnd`: true when it is the second of a
    // double click (the same button and window within `ms` and the distance), after
    // which the next press starts again.
    bool SecondClick(uint32_t button, uint32_t hwnd, uint32_t time, uint32_t ms, int32_t width,
                     int32_t height);

    // The window is gone: it has no focus, activation, capture any more.
    void Forget(uint32_t hwnd);

    // The tray icon the mouse rests over (hwnd 0: none) and since when; a move onto
    // another icon starts the time again.
    void OverTrayIcon(uint32_t hwnd, uint32_t id, uint32_t time);
    // The icon whose tooltip shows at `now`: the mouse over it for `hoverMs` or longer.
    bool TipDue(uint32_t now, uint32_t hoverMs, uint32_t* hwnd, uint32_t* id) const;

private:
    uint32_t lastButton_ = 0xFFFFFFFF;
    uint32_t lastWindow_ = 0;
    uint32_t lastTime_ = 0;
    int32_t lastX_ = 0, lastY_ = 0;
    uint32_t tipHwnd_ = 0, tipId_ = 0, tipSince_ = 0;
};

}  // namespace qw::desktop::server
