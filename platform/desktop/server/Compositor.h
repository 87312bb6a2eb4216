// The pictures the screen is composed into, only when somebody asks (a screenshot,
// later the live view): the wallpaper, the shown top-level windows bottom to top,
// each its owner's surface cut to its region, popup menus and other topmost windows
// above, the taskbar along the bottom and, when asked, a tray icon's tooltip.
#pragma once

#include <cstdint>
#include <vector>

#include "desktop/server/ScreenCanvas.h"
#include "desktop/server/Taskbar.h"

namespace qw::desktop::server {

class Desktop;

// The desktop's own colour behind every window (COLOR_BACKGROUND); with machine.ini's
// [display] wallpaper = picture, the desktop's own picture instead.
constexpr uint32_t kWallpaper = Rgb(0x00, 0x4E, 0x98);
// What shows of a window whose owner has drawn nothing yet (COLOR_WINDOW).
constexpr uint32_t kUndrawn = Rgb(0xFF, 0xFF, 0xFF);

// The whole screen, kScreenWidth x kScreenHeight, into `canvas` of that size.
void ComposeScreen(Desktop& desktop, const Canvas& canvas, const TrayTip* tip);
// One window as it shows on its own, at the size of its window rectangle: its
// top-level window's surface, cut to the window (outside the region: black).
// False when it is no window, is not shown, or is empty.
bool ComposeWindow(Desktop& desktop, uint32_t hwnd, std::vector<uint32_t>* pixels, int* width,
                   int* height);

}  // namespace qw::desktop::server
