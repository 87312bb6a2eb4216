// The machine's person, for tests: finds windows and controls as a person sees them
// and uses the mouse and the keyboard through the real desktop, as `quellwatt ui`
// does (desktop/client/InputScript.h has the target and key forms):
//
//   ScriptedUser user;
//   HWND ok = user.WaitFor("#32770:Settings/Button:OK");
//   user.Click(ok);
//   user.Key("Alt+F4");
//   EXPECT_EQ(user.Text(user.Find("Edit")), "42");
//
// Each call throws std::runtime_error when the desktop refuses it or the target is
// not there, so a test reads as the steps a person takes.
#pragma once

#include <winuser.h>

#include <chrono>
#include <string>

namespace qw::test {

class ScriptedUser {
public:
    enum Button { kLeft = 0, kRight = 1, kMiddle = 2 };

    HWND Find(const std::string& target) const;  // the first window it names
    bool Exists(const std::string& target) const;
    HWND WaitFor(const std::string& target,
                 std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;
    void WaitGone(const std::string& target,
                  std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;

    void MoveTo(int x, int y) const;
    void MoveTo(HWND hwnd) const;  // its centre
    // Clicks at the point; the window the press went to (null: nobody took it).
    HWND Click(int x, int y, Button button = kLeft) const;
    HWND Click(HWND hwnd, Button button = kLeft) const;  // at its centre
    HWND DoubleClick(int x, int y) const;
    void Press(Button button = kLeft) const;
    void Release(Button button = kLeft) const;
    void Wheel(int delta) const;
    // A chord ("Alt+F4", "Enter"); the window the key went to.
    HWND Key(const std::string& chord) const;
    // Holds a key down ("Shift") or lets it go.
    void KeyDown(const std::string& key) const;
    void KeyUp(const std::string& key) const;
    // UTF-8 text, typed in the machine's code page.
    HWND Type(const std::string& utf8) const;

    std::string Text(HWND hwnd) const;  // UTF-8
    LRESULT Check(HWND hwnd) const;     // BM_GETCHECK
    bool Enabled(HWND hwnd) const { return IsWindowEnabled(hwnd) != FALSE; }
};

}  // namespace qw::test
