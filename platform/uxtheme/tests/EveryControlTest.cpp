// A dialog with every control kind as a person sees it: its buttons, check box, radio
// buttons and group box in the visual style, and in the classic 3-D look when the machine is
// set to it; kept as screenshots.
#include <commctrl.h>
#include <gtest/gtest.h>
#include <libloaderapi.h>
#include <stringapiset.h>
#include <uxtheme.h>
#include <vssym32.h>
#include <winerror.h>
#include <winuser.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "EveryControl.h"
#include "gdi/Png.h"
#include "testsupport/TestMachine.h"
#include "user/WindowSurface.h"

namespace {

// UTF-8 text in the machine's code page, as a program's strings are.
std::string Ansi(const char* utf8) {
    char16_t wide[128] = {};
    MultiByteToWideChar(CP_UTF8, 0, utf8, -1, wide, 128);
    char ansi[128] = {};
    WideCharToMultiByte(CP_ACP, 0, wide, -1, ansi, sizeof ansi, nullptr, nullptr);
    return ansi;
}

INT_PTR CALLBACK Fill(HWND dlg, UINT msg, WPARAM, LPARAM) {
    if (msg != WM_INITDIALOG) return FALSE;
    CheckDlgButton(dlg, IDC_EC_CHECK, BST_CHECKED);
    CheckRadioButton(dlg, IDC_EC_RADIO1, IDC_EC_RADIO2, IDC_EC_RADIO1);
    for (const char* s : {"Всегда включен", "Портативный"})
        SendDlgItemMessageA(dlg, IDC_EC_COMBO, CB_ADDSTRING, 0,
                            reinterpret_cast<LPARAM>(Ansi(s).c_str()));
    SendDlgItemMessageA(dlg, IDC_EC_COMBO, CB_SETCURSEL, 0, 0);
    for (const char* s : {"Battery", "Mains"})
        SendDlgItemMessageA(dlg, IDC_EC_LIST, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
    SendDlgItemMessageA(dlg, IDC_EC_LIST, LB_SETCURSEL, 1, 0);
    SendDlgItemMessageA(dlg, IDC_EC_SLIDER, TBM_SETPOS, TRUE, 30);
    HWND view = GetDlgItem(dlg, IDC_EC_VIEW);
    LVCOLUMNA col{};
    col.mask = LVCF_TEXT | LVCF_WIDTH;
    col.cx = 100;
    col.pszText = const_cast<char*>("Alarm");
    SendMessageA(view, LVM_INSERTCOLUMNA, 0, reinterpret_cast<LPARAM>(&col));
    LVITEMA item{};
    item.mask = LVIF_TEXT;
    item.pszText = const_cast<char*>("Low battery");
    SendMessageA(view, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
    SendDlgItemMessageA(dlg, IDC_EC_STATUS, SB_SETTEXTA, 0,
                        reinterpret_cast<LPARAM>(Ansi("Питание от сети").c_str()));
    SetFocus(GetDlgItem(dlg, IDC_EC_EDIT));
    return FALSE;
}

class EveryControl : public ::testing::Test {
protected:
    // Shows the dialog painted and keeps its surface as NAME.png beside the machine, and in
    // the folder QW_SCREENSHOTS names when set.
    void Show(const qw::test::TestMachine& machine, const std::string& name) {
        InitCommonControls();
        dlg = CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCE(IDD_EVERY_CONTROL),
                                 HWND(), Fill, 0);
        ASSERT_TRUE(dlg);
        ShowWindow(dlg, SW_SHOWNORMAL);
        RedrawWindow(dlg, nullptr, HRGN(),
                     RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
        qw::gdi::PixelBuffer pixels{};
        ASSERT_TRUE(qw::user::SurfaceFor(dlg, &pixels));
        std::filesystem::path png = machine.Dir() / (name + ".png");
        EXPECT_TRUE(qw::gdi::WritePng(pixels, png.string()));
        if (const char* keep = std::getenv("QW_SCREENSHOTS"); keep != nullptr && *keep != '\0') {
            std::filesystem::create_directories(keep);
            std::filesystem::copy_file(png,
                                       std::filesystem::path(keep) / ("uxtheme-" + name + ".png"),
                                       std::filesystem::copy_options::overwrite_existing);
        }
    }
    void TearDown() override {
        if (dlg) DestroyWindow(dlg);
    }
    // A control's rectangle in the dialog's surface.
    RECT Place(int id) const {
        RECT w{}, c{};
        GetWindowRect(dlg, &w);
        GetWindowRect(GetDlgItem(dlg, id), &c);
        return RECT{c.left - w.left, c.top - w.top, c.right - w.left, c.bottom - w.top};
    }
    // The check box's box or the radio button's disc: 13 pixels at the left, centred.
    RECT Box(int id) const {
        RECT r = Place(id);
        int top = (r.top + r.bottom - 13) / 2;
        return RECT{r.left, top, r.left + 13, top + 13};
    }
    COLORREF At(int x, int y) const {
        uint32_t p = 0xFFFFFFFF;
        EXPECT_TRUE(qw::user::ReadSurfacePixel(dlg, x, y, &p)) << x << "," << y;
        return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
    }
    int Count(const RECT& r, COLORREF ink) const {
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                if (At(x, y) == ink) ++n;
        return n;
    }
    HWND dlg = HWND();
};

constexpr COLORREF kRim = RGB(0, 60, 116);
constexpr COLORREF kMark = RGB(33, 161, 33);

TEST_F(EveryControl, InTheVisualStyle) {
    qw::test::TestMachine machine;
    Show(machine, "every-control-themed");
    RECT ok = Place(IDOK), cancel = Place(IDCANCEL), off = Place(IDC_EC_DISABLED);
    int mid = (ok.left + ok.right) / 2;
    EXPECT_EQ(At(mid, ok.top), kRim);
    EXPECT_EQ(At(mid, ok.top + 1), RGB(105, 130, 238)) << "the default button's ring";
    EXPECT_EQ(At((cancel.left + cancel.right) / 2, cancel.top + 1), RGB(255, 255, 255));
    EXPECT_EQ(At((off.left + off.right) / 2, off.top), RGB(201, 199, 186));
    EXPECT_GT(Count(Box(IDC_EC_CHECK), kMark), 10) << "the tick";
    EXPECT_EQ(At(Box(IDC_EC_CHECK).left, Box(IDC_EC_CHECK).top), RGB(28, 81, 128));
    EXPECT_GT(Count(Box(IDC_EC_RADIO1), kMark), 4) << "the chosen one's dot";
    EXPECT_EQ(Count(Box(IDC_EC_RADIO2), kMark), 0);
    RECT group = Place(IDC_EC_GROUP);
    EXPECT_EQ(At(group.left, (group.top + group.bottom) / 2), RGB(208, 208, 191));
    EXPECT_GT(
        Count(RECT{group.left + 6, group.top, group.left + 40, group.top + 10}, RGB(0, 70, 213)), 5)
        << "the group's blue caption";
    RECT edit = Place(IDC_EC_EDIT);
    EXPECT_EQ(At(edit.left, edit.top + 5), RGB(127, 157, 185)) << "the field's rim";
    EXPECT_GT(Count(Place(IDC_EC_SLIDER), RGB(28, 81, 128)), 10) << "the thumb's rim";
    // The style's button parts and their states, and what it has not.
    HTHEME theme = OpenThemeData(dlg, u"Button");
    ASSERT_TRUE(theme);
    HDC dc = GetDC(dlg);
    RECT r{0, 0, 13, 13};
    struct Case {
        int part, state;
        HRESULT result;
    };
    for (Case c : {Case{BP_CHECKBOX, CBS_MIXEDDISABLED, S_OK}, Case{BP_CHECKBOX, 13, E_INVALIDARG},
                   Case{BP_RADIOBUTTON, RBS_CHECKEDDISABLED, S_OK},
                   Case{BP_RADIOBUTTON, 9, E_INVALIDARG}, Case{BP_GROUPBOX, GBS_DISABLED, S_OK},
                   Case{BP_GROUPBOX, 3, E_INVALIDARG}, Case{5, 1, E_INVALIDARG}})
        EXPECT_EQ(DrawThemeBackground(theme, dc, c.part, c.state, &r, nullptr), c.result)
            << c.part << "/" << c.state;
    ReleaseDC(dlg, dc);
    CloseThemeData(theme);
}

TEST_F(EveryControl, InTheClassicLook) {
    qw::test::TestMachine machine("display.visual_style = classic");
    Show(machine, "every-control-classic");
    RECT ok = Place(IDOK), cancel = Place(IDCANCEL);
    for (int id : {IDOK, IDCANCEL, IDC_EC_DISABLED, IDC_EC_CHECK, IDC_EC_RADIO1})
        EXPECT_EQ(Count(Place(id), kRim), 0) << id << ": nothing of the style";
    int mid = (ok.left + ok.right) / 2;
    EXPECT_EQ(At(mid, ok.top), GetSysColor(COLOR_WINDOWFRAME)) << "the default's frame";
    EXPECT_EQ(At(mid, ok.top + 1), GetSysColor(COLOR_3DHILIGHT));
    EXPECT_EQ(At(cancel.right - 1, cancel.bottom - 1), GetSysColor(COLOR_3DDKSHADOW));
    EXPECT_EQ(Count(Box(IDC_EC_CHECK), kMark), 0);
    EXPECT_GT(Count(Box(IDC_EC_CHECK), GetSysColor(COLOR_WINDOWTEXT)), 5) << "the tick";
    EXPECT_EQ(At(Box(IDC_EC_CHECK).left, Box(IDC_EC_CHECK).top + 6), GetSysColor(COLOR_BTNSHADOW));
    EXPECT_GT(Count(Box(IDC_EC_RADIO1), GetSysColor(COLOR_WINDOWTEXT)), 4) << "the dot";
    RECT group = Place(IDC_EC_GROUP);
    int y = (group.top + group.bottom) / 2;
    EXPECT_EQ(At(group.left, y), GetSysColor(COLOR_BTNSHADOW)) << "the etched line";
    EXPECT_EQ(At(group.left + 1, y), GetSysColor(COLOR_BTNHIGHLIGHT));
    EXPECT_EQ(Count(Place(IDC_EC_SLIDER), RGB(28, 81, 128)), 0) << "a classic thumb";
    // The fields sunk into the face.
    for (int id : {IDC_EC_EDIT, IDC_EC_COMBO}) {
        RECT field = Place(id);
        EXPECT_EQ(At(field.left, field.top + 5), GetSysColor(COLOR_BTNSHADOW)) << id;
        EXPECT_EQ(At(field.right - 1, field.top + 5), GetSysColor(COLOR_BTNHIGHLIGHT)) << id;
    }
}

}  // namespace
