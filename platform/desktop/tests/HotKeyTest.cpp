// Hot keys registered by another process's window: what RegisterHotKey refuses, the
// WM_HOTKEY that takes the key down's place, and the chords freed with their window
// or process.
#include <errhandlingapi.h>
#include <gtest/gtest.h>
#include <winerror.h>
#include <winuser.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "BootedMachine.h"
#include "InputPeer.h"
#include "desktop/client/InputScript.h"
#include "kernel/Hex.h"
#include "testsupport/ScriptedUser.h"

namespace qw::test {
namespace {

constexpr UINT kCtrlAlt = MOD_CONTROL | MOD_ALT;

class HotKeys : public ::testing::Test {
protected:
    BootedMachine booted;
    std::optional<InputPeer> peer{std::in_place};
    ScriptedUser user;

    // This thread's own hot key (no window): 0 when taken, else the error.
    static DWORD Take(int id, UINT modifiers, UINT vk) {
        SetLastError(0);
        return RegisterHotKey(HWND(), id, modifiers, vk) ? 0 : GetLastError();
    }
    void WaitGone(HWND hwnd) {
        HWND found{};
        std::string error;
        ASSERT_TRUE(desktop::script::WaitFor(Hex(hwnd.value), std::chrono::seconds(10), true,
                                             &found, &error))
            << error;
    }
};

TEST_F(HotKeys, RegisteringIsRefusedAsWindowsRefusesIt) {
    HWND a = peer->Window("A", 100, 100, 200, 100);
    ASSERT_EQ(peer->Ask("hotkey A 1 3 0x71", "hotkey "), "1 0");  // Ctrl+Alt+F2
    struct Case {
        const char* command;
        const char* answer;
    } cases[] = {
        {"hotkey A 2 3 0x71", "0 1409"},       // the chord is taken
        {"hotkey A 2 0x4003 0x71", "0 1409"},  // with MOD_NOREPEAT too
        {"hotkey A 1 3 0x72", "0 1409"},       // the window's id is taken
        {"hotkey A 2 7 0x71", "1 0"},          // Ctrl+Alt+Shift+F2 is another chord
        {"hotkey A 3 0x100 0x71", "0 87"},     // no such modifier
        {"unhotkey A 9", "0 1419"},            // an id never registered
        {"unhotkey A 2", "1 0"},
        {"unhotkey A 2", "0 1419"},  // gone already
    };
    for (const Case& c : cases) {
        std::string verb = std::string(c.command).substr(0, std::string(c.command).find(' '));
        EXPECT_EQ(peer->Ask(c.command, verb + " "), c.answer) << c.command;
    }
    // Another process sees the chord taken, and may not name the peer's window.
    EXPECT_EQ(Take(5, kCtrlAlt, VK_F2), static_cast<DWORD>(ERROR_HOTKEY_ALREADY_REGISTERED));
    SetLastError(0);
    EXPECT_FALSE(RegisterHotKey(a, 6, kCtrlAlt, VK_F3));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_WINDOW_OF_OTHER_THREAD));
    EXPECT_FALSE(UnregisterHotKey(a, 1));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_WINDOW_OF_OTHER_THREAD));
    EXPECT_EQ(Take(7, kCtrlAlt, VK_F4), 0u);
    EXPECT_TRUE(UnregisterHotKey(HWND(), 7));
}

TEST_F(HotKeys, TheChordPressedIsAHotKeyInsteadOfAKeyDown) {
    peer->Window("A", 100, 100, 200, 100);
    peer->Window("B", 400, 100, 200, 100);
    peer->Ask("focus B", "focus ");
    ASSERT_EQ(peer->Ask("hotkey A 42 3 0x71", "hotkey "), "1 0");
    user.Key("Ctrl+Alt+F2");
    user.Key("F2");  // without its modifiers just a key
    // The hot key is a posted message, which a thread takes before its input: the keys
    // are in order among themselves, the hot key once among them.
    std::vector<std::string> keys, hotKeys;
    for (;;) {
        std::string line = peer->NextOf({"WM_HOTKEY", "WM_KEY", "WM_SYSKEY"});
        if (line.rfind("WM_HOTKEY", 0) == 0) {
            hotKeys.push_back(line);
            continue;
        }
        keys.push_back(line.substr(0, line.rfind(' ')));
        if (keys.back() == "WM_KEYDOWN B 0x00000071") break;
    }
    EXPECT_EQ(hotKeys, std::vector<std::string>{"WM_HOTKEY A 42 0x00710003"});
    // No F2 down with the chord; its release goes to the focus as usual.
    std::vector<std::string> expected{"WM_KEYDOWN B 0x00000011", "WM_KEYDOWN B 0x00000012",
                                      "WM_KEYUP B 0x00000071",   "WM_KEYUP B 0x00000012",
                                      "WM_KEYUP B 0x00000011",   "WM_KEYDOWN B 0x00000071"};
    EXPECT_EQ(keys, expected);
}

TEST_F(HotKeys, AChordIsFreedWithItsWindowAndWithItsProcess) {
    HWND a = peer->Window("A", 100, 100, 200, 100);
    peer->Window("B", 400, 100, 200, 100);
    ASSERT_EQ(peer->Ask("hotkey A 1 3 0x71", "hotkey "), "1 0");
    ASSERT_EQ(peer->Ask("hotkey B 1 3 0x72", "hotkey "), "1 0");
    ASSERT_EQ(peer->Ask("hotkey - 2 3 0x73", "hotkey "), "1 0");  // the thread's own
    ASSERT_EQ(Take(5, kCtrlAlt, VK_F2), static_cast<DWORD>(ERROR_HOTKEY_ALREADY_REGISTERED));
    peer->Ask("destroy A", "destroyed");
    EXPECT_EQ(Take(5, kCtrlAlt, VK_F2), 0u);
    EXPECT_EQ(Take(6, kCtrlAlt, VK_F3), static_cast<DWORD>(ERROR_HOTKEY_ALREADY_REGISTERED));
    // The process ends: its windows' chords and its thread's go.
    HWND b = FindWindowA("InputPeer", "B");
    ASSERT_TRUE(b);
    peer.reset();
    WaitGone(b);
    EXPECT_EQ(Take(6, kCtrlAlt, VK_F3), 0u);
    EXPECT_EQ(Take(8, kCtrlAlt, VK_F4), 0u);
    (void)a;
}

}  // namespace
}  // namespace qw::test
