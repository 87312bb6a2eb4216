// Our visual style, in the spirit of Windows XP's blue one: the colours of each part.
#pragma once

#include <wingdi.h>

namespace qw::uxtheme::look {

// A push button: a dark rounded border, a face shaded from top to bottom, and for the
// hot and the default button a two-pixel ring inside the border.
struct ButtonLook {
    COLORREF border;
    COLORREF faceTop;
    COLORREF faceBottom;
    COLORREF ring;  // CLR_INVALID: none
};

inline constexpr ButtonLook kNormal{RGB(0, 60, 116), RGB(255, 255, 255), RGB(214, 208, 197),
                                    CLR_INVALID};
inline constexpr ButtonLook kHot{RGB(0, 60, 116), RGB(255, 255, 255), RGB(214, 208, 197),
                                 RGB(248, 179, 48)};
inline constexpr ButtonLook kPressed{RGB(0, 60, 116), RGB(209, 204, 193), RGB(240, 240, 234),
                                     CLR_INVALID};
inline constexpr ButtonLook kDisabled{RGB(201, 199, 186), RGB(245, 244, 234), RGB(245, 244, 234),
                                      CLR_INVALID};
inline constexpr ButtonLook kDefaulted{RGB(0, 60, 116), RGB(255, 255, 255), RGB(214, 208, 197),
                                       RGB(105, 130, 238)};

inline constexpr COLORREF kButtonText = RGB(0, 0, 0);
inline constexpr COLORREF kDisabledText = RGB(161, 161, 146);
inline constexpr int kButtonContentMargin = 3;

// The status bar's size grip: six 2x2 dots in a triangle at the bottom right, each
// with a highlight one pixel below and right of it.
inline constexpr COLORREF kGripDot = RGB(184, 180, 163);
inline constexpr COLORREF kGripHighlight = RGB(255, 255, 255);

}  // namespace qw::uxtheme::look
