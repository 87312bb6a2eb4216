// The visual style's parts for the controls, through "uxtheme.dll" when the machine has one
// and its style is in force; none on a machine without it or set to the classic look, so the
// controls then draw the classic 3-D look.
#pragma once

#include <windef.h>

namespace qw::user::controls {

// One class of the style ("Button") opened for a window while it paints.
class ControlTheme {
public:
    ControlTheme(HWND hwnd, const char16_t* themeClass);
    ~ControlTheme();
    ControlTheme(const ControlTheme&) = delete;
    ControlTheme& operator=(const ControlTheme&) = delete;

    explicit operator bool() const { return theme_ != nullptr; }
    // False when the style has no such part or state.
    bool Draw(HDC dc, int part, int state, const RECT& r) const;

private:
    HANDLE theme_ = nullptr;
};

// Whether the machine's visual style is in force for the window (else: the classic look).
bool StyleInForce(HWND hwnd);

// The frame round a field (an edit, a list): in the style a thin blue rim, with the client
// edge a line of the window's colour inside it; classic a sunken 3-D edge with the client
// edge, else a line in COLOR_WINDOWFRAME. Disabled fields' rims are grey in the style.
void FieldFrame(HWND hwnd, HDC dc, const RECT& r, bool clientEdge);

}  // namespace qw::user::controls
