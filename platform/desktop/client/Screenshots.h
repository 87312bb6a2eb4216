// A picture of the screen or of one window as the desktop composes it
// (server/Compositor.h), through the calling thread's connection.
#pragma once

#include <windef.h>

#include <cstdint>
#include <vector>

namespace qw::desktop {

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;  // 0x00RRGGBB, rows from the top

    uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// The screen (window null) or one shown window; with tipWindow, the tooltip of that
// window's tray icon tipId shows on the screen. 0 on success, else the Windows error
// (ERROR_INVALID_WINDOW_HANDLE for no shown window, ERROR_PIPE_NOT_CONNECTED without
// a desktop).
uint32_t TakeScreenshot(HWND window, Picture* picture, HWND tipWindow = HWND(), uint32_t tipId = 0);

}  // namespace qw::desktop
