// Dialogs from the test program's templates: the window and its controls, the units
// of its font, WM_INITDIALOG through the WH_CALLWNDPROCRET hook, the keyboard of the
// dialog manager (a table of key sequences against the focus and the commands they
// make), pages inside a dialog, and the modal loop with its owner disabled.
#include <errhandlingapi.h>
#include <gtest/gtest.h>
#include <libloaderapi.h>
#include <processthreadsapi.h>
#include <winerror.h>
#include <winuser.h>

#include <algorithm>
#include <string>
#include <vector>

#include "DialogKeys.h"
#include "SurfaceShots.h"
#include "UserTests.h"
#include "testsupport/TestMachine.h"
#include "user/NonClient.h"
#include "user/WindowSurface.h"

namespace qw::test {
namespace {

struct Heard {
    std::vector<std::pair<int, int>> commands;  // id, notification
    std::vector<HELPINFO> helps;
    LPARAM initParam = 0;
    HWND initFocus;
};
Heard heard;

INT_PTR CALLBACK Recorder(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_INITDIALOG:
            heard.initParam = lParam;
            heard.initFocus = HWND(static_cast<uint32_t>(wParam));
            return TRUE;
        case WM_COMMAND:
            heard.commands.push_back({LOWORD(wParam), HIWORD(wParam)});
            return TRUE;
        case WM_HELP:
            heard.helps.push_back(*reinterpret_cast<HELPINFO*>(lParam));
            return TRUE;
    }
    return FALSE;
}

std::string ClassOf(HWND hwnd) {
    char name[64] = {};
    GetClassNameA(hwnd, name, sizeof name);
    return name;
}

class Dialogs : public ::testing::Test {
protected:
    void SetUp() override { heard = Heard{}; }
    HWND Settings() {
        HWND dlg =
            CreateDialogParamA(HINSTANCE(), MAKEINTRESOURCE(IDD_SETTINGS), HWND(), Recorder, 77);
        EXPECT_TRUE(dlg);
        ShowWindow(dlg, SW_SHOWNORMAL);
        return dlg;
    }
    TestMachine machine;
};

TEST_F(Dialogs, TemplateBecomesADialogWindowWithItsControls) {
    HWND dlg = Settings();
    ASSERT_TRUE(dlg);
    EXPECT_EQ(ClassOf(dlg), "#32770");
    char title[32] = {};
    GetWindowTextA(dlg, title, sizeof title);
    EXPECT_STREQ(title, "Settings");
    // The client area is the template's size in the font's dialog units.
    RECT units{0, 0, 200, 120};
    ASSERT_TRUE(MapDialogRect(dlg, &units));
    RECT client;
    GetClientRect(dlg, &client);
    EXPECT_EQ(client.right, units.right);
    EXPECT_EQ(client.bottom, units.bottom);
    // "MS Shell Dlg" 8 is wider than a quarter of the system font's units and so on:
    // the units come from the dialog's own font.
    LONG base = GetDialogBaseUnits();
    EXPECT_EQ(LOWORD(base), 8);
    EXPECT_EQ(HIWORD(base), 16);
    EXPECT_NE(units.right, 200 * 8 / 4);

    struct Item {
        int id;
        const char* cls;
        const char* text;
    };
    for (Item item : {Item{IDC_NAME_LABEL, "Static", "&Name:"}, Item{IDC_NAME, "Edit", ""},
                      Item{IDC_DIM, "Button", "&Dim the screen"}, Item{IDOK, "Button", "OK"},
                      Item{IDC_PERCENT, "Edit", ""}}) {
        HWND c = GetDlgItem(dlg, item.id);
        ASSERT_TRUE(c) << item.id;
        EXPECT_EQ(ClassOf(c), item.cls);
        EXPECT_EQ(GetDlgCtrlID(c), item.id);
        char text[64] = {};
        EXPECT_EQ(GetDlgItemTextA(dlg, item.id, text, sizeof text), strlen(item.text));
        EXPECT_STREQ(text, item.text);
        EXPECT_EQ(GetParent(c), dlg);
    }
    // The children come in the template's order.
    EXPECT_EQ(GetWindow(dlg, GW_CHILD), GetDlgItem(dlg, IDC_NAME_LABEL));
    EXPECT_EQ(GetWindow(GetDlgItem(dlg, IDC_NAME_LABEL), GW_HWNDNEXT), GetDlgItem(dlg, IDC_NAME));
    // The edit's rectangle is its template rectangle mapped.
    RECT editUnits{50, 7, 150, 21};
    MapDialogRect(dlg, &editUnits);
    RECT edit;
    GetWindowRect(GetDlgItem(dlg, IDC_NAME), &edit);
    POINT origin{0, 0};
    ClientToScreen(dlg, &origin);
    EXPECT_EQ(edit.left - origin.x, editUnits.left);
    EXPECT_EQ(edit.bottom - origin.y, editUnits.bottom);

    SetLastError(0xdeadbeef);
    EXPECT_FALSE(GetDlgItem(dlg, 999));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CONTROL_ID_NOT_FOUND));
    EXPECT_EQ(GetDlgCtrlID(dlg), 0);
    EXPECT_EQ(SendDlgItemMessageA(dlg, IDOK, WM_GETDLGCODE, 0, 0),
              DLGC_BUTTON | DLGC_DEFPUSHBUTTON);
    EXPECT_EQ(SendMessageA(dlg, DM_GETDEFID, 0, 0), MAKELONG(IDOK, DC_HASDEFID));
    EXPECT_TRUE(DestroyWindow(dlg));
}

