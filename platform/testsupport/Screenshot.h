// Screenshots in tests: the screen or one window as the running desktop composes it
// (what `quellwatt screenshot` writes), a pixel of it, and the PNG kept in the folder
// QW_SCREENSHOTS names, when it is set, so that a person can look at it.
#pragma once

#include <windef.h>

#include <cstdint>
#include <string>

#include "desktop/client/Screenshots.h"

namespace qw::test {

class Screenshot {
public:
    // The screen (window null) or one window; with tipWindow, that tray icon's tooltip.
    // Fails the test (and is empty) when the desktop gives no picture.
    static Screenshot Take(HWND window = HWND(), HWND tipWindow = HWND(), uint32_t tipId = 0);

    int Width() const { return picture_.width; }
    int Height() const { return picture_.height; }
    // 0x00RRGGBB; 0xFFFFFFFF outside the picture.
    uint32_t Pixel(int x, int y) const;
    // Writes `name`.png into QW_SCREENSHOTS (when set); returns the path or "".
    std::string Keep(const std::string& name) const;

private:
    desktop::Picture picture_;
};

// "#RRGGBB", for messages.
std::string ColourText(uint32_t rgb);

}  // namespace qw::test
