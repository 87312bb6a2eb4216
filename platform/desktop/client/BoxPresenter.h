// A message box that waits for a person is drawn by the user layer: it registers a
// presenter when it is loaded, and MessageBoxA loads that layer (libqwuser.so beside
// this library) on the first such box. Without one the box is only the desktop's, as
// before, answered through `quellwatt answer`.
#pragma once

#include <windef.h>

#include <cstdint>
#include <string>

namespace qw::desktop {

struct BoxRequest {
    HWND owner;
    std::string text;     // ANSI
    std::string caption;  // ANSI
    UINT style = 0;
    uint32_t id = 0;  // the desktop's box
};

// Shows the box and returns the button pressed, or 0 with the last error set. It
// watches ThreadQueue::TakeBoxAnswer(id) for an answer given at the desktop and tells
// the desktop (AnswerBoxRequest) of a button pressed in the box itself.
using BoxPresenter = int (*)(const BoxRequest& box);
void RegisterBoxPresenter(BoxPresenter presenter);
// The registered presenter; loads the user layer once when there is none yet.
BoxPresenter FindBoxPresenter();

}  // namespace qw::desktop
