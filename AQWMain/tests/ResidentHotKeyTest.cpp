// The hot-key popup on a booted machine: the hot-key utility's stand-in AHotkey.exe runs,
// the resident manager registers with it, and keys pressed through it (`quellwatt hotkey`)
// show the popup, move its selection and choose a profile, as the user sees it: the
// popup's window, its pixels, the foreground window and the active profile.
#include <gtest/gtest.h>
#include <handleapi.h>
#include <processthreadsapi.h>
#include <winuser.h>

#include <chrono>
#include <string>
#include <thread>

#include "AQWMessages.h"
#include "ResidentMachine.h"
#include "kernel/CodePage.h"
#include "kernel/WinPath.h"
#include "testsupport/Screenshot.h"

namespace aqwmain::test {
namespace {

using qw::test::ColourText;
using qw::test::Screenshot;

template <class Done>
bool WaitUntil(Done done) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

class HotKey : public testing::Test {
protected:
    void SetUp() override {
        Start("AHotkey.exe");
        ASSERT_TRUE(WaitUntil([] { return FindWindowA("AHotkey", "AHotkey Window"); }));
        Start("LinkedApp.exe Editor");
        ASSERT_TRUE(WaitUntil([] { return FindWindowA("QwLinkedApp", "Editor"); }));
        ASSERT_EQ(m.Quellwatt({"foreground", "QwLinkedApp:Editor"}).exitCode, 0);
        ASSERT_TRUE(m.Start());
        ASSERT_TRUE(
            WaitUntil([&] { return !m.LogLines("events.log", "hotkey register").empty(); }));
    }
    void TearDown() override {
        for (HANDLE process : started) {
            TerminateProcess(process, 0);
            CloseHandle(process);
        }
    }
    void Start(const std::string& program) {
        std::string line = "\"" + qw::paths::ToWindows(qw::test::BinDir()) + "\\" + program;
        line.insert(line.find(".exe") + 4, "\"");
        STARTUPINFOA si{};
        si.cb = sizeof si;
        PROCESS_INFORMATION pi{};
        ASSERT_TRUE(CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                   nullptr, &si, &pi));
        CloseHandle(pi.hThread);
        started.push_back(pi.hProcess);
    }
    void Press(const std::string& key) {
        size_t keys = m.LogLines("events.log", "hotkey key").size();
        ASSERT_EQ(m.Quellwatt({"hotkey", key}).exitCode, 0);
        // Behind the key: the utility forwarded it, then the resident manager handled it.
        ASSERT_TRUE(
            WaitUntil([&] { return m.LogLines("events.log", "hotkey key").size() > keys; }));
        m.Sync();
    }
    // The popup: the only dialog of the machine in these tests.
    HWND Popup() { return FindWindowA("#32770", nullptr); }
    // The selection frame's colour at the left of slot `slot`, in a picture of the popup.
    std::string FrameAt(int slot) {
        HWND popup = Popup();
        RECT window{}, icon{};
        GetWindowRect(popup, &window);
        GetWindowRect(GetDlgItem(popup, 1000 + slot), &icon);
        Screenshot shot = Screenshot::Take(popup);
        int x = icon.left - window.left - 6, y = (icon.top + icon.bottom) / 2 - window.top;
        return ColourText(shot.Pixel(x, y));
    }

    ResidentMachine m;
    std::vector<HANDLE> started;
};

TEST_F(HotKey, TheProfileKeyShowsThePopupInTheMiddleWithoutTakingTheFocus) {
    HWND editor = FindWindowA("QwLinkedApp", "Editor");
    Press("profile");
    HWND popup = Popup();
    ASSERT_TRUE(popup);
    ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(popup); }));
    RECT r{};
    GetWindowRect(popup, &r);
    EXPECT_NEAR((r.left + r.right) / 2, 512, 2);
    EXPECT_NEAR((r.top + r.bottom) / 2, 384, 2);
    EXPECT_EQ(GetForegroundWindow(), editor);
    // The active profile is selected, its name below the icons.
    ASSERT_TRUE(WaitUntil([&] { return FrameAt(0) == "#000088"; })) << FrameAt(0);
    AQW_PROFILE active{};
    ASSERT_TRUE(m.Store().ReadProfile(m.ActiveID(), &active));
    EXPECT_EQ(m.Quellwatt({"ui", "text", "#32770/#1005"}).out,
              qw::codepage::AnsiToUtf8(active.Name) + "\n");
    Screenshot::Take().Keep("hotkey-popup");
    // A release does nothing; another key hides the popup and chooses.
    USHORT before = m.ActiveID();
    Press("release:60");
    EXPECT_TRUE(IsWindowVisible(popup));
    Press("profile");
    Press("30");
    EXPECT_FALSE(IsWindowVisible(popup));
    EXPECT_TRUE(WaitUntil([&] { return m.ActiveID() != before; }));
    EXPECT_EQ(GetForegroundWindow(), editor);
}

