// The machine's colours: SetSysColors changes them for every process of the machine,
// the system-colour brushes follow, and top-level windows hear WM_SYSCOLORCHANGE;
// DefWindowProc answers WM_CTLCOLOR* with the system's colours on the control's DC.
#include <errhandlingapi.h>
#include <gtest/gtest.h>
#include <winerror.h>
#include <wingdi.h>
#include <winuser.h>

#include <filesystem>
#include <string>
#include <vector>

#include "testsupport/ChildProcess.h"
#include "testsupport/TestMachine.h"

namespace qw::test {
namespace {

// Filled by Listener and shared by the whole file, so a test clears it just before the call whose
// messages it counts.
std::vector<UINT> heard;

LRESULT CALLBACK Listener(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_SYSCOLORCHANGE) heard.push_back(msg);
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

// Finds the helper beside the running test binary, so the working directory does not matter.
std::string Reader() {
    return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "syscolor_reader")
        .string();
}

// Paints with the brush into a small memory bitmap and reads one pixel back, which shows the
// colour the brush really draws and not just the one recorded for it.
COLORREF FilledWith(HBRUSH brush) {
    HDC dc = CreateCompatibleDC(HDC());
    HBITMAP bitmap = CreateBitmap(4, 4, 1, 32, nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    RECT r{0, 0, 4, 4};
    FillRect(dc, &r, brush);
    COLORREF c = GetPixel(dc, 1, 1);
    // The bitmap has to leave the DC before it is deleted, as GDI does not delete a bitmap that is
    // still selected.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return c;
}

TEST(SystemColors, SetSysColorsChangesTheMachinesColoursAndTellsTheWindows) {
    TestMachine machine;
    WNDCLASSA wc{};
    wc.lpfnWndProc = Listener;
    wc.lpszClassName = "ColourListener";
    ASSERT_TRUE(RegisterClassA(&wc));
    HWND top = CreateWindowExA(0, "ColourListener", "", WS_POPUP, 0, 0, 10, 10, HWND(), HMENU(),
                               HINSTANCE(), nullptr);
    ASSERT_TRUE(top);
    HBRUSH face = GetSysColorBrush(COLOR_BTNFACE);
    EXPECT_EQ(FilledWith(face), RGB(236, 233, 216));
    // The arguments 15 and 5 are COLOR_BTNFACE and COLOR_WINDOW. A COLORREF keeps red in its
    // lowest byte, so RGB(236, 233, 216), in hex ec e9 d8, prints as d8e9ec.
    EXPECT_EQ(qw::test::Run(Reader(), {"15", "5"}).out, "d8e9ec\nffffff\n");

    const INT which[] = {COLOR_BTNFACE, COLOR_WINDOW};
    const COLORREF colours[] = {RGB(200, 100, 50), RGB(1, 2, 3)};
    heard.clear();
    ASSERT_TRUE(SetSysColors(2, which, colours));
    // No message loop runs between the call and this check, so the message must reach the window
    // before SetSysColors returns, and exactly once.
    EXPECT_EQ(heard, std::vector<UINT>{WM_SYSCOLORCHANGE});
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), RGB(200, 100, 50));
    EXPECT_EQ(GetSysColorBrush(COLOR_BTNFACE), face);  // the same brush, in the new colour
    EXPECT_EQ(FilledWith(face), RGB(200, 100, 50));
    LOGBRUSH log{};
    GetObjectA(face, sizeof log, &log);
    EXPECT_EQ(log.lbColor, RGB(200, 100, 50));
    // Another process of the machine sees the machine's colours.
    EXPECT_EQ(qw::test::Run(Reader(), {"15", "5", "8"}).out, "3264c8\n030201\n000000\n");

    // An index that names no colour changes nothing.
    const INT bad[] = {COLOR_WINDOW, 25};
    SetLastError(0);
    EXPECT_FALSE(SetSysColors(2, bad, colours));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    // The first entry of the failed call was valid and paired with RGB(200, 100, 50). Finding
    // RGB(1, 2, 3) still here shows that the indexes are checked before any colour is stored.
    EXPECT_EQ(GetSysColor(COLOR_WINDOW), RGB(1, 2, 3));
    DestroyWindow(top);
}

TEST(SystemColors, DefWindowProcGivesControlsTheSystemsColours) {
    TestMachine machine;
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "Plain";
    ASSERT_TRUE(RegisterClassA(&wc));
    HWND top = CreateWindowExA(0, "Plain", "", WS_POPUP, 0, 0, 10, 10, HWND(), HMENU(), HINSTANCE(),
                               nullptr);
    HDC dc = CreateCompatibleDC(HDC());
    struct Case {
        UINT message;
        int background;
    } cases[] = {
        {WM_CTLCOLORSTATIC, COLOR_3DFACE},       {WM_CTLCOLORBTN, COLOR_3DFACE},
        {WM_CTLCOLORDLG, COLOR_3DFACE},          {WM_CTLCOLORMSGBOX, COLOR_3DFACE},
        {WM_CTLCOLOREDIT, COLOR_WINDOW},         {WM_CTLCOLORLISTBOX, COLOR_WINDOW},
        {WM_CTLCOLORSCROLLBAR, COLOR_SCROLLBAR},
    };
    for (const Case& c : cases) {
        // Both colours start from a value no case expects, so what the previous message left on
        // the shared DC cannot pass for this one's answer.
        SetTextColor(dc, RGB(9, 9, 9));
        SetBkColor(dc, RGB(9, 9, 9));
        LRESULT brush = DefWindowProcA(top, c.message, static_cast<WPARAM>(dc.value), 0);
        // The result must be the handle of the shared system brush itself; another brush of the
        // same colour would fail.
        EXPECT_EQ(brush, static_cast<LRESULT>(GetSysColorBrush(c.background).value)) << c.message;
        EXPECT_EQ(GetTextColor(dc), GetSysColor(COLOR_WINDOWTEXT)) << c.message;
        EXPECT_EQ(GetBkColor(dc), GetSysColor(c.background)) << c.message;
    }
    DeleteDC(dc);
    DestroyWindow(top);
}

}  // namespace
}  // namespace qw::test
