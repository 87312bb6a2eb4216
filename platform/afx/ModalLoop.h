// The framework's modal loop for dialogs and property sheets.
#pragma once

#include <afxwin.h>

#include <functional>

namespace qw::afx {

// Runs the thread's messages until `ended` says so or `window` is gone, with the window's
// owner disabled meanwhile. Each message goes first to the application object of `module`
// (the module that defines the window's class: a library's own application), else the
// process's, then to the permanent objects of the message's window and its parents up to
// `window` (PreTranslateMessage). A WM_QUIT ends the loop and is posted again.
void RunModalLoop(CWnd* window, HMODULE module, const std::function<bool()>& ended);

}  // namespace qw::afx