TEST_F(HotKey, WithTheLastProfileActiveTheSelectionIsInTheLastSlotThenWraps) {
    int count = m.Store().GetProfileCount();
    ASSERT_GT(count, 5);
    AQW_PROFILE profile{};
    int last = count - 1;
    ASSERT_TRUE(m.Store().EnumProfile(&last, &profile));
    m.Send(AQW_MSG_PROFILE_CHANGE, profile.Profile.usProfileID, 0);
    ASSERT_EQ(m.ActiveID(), profile.Profile.usProfileID);
    Press("profile");
    ASSERT_TRUE(WaitUntil([&] { return FrameAt(4) == "#000088"; })) << FrameAt(4);
    EXPECT_NE(FrameAt(0), "#000088");
    Press("profile");
    ASSERT_TRUE(WaitUntil([&] { return FrameAt(0) == "#000088"; })) << FrameAt(0);
    EXPECT_NE(FrameAt(4), "#000088");
    Press("40");
    int first = 0;
    ASSERT_TRUE(m.Store().EnumProfile(&first, &profile));
    EXPECT_TRUE(WaitUntil([&] { return m.ActiveID() == profile.Profile.usProfileID; }));
}

// The utility's chords typed on the machine's keyboard, with the editor in front: the
// utility takes them as hot keys, the popup shows and the apply chord chooses, and the
// editor never hears the keys down.
TEST_F(HotKey, TheChordsTypedAtTheKeyboardOpenThePopupAndChoose) {
    HWND editor = FindWindowA("QwLinkedApp", "Editor");
    ASSERT_TRUE(WaitUntil([&] { return m.LogLines("events.log", "hotkey chord").size() == 2; }));
    EXPECT_EQ(m.LogLines("events.log", "registered=yes").size(), 2u);
    auto key = [&](const std::string& chord) {
        size_t keys = m.LogLines("events.log", "hotkey key").size();
        ASSERT_EQ(m.Quellwatt({"ui", "key", chord}).exitCode, 0);
        ASSERT_TRUE(
            WaitUntil([&] { return m.LogLines("events.log", "hotkey key").size() > keys; }));
        m.Sync();
    };
    key("Ctrl+Alt+F2");
    EXPECT_FALSE(m.LogLines("events.log", "hotkey key code=60").empty());
    HWND popup = Popup();
    ASSERT_TRUE(WaitUntil([&] { return popup && IsWindowVisible(popup); }));
    EXPECT_EQ(GetForegroundWindow(), editor);
    USHORT before = m.ActiveID();
    key("Ctrl+Alt+F2");
    key("Ctrl+Alt+Enter");
    EXPECT_FALSE(m.LogLines("events.log", "hotkey key code=28").empty());
    EXPECT_FALSE(IsWindowVisible(popup));
    EXPECT_TRUE(WaitUntil([&] { return m.ActiveID() != before; }));
    EXPECT_EQ(GetForegroundWindow(), editor);
}

TEST_F(HotKey, WithoutProfilesThereIsNoPopupAndNothingChanges) {
    ASSERT_EQ(
        m.Quellwatt({"reg", "delete", "HKLM\\SOFTWARE\\ARVENTO\\Quellwatt\\ProfileList", "/f"})
            .exitCode,
        0);
    Press("profile");
    Press("30");
    HWND popup = Popup();
    EXPECT_FALSE(popup && IsWindowVisible(popup));
}

}  // namespace
}  // namespace aqwmain::test
