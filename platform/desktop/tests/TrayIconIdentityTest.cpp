// What icon a notification-area icon is, as a person sees it through quellwatt tray: the
// handle crosses to the desktop with the icon's resource and name.
#include <gtest/gtest.h>
#include <libloaderapi.h>
#include <shellapi.h>
#include <unistd.h>
#include <winuser.h>

#include <cstdio>
#include <cstring>

#include "BootedMachine.h"
#include "kernel/Hex.h"

// Icon 128 is in DesktopTests.rc.

namespace {

TEST(TrayIconIdentity, TheTrayShowsWhichIconEachEntryHas) {
    qw::test::BootedMachine booted;
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "IconOwner";
    ASSERT_NE(RegisterClassA(&wc), 0);
    HWND hwnd = CreateWindowExA(0, "IconOwner", "Owner", WS_OVERLAPPED, 0, 0, 1, 1, HWND(), HMENU(),
                                HINSTANCE(), nullptr);
    ASSERT_TRUE(hwnd);
    const std::string prefix = qw::Hex(hwnd) + "  1  " + std::to_string(getpid()) + "  ";

    NOTIFYICONDATAA nid{};
    nid.cbSize = sizeof nid;
    nid.hWnd = hwnd;
    nid.uID = 1;
    nid.uFlags = NIF_ICON | NIF_TIP;
    nid.hIcon = LoadIconA(GetModuleHandleA(nullptr), MAKEINTRESOURCE(128));
    ASSERT_TRUE(nid.hIcon);
    std::strcpy(nid.szTip, "Quellwatt");
    ASSERT_TRUE(Shell_NotifyIconA(NIM_ADD, &nid));
    EXPECT_EQ(booted.Quellwatt({"tray"}).out,
              std::string(prefix) + "icon desktop_tests,-128 \"\"  Quellwatt\n");
    std::string json = booted.Quellwatt({"--json", "tray"}).out;
    EXPECT_NE(json.find("\"iconSource\":\"desktop_tests,-128\",\"iconName\":\"\""),
              std::string::npos)
        << json;

    // The desktop keeps what the icon was when it was handed over, as the shell keeps a copy.
    nid.uFlags = NIF_ICON;
    nid.hIcon = CopyIcon(LoadIconA(HINSTANCE(), IDI_WARNING));
    ASSERT_TRUE(Shell_NotifyIconA(NIM_MODIFY, &nid));
    EXPECT_TRUE(DestroyIcon(nid.hIcon));
    EXPECT_EQ(booted.Quellwatt({"tray"}).out,
              std::string(prefix) + "icon user32.dll,-32515 \"IDI_WARNING\"  Quellwatt\n");

    // A change without NIF_ICON keeps the icon; a handle that is no icon shows as a number.
    nid.uFlags = NIF_TIP;
    std::strcpy(nid.szTip, "Second");
    ASSERT_TRUE(Shell_NotifyIconA(NIM_MODIFY, &nid));
    EXPECT_EQ(booted.Quellwatt({"tray"}).out,
              std::string(prefix) + "icon user32.dll,-32515 \"IDI_WARNING\"  Second\n");
    nid.uFlags = NIF_ICON;
    nid.hIcon = HICON(0x1234);
    ASSERT_TRUE(Shell_NotifyIconA(NIM_MODIFY, &nid));
    EXPECT_EQ(booted.Quellwatt({"tray"}).out, std::string(prefix) + "icon 0x00001234  Second\n");
    DestroyWindow(hwnd);
}

}  // namespace