TEST_F(Dialogs, DialogIsDrawnWithItsControls) {
    HWND dlg = Settings();
    SetDlgItemTextA(dlg, IDC_NAME, "Battery saver");
    CheckDlgButton(dlg, IDC_DIM, BST_CHECKED);
    CheckRadioButton(dlg, IDC_MAINS, IDC_BATTERY, IDC_MAINS);
    SetDlgItemInt(dlg, IDC_PERCENT, 80, FALSE);
    EnableWindow(GetDlgItem(dlg, IDC_HELPBUTTON), FALSE);
    PumpDialog(dlg);
    KeepSurface(dlg, "settings-dialog");
    // The surface holds the window; its client area begins inside the frame and caption.
    RECT w, ok;
    GetWindowRect(dlg, &w);
    GetWindowRect(GetDlgItem(dlg, IDOK), &ok);
    auto at = [&](LONG x, LONG y) {
        uint32_t p = 0;
        EXPECT_TRUE(user::ReadSurfacePixel(dlg, x - w.left, y - w.top, &p));
        return p;
    };
    EXPECT_EQ(at(ok.left + 4, ok.top), 0x003C74u);      // the default button's rim
    EXPECT_EQ(at(ok.left + 6, ok.top + 1), 0x6982EEu);  // and its inner ring
    RECT help;
    GetWindowRect(GetDlgItem(dlg, IDC_HELPBUTTON), &help);
    EXPECT_EQ(at(help.left + 4, help.top), 0xC9C7BAu);  // a disabled button's rim
    // The checked radio's dot shows inside the group box, which leaves its inside alone.
    RECT mains;
    GetWindowRect(GetDlgItem(dlg, IDC_MAINS), &mains);
    int dot = 0;
    for (LONG y = mains.top; y < mains.bottom; ++y)
        for (LONG x = mains.left; x < mains.left + 16; ++x) dot += at(x, y) == 0x21A121u;
    EXPECT_GT(dot, 4);
    RECT face{0, 0, 0, 0};
    GetClientRect(dlg, &face);
    POINT corner{face.right - 2, face.bottom - 2};
    ClientToScreen(dlg, &corner);
    EXPECT_EQ(at(corner.x, corner.y), 0xECE9D8u);  // the dialog's face colour
}

// A library's About box: its template and its icon come from the library's module, its
// Russian texts in the machine's code page.
INT_PTR CALLBACK About(HWND dlg, UINT msg, WPARAM wParam, LPARAM) {
    if (msg == WM_INITDIALOG) {
        PostMessageA(GetDlgItem(dlg, IDOK), WM_KEYDOWN, VK_RETURN, 0);
        return TRUE;
    }
    if (msg == WM_COMMAND && LOWORD(wParam) == IDOK) EndDialog(dlg, IDOK);
    return msg == WM_COMMAND;
}

