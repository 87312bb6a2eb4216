// The notification area in the in-process desktop.
#include <errhandlingapi.h>
#include <gtest/gtest.h>
#include <shellapi.h>
#include <unistd.h>
#include <winerror.h>
#include <winuser.h>

#include <cstring>
#include <vector>

#include "PrintHandles.h"
#include "desktop/client/DesktopControl.h"
#include "testsupport/TestMachine.h"

namespace {

using qw::desktop::proto::TrayIcon;
namespace control = qw::desktop::control;

constexpr UINT kCallback = WM_APP + 1;

class Tray : public ::testing::Test {
protected:
    void SetUp() override {
        WNDCLASSA wc{};
        wc.lpfnWndProc = DefWindowProcA;
        wc.lpszClassName = "TrayOwner";
        ASSERT_NE(RegisterClassA(&wc), 0);
        hwnd = CreateWindowExA(0, "TrayOwner", "Owner", WS_OVERLAPPED, 0, 0, 1, 1, HWND(), HMENU(),
                               HINSTANCE(), nullptr);
        ASSERT_TRUE(hwnd);
    }
    NOTIFYICONDATAA Icon(UINT id, UINT flags, const char* tip = "") const {
        NOTIFYICONDATAA nid{};
        nid.cbSize = sizeof nid;
        nid.hWnd = hwnd;
        nid.uID = id;
        nid.uFlags = flags;
        nid.uCallbackMessage = kCallback;
        nid.hIcon = HICON(0x1234);
        std::strncpy(nid.szTip, tip, sizeof nid.szTip - 1);
        return nid;
    }
    static std::vector<TrayIcon> Icons() {
        std::vector<TrayIcon> icons;
        EXPECT_TRUE(control::ListTray(&icons));
        return icons;
    }
    // The callback messages that arrived: their lParam, the mouse message.
    std::vector<LPARAM> Heard() {
        std::vector<LPARAM> out;
        MSG msg;
        while (PeekMessageA(&msg, HWND(), kCallback, kCallback, PM_REMOVE)) {
            EXPECT_EQ(msg.hwnd, hwnd);
            EXPECT_EQ(msg.wParam, 5u);
            out.push_back(msg.lParam);
        }
        return out;
    }

    qw::test::TestMachine machine;
    HWND hwnd;
};

TEST_F(Tray, IconsAreKeptByWindowAndNumber) {
    NOTIFYICONDATAA first = Icon(1, NIF_MESSAGE | NIF_ICON | NIF_TIP, "Quellwatt");
    EXPECT_TRUE(Shell_NotifyIconA(NIM_ADD, &first));
    EXPECT_FALSE(Shell_NotifyIconA(NIM_ADD, &first));
    NOTIFYICONDATAA second = Icon(2, NIF_TIP, "Second");
    EXPECT_TRUE(Shell_NotifyIconA(NIM_ADD, &second));
    std::vector<TrayIcon> icons = Icons();
    ASSERT_EQ(icons.size(), 2u);
    EXPECT_EQ(icons[0].hwnd, hwnd);
    EXPECT_EQ(icons[0].id, 1u);
    EXPECT_EQ(icons[0].tip, "Quellwatt");
    EXPECT_EQ(icons[0].callback, kCallback);
    EXPECT_EQ(icons[0].icon, 0x1234u);
    EXPECT_EQ(icons[0].pid, static_cast<uint32_t>(getpid()));
    EXPECT_EQ(icons[1].callback, 0u);  // NIF_MESSAGE not given

    NOTIFYICONDATAA change = Icon(1, NIF_TIP | NIF_STATE, "Changed");
    change.uCallbackMessage = 0;  // not flagged: stays
    change.dwState = NIS_HIDDEN;
    change.dwStateMask = NIS_HIDDEN;
    EXPECT_TRUE(Shell_NotifyIconA(NIM_MODIFY, &change));
    icons = Icons();
    EXPECT_EQ(icons[0].tip, "Changed");
    EXPECT_EQ(icons[0].callback, kCallback);
    EXPECT_EQ(icons[0].state, static_cast<uint32_t>(NIS_HIDDEN));

    NOTIFYICONDATAA missing = Icon(9, NIF_TIP, "x");
    EXPECT_FALSE(Shell_NotifyIconA(NIM_MODIFY, &missing));
    EXPECT_FALSE(Shell_NotifyIconA(NIM_DELETE, &missing));
    EXPECT_TRUE(Shell_NotifyIconA(NIM_DELETE, &second));
    EXPECT_EQ(Icons().size(), 1u);

    first.uVersion = NOTIFYICON_VERSION;
    EXPECT_TRUE(Shell_NotifyIconA(NIM_SETVERSION, &first));
    first.uVersion = 4;  // a later shell's
    EXPECT_FALSE(Shell_NotifyIconA(NIM_SETVERSION, &first));
    EXPECT_TRUE(Shell_NotifyIconA(NIM_SETFOCUS, &first));

    DestroyWindow(hwnd);  // its icons go with it
    EXPECT_TRUE(Icons().empty());
}

TEST_F(Tray, RecordsThatCannotBeTakenAreRefused) {
    NOTIFYICONDATAA nid = Icon(1, NIF_TIP, "x");
    nid.cbSize = 40;
    SetLastError(0xdeadbeef);
    EXPECT_FALSE(Shell_NotifyIconA(NIM_ADD, &nid));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    nid = Icon(1, NIF_TIP, "x");
    EXPECT_FALSE(Shell_NotifyIconA(9, &nid));
    nid.hWnd = HWND(0x00ABCDEF);
    SetLastError(0xdeadbeef);
    EXPECT_FALSE(Shell_NotifyIconA(NIM_ADD, &nid));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));

    // The old short record: a 64-character tip and nothing after it.
    NOTIFYICONDATAA old = Icon(3, NIF_TIP | NIF_STATE, std::string(100, 'a').c_str());
    old.cbSize = NOTIFYICONDATAA_V1_SIZE;
    old.dwState = NIS_HIDDEN;
    old.dwStateMask = NIS_HIDDEN;
    EXPECT_TRUE(Shell_NotifyIconA(NIM_ADD, &old));
    std::vector<TrayIcon> icons = Icons();
    ASSERT_EQ(icons.size(), 1u);
    EXPECT_EQ(icons[0].tip, std::string(63, 'a'));
    EXPECT_EQ(icons[0].state, 0u);
}

