// Where the taskbar, its notification area and the icons in it sit on the screen:
// one place for the desktop that hit-tests a click and the screen that draws them.
// The taskbar runs along the bottom of the screen; the clock takes its right end and
// the icons stand left of it in 22-pixel slots, the first icon added nearest the clock.
#pragma once

#include <windef.h>

#include "desktop/protocol/NonClient.h"

namespace qw::desktop::taskbar {

constexpr LONG kHeight = 30;
constexpr LONG kClockWidth = 60;
constexpr LONG kSlotWidth = 22;
constexpr LONG kIconSize = 16;

constexpr RECT TaskbarRect() {
    return RECT{0, kScreenHeight - kHeight, kScreenWidth, kScreenHeight};
}

constexpr RECT ClockRect() {
    return RECT{kScreenWidth - kClockWidth, kScreenHeight - kHeight, kScreenWidth, kScreenHeight};
}

// The slot of the `index`th visible icon (0 the first added), the full height of the taskbar.
constexpr RECT TraySlotRect(int index) {
    LONG right = kScreenWidth - kClockWidth - index * kSlotWidth;
    return RECT{right - kSlotWidth, kScreenHeight - kHeight, right, kScreenHeight};
}

// The 16x16 icon, centred in its slot.
constexpr RECT TrayIconRect(int index) {
    RECT slot = TraySlotRect(index);
    LONG left = slot.left + (kSlotWidth - kIconSize) / 2;
    LONG top = slot.top + (kHeight - kIconSize) / 2;
    return RECT{left, top, left + kIconSize, top + kIconSize};
}

// The notification area around `count` icons and the clock.
constexpr RECT NotificationAreaRect(int count) {
    return RECT{TraySlotRect(count - 1).left, kScreenHeight - kHeight, kScreenWidth, kScreenHeight};
}

constexpr bool Contains(const RECT& r, LONG x, LONG y) {
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

// The index of the visible icon whose slot holds the point, or -1.
constexpr int TrayIconAt(LONG x, LONG y, int count) {
    for (int i = 0; i < count; ++i)
        if (Contains(TraySlotRect(i), x, y)) return i;
    return -1;
}

}  // namespace qw::desktop::taskbar
