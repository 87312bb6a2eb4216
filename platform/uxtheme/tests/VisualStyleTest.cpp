// uxtheme.dll as a program meets it: loaded by name, in force on Windows XP unless the
// machine is set to the classic look, absent before XP; its parts drawn as our style
// draws them; WM_THEMECHANGED to the windows when the machine's setting changes.
#include <errhandlingapi.h>
#include <gtest/gtest.h>
#include <libloaderapi.h>
#include <processthreadsapi.h>
#include <uxtheme.h>
#include <vssym32.h>
#include <winerror.h>
#include <wingdi.h>
#include <winuser.h>

#include <string>
#include <thread>
#include <vector>

#include "BootedMachine.h"
#include "testsupport/TestMachine.h"

namespace qw::test {
namespace {

// One machine a process: each case is its own test.
struct MachineCase {
    const char* name;
    const char* settings;
    bool loads;
    bool hasExports;
    BOOL active;
};

class VisualStyleOn : public ::testing::TestWithParam<MachineCase> {};

TEST_P(VisualStyleOn, InForceOnWindowsXpUnlessTheMachineIsClassic) {
    const MachineCase& c = GetParam();
    TestMachine machine(c.settings);
    HMODULE theme = LoadLibraryA("uxtheme.dll");
    ASSERT_EQ(bool(theme), c.loads);
    if (!theme) return;
    // As the settings store asks.
    using IsActive = BOOL(WINAPI*)();
    auto isActive = reinterpret_cast<IsActive>(GetProcAddress(theme, "IsThemeActive"));
    EXPECT_EQ(isActive != nullptr, c.hasExports);
    EXPECT_EQ(GetProcAddress(theme, "DrawThemeBackground") != nullptr, c.hasExports);
    if (isActive) {
        EXPECT_EQ(isActive(), c.active);
    }
    EXPECT_EQ(IsThemeActive(), c.active);
    FreeLibrary(theme);
}

INSTANTIATE_TEST_SUITE_P(
    Machines, VisualStyleOn,
    ::testing::Values(MachineCase{"Xp", "", true, true, TRUE},
                      MachineCase{"XpClassic", "display.visual_style = classic", true, true, FALSE},
                      MachineCase{"Windows2000", "os.minor = 0\nos.build = 2195", false, false,
                                  FALSE},
                      MachineCase{"Missing", "modules.missing = uxtheme.dll", false, false, FALSE}),
    [](const ::testing::TestParamInfo<MachineCase>& info) { return info.param.name; });

TEST(VisualStyle, ClassicMachinesGiveNoThemeData) {
    TestMachine machine("display.visual_style = classic");
    SetLastError(0);
    EXPECT_FALSE(OpenThemeData(HWND(), u"Button"));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(E_PROP_ID_UNSUPPORTED));
    EXPECT_FALSE(IsAppThemed());
}

TEST(VisualStyle, ThemeDataForTheFirstClassTheStyleHas) {
    TestMachine machine;
    EXPECT_TRUE(IsAppThemed());
    HTHEME button = OpenThemeData(HWND(), u"Edit; button");
    ASSERT_TRUE(button);
    HTHEME status = OpenThemeData(HWND(), u"Status");
    ASSERT_TRUE(status);
    EXPECT_NE(button, status);
    SetLastError(0);
    EXPECT_FALSE(OpenThemeData(HWND(), u"Edit;ListView"));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(E_PROP_ID_UNSUPPORTED));
    EXPECT_FALSE(OpenThemeData(HWND(), nullptr));

    RECT bounds{10, 10, 85, 33}, content{};
    EXPECT_EQ(
        GetThemeBackgroundContentRect(button, HDC(), BP_PUSHBUTTON, PBS_NORMAL, &bounds, &content),
        S_OK);
    EXPECT_EQ(content.left, 13);
    EXPECT_EQ(content.bottom, 30);
    EXPECT_EQ(GetThemeBackgroundContentRect(button, HDC(), BP_PUSHBUTTON, 9, &bounds, &content),
              E_INVALIDARG);
    EXPECT_EQ(CloseThemeData(button), S_OK);
    EXPECT_EQ(CloseThemeData(button), E_HANDLE);
    EXPECT_EQ(DrawThemeBackground(button, HDC(), BP_PUSHBUTTON, PBS_NORMAL, &bounds, nullptr),
              E_HANDLE);
    EXPECT_EQ(CloseThemeData(status), S_OK);
}

