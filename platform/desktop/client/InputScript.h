// What a person does at the desktop, for the command line (`quellwatt ui`) and the
// tests (testsupport/ScriptedUser.h): finding windows and controls by what a person
// sees of them, and entering input through the calling thread's desktop connection.
//
// A target names a window: `0x0001000A` (a handle), `CLASS`, `CLASS:TITLE` or
// `:TITLE` for a top-level window, and after a `/` a control among its descendants:
// `#ID`, `CLASS`, `CLASS:TEXT` or `:TEXT` (`#32770:Settings/Button:OK`,
// `AQWMainWnd/#1001`). Classes compare without regard to case; texts exactly, also
// without their `&` mnemonic marks.
//
// Keys are chords of names joined by `+`: `Alt+F4`, `Enter`, `Ctrl+Shift+Tab`, `Down`,
// `a`, `F1`. Modifiers: Alt, Ctrl (Control), Shift, Win.
#pragma once

#include <winuser.h>

#include <chrono>
#include <string>
#include <vector>

namespace qw::desktop::script {

// The windows a target names, in z-order (empty when none); false with *error when
// the target is malformed.
bool Find(const std::string& target, std::vector<HWND>* found, std::string* error);
// Waits until the target names a window (or, with `gone`, none), looking again at
// every window created, shown, hidden, renamed or destroyed; false after `timeout`.
bool WaitFor(const std::string& target, std::chrono::milliseconds timeout, bool gone, HWND* found,
             std::string* error);

// Mouse: 0 left, 1 right, 2 middle.
bool MoveTo(int x, int y);
bool Press(int button);
bool Release(int button);
bool Wheel(int delta);
// Moves to the point and presses and releases the button (twice for a double click).
// *target: the window the press went to (null: nobody took it).
bool Click(int x, int y, int button = 0, bool twice = false, HWND* target = nullptr);
// The centre of a window's rectangle on the screen.
POINT CentreOf(HWND hwnd);

// A chord; false with *error for a name that is no key.
bool ParseChord(const std::string& chord, std::vector<UINT>* keys, std::string* error);
// One key down or up (a name as in a chord, alone).
bool KeyDown(UINT vk);
bool KeyUp(UINT vk);
// Presses the keys of the chord in order and releases them in reverse.
// *target: the window the last press went to.
bool PressChord(const std::vector<UINT>& keys, HWND* target = nullptr);
// Types ANSI text: each character as the key that makes it (with Shift where it
// needs one), a character no key makes as VK_PACKET.
bool Type(const std::string& ansi, HWND* target = nullptr);

// What a person reads off a window.
std::string TextOf(HWND hwnd);  // ANSI
std::string ClassOf(HWND hwnd);
bool CheckOf(HWND hwnd, LRESULT* check);  // BM_GETCHECK; false when it does not answer

}  // namespace qw::desktop::script
