// The framework's dialog classes as a program uses them: a modal CDialog whose buttons reach
// its message map, whose owner-drawn button draws itself by reflection, and whose keys pass
// the application's PreTranslateMessage first; a CPropertySheet wizard of CPropertyPages
// driven through Next, Back and Finish; a modeless sheet and dialog.
#include <afxdlgs.h>
#include <afxwin.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "DialogClasses.h"
#include "testsupport/TestMachine.h"

namespace {

std::vector<std::string> heard;

// The program's application: it sees each message of the framework's modal loops first.
class TestApp : public CWinApp {
public:
    BOOL PreTranslateMessage(MSG* pMsg) override {
        if (pMsg->message == WM_KEYDOWN) heard.push_back("app key " + std::to_string(pMsg->wParam));
        return CWinApp::PreTranslateMessage(pMsg);
    }
};
TestApp theApp;

// Steps run one after another from whatever loop is running.
std::vector<std::function<void()>> steps;
size_t nextStep = 0;
HWND driver;
LRESULT CALLBACK DriverProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_APP) {
        if (nextStep < steps.size()) steps[nextStep++]();
        if (nextStep < steps.size()) ::PostMessageA(hwnd, WM_APP, 0, 0);
        return 0;
    }
    return ::DefWindowProcA(hwnd, msg, wParam, lParam);
}
void Script(std::vector<std::function<void()>> script) {
    steps = std::move(script);
    nextStep = 0;
    ::PostMessageA(driver, WM_APP, 0, 0);
}

std::string Text(HWND hwnd) {
    char text[128] = {};
    ::GetWindowTextA(hwnd, text, sizeof text);
    return text;
}

class CSwatch : public CButton {
public:
    void DrawItem(LPDRAWITEMSTRUCT dis) {
        heard.push_back("drawitem " + std::to_string(dis->CtlID));
        ::FillRect(dis->hDC, &dis->rcItem, ::GetSysColorBrush(COLOR_HIGHLIGHT));
    }

protected:
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CSwatch, CButton)
ON_WM_DRAWITEM_REFLECT()
END_MESSAGE_MAP()

class CNameDlg : public CDialog {
public:
    CNameDlg() : CDialog(IDD_NAME) {}
    BOOL OnInitDialog() override {
        heard.push_back("init");
        SetDlgItemText(IDC_NAME_EDIT, "Office");
        m_swatch.SubclassDlgItem(IDC_SWATCH, this);
        m_edit.SubclassDlgItem(IDC_NAME_EDIT, this);
        m_edit.SetLimitText(12);
        return TRUE;
    }
    void OnOK() override {
        char text[32] = {};
        GetDlgItemText(IDC_NAME_EDIT, text, sizeof text);
        heard.push_back(std::string("ok ") + text);
        CDialog::OnOK();
    }
    void OnCheck() { heard.push_back("check clicked"); }
    void OnSelChange() { heard.push_back("selchange"); }
    void OnSwatchClick(NMHDR* hdr, LRESULT* result) {
        heard.push_back("notify " + std::to_string(hdr->idFrom));
        *result = 7;
    }
    BOOL OnHelpInfo(HELPINFO* info) {
        heard.push_back("help " + std::to_string(info->iCtrlId));
        return TRUE;
    }
    CSwatch m_swatch;
    CEdit m_edit;

protected:
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CNameDlg, CDialog)
ON_BN_CLICKED(IDC_CHECK_NAME, &CNameDlg::OnCheck)
ON_WM_HELPINFO()
ON_CBN_SELCHANGE(IDC_NAME_EDIT, &CNameDlg::OnSelChange)
ON_NOTIFY(0U - 2U, IDC_SWATCH, &CNameDlg::OnSwatchClick)
END_MESSAGE_MAP()

class DialogClasses : public ::testing::Test {
protected:
    void SetUp() override {
        heard.clear();
        WNDCLASSA wc{};
        wc.lpfnWndProc = DriverProc;
        wc.lpszClassName = "QwAfxDialogDriver";
        ::RegisterClassA(&wc);
        driver = ::CreateWindowExA(0, "QwAfxDialogDriver", "", 0, 0, 0, 0, 0, HWND(), HMENU(),
                                   HINSTANCE(), nullptr);
    }
    void TearDown() override { ::DestroyWindow(driver); }
    qw::test::TestMachine machine;
};