// A memory DC over a 32-bit bitmap filled with the dialog colour.
class Surface {
public:
    Surface(int width, int height) {
        dc_ = CreateCompatibleDC(HDC());
        bitmap_ = CreateBitmap(width, height, 1, 32, nullptr);
        old_ = SelectObject(dc_, bitmap_);
        RECT all{0, 0, width, height};
        FillRect(dc_, &all, GetSysColorBrush(COLOR_3DFACE));
    }
    ~Surface() {
        SelectObject(dc_, old_);
        DeleteObject(bitmap_);
        DeleteDC(dc_);
    }
    HDC dc() const { return dc_; }
    COLORREF At(int x, int y) const { return GetPixel(dc_, x, y); }

private:
    HDC dc_;
    HBITMAP bitmap_;
    HGDIOBJ old_;
};

constexpr COLORREF kFace = RGB(236, 233, 216);  // COLOR_3DFACE
constexpr COLORREF kBorder = RGB(0, 60, 116);

TEST(VisualStyle, PushButtonsInEachStateAndTheSizeGrip) {
    TestMachine machine;
    HTHEME button = OpenThemeData(HWND(), u"Button");
    HTHEME status = OpenThemeData(HWND(), u"Status");
    Surface s(400, 40);
    // Buttons of 60x24 at x = 0, 70, 140 ...: the state's border, ring and face.
    struct Case {
        int state;
        COLORREF border;
        COLORREF ring;    // at (1, 12) inside the border
        COLORREF centre;  // the face's middle row
    } cases[] = {
        {PBS_NORMAL, kBorder, RGB(255, 255, 255), RGB(234, 231, 225)},
        {PBS_HOT, kBorder, RGB(248, 179, 48), RGB(234, 231, 225)},
        {PBS_PRESSED, kBorder, RGB(209, 204, 193), RGB(225, 222, 214)},
        {PBS_DISABLED, RGB(201, 199, 186), RGB(245, 244, 234), RGB(245, 244, 234)},
        {PBS_DEFAULTED, kBorder, RGB(105, 130, 238), RGB(234, 231, 225)},
    };
    int x = 0;
    for (const Case& c : cases) {
        RECT r{x, 0, x + 60, 24};
        ASSERT_EQ(DrawThemeBackground(button, s.dc(), BP_PUSHBUTTON, c.state, &r, nullptr), S_OK);
        EXPECT_EQ(s.At(x, 0), kFace) << c.state;  // the round corner
        EXPECT_EQ(s.At(x + 30, 0), c.border) << c.state;
        EXPECT_EQ(s.At(x, 12), c.border) << c.state;
        EXPECT_EQ(s.At(x + 59, 23), kFace) << c.state;
        if (c.state != PBS_NORMAL && c.state != PBS_PRESSED)
            EXPECT_EQ(s.At(x + 1, 12), c.ring) << c.state;
        else
            EXPECT_EQ(s.At(x + 1, 1), c.ring) << c.state;  // the face's first row
        EXPECT_EQ(s.At(x + 30, 12), c.centre) << c.state;
        EXPECT_EQ(s.At(x + 60, 12), kFace) << c.state;  // nothing beyond the rectangle
        x += 70;
    }
    // The clip rectangle keeps the left half only.
    RECT r{0, 0, 60, 24}, clip{0, 0, 30, 24};
    Surface clipped(60, 24);
    DrawThemeBackground(button, clipped.dc(), BP_PUSHBUTTON, PBS_NORMAL, &r, &clip);
    EXPECT_EQ(clipped.At(29, 0), kBorder);
    EXPECT_EQ(clipped.At(30, 0), kFace);

    // The grip: dots in a triangle at the bottom right, each with its highlight.
    Surface grip(20, 20);
    RECT all{0, 0, 20, 20};
    ASSERT_EQ(DrawThemeBackground(status, grip.dc(), SP_GRIPPER, 0, &all, nullptr), S_OK);
    const COLORREF kDot = RGB(184, 180, 163), kLight = RGB(255, 255, 255);
    for (POINT p :
         {POINT{16, 16}, POINT{12, 16}, POINT{8, 16}, POINT{16, 12}, POINT{12, 12}, POINT{16, 8}}) {
        EXPECT_EQ(grip.At(p.x, p.y), kDot) << p.x << "," << p.y;
        EXPECT_EQ(grip.At(p.x + 2, p.y + 2), kLight) << p.x << "," << p.y;
    }
    EXPECT_EQ(grip.At(8, 12), kFace);  // no dot above the triangle's edge
    EXPECT_EQ(grip.At(8, 8), kFace);
    EXPECT_EQ(grip.At(3, 3), kFace);
    CloseThemeData(button);
    CloseThemeData(status);
}

