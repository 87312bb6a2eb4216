// The main dialog as the desktop composes it: the header band, the selected tab drawn
// white and the other in the face colour.
#include <gtest/gtest.h>
#include <handleapi.h>
#include <processthreadsapi.h>
#include <synchapi.h>
#include <wingdi.h>
#include <winuser.h>

#include <string>
#include <vector>

#include "APwrReg.h"
#include "ResidentMachine.h"
#include "kernel/CodePage.h"
#include "testsupport/Screenshot.h"

namespace {

using aqwmain::test::ResidentMachine;
using qw::test::ColourText;
using qw::test::Screenshot;

const std::string kMainDialog = "#32770:Свойства схемы ARVENTO Quellwatt";

bool Ui(const ResidentMachine& machine, std::vector<std::string> args) {
    args.insert(args.begin(), "ui");
    return machine.Quellwatt(args).exitCode == 0;
}

// A point of a control, from the window's top-left corner.
POINT Inside(HWND window, HWND control, int dx, int dy) {
    RECT w{}, c{};
    GetWindowRect(window, &w);
    GetWindowRect(control, &c);
    return {c.left - w.left + dx, c.bottom - w.top - dy};
}

TEST(AppletScreen, TheHeaderBandAndTheSelectedTabAsDrawn) {
    ResidentMachine machine;
    ASSERT_TRUE(machine.Start());
    ASSERT_TRUE(machine.Store().SetUserStatus(0));
    std::string commandLine = "Rundll32.exe shell32.dll,Control_RunDLL AVidOzae.cpl,,0";
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION host{};
    ASSERT_TRUE(CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                               "C:\\Program Files\\ARVENTO\\Quellwatt", &startup, &host));
    CloseHandle(host.hThread);
    ASSERT_TRUE(
        Ui(machine, {"wait", kMainDialog + "/Static:Активный источник питания(Питание от сети)"}));
    HWND dialog =
        FindWindowA("#32770", qw::codepage::Utf8ToAnsi("Свойства схемы ARVENTO Quellwatt").c_str());
    ASSERT_NE(dialog, HWND());
    HWND basic = GetDlgItem(dialog, 1003);
    HWND action = GetDlgItem(dialog, 1004);
    RECT client{};
    GetClientRect(dialog, &client);
    POINT origin{0, 0};
    ClientToScreen(dialog, &origin);
    RECT window{};
    GetWindowRect(dialog, &window);
    int bandX = origin.x - window.left, bandY = origin.y - window.top;

    // Painted once the host waits for input with nothing left to do.
    WaitForInputIdle(host.hProcess, 10000);
    Screenshot basicShown = Screenshot::Take(dialog);
    basicShown.Keep("applet-main-basic");
    // The band's middle piece stretched over the width, the mark at the left.
    EXPECT_EQ(ColourText(basicShown.Pixel(bandX + client.right / 2, bandY + 10)), "#2F6FC8");
    EXPECT_EQ(ColourText(basicShown.Pixel(bandX + 15, bandY + 14)), "#46B04A");
    POINT b = Inside(dialog, basic, 6, 4), a = Inside(dialog, action, 6, 4);
    EXPECT_EQ(ColourText(basicShown.Pixel(b.x, b.y)), "#FFFFFF");
    EXPECT_NE(ColourText(basicShown.Pixel(a.x, a.y)), "#FFFFFF");

    // The status bar: the face colour and, in its bottom-right corner, the size grip's
    // lines (shadow, shadow, highlight, gap from the corner outwards).
    RECT bar{};
    GetWindowRect(GetDlgItem(dialog, 4368), &bar);
    bar = {bar.left - window.left, bar.top - window.top, bar.right - window.left,
           bar.bottom - window.top};
    auto sys = [](int index) {
        COLORREF c = GetSysColor(index);
        return ColourText(GetRValue(c) << 16 | GetGValue(c) << 8 | GetBValue(c));
    };
    int middle = (bar.top + bar.bottom) / 2;
    EXPECT_EQ(ColourText(basicShown.Pixel(bar.left + 4, middle)), sys(COLOR_BTNFACE));
    EXPECT_EQ(ColourText(basicShown.Pixel(bar.right - 40, middle)), sys(COLOR_BTNFACE));
    EXPECT_EQ(ColourText(basicShown.Pixel(bar.right - 1, bar.bottom - 2)), sys(COLOR_BTNSHADOW));
    EXPECT_EQ(ColourText(basicShown.Pixel(bar.right - 1, bar.bottom - 3)), sys(COLOR_BTNSHADOW));
    EXPECT_EQ(ColourText(basicShown.Pixel(bar.right - 1, bar.bottom - 4)), sys(COLOR_BTNHIGHLIGHT));
    EXPECT_EQ(ColourText(basicShown.Pixel(bar.right - 1, bar.bottom - 5)), sys(COLOR_BTNFACE));
    EXPECT_EQ(ColourText(basicShown.Pixel(bar.right - 1, bar.bottom - 6)), sys(COLOR_BTNSHADOW));

    ASSERT_TRUE(Ui(machine, {"click", kMainDialog + "/Button:Отмена"}));
    EXPECT_EQ(WaitForSingleObject(host.hProcess, 10000), WAIT_OBJECT_0);
    CloseHandle(host.hProcess);
}

}  // namespace