TEST_F(Tray, ClicksArriveAsTheIconsCallbackMessage) {
    NOTIFYICONDATAA nid = Icon(5, NIF_MESSAGE | NIF_TIP, "Click me");
    ASSERT_TRUE(Shell_NotifyIconA(NIM_ADD, &nid));
    EXPECT_EQ(control::ClickTray(hwnd.value, 5, 0), 0u);
    EXPECT_EQ(Heard(), (std::vector<LPARAM>{WM_LBUTTONDOWN, WM_LBUTTONUP}));
    control::ClickTray(hwnd.value, 5, 1);
    EXPECT_EQ(Heard(), (std::vector<LPARAM>{WM_RBUTTONDOWN, WM_RBUTTONUP}));
    control::ClickTray(hwnd.value, 5, 2);
    EXPECT_EQ(Heard(),
              (std::vector<LPARAM>{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP}));
    EXPECT_EQ(control::ClickTray(hwnd.value, 6, 0), static_cast<uint32_t>(ERROR_NOT_FOUND));

    // A balloon: shown (version 3 hears it), then clicked.
    nid.uVersion = NOTIFYICON_VERSION;
    Shell_NotifyIconA(NIM_SETVERSION, &nid);
    NOTIFYICONDATAA balloon = Icon(5, NIF_INFO);
    std::strcpy(balloon.szInfo, "Battery low");
    std::strcpy(balloon.szInfoTitle, "Quellwatt");
    balloon.dwInfoFlags = NIIF_WARNING;
    EXPECT_TRUE(Shell_NotifyIconA(NIM_MODIFY, &balloon));
    EXPECT_EQ(Icons()[0].info, "Battery low");
    control::ClickTray(hwnd.value, 5, 3);
    EXPECT_EQ(Heard(), (std::vector<LPARAM>{NIN_BALLOONSHOW, NIN_BALLOONUSERCLICK}));

    NOTIFYICONDATAA hide = Icon(5, NIF_STATE);
    hide.dwState = hide.dwStateMask = NIS_HIDDEN;
    Shell_NotifyIconA(NIM_MODIFY, &hide);
    EXPECT_EQ(control::ClickTray(hwnd.value, 5, 0), static_cast<uint32_t>(ERROR_NOT_FOUND));
}

TEST_F(Tray, ARestartedShellForgetsTheIconsAndSaysTaskbarCreated) {
    NOTIFYICONDATAA nid = Icon(1, NIF_TIP, "Before");
    ASSERT_TRUE(Shell_NotifyIconA(NIM_ADD, &nid));
    UINT taskbarCreated = RegisterWindowMessageA("TaskbarCreated");
    ASSERT_TRUE(control::RestartShell());
    EXPECT_TRUE(Icons().empty());
    MSG msg;
    ASSERT_TRUE(GetMessageA(&msg, HWND(), 0, 0));
    EXPECT_EQ(msg.message, taskbarCreated);
    EXPECT_EQ(msg.hwnd, hwnd);
    EXPECT_TRUE(Shell_NotifyIconA(NIM_ADD, &nid));  // added again, as programs do
}

}  // namespace