TEST_F(Dialogs, LibraryDialogShowsTheLibrarysIcon) {
    HMODULE lib = LoadLibraryA("QwDialogLib.dll");
    ASSERT_TRUE(lib);
    HWND dlg = CreateDialogParamA(lib, MAKEINTRESOURCE(500), HWND(), Recorder, 0);
    ASSERT_TRUE(dlg);
    char title[64] = {};
    GetWindowTextA(dlg, title, sizeof title);
    EXPECT_STREQ(title, "\xce \xef\xf0\xee\xe3\xf0\xe0\xec\xec\xe5");  // "О программе" in 1251
    HWND icon = GetDlgItem(dlg, 501);
    EXPECT_NE(SendMessageA(icon, STM_GETICON, 0, 0), 0);
    ShowWindow(dlg, SW_SHOWNORMAL);
    PumpDialog(dlg);
    KeepSurface(dlg, "library-about");
    RECT w, r;
    GetWindowRect(dlg, &w);
    GetWindowRect(icon, &r);
    int blue = 0;
    for (LONG y = r.top; y < r.bottom; ++y)
        for (LONG x = r.left; x < r.right; ++x) {
            uint32_t p = 0;
            user::ReadSurfacePixel(dlg, x - w.left, y - w.top, &p);
            blue += p == 0x2060C0u;
        }
    EXPECT_GT(blue, 20);  // the gauge's rim
    DestroyWindow(dlg);
    EXPECT_EQ(DialogBoxParamA(lib, MAKEINTRESOURCE(500), HWND(), About, 0), IDOK);
    FreeLibrary(lib);
}

TEST_F(Dialogs, MissingTemplatesAndBadTemplatesFail) {
    SetLastError(0xdeadbeef);
    EXPECT_FALSE(CreateDialogParamA(HINSTANCE(), MAKEINTRESOURCE(4242), HWND(), Recorder, 0));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND));
    EXPECT_EQ(DialogBoxParamA(HINSTANCE(), MAKEINTRESOURCE(4242), HWND(), Recorder, 0), -1);
    // A template whose header promises an item that is not there.
    DLGTEMPLATE broken{WS_POPUP, 0, 1, 0, 0, 10, 10};
    std::vector<BYTE> bytes(sizeof broken + 6, 0);
    memcpy(bytes.data(), &broken, sizeof broken);
    EXPECT_FALSE(CreateDialogIndirectParamA(
        HINSTANCE(), reinterpret_cast<LPCDLGTEMPLATEA>(bytes.data()), HWND(), Recorder, 0));
    EXPECT_FALSE(EndDialog(HWND(0x12345), 1));
    // A dialog with a menu bar is refused, and says so.
    DLGTEMPLATE withMenu{WS_POPUP, 0, 0, 0, 0, 10, 10};
    std::vector<BYTE> menuBytes(sizeof withMenu);
    memcpy(menuBytes.data(), &withMenu, sizeof withMenu);
    menuBytes.insert(menuBytes.end(), {0xFF, 0xFF, 5, 0, 0, 0, 0, 0});
    SetLastError(0xdeadbeef);
    EXPECT_FALSE(CreateDialogIndirectParamA(
        HINSTANCE(), reinterpret_cast<LPCDLGTEMPLATEA>(menuBytes.data()), HWND(), Recorder, 0));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_SUPPORTED));
    EXPECT_NE(
        machine.ReadFile("platform.log").find("unsupported CreateDialog: a template with a menu"),
        std::string::npos);
}

TEST_F(Dialogs, ClassicTemplateUsesTheSystemFontUnits) {
    HWND dlg = CreateDialogParamA(HINSTANCE(), MAKEINTRESOURCE(IDD_CLASSIC), HWND(), Recorder, 0);
    ASSERT_TRUE(dlg);
    RECT client;
    GetClientRect(dlg, &client);
    EXPECT_EQ(client.right, 100 * 8 / 4);
    EXPECT_EQ(client.bottom, 50 * 16 / 8);
    EXPECT_EQ(SendMessageA(dlg, WM_GETFONT, 0, 0), 0);
    DestroyWindow(dlg);
}

std::vector<CWPRETSTRUCT> returned;
LRESULT CALLBACK AfterProcedure(int code, WPARAM wParam, LPARAM lParam) {
    auto* ret = reinterpret_cast<CWPRETSTRUCT*>(lParam);
    if (code == HC_ACTION && ret->message == WM_INITDIALOG) returned.push_back(*ret);
    return CallNextHookEx(HHOOK(), code, wParam, lParam);
}

