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

// Check boxes and radio buttons: a white box (a disc) in a dark blue rim, the mark green;
// pressed a greyer face; disabled all in the disabled rim's colour.
inline constexpr COLORREF kBoxRim = RGB(28, 81, 128);
inline constexpr COLORREF kBoxFace = RGB(255, 255, 255);
inline constexpr COLORREF kBoxHotFace = RGB(255, 240, 207);
inline constexpr COLORREF kBoxPressedFace = RGB(226, 225, 218);
inline constexpr COLORREF kBoxDisabledFace = RGB(244, 243, 238);
inline constexpr COLORREF kBoxDisabledRim = RGB(201, 199, 186);
inline constexpr COLORREF kMark = RGB(33, 161, 33);
inline constexpr COLORREF kMixedMark = RGB(130, 200, 130);
// A group box: a light line round it; its caption blue.
inline constexpr COLORREF kGroupLine = RGB(208, 208, 191);
inline constexpr COLORREF kGroupText = RGB(0, 70, 213);

// The status bar's size grip: six 2x2 dots in a triangle at the bottom right, each
// with a highlight one pixel below and right of it.
inline constexpr COLORREF kGripDot = RGB(184, 180, 163);
inline constexpr COLORREF kGripHighlight = RGB(255, 255, 255);

}  // namespace qw::uxtheme::look
