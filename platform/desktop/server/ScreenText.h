// Text on the screen (the taskbar's buttons and clock, tooltips) needs fonts, which
// live above the server's layer: desktopd lends the server its text drawing at start
// (desktopd/ScreenText.cpp, on gdi). Without it (the in-process desktop) the screen
// is composed without its texts.
#pragma once

#include <windef.h>

#include <string>

#include "desktop/server/ScreenCanvas.h"

namespace qw::desktop::server {

enum TextStyle : uint32_t {
    kTextLeft = 0,
    kTextCentre = 1,
    kTextBold = 2,
    kTextItalic = 4,
    kTextLarge = 8,  // the start button's
};

struct TextPainter {
    // Draws `ansi` (the machine's code page) in one line inside `box`, vertically
    // centred, in `rgb`, cut with an ellipsis when it does not fit.
    void (*draw)(const Canvas& canvas, const RECT& box, const std::string& ansi, uint32_t rgb,
                 uint32_t style) = nullptr;
    // The width and height `ansi` takes.
    SIZE (*measure)(const std::string& ansi, uint32_t style) = nullptr;
};

void RegisterTextPainter(const TextPainter& painter);
// The registered painter; its members are null when none was registered.
const TextPainter& ScreenTextPainter();

}  // namespace qw::desktop::server