TEST_F(Dialogs, InitDialogPassesTheCallWndProcRetHook) {
    returned.clear();
    HHOOK hook =
        SetWindowsHookExA(WH_CALLWNDPROCRET, AfterProcedure, HINSTANCE(), GetCurrentThreadId());
    ASSERT_TRUE(hook);
    HWND dlg = Settings();
    UnhookWindowsHookEx(hook);
    ASSERT_EQ(returned.size(), 1u);
    EXPECT_EQ(returned[0].hwnd, dlg);
    EXPECT_EQ(returned[0].lParam, 77);
    // The first tab stop is offered for the focus, and the procedure's TRUE is the result.
    EXPECT_EQ(HWND(static_cast<uint32_t>(returned[0].wParam)), GetDlgItem(dlg, IDC_NAME));
    EXPECT_EQ(returned[0].lResult, TRUE);
    EXPECT_EQ(heard.initParam, 77);
    EXPECT_EQ(FocusId(), IDC_NAME);
}

struct KeyCase {
    const char* name;
    std::vector<std::string> keys;
    int focus;                                  // the control with the focus afterwards
    std::vector<std::pair<int, int>> commands;  // what the dialog procedure heard
    std::vector<std::pair<int, UINT>> checks;   // button -> its check state
};

void PrintTo(const KeyCase& k, std::ostream* os) {
    *os << k.name;
}

