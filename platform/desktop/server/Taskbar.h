// The taskbar along the bottom of the screen: the start button, a button for each
// window that shows on it, and the notification area with its icons and the clock;
// a tray icon's tooltip above it when asked.
#pragma once

#include <windef.h>

#include <cstdint>
#include <vector>

#include "desktop/protocol/NonClient.h"
#include "desktop/server/ScreenCanvas.h"

namespace qw::desktop::server {

class Desktop;

constexpr RECT kTaskbarRect{0, kScreenHeight - kTaskbarHeight, kScreenWidth, kScreenHeight};

// Where each shown tray icon sits on the screen, the first added nearest the clock
// (protocol/TaskbarLayout.h, which hit testing shares).
struct TrayPlace {
    uint32_t hwnd;
    uint32_t id;
    RECT rect;
};
std::vector<TrayPlace> TrayPlaces(Desktop& desktop);

// The button of each window that shows on the taskbar, oldest first, where it is drawn
// and clicked.
struct TaskButton {
    uint32_t hwnd;
    RECT rect;
};
std::vector<TaskButton> TaskButtons(Desktop& desktop);

// The tooltip of one tray icon, shown above it.
struct TrayTip {
    uint32_t hwnd;
    uint32_t id;
};

void DrawTaskbar(Desktop& desktop, const Canvas& canvas);
// False when that icon is not shown or has no tip.
bool DrawTrayTip(Desktop& desktop, const Canvas& canvas, const TrayTip& tip);

}  // namespace qw::desktop::server