TEST(VisualStyle, ButtonTextInTheStatesColour) {
    TestMachine machine;
    HTHEME button = OpenThemeData(HWND(), u"Button");
    Surface s(200, 24);
    SetTextColor(s.dc(), RGB(255, 0, 0));
    RECT enabled{0, 0, 100, 24}, disabled{100, 0, 200, 24};
    EXPECT_EQ(DrawThemeText(button, s.dc(), BP_PUSHBUTTON, PBS_NORMAL, u"ОК", -1,
                            DT_CENTER | DT_VCENTER | DT_SINGLELINE, 0, &enabled),
              S_OK);
    EXPECT_EQ(DrawThemeText(button, s.dc(), BP_PUSHBUTTON, PBS_DISABLED, u"Отмена", 6,
                            DT_CENTER | DT_VCENTER | DT_SINGLELINE, 0, &disabled),
              S_OK);
    int black = 0, grey = 0, other = 0;
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 200; ++x) {
            COLORREF c = s.At(x, y);
            if (c == RGB(0, 0, 0)) {
                ++black;
                EXPECT_LT(x, 100);
            }
            if (c == RGB(161, 161, 146)) {
                ++grey;
                EXPECT_GE(x, 100);
            }
            if (c == RGB(255, 0, 0)) ++other;
        }
    EXPECT_GT(black, 10);
    EXPECT_GT(grey, 10);
    EXPECT_EQ(other, 0);
    EXPECT_EQ(GetTextColor(s.dc()), RGB(255, 0, 0));  // the DC's own colour is left alone
    CloseThemeData(button);
}

// What a window heard of style changes, and what uxtheme said then.
std::vector<std::string> heard;

LRESULT CALLBACK StyleListener(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_THEMECHANGED) {
        HTHEME theme = OpenThemeData(hwnd, u"Button");
        heard.push_back(std::string("themechanged active=") + (IsThemeActive() ? "1" : "0") +
                        " data=" + (theme ? "yes" : "no"));
        if (theme) CloseThemeData(theme);
        PostMessageA(hwnd, WM_NULL, 0, 0);  // ends the wait below
        return 0;
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

TEST(VisualStyle, WindowsHearWhenTheMachinesStyleChanges) {
    BootedMachine booted;
    WNDCLASSA wc{};
    wc.lpfnWndProc = StyleListener;
    wc.lpszClassName = "StyleListener";
    ASSERT_TRUE(RegisterClassA(&wc));
    HWND top = CreateWindowExA(0, "StyleListener", "", WS_POPUP, 0, 0, 10, 10, HWND(), HMENU(),
                               HINSTANCE(), nullptr);
    ASSERT_TRUE(top);
    ASSERT_TRUE(IsThemeActive());
    heard.clear();
    DWORD self = GetCurrentThreadId();
    RunResult set;
    std::thread person([&] {
        set = booted.Quellwatt({"machine", "set", "display.visual_style", "classic"});
        PostThreadMessageA(self, WM_APP, 0, 0);
    });
    bool done = false;
    MSG msg;
    while (!done && GetMessageA(&msg, HWND(), 0, 0) > 0) {
        if (msg.message == WM_APP && !msg.hwnd) done = true;
        DispatchMessageA(&msg);
    }
    person.join();
    EXPECT_EQ(set.exitCode, 0) << set.err;
    EXPECT_EQ(heard, std::vector<std::string>{"themechanged active=0 data=no"});
    EXPECT_FALSE(IsThemeActive());
    DestroyWindow(top);
}

}  // namespace
}  // namespace qw::test