class DialogKeyboard : public Dialogs, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(DialogKeyboard, KeysMoveTheFocusAndPressButtons) {
    HWND dlg = Settings();
    ASSERT_EQ(FocusId(), IDC_NAME);
    PressKeys(dlg, GetParam().keys);
    EXPECT_EQ(FocusId(), GetParam().focus);
    std::vector<std::pair<int, int>> commands;
    for (auto c : heard.commands)
        if (c.second == BN_CLICKED) commands.push_back(c);
    EXPECT_EQ(commands, GetParam().commands);
    for (auto [id, state] : GetParam().checks) EXPECT_EQ(IsDlgButtonChecked(dlg, id), state) << id;
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, DialogKeyboard,
    ::testing::Values(
        KeyCase{"TabWalksTheTabStops", {"Tab"}, IDC_DIM, {}, {}},
        KeyCase{"TabEntersAGroupOnce", {"Tab", "Tab", "Tab"}, IDC_PERCENT, {}, {}},
        KeyCase{
            "TabWrapsAround", {"Tab", "Tab", "Tab", "Tab", "Tab", "Tab", "Tab"}, IDC_NAME, {}, {}},
        KeyCase{"ShiftTabGoesBack", {"Shift+Tab"}, IDC_HELPBUTTON, {}, {}},
        KeyCase{"ArrowsWalkTheRadioGroupAndCheck",
                {"Tab", "Tab", "Down"},
                IDC_BATTERY,
                {{IDC_BATTERY, BN_CLICKED}},
                {{IDC_BATTERY, BST_CHECKED}, {IDC_MAINS, BST_UNCHECKED}}},
        KeyCase{"ArrowsWrapInTheGroup",
                {"Tab", "Tab", "Down", "Down"},
                IDC_MAINS,
                {{IDC_BATTERY, BN_CLICKED}, {IDC_MAINS, BN_CLICKED}},
                {{IDC_MAINS, BST_CHECKED}, {IDC_BATTERY, BST_UNCHECKED}}},
        KeyCase{"TabAfterAnArrowComesBackToTheCheckedRadio",
                {"Tab", "Tab", "Down", "Tab", "Shift+Tab"},
                IDC_BATTERY,
                {{IDC_BATTERY, BN_CLICKED}},
                {}},
        KeyCase{"EnterInAnEditPressesTheDefault", {"Enter"}, IDC_NAME, {{IDOK, BN_CLICKED}}, {}},
        KeyCase{"EnterOnAPushButtonPressesIt",
                {"Shift+Tab", "Enter"},
                IDC_HELPBUTTON,
                {{IDC_HELPBUTTON, BN_CLICKED}},
                {}},
        KeyCase{"EscapeIsCancel", {"Esc"}, IDC_NAME, {{IDCANCEL, BN_CLICKED}}, {}},
        KeyCase{"SpaceTogglesTheFocusedCheckBox",
                {"Tab", "Space"},
                IDC_DIM,
                {{IDC_DIM, BN_CLICKED}},
                {{IDC_DIM, BST_CHECKED}}},
        KeyCase{"AltMnemonicTogglesACheckBox",
                {"Alt+D"},
                IDC_DIM,
                {{IDC_DIM, BN_CLICKED}},
                {{IDC_DIM, BST_CHECKED}}},
        KeyCase{"LabelMnemonicFocusesTheNextControl", {"Tab", "Alt+N"}, IDC_NAME, {}, {}},
        KeyCase{"PlainLetterIsAMnemonicWhereTheFocusTypesNothing",
                {"Tab", "b"},
                IDC_BATTERY,
                {{IDC_BATTERY, BN_CLICKED}},
                {{IDC_BATTERY, BST_CHECKED}}},
        KeyCase{"PlainLetterIsTypedInAnEdit", {"b"}, IDC_NAME, {}, {{IDC_BATTERY, BST_UNCHECKED}}},
        KeyCase{"MnemonicOfAPushButtonPressesIt",
                {"Alt+H"},
                IDC_HELPBUTTON,
                {{IDC_HELPBUTTON, BN_CLICKED}},
                {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Dialogs, DefaultButtonFollowsTheFocus) {
    HWND dlg = Settings();
    HWND ok = GetDlgItem(dlg, IDOK), cancel = GetDlgItem(dlg, IDCANCEL);
    auto type = [](HWND b) { return GetWindowLongPtrA(b, GWL_STYLE) & BS_TYPEMASK; };
    EXPECT_EQ(type(ok), BS_DEFPUSHBUTTON);
    SendMessageA(dlg, WM_NEXTDLGCTL, static_cast<WPARAM>(cancel.value), TRUE);
    EXPECT_EQ(GetFocus(), cancel);
    EXPECT_EQ(type(cancel), BS_DEFPUSHBUTTON);
    EXPECT_EQ(type(ok), BS_PUSHBUTTON);
    // Leaving the buttons gives the look back to the dialog's default.
    SendMessageA(dlg, WM_NEXTDLGCTL, static_cast<WPARAM>(GetDlgItem(dlg, IDC_NAME).value), TRUE);
    EXPECT_EQ(type(ok), BS_DEFPUSHBUTTON);
    EXPECT_EQ(type(cancel), BS_PUSHBUTTON);
    // DM_SETDEFID moves it for good.
    SendMessageA(dlg, DM_SETDEFID, IDC_HELPBUTTON, 0);
    EXPECT_EQ(SendMessageA(dlg, DM_GETDEFID, 0, 0), MAKELONG(IDC_HELPBUTTON, DC_HASDEFID));
    EXPECT_EQ(type(GetDlgItem(dlg, IDC_HELPBUTTON)), BS_DEFPUSHBUTTON);
    EXPECT_EQ(type(ok), BS_PUSHBUTTON);
    PressKeys(dlg, {"Enter"});
    EXPECT_EQ(heard.commands.back(), (std::pair<int, int>{IDC_HELPBUTTON, BN_CLICKED}));
    // A disabled default is not pressed.
    EnableWindow(GetDlgItem(dlg, IDC_HELPBUTTON), FALSE);
    heard.commands.clear();
    PressKeys(dlg, {"Enter"});
    EXPECT_TRUE(heard.commands.empty());
}

TEST_F(Dialogs, F1AsksForHelpOnTheFocusControl) {
    HWND dlg = Settings();
    PressKeys(dlg, {"Tab", "F1"});
    ASSERT_EQ(heard.helps.size(), 1u);
    const HELPINFO& h = heard.helps[0];
    EXPECT_EQ(h.cbSize, sizeof(HELPINFO));
    EXPECT_EQ(h.iContextType, HELPINFO_WINDOW);
    EXPECT_EQ(h.iCtrlId, IDC_DIM);
    EXPECT_EQ(h.hItemHandle.value, GetDlgItem(dlg, IDC_DIM).value);
    EXPECT_EQ(h.dwContextId, 7001u);  // the template's help number
}

HWND page;
INT_PTR CALLBACK PageProc(HWND, UINT msg, WPARAM, LPARAM) {
    return msg == WM_INITDIALOG ? TRUE : FALSE;
}

TEST_F(Dialogs, TabWalksIntoAPageInItsPlace) {
    HWND dlg = Settings();
    page = CreateDialogParamA(HINSTANCE(), MAKEINTRESOURCE(IDD_PAGE), dlg, PageProc, 0);
    ASSERT_TRUE(page);
    EXPECT_TRUE(GetWindowLongPtrA(page, GWL_EXSTYLE) & WS_EX_CONTROLPARENT);
    EXPECT_FALSE(GetWindowLongPtrA(page, GWL_STYLE) & WS_CAPTION);
    EXPECT_EQ(FocusId(), IDC_NAME);  // a page takes no focus when made
    // The page sits after the percentage in the dialog's order.
    SetWindowPos(page, GetDlgItem(dlg, IDC_PERCENT), 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    ShowWindow(page, SW_SHOW);
    PressKeys(dlg, {"Tab", "Tab", "Tab"});
    EXPECT_EQ(FocusId(), IDC_PERCENT);
    PressKeys(dlg, {"Tab"});
    EXPECT_EQ(GetFocus(), GetDlgItem(page, IDC_PAGE_EDIT));
    PressKeys(dlg, {"Tab"});
    EXPECT_EQ(GetFocus(), GetDlgItem(page, IDC_PAGE_CHECK));
    PressKeys(dlg, {"Tab"});
    EXPECT_EQ(FocusId(), IDOK);
    PressKeys(dlg, {"Shift+Tab", "Shift+Tab"});
    EXPECT_EQ(GetFocus(), GetDlgItem(page, IDC_PAGE_EDIT));
    // Enter in the page presses the outer dialog's default; the page's mnemonics work.
    PressKeys(dlg, {"Enter", "Alt+P"});
    EXPECT_NE(std::find(heard.commands.begin(), heard.commands.end(),
                        std::pair<int, int>{IDOK, BN_CLICKED}),
              heard.commands.end());
    EXPECT_EQ(IsDlgButtonChecked(page, IDC_PAGE_CHECK), BST_CHECKED);
    // A hidden page is passed over.
    ShowWindow(page, SW_HIDE);
    SendMessageA(dlg, WM_NEXTDLGCTL, static_cast<WPARAM>(GetDlgItem(dlg, IDC_PERCENT).value), TRUE);
    PressKeys(dlg, {"Tab"});
    EXPECT_EQ(FocusId(), IDOK);
}

// The modal dialog's procedure: types a name, ends with OK and reports what it saw.
HWND modalOwner, modalDialog;
bool ownerDisabledMeanwhile = false;
std::string typedName;
INT_PTR CALLBACK Typist(HWND dlg, UINT msg, WPARAM wParam, LPARAM) {
    switch (msg) {
        case WM_INITDIALOG: {
            modalDialog = dlg;
            HWND edit = GetDlgItem(dlg, IDC_NAME);
            for (char c : std::string("Bob"))
                PostMessageA(edit, WM_CHAR, static_cast<unsigned char>(c), 0);
            PostMessageA(edit, WM_KEYDOWN, VK_RETURN, 0);
            return TRUE;
        }
        case WM_COMMAND:
            if (LOWORD(wParam) == IDOK) {
                ownerDisabledMeanwhile = !IsWindowEnabled(modalOwner);
                char name[32] = {};
                GetDlgItemTextA(dlg, IDC_NAME, name, sizeof name);
                typedName = name;
                EndDialog(dlg, 1234);
            }
            return TRUE;
    }
    return FALSE;
}

TEST_F(Dialogs, ModalDialogRunsItsLoopWithTheOwnerDisabled) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "Owner";
    ASSERT_TRUE(RegisterClassA(&wc));
    modalOwner = CreateWindowExA(0, "Owner", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200,
                                 HWND(), HMENU(), HINSTANCE(), nullptr);
    ASSERT_TRUE(modalOwner);
    EXPECT_EQ(DialogBoxParamA(HINSTANCE(), MAKEINTRESOURCE(IDD_SETTINGS), modalOwner, Typist, 0),
              1234);
    EXPECT_EQ(typedName, "Bob");
    EXPECT_TRUE(ownerDisabledMeanwhile);
    EXPECT_TRUE(IsWindowEnabled(modalOwner));
    // The dialog is gone once the call returns.
    EXPECT_FALSE(IsWindow(modalDialog));
}

TEST_F(Dialogs, ItemNumbersAndChecks) {
    HWND dlg = Settings();
    struct Case {
        const char* text;
        BOOL isSigned;
        UINT value;
        BOOL translated;
    };
    for (Case c : {Case{"42", FALSE, 42, TRUE}, Case{"  -7 ", TRUE, static_cast<UINT>(-7), TRUE},
                   Case{"-7", FALSE, 0, FALSE}, Case{"12a", TRUE, 0, FALSE},
                   Case{"", TRUE, 0, FALSE}, Case{"4294967295", FALSE, 4294967295u, TRUE},
                   Case{"4294967296", FALSE, 0, FALSE}, Case{"2147483648", TRUE, 0, FALSE}}) {
        SetDlgItemTextA(dlg, IDC_NAME, c.text);
        BOOL translated = 2;
        EXPECT_EQ(GetDlgItemInt(dlg, IDC_NAME, &translated, c.isSigned), c.value) << c.text;
        EXPECT_EQ(translated, c.translated) << c.text;
    }
    EXPECT_TRUE(SetDlgItemInt(dlg, IDC_NAME, static_cast<UINT>(-5), TRUE));
    char text[16] = {};
    GetDlgItemTextA(dlg, IDC_NAME, text, sizeof text);
    EXPECT_STREQ(text, "-5");
    SetDlgItemInt(dlg, IDC_NAME, static_cast<UINT>(-5), FALSE);
    GetDlgItemTextA(dlg, IDC_NAME, text, sizeof text);
    EXPECT_STREQ(text, "4294967291");

    EXPECT_TRUE(CheckDlgButton(dlg, IDC_DIM, BST_CHECKED));
    EXPECT_EQ(IsDlgButtonChecked(dlg, IDC_DIM), BST_CHECKED);
    EXPECT_TRUE(CheckRadioButton(dlg, IDC_MAINS, IDC_BATTERY, IDC_BATTERY));
    EXPECT_EQ(IsDlgButtonChecked(dlg, IDC_BATTERY), BST_CHECKED);
    EXPECT_EQ(IsDlgButtonChecked(dlg, IDC_MAINS), BST_UNCHECKED);
    CheckRadioButton(dlg, IDC_MAINS, IDC_BATTERY, IDC_MAINS);
    EXPECT_EQ(IsDlgButtonChecked(dlg, IDC_BATTERY), BST_UNCHECKED);
    EXPECT_FALSE(CheckDlgButton(dlg, 999, BST_CHECKED));
}

TEST_F(Dialogs, DialogProcedureAnswersThroughMsgResult) {
    HWND dlg = Settings();
    // A procedure that handles a message answers with DWLP_MSGRESULT.
    SetWindowLongPtrA(dlg, DWLP_DLGPROC,
                      reinterpret_cast<LONG_PTR>(+[](HWND d, UINT m, WPARAM, LPARAM) -> INT_PTR {
                          if (m != WM_USER + 5) return FALSE;
                          SetWindowLongPtrA(d, DWLP_MSGRESULT, 4321);
                          return TRUE;
                      }));
    EXPECT_EQ(SendMessageA(dlg, WM_USER + 5, 0, 0), 4321);
    // WM_CLOSE by default is the Cancel button's command.
    SetWindowLongPtrA(dlg, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(Recorder));
    SendMessageA(dlg, WM_CLOSE, 0, 0);
    PumpDialog(dlg);
    ASSERT_FALSE(heard.commands.empty());
    EXPECT_EQ(heard.commands.back(), (std::pair<int, int>{IDCANCEL, BN_CLICKED}));
}

// Keyboard cues: hidden at first; a Tab shows the focus, Alt the underlines too; a control
// asking to hide the underlines again reaches the dialog and every control in it.
TEST_F(Dialogs, KeyboardCuesStayHiddenUntilTheKeyboardIsUsed) {
    HWND dlg = Settings();
    SetFocus(GetDlgItem(dlg, IDC_NAME));
    PumpDialog(dlg);
    HWND dim = GetDlgItem(dlg, IDC_DIM);
    auto state = [](HWND w) { return SendMessageA(w, WM_QUERYUISTATE, 0, 0); };
    // What the check box shows beside the face colour: its box, its text, the underline and
    // the focus rectangle when they are shown.
    auto ink = [&] {
        PumpDialog(dlg);
        RECT w, c;
        GetWindowRect(dlg, &w);
        GetWindowRect(dim, &c);
        COLORREF c3d = GetSysColor(COLOR_3DFACE);
        uint32_t face = (GetRValue(c3d) << 16) | (GetGValue(c3d) << 8) | GetBValue(c3d);
        int n = 0;
        for (LONG y = c.top; y < c.bottom; ++y)
            for (LONG x = c.left + 16; x < c.right; ++x) {
                uint32_t p = 0;
                user::ReadSurfacePixel(dlg, x - w.left, y - w.top, &p);
                if (p != face) ++n;
            }
        return n;
    };
    EXPECT_EQ(state(dlg), UISF_HIDEFOCUS | UISF_HIDEACCEL);
    EXPECT_EQ(state(dim), UISF_HIDEFOCUS | UISF_HIDEACCEL);
    int hidden = ink();
    PressKeys(dlg, {"Tab"});
    ASSERT_EQ(FocusId(), IDC_DIM);
    EXPECT_EQ(state(dlg), UISF_HIDEACCEL);
    EXPECT_EQ(state(GetDlgItem(dlg, IDOK)), UISF_HIDEACCEL);
    int focusShown = ink();
    EXPECT_GT(focusShown, hidden + 10) << "the focus rectangle";
    PostMessageA(dim, WM_SYSKEYDOWN, VK_MENU, 0);
    PostMessageA(dim, WM_SYSKEYUP, VK_MENU, 0);
    PumpDialog(dlg);
    EXPECT_EQ(state(dlg), 0);
    EXPECT_EQ(state(GetDlgItem(dlg, IDC_NAME_LABEL)), 0);
    int allShown = ink();
    EXPECT_GT(allShown, focusShown) << "the underline under D";
    SendMessageA(dim, WM_CHANGEUISTATE, MAKEWPARAM(UIS_SET, UISF_HIDEACCEL), 0);
    EXPECT_EQ(state(dlg), UISF_HIDEACCEL);
    EXPECT_EQ(state(GetDlgItem(dlg, IDCANCEL)), UISF_HIDEACCEL);
    EXPECT_EQ(ink(), focusShown);
    // A page made inside takes the dialog's state.
    HWND page = CreateDialogParamA(HINSTANCE(), MAKEINTRESOURCE(IDD_PAGE), dlg, Recorder, 0);
    ASSERT_TRUE(page);
    EXPECT_EQ(state(GetDlgItem(page, IDC_PAGE_CHECK)), UISF_HIDEACCEL);
    DestroyWindow(dlg);
}

// The caption's "?": drawn for WS_EX_CONTEXTHELP; a click on it takes the mouse, and the next
// click on a control asks the dialog for that control's help with the point, clicking nothing.
TEST_F(Dialogs, CaptionHelpButtonThenAClickOnAControlAsksForItsHelp) {
    HWND dlg = Settings();
    SetWindowLongPtrA(dlg, GWL_EXSTYLE, GetWindowLongPtrA(dlg, GWL_EXSTYLE) | WS_EX_CONTEXTHELP);
    RedrawWindow(dlg, nullptr, HRGN(), RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
    PumpDialog(dlg);
    user::CaptionButtons b = user::CaptionButtonsOf(dlg);
    ASSERT_LT(b.help.left, b.help.right);
    EXPECT_LT(b.help.right, b.close.left);
    uint32_t ink = 0, face = 0;
    int cx = (b.help.left + b.help.right) / 2;
    ASSERT_TRUE(user::ReadSurfacePixel(dlg, cx, b.help.top + 4, &ink));
    ASSERT_TRUE(user::ReadSurfacePixel(dlg, b.help.left + 3, b.help.bottom - 4, &face));
    EXPECT_EQ(ink, 0xFFFFFFu) << "the question mark";
    EXPECT_NE(face, 0xFFFFFFu);
    KeepSurface(dlg, "settings-dialog-help-button");

    RECT w{}, dim{};
    GetWindowRect(dlg, &w);
    POINT q{w.left + cx, w.top + (b.help.top + b.help.bottom) / 2};
    SendMessageA(dlg, WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(q.x, q.y));
    EXPECT_EQ(GetCapture(), dlg);
    GetWindowRect(GetDlgItem(dlg, IDC_DIM), &dim);
    POINT at{dim.left + 5, (dim.top + dim.bottom) / 2};
    POINT client = at;
    ScreenToClient(dlg, &client);
    SendMessageA(dlg, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(client.x, client.y));
    EXPECT_EQ(GetCapture(), HWND());
    ASSERT_EQ(heard.helps.size(), 1u);
    EXPECT_EQ(heard.helps[0].iContextType, HELPINFO_WINDOW);
    EXPECT_EQ(heard.helps[0].iCtrlId, IDC_DIM);
    EXPECT_EQ(heard.helps[0].hItemHandle, HANDLE(GetDlgItem(dlg, IDC_DIM).value));
    EXPECT_EQ(heard.helps[0].dwContextId, 7001u);
    EXPECT_EQ(heard.helps[0].MousePos.x, at.x);
    EXPECT_EQ(heard.helps[0].MousePos.y, at.y);
    EXPECT_EQ(IsDlgButtonChecked(dlg, IDC_DIM), static_cast<UINT>(BST_UNCHECKED));
    // Out of help mode, a click is a click again.
    SendMessageA(dlg, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(client.x, client.y));
    EXPECT_EQ(heard.helps.size(), 1u);
    DestroyWindow(dlg);
}

}  // namespace
}  // namespace qw::test
