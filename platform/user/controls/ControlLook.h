// How the standard controls look: our own face in the spirit of XP (rounded blue-rimmed
// push buttons, green check marks), drawn with gdi.
#pragma once

#include <wingdi.h>
#include <winuser.h>

#include <string>

namespace qw::user::controls {

// The colours of the look.
constexpr COLORREF kRim = RGB(0, 60, 116);      // push button and box rims
constexpr COLORREF kFace = RGB(244, 243, 238);  // push button face
constexpr COLORREF kPressedFace = RGB(226, 225, 218);
constexpr COLORREF kDefaultRing = RGB(105, 130, 238);  // the default button's inner ring
constexpr COLORREF kMark = RGB(33, 161, 33);           // check mark and radio dot
constexpr COLORREF kEditRim = RGB(127, 157, 185);
constexpr COLORREF kDisabledRim = RGB(201, 199, 186);

// The font a control draws with: the one WM_SETFONT gave, else the GUI font.
HFONT FontOr(HFONT font);

// Asks the parent for the colours (WM_CTLCOLOR*), as Windows does; the system's colour
// `colourIndex` when the parent has none.
HBRUSH AskColours(HWND control, HDC dc, UINT message, int colourIndex);

void FillSolid(HDC dc, const RECT& r, COLORREF colour);
void FrameSolid(HDC dc, const RECT& r, COLORREF colour);
// A rim of 1 px with cut corners, as the look's push buttons have.
void RoundedRim(HDC dc, const RECT& r, COLORREF rim, COLORREF face);
void PushFace(HDC dc, const RECT& r, bool pushed, bool isDefault, bool enabled);
void CheckBox(HDC dc, const RECT& box, UINT check, bool pushed, bool enabled);
void RadioDisc(HDC dc, const RECT& box, bool checked, bool pushed, bool enabled);

// The window's text.
std::string TextOf(HWND hwnd);
// Draws `text` with DrawTextA's `format`, grey when disabled; returns the rectangle
// it took (DT_CALCRECT).
RECT Label(HDC dc, const std::string& text, RECT r, UINT format, bool enabled);

}  // namespace qw::user::controls