TEST_F(DialogClasses, ModalDialogRoutesButtonsKeysAndOwnerDrawing) {
    CNameDlg dlg;
    Script({
        [&] {
            ASSERT_TRUE(dlg.m_hWnd);
            EXPECT_EQ(Text(dlg.m_hWnd), "Profile name");
            EXPECT_EQ(CWnd::FromHandlePermanent(dlg.m_hWnd), &dlg);
            EXPECT_EQ(dlg.m_edit.GetLimitText(), 12u);
            ::SendMessageA(::GetDlgItem(dlg.m_hWnd, IDC_CHECK_NAME), BM_CLICK, 0, 0);
            HELPINFO help{sizeof(HELPINFO), HELPINFO_WINDOW, IDC_NAME_EDIT, HANDLE(), 0, {0, 0}};
            ::SendMessageA(dlg.m_hWnd, WM_HELP, 0, reinterpret_cast<LPARAM>(&help));
            ::RedrawWindow(dlg.m_hWnd, nullptr, HRGN(),
                           RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
            // Enter in the name field: the application sees it, then the dialog's keyboard
            // makes it OK.
            HWND edit = ::GetDlgItem(dlg.m_hWnd, IDC_NAME_EDIT);
            ::SetFocus(edit);
            ::PostMessageA(edit, WM_KEYDOWN, VK_RETURN, 0);
        },
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_hWnd, HWND());
    ASSERT_GE(heard.size(), 4u);
    EXPECT_EQ(heard[0], "init");
    EXPECT_EQ(heard[1], "check clicked");
    EXPECT_EQ(heard[2], "help 301");
    EXPECT_NE(std::find(heard.begin(), heard.end(), "drawitem 303"), heard.end());
    auto key = std::find(heard.begin(), heard.end(), "app key 13");
    ASSERT_NE(key, heard.end());
    EXPECT_EQ(heard.back(), "ok Office");
}

TEST_F(DialogClasses, ModelessDialogLivesUntilDestroyed) {
    CNameDlg dlg;
    ASSERT_TRUE(dlg.Create(IDD_NAME));
    EXPECT_EQ(heard, std::vector<std::string>{"init"});
    EXPECT_TRUE(::IsWindow(dlg.m_hWnd));
    // A control's notifications reach the map by code and id; a WM_NOTIFY's answer is the
    // handler's result.
    HWND edit = ::GetDlgItem(dlg.m_hWnd, IDC_NAME_EDIT);
    ::SendMessageA(dlg.m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_NAME_EDIT, CBN_SELCHANGE),
                   static_cast<LPARAM>(static_cast<uint32_t>(edit)));
    NMHDR hdr{::GetDlgItem(dlg.m_hWnd, IDC_SWATCH), IDC_SWATCH, 0U - 2U};
    EXPECT_EQ(::SendMessageA(dlg.m_hWnd, WM_NOTIFY, IDC_SWATCH, reinterpret_cast<LPARAM>(&hdr)), 7);
    hdr.idFrom = IDC_CHECK_NAME;  // another control's: not this handler's
    ::SendMessageA(dlg.m_hWnd, WM_NOTIFY, IDC_CHECK_NAME, reinterpret_cast<LPARAM>(&hdr));
    EXPECT_EQ(heard, (std::vector<std::string>{"init", "selchange", "notify 303"}));
    HWND hwnd = dlg.m_hWnd;
    EXPECT_TRUE(dlg.DestroyWindow());
    EXPECT_FALSE(::IsWindow(hwnd));
    EXPECT_EQ(dlg.m_hWnd, HWND());
    CDialog missing(999);
    EXPECT_EQ(missing.DoModal(), -1);
}

// A wizard step: says what it heard; step one jumps over step two when its box is checked,
// step two refuses Next until its box is.
class CStep : public CPropertyPage {
public:
    CStep(UINT id, int n) : CPropertyPage(id), m_n(n) {}
    BOOL OnSetActive() override {
        heard.push_back("setactive " + std::to_string(m_n));
        auto* sheet = static_cast<CPropertySheet*>(GetParent());
        sheet->SetWizardButtons(m_n == 1   ? PSWIZB_NEXT
                                : m_n == 2 ? PSWIZB_BACK | PSWIZB_NEXT
                                           : PSWIZB_BACK | PSWIZB_FINISH);
        return TRUE;
    }
    LRESULT OnWizardNext() override {
        bool checked = IsDlgButtonChecked(IDC_STEP_CHECK) == BST_CHECKED;
        if (m_n == 1 && checked) return IDD_STEP3;
        if (m_n == 2 && !checked) return -1;
        return 0;
    }
    BOOL OnWizardFinish() override {
        heard.push_back("finish");
        return TRUE;
    }
    int m_n;
};

TEST_F(DialogClasses, WizardSheetGoesThroughItsPagesAndFinishes) {
    CStep one(IDD_STEP1, 1), two(IDD_STEP2, 2), three(IDD_STEP3, 3);
    CPropertySheet sheet("New profile");
    sheet.AddPage(&one);
    sheet.AddPage(&two);
    sheet.AddPage(&three);
    sheet.SetWizardMode();
    auto click = [&](int id) { ::SendMessageA(::GetDlgItem(sheet.m_hWnd, id), BM_CLICK, 0, 0); };
    Script({
        [&] {
            ASSERT_TRUE(sheet.m_hWnd);
            EXPECT_EQ(sheet.GetActivePage(), &one);
            EXPECT_EQ(Text(one.m_hWnd), "Step one");
            click(ID_WIZNEXT);
        },
        [&] {
            EXPECT_EQ(sheet.GetActiveIndex(), 1);
            click(ID_WIZNEXT);  // refused
            EXPECT_EQ(sheet.GetActivePage(), &two);
            click(ID_WIZBACK);
        },
        [&] {
            EXPECT_EQ(sheet.GetActivePage(), &one);
            one.CheckDlgButton(IDC_STEP_CHECK, BST_CHECKED);
            click(ID_WIZNEXT);  // jumps to step three by its template
        },
        [&] {
            EXPECT_EQ(sheet.GetActivePage(), &three);
            EXPECT_TRUE(::IsWindowVisible(::GetDlgItem(sheet.m_hWnd, ID_WIZFINISH)));
            click(ID_WIZFINISH);
        },
    });
    EXPECT_EQ(sheet.DoModal(), ID_WIZFINISH);
    EXPECT_EQ(nextStep, steps.size());
    const std::vector<std::string> expected = {"setactive 1", "setactive 2", "setactive 1",
                                               "setactive 3", "finish"};
    EXPECT_EQ(heard, expected);
    EXPECT_EQ(sheet.m_hWnd, HWND());
}

TEST_F(DialogClasses, LibrarysApplicationSeesItsDialogsMessagesFirst) {
    HMODULE lib = ::LoadLibraryA("QwAppletDialogs.dll");
    ASSERT_TRUE(lib) << ::GetLastError();
    auto run = reinterpret_cast<INT_PTR (*)()>(::GetProcAddress(lib, "RunAppletDialog"));
    auto keys = reinterpret_cast<int (*)()>(::GetProcAddress(lib, "AppletKeysSeen"));
    ASSERT_TRUE(run && keys);
    Script({
        [] {
            // The library's own template.
            HWND dlg = ::FindWindowA("#32770", "Applet");
            ASSERT_TRUE(dlg);
            ::SetFocus(::GetDlgItem(dlg, IDOK));
            ::PostMessageA(::GetFocus(), WM_KEYDOWN, VK_ESCAPE, 0);
        },
    });
    EXPECT_EQ(run(), IDCANCEL);
    EXPECT_EQ(keys(), 1);
    // The library's application took the key; the program's was not asked.
    EXPECT_EQ(std::find(heard.begin(), heard.end(), "app key 27"), heard.end());
}

class CApplying : public CPropertyPage {
public:
    explicit CApplying(UINT id) : CPropertyPage(id) {}
    BOOL OnApply() override {
        heard.push_back(std::string("apply ") + (refuse ? "refused" : "taken"));
        return !refuse;
    }
    void OnReset() override { heard.push_back("reset"); }
    bool refuse = false;
};

TEST_F(DialogClasses, SheetAnswersOkOrCancelAndAModelessOneEnds) {
    CApplying page(IDD_STEP1);
    {
        CPropertySheet sheet("Options");
        sheet.AddPage(&page);
        page.refuse = true;
        Script({
            [&] { sheet.PressButton(PSBTN_OK); },  // refused: the sheet stays
            [&] {
                EXPECT_TRUE(sheet.GetActivePage());
                page.refuse = false;
                page.SetModified();
                EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(sheet.m_hWnd, ID_APPLY_NOW)));
                sheet.PressButton(PSBTN_OK);
            },
        });
        EXPECT_EQ(sheet.DoModal(), IDOK);
        EXPECT_EQ(heard, (std::vector<std::string>{"apply refused", "apply taken"}));
    }
    heard.clear();
    CPropertySheet modeless("Alarms");
    modeless.AddPage(&page);
    ASSERT_TRUE(modeless.Create());
    EXPECT_EQ(modeless.GetActivePage(), &page);
    modeless.PressButton(PSBTN_CANCEL);
    EXPECT_EQ(modeless.GetActivePage(), nullptr);
    EXPECT_TRUE(::IsWindow(modeless.m_hWnd));
    EXPECT_TRUE(modeless.DestroyWindow());
    EXPECT_EQ(heard, std::vector<std::string>{"reset"});
}

}  // namespace
