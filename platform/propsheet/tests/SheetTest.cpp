// Property sheets and wizards as a program meets them: a modal wizard driven through Next,
// Back and Finish by clicks on its buttons (one page refusing to go on, one jumping by
// template number), a modal sheet whose pages come from two modules and hear PSN_APPLY in
// order, modeless sheets ended by their buttons and keys, and what the frame draws.
#include <errhandlingapi.h>
#include <gtest/gtest.h>
#include <libloaderapi.h>
#include <prsht.h>
#include <winuser.h>

#include <functional>
#include <string>
#include <vector>

#include "SheetTests.h"
#include "SurfaceShots.h"
#include "testsupport/Pump.h"
#include "testsupport/TestMachine.h"
#include "user/WindowSurface.h"

namespace qw::test {
namespace {

// Drives real property sheets and wizards through PropertySheetA and compares what their pages
// hear, and what the frame draws, with expected lists and colours. The page procedures append a
// title and a notification name to heard, and answer through DWLP_MSGRESULT. For a modal sheet,
// which blocks its caller, SheetCallback keeps the frame and posts to the driver window, whose
// procedure then runs the scripted steps inside the sheet's own loop. Modeless sheets return at
// once, so their tests act on the returned handle and pump messages themselves. This state is
// global because the callbacks get no test object, and the fixture must reset it before a test
// starts.
std::vector<std::string> heard;
HWND frame;

// Runs scripted steps one by one from the message loop that is running (the sheet's own
// modal loop): each step is posted after the one before has been handled.
std::vector<std::function<void()>> steps;
// Index of the step to run next. It ends equal to steps.size() when the whole script has run,
// which a test can check after the sheet has returned.
size_t nextStep = 0;
HWND driver;

// Runs one step per WM_APP and posts itself another while steps remain. A WM_APP that arrives when
// the script is empty or used up does nothing.
LRESULT CALLBACK DriverProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_APP) {
        if (nextStep < steps.size()) steps[nextStep++]();
        // Posted after the step has returned, so it queues behind whatever the step itself posted,
        // and the next step sees those effects. Calling the next step directly would check the
        // sheet too early.
        if (nextStep < steps.size()) PostMessageA(hwnd, WM_APP, 0, 0);
        return 0;
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

// Hooks the script to a sheet that has PSH_USECALLBACK. At PSCB_INITIALIZED the frame exists but
// PropertySheetA is still setting up, so the first step is posted and waits for the modal loop.
int CALLBACK SheetCallback(HWND hwnd, UINT reason, LPARAM) {
    if (reason == PSCB_INITIALIZED) {
        frame = hwnd;
        PostMessageA(driver, WM_APP, 0, 0);
    }
    return 0;
}

// Reads at most 127 characters. The buffer starts zeroed, so a window without text, or a failed
// call, gives an empty string.
std::string Text(HWND hwnd) {
    char text[128] = {};
    GetWindowTextA(hwnd, text, sizeof text);
    return text;
}

// Asks the global frame, so it works only where SheetCallback has run. The modeless tests ask
// their own sheet handle instead.
HWND Current() {
    return PropSheet_GetCurrentPageHwnd(frame);
}
// The click is sent, not posted: the button's command has been handled when this returns, so a
// step may check the result on its next line.
void Click(HWND parent, int id) {
    SendMessageA(GetDlgItem(parent, id), BM_CLICK, 0, 0);
}

// A code outside the list becomes "other", so an unexpected notification still lands in heard and
// breaks the comparison with the expected list.
std::string CodeName(UINT code) {
    switch (code) {
        case PSN_SETACTIVE:
            return "setactive";
        case PSN_KILLACTIVE:
            return "killactive";
        case PSN_APPLY:
            return "apply";
        case PSN_RESET:
            return "reset";
        case PSN_WIZBACK:
            return "wizback";
        case PSN_WIZNEXT:
            return "wiznext";
        case PSN_WIZFINISH:
            return "wizfinish";
        case PSN_QUERYCANCEL:
            return "querycancel";
    }
    return "other";
}

// A dialog procedure's own return value just says that the message was handled. The sheet reads
// the page's answer from DWLP_MSGRESULT, so this must be set before the procedure returns TRUE.
void Answer(HWND page, LONG_PTR value) {
    SetWindowLongPtrA(page, DWLP_MSGRESULT, value);
}

// The wizard's pages: 1 asks a name (Next jumps to the last page when "skip" is checked),
// 2 refuses Next until its box is checked, 3 finishes.
INT_PTR CALLBACK WizardPage(HWND page, UINT msg, WPARAM, LPARAM lParam) {
    if (msg == WM_INITDIALOG) {
        // At WM_INITDIALOG lParam points to the page's PROPSHEETPAGEA. Its number is kept in
        // DWLP_USER because later notifications carry an NMHDR and no page number.
        SetWindowLongPtrA(page, DWLP_USER, reinterpret_cast<PROPSHEETPAGEA*>(lParam)->lParam);
        return TRUE;
    }
    if (msg != WM_NOTIFY) return FALSE;
    auto* n = reinterpret_cast<NMHDR*>(lParam);
    auto which = GetWindowLongPtrA(page, DWLP_USER);
    heard.push_back(Text(page) + " " + CodeName(n->code));
    EXPECT_EQ(n->hwndFrom, GetParent(page));
    LONG_PTR answer = 0;
    switch (n->code) {
        case PSN_SETACTIVE:
            // The buttons are set anew at each activation, since the frame's buttons are shared by
            // the pages: page 1 gets Next alone, page 2 Back and Next, page 3 Back and Finish.
            PropSheet_SetWizButtons(GetParent(page), which == 1   ? PSWIZB_NEXT
                                                     : which == 2 ? PSWIZB_BACK | PSWIZB_NEXT
                                                                  : PSWIZB_BACK | PSWIZB_FINISH);
            break;
        case PSN_WIZNEXT:
            // The answer to PSN_WIZNEXT steers the wizard: 0 goes to the following page, -1 stays,
            // and a template number jumps to that page. Page 1 with "skip" checked therefore goes
            // from Name straight to Done.
            if (which == 1 && IsDlgButtonChecked(page, IDC_SKIP)) answer = IDD_WIZ_DONE;
            if (which == 2 && !IsDlgButtonChecked(page, IDC_READY)) answer = -1;
            break;
    }
    // Written for each notification, zero included, because the window keeps the value. Otherwise
    // the -1 of a refused Next could still stand when the user tries again with the box checked.
    Answer(page, answer);
    return TRUE;
}

// The property pages: each says what it heard; "refuse" makes PSN_APPLY answer
// PSNRET_INVALID_NOCHANGEPAGE.
bool refuseApply = false;
INT_PTR CALLBACK PropertyPage(HWND page, UINT msg, WPARAM, LPARAM lParam) {
    if (msg == WM_INITDIALOG) return TRUE;
    if (msg != WM_NOTIFY) return FALSE;
    // PSHNOTIFY begins with the NMHDR, so the cast holds for these notifications. Its lParam tells
    // the two kinds of PSN_APPLY apart: nonzero for OK, written "ok", and zero for Apply, written
    // "now".
    auto* n = reinterpret_cast<PSHNOTIFY*>(lParam);
    std::string line = Text(page) + " " + CodeName(n->hdr.code);
    if (n->hdr.code == PSN_APPLY) line += n->lParam ? " ok" : " now";
    heard.push_back(line);
    // The refusal goes by title. Advanced is the second page, so General has already heard and
    // accepted PSN_APPLY when the refusal comes.
    bool refuse = n->hdr.code == PSN_APPLY && refuseApply && Text(page) == "Advanced";
    // PSNRET_NOERROR is 0, which for the other notifications also means "go ahead", as for
    // PSN_KILLACTIVE and PSN_QUERYCANCEL.
    Answer(page, refuse ? PSNRET_INVALID_NOCHANGEPAGE : PSNRET_NOERROR);
    return TRUE;
}

UINT CALLBACK PageCallback(HWND, UINT reason, PROPSHEETPAGEA* page) {
    // In the order of the PSPCB_ values: PSPCB_ADDREF is 0, PSPCB_RELEASE 1 and PSPCB_CREATE 2, so
    // the reason serves as the index.
    const char* names[] = {"addref", "release", "create"};
    heard.push_back(std::string("callback ") + names[reason] + " " + std::to_string(page->lParam));
    // Matters at PSPCB_CREATE, where zero would keep the page from being made.
    return 1;
}

class Sheets : public ::testing::Test {
protected:
    // The globals outlive a test, so they are cleared here. The old steps may hold references to
    // locals of a finished test and must not run again.
    void SetUp() override {
        heard.clear();
        steps.clear();
        nextStep = 0;
        frame = HWND();
        refuseApply = false;
        WNDCLASSA wc{};
        wc.lpfnWndProc = DriverProc;
        wc.lpszClassName = "QwSheetDriver";
        RegisterClassA(&wc);
        // Never shown and without size: it exists to receive WM_APP on the thread that runs the
        // sheet's loop.
        driver = CreateWindowExA(0, "QwSheetDriver", "", 0, 0, 0, 0, 0, HWND(), HMENU(),
                                 HINSTANCE(), nullptr);
        ASSERT_TRUE(driver);
    }
    void TearDown() override { DestroyWindow(driver); }

    // The page joins the library's template to this program's PropertyPage, with 2 as its lParam.
    // A failure is recorded and gives null, as a fatal assertion cannot be used in a function that
    // returns a value; a caller that needs the page has to check it.
    HPROPSHEETPAGE ForeignPage() {
        HMODULE lib = LoadLibraryA("QwSheetPages.dll");
        EXPECT_TRUE(lib) << GetLastError();
        if (!lib) return nullptr;
        auto make = reinterpret_cast<HPROPSHEETPAGE (*)(DLGPROC, LPARAM)>(
            GetProcAddress(lib, "MakeForeignPage"));
        EXPECT_TRUE(make);
        return make ? make(PropertyPage, 2) : nullptr;
    }
    HPROPSHEETPAGE GeneralPage(bool withCallback) {
        PROPSHEETPAGEA page{};
        page.dwSize = sizeof page;
        // The callback pointer is filled in either way, but without PSP_USECALLBACK it is ignored,
        // and heard then holds notifications alone.
        page.dwFlags = withCallback ? PSP_USECALLBACK : 0;
        page.pszTemplate = MAKEINTRESOURCE(IDD_GENERAL);
        page.pfnDlgProc = PropertyPage;
        page.lParam = 1;
        page.pfnCallback = PageCallback;
        return CreatePropertySheetPageA(&page);
    }

    // As a member it is built before SetUp and destroyed after TearDown, so the driver window
    // lives wholly within its lifetime.
    TestMachine machine;
};

TEST_F(Sheets, WizardGoesThroughNextBackAndFinishWithARefusalAndAJump) {
    PROPSHEETPAGEA pages[3] = {};
    const int templates[3] = {IDD_WIZ_NAME, IDD_WIZ_READY, IDD_WIZ_DONE};
    for (int i = 0; i < 3; ++i) {
        pages[i].dwSize = sizeof(PROPSHEETPAGEA);
        pages[i].pszTemplate = MAKEINTRESOURCE(templates[i]);
        pages[i].pfnDlgProc = WizardPage;
        pages[i].lParam = i + 1;
    }
    // A visible, enabled owner, so that the test can see the modal wizard disable it and the
    // return enable it again.
    HWND owner = CreateWindowExA(0, "QwSheetDriver", "Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0,
                                 0, 300, 200, HWND(), HMENU(), HINSTANCE(), nullptr);
    PROPSHEETHEADERA header{};
    header.dwSize = sizeof header;
    header.dwFlags = PSH_WIZARD | PSH_PROPSHEETPAGE | PSH_USECALLBACK;
    header.hwndParent = owner;
    header.pszCaption = "New profile";
    header.nPages = 3;
    header.ppsp = pages;
    header.pfnCallback = SheetCallback;

    auto page = [] { return Text(Current()); };
    auto shown = [](int id) { return IsWindowVisible(GetDlgItem(frame, id)) != FALSE; };
    auto enabled = [](int id) { return IsWindowEnabled(GetDlgItem(frame, id)) != FALSE; };
    // A step ends with the click whose outcome the next step checks. The lambdas hold locals by
    // reference, which is sound because PropertySheetA blocks here until the script is done.
    steps = {
        [] {},  // what the first page asked for when it was shown
        [&] {
            EXPECT_EQ(Text(frame), "New profile");
            EXPECT_FALSE(IsWindowEnabled(owner));
            EXPECT_EQ(page(), "Name");
            EXPECT_FALSE(enabled(ID_WIZBACK));
            EXPECT_TRUE(shown(ID_WIZNEXT));
            EXPECT_FALSE(shown(ID_WIZFINISH));
            Click(frame, ID_WIZNEXT);
        },
        [&] {
            EXPECT_EQ(page(), "Ready");
            Click(frame, ID_WIZNEXT);  // refused: the box is not checked
        },
        [&] {
            EXPECT_EQ(page(), "Ready");
            Click(Current(), IDC_READY);
            Click(frame, ID_WIZNEXT);
        },
        [&] {
            EXPECT_EQ(page(), "Done");
            EXPECT_TRUE(shown(ID_WIZFINISH));
            EXPECT_FALSE(shown(ID_WIZNEXT));
            Click(frame, ID_WIZBACK);
        },
        [&] { Click(frame, ID_WIZBACK); },
        [&] {
            EXPECT_EQ(page(), "Name");
            EXPECT_FALSE(enabled(ID_WIZBACK));
            Click(Current(), IDC_SKIP);
            Click(frame, ID_WIZNEXT);  // jumps to the last page by its template number
        },
        [&] {
            EXPECT_EQ(page(), "Done");
            Click(frame, ID_WIZFINISH);
        },
    };
    EXPECT_EQ(PropertySheetA(&header), 1);
    // Without this, a wizard that closed early would pass over the checks in the steps it never
    // reached.
    EXPECT_EQ(nextStep, steps.size());
    EXPECT_FALSE(IsWindow(frame));
    EXPECT_TRUE(IsWindowEnabled(owner));
    // A refused Next leaves a lone "wiznext": the page hears killactive only once it has agreed to
    // go. The jump goes from Name to Done without a word from Ready, and Finish ends the list with
    // no killactive.
    const std::vector<std::string> expected = {
        "Name setactive",                                         // the start
        "Name wiznext",   "Name killactive",  "Ready setactive",  // Next
        "Ready wiznext",                                          // refused
        "Ready wiznext",  "Ready killactive", "Done setactive",   // Next
        "Done wizback",   "Done killactive",  "Ready setactive",  // Back
        "Ready wizback",  "Ready killactive", "Name setactive",   // Back
        "Name wiznext",   "Name killactive",  "Done setactive",   // the jump
        "Done wizfinish",
    };
    EXPECT_EQ(heard, expected);
    DestroyWindow(owner);
}

TEST_F(Sheets, CancelledWizardAnswersZeroAndDoModalOfNothingFails) {
    PROPSHEETPAGEA page{};
    page.dwSize = sizeof page;
    page.pszTemplate = MAKEINTRESOURCE(IDD_WIZ_NAME);
    page.pfnDlgProc = WizardPage;
    page.lParam = 1;
    PROPSHEETHEADERA header{};
    header.dwSize = sizeof header;
    header.dwFlags = PSH_WIZARD | PSH_PROPSHEETPAGE | PSH_USECALLBACK;
    header.nPages = 1;
    header.ppsp = &page;
    header.pfnCallback = SheetCallback;
    steps = {[] { PropSheet_PressButton(frame, PSBTN_CANCEL); }};
    EXPECT_EQ(PropertySheetA(&header), 0);
    // Fatal, because the next lines index from the end and need two entries.
    ASSERT_GE(heard.size(), 2u);
    EXPECT_EQ(heard[heard.size() - 2], "Name querycancel");
    EXPECT_EQ(heard.back(), "Name reset");

    // A page whose template is missing: no sheet.
    page.pszTemplate = MAKEINTRESOURCE(999);
    // Failure is -1, distinct from the 0 of a cancelled wizard. The script was used up by the
    // first run, so it has no step left to press a button here.
    EXPECT_EQ(PropertySheetA(&header), -1);
    header.nPages = 0;
    EXPECT_EQ(PropertySheetA(&header), -1);
}

TEST_F(Sheets, PagesOfTwoModulesHearApplyInOrderAndARefusalKeepsTheSheet) {
    HPROPSHEETPAGE handles[2] = {GeneralPage(true), ForeignPage()};
    ASSERT_TRUE(handles[0] && handles[1]);
    // The callback hears addref as the page handle is created, before there is a sheet. The
    // foreign page asks for no callback and adds nothing.
    EXPECT_EQ(heard, std::vector<std::string>{"callback addref 1"});
    heard.clear();
    PROPSHEETHEADERA header{};
    header.dwSize = sizeof header;
    header.dwFlags = PSH_USECALLBACK;
    header.pszCaption = "Power Options";
    header.nPages = 2;
    header.phpage = handles;
    header.pfnCallback = SheetCallback;
    // Set in the first step and compared in the second, so they must live outside both lambdas.
    HWND general, advanced;
    steps = {
        [&] {
            general = Current();
            EXPECT_EQ(Text(general), "General");
            EXPECT_FALSE(IsWindowEnabled(GetDlgItem(frame, ID_APPLY_NOW)));
            PropSheet_Changed(frame, general);
            EXPECT_TRUE(IsWindowEnabled(GetDlgItem(frame, ID_APPLY_NOW)));
            PropSheet_SetCurSel(frame, HPROPSHEETPAGE(), 1);
            advanced = Current();
            // The page is the library's own template, not the program's of that number.
            EXPECT_EQ(Text(advanced), "Advanced");
            EXPECT_TRUE(GetDlgItem(advanced, IDC_FOREIGN_ONLY));
            EXPECT_FALSE(GetDlgItem(advanced, IDC_LOCAL_ONLY));
            EXPECT_EQ(Text(GetDlgItem(advanced, IDC_FOREIGN_ONLY)), "10");
            EXPECT_FALSE(IsWindowVisible(general));
            refuseApply = true;
            // Sent, so the refusal is complete when the step ends. The second step then finds the
            // sheet as the refusal left it.
            SendMessageA(frame, PSM_PRESSBUTTON, PSBTN_OK, 0);
        },
        [&] {
            // Refused without changing page: the sheet is still there, on the same page.
            EXPECT_EQ(Current(), advanced);
            EXPECT_TRUE(IsWindowEnabled(GetDlgItem(frame, ID_APPLY_NOW)));
            refuseApply = false;
            Click(frame, ID_APPLY_NOW);
            EXPECT_FALSE(IsWindowEnabled(GetDlgItem(frame, ID_APPLY_NOW)));
            PropSheet_Changed(frame, advanced);
            SendMessageA(frame, PSM_UNCHANGED, WPARAM(uint32_t(advanced)), 0);
            EXPECT_FALSE(IsWindowEnabled(GetDlgItem(frame, ID_APPLY_NOW)));
            Click(frame, IDCANCEL);
        },
    };
    EXPECT_EQ(PropertySheetA(&header), 1);  // Apply went through before Cancel
    // Before an apply the page on show hears killactive, then both pages hear apply in page order.
    // No setactive follows either round, as the sheet stays on Advanced. Cancel asks the page on
    // show first, then resets both.
    const std::vector<std::string> expected = {
        "callback create 1",    "General setactive",                         // the start page
        "General killactive",   "Advanced setactive",                        // PSM_SETCURSEL
        "Advanced killactive",  "General apply ok",   "Advanced apply ok",   // OK, refused
        "Advanced killactive",  "General apply now",  "Advanced apply now",  // Apply
        "Advanced querycancel", "General reset",      "Advanced reset",      // Cancel
        "callback release 1",
    };
    EXPECT_EQ(heard, expected);
}

// One way to end a modeless sheet. The key cases ignore the handle passed to act and post to the
// focus, as a keyboard would.
struct Ending {
    const char* how;
    std::function<void(HWND)> act;
    const char* last;  // what the page hears last
};

TEST_F(Sheets, ModelessSheetEndsByButtonOrKeyAndThenHasNoCurrentPage) {
    const Ending endings[] = {
        {"PSBTN_OK", [](HWND s) { PropSheet_PressButton(s, PSBTN_OK); }, "General apply ok"},
        {"PSBTN_CANCEL", [](HWND s) { PropSheet_PressButton(s, PSBTN_CANCEL); }, "General reset"},
        {"Enter", [](HWND) { PostMessageA(GetFocus(), WM_KEYDOWN, VK_RETURN, 0); },
         "General apply ok"},
        {"Escape", [](HWND) { PostMessageA(GetFocus(), WM_KEYDOWN, VK_ESCAPE, 0); },
         "General reset"},
    };
    for (const Ending& e : endings) {
        SCOPED_TRACE(e.how);
        heard.clear();
        // Made anew for each ending, because a sheet destroys its pages with itself and the old
        // handles cannot be used again.
        HPROPSHEETPAGE handles[2] = {GeneralPage(false), ForeignPage()};
        PROPSHEETHEADERA header{};
        header.dwSize = sizeof header;
        header.dwFlags = PSH_MODELESS;
        header.pszCaption = "Alarms";
        header.nPages = 2;
        header.phpage = handles;
        auto sheet = HWND(static_cast<uint32_t>(PropertySheetA(&header)));
        ASSERT_TRUE(IsWindow(sheet));
        EXPECT_TRUE(IsWindowVisible(sheet));
        HWND page = PropSheet_GetCurrentPageHwnd(sheet);
        EXPECT_EQ(Text(page), "General");
        EXPECT_TRUE(IsChild(page, GetFocus()));
        e.act(sheet);
        MSG msg;
        // A null current page is how a modeless sheet says that it has ended. It is tested before
        // GetMessageA, which could otherwise block on an empty queue once the sheet is done.
        while (PropSheet_GetCurrentPageHwnd(sheet) && GetMessageA(&msg, HWND(), 0, 0) > 0) {
            // Enter and Escape become OK and Cancel in here. A message it has taken must not be
            // dispatched a second time.
            if (!PropSheet_IsDialogMessage(sheet, &msg)) {
                TranslateMessage(&msg);
                DispatchMessageA(&msg);
            }
        }
        EXPECT_EQ(PropSheet_GetCurrentPageHwnd(sheet), HWND());
        EXPECT_TRUE(IsWindow(sheet));  // the caller destroys it
        ASSERT_FALSE(heard.empty());
        EXPECT_EQ(heard.back(), e.last);
        EXPECT_TRUE(DestroyWindow(sheet));
        EXPECT_FALSE(IsWindow(page));
    }
}

// A page answering PSN_APPLY with PSNRET_INVALID: the sheet goes to it and stays.
INT_PTR CALLBACK InvalidPage(HWND page, UINT msg, WPARAM, LPARAM lParam) {
    if (msg == WM_INITDIALOG) return TRUE;
    if (msg != WM_NOTIFY) return FALSE;
    auto* n = reinterpret_cast<NMHDR*>(lParam);
    heard.push_back(Text(page) + " " + CodeName(n->code));
    Answer(page, n->code == PSN_APPLY ? PSNRET_INVALID : 0);
    return TRUE;
}

TEST_F(Sheets, PagesComeAndGoAndCountTheirParentAndAnInvalidPageIsShown) {
    UINT live = 0;
    PROPSHEETPAGEA rec{};
    rec.dwSize = sizeof rec;
    // PSP_USEREFPARENT makes the library count the page in live: up to 1 at creation, back to 0
    // when the page is destroyed with its sheet.
    rec.dwFlags = PSP_USEREFPARENT | PSP_PREMATURE;
    rec.pszTemplate = MAKEINTRESOURCE(IDD_GENERAL);
    rec.pfnDlgProc = InvalidPage;
    rec.pcRefParent = &live;
    HPROPSHEETPAGE first = CreatePropertySheetPageA(&rec);
    EXPECT_EQ(live, 1u);
    HPROPSHEETPAGE handles[1] = {ForeignPage()};
    PROPSHEETHEADERA header{};
    header.dwSize = sizeof header;
    header.dwFlags = PSH_MODELESS;
    header.pszCaption = "Pages";
    header.nPages = 1;
    header.phpage = handles;
    auto sheet = HWND(static_cast<uint32_t>(PropertySheetA(&header)));
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(SendMessageA(sheet, PSM_ADDPAGE, 0, reinterpret_cast<LPARAM>(first)));
    EXPECT_EQ(Text(PropSheet_GetCurrentPageHwnd(sheet)), "Advanced");
    // OK: the added page (made at once, PSP_PREMATURE) refuses as invalid, so the sheet
    // shows it and stays.
    heard.clear();
    // This macro posts, so nothing happens until the loop below takes the message.
    PropSheet_PressButton(sheet, PSBTN_OK);
    MSG msg;
    while (PeekMessageA(&msg, HWND(), 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    EXPECT_EQ(Text(PropSheet_GetCurrentPageHwnd(sheet)), "General");
    // Advanced accepts first, then General answers PSNRET_INVALID and is activated. InvalidPage
    // writes no "ok" or "now", hence the bare "General apply".
    EXPECT_EQ(heard, (std::vector<std::string>{"Advanced killactive", "Advanced apply ok",
                                               "General apply", "General setactive"}));
    // The foreign page goes; the sheet keeps the other.
    EXPECT_TRUE(SendMessageA(sheet, PSM_REMOVEPAGE, 0, 0));
    EXPECT_FALSE(SendMessageA(sheet, PSM_REMOVEPAGE, 0, 0));  // not the last one
    EXPECT_EQ(Text(PropSheet_GetCurrentPageHwnd(sheet)), "General");
    DestroyWindow(sheet);
    EXPECT_EQ(live, 0u);
}

TEST_F(Sheets, SheetDrawsItsTabsPanelAndButtons) {
    HPROPSHEETPAGE handles[2] = {GeneralPage(false), ForeignPage()};
    PROPSHEETHEADERA header{};
    header.dwSize = sizeof header;
    header.dwFlags = PSH_MODELESS;
    header.pszCaption = "Power Options";
    header.nPages = 2;
    header.phpage = handles;
    auto sheet = HWND(static_cast<uint32_t>(PropertySheetA(&header)));
    ASSERT_TRUE(sheet);
    Pump();
    KeepSurface(sheet, "propsheet");
    RECT w, page;
    GetWindowRect(sheet, &w);
    GetWindowRect(PropSheet_GetCurrentPageHwnd(sheet), &page);
    // Takes screen coordinates, as GetWindowRect gives them, and subtracts the window's corner to
    // get the position on its surface.
    auto at = [&](LONG x, LONG y) {
        uint32_t p = 0;
        EXPECT_TRUE(user::ReadSurfacePixel(sheet, x - w.left, y - w.top, &p));
        return p;
    };
    uint32_t white = Pixel(GetSysColor(COLOR_3DHILIGHT));
    uint32_t dark = Pixel(GetSysColor(COLOR_3DDKSHADOW));
    // Looks at n pixels from a start point in steps of (dx, dy) and stops at the first match, so
    // the checks need not know the exact pixel of an edge. With page.left - 1, dx -1 and n 8 it
    // covers page.left - 1 down to page.left - 8.
    auto any = [&](LONG x0, LONG y0, LONG dx, LONG dy, int n, uint32_t colour) {
        for (int i = 0; i < n; ++i)
            if (at(x0 + dx * i, y0 + dy * i) == colour) return true;
        return false;
    };
    // The panel's raised edge around the page: light at the left, dark at the bottom.
    LONG midY = (page.top + page.bottom) / 2, midX = (page.left + page.right) / 2;
    EXPECT_TRUE(any(page.left - 1, midY, -1, 0, 8, white));
    // A RECT's bottom is exclusive, so page.bottom is already the first row below the page.
    EXPECT_TRUE(any(midX, page.bottom, 0, 1, 8, dark));
    // The selected first tab opens into the panel (no edge above the page there) and has a
    // light top line above.
    EXPECT_FALSE(any(page.left + 10, page.top - 1, 0, -1, 8, white));
    // Starts above the 8 rows just checked and climbs from page.top - 9 to page.top - 38, far
    // enough to meet the tab's top line.
    EXPECT_TRUE(any(page.left + 10, page.top - 9, 0, -1, 30, white));
    // The second tab is not selected: the panel's edge runs under it.
    EXPECT_TRUE(any(page.left + 80, page.top - 1, 0, -1, 8, white));
    LONG panelBottom = page.bottom;
    // The buttons are drawn under the panel.
    RECT ok;
    GetWindowRect(GetDlgItem(sheet, IDOK), &ok);
    EXPECT_GT(ok.top, panelBottom);

    // A click on the second tab shows its page, which the tab row then shows as selected.
    POINT tab{page.left + 80, page.top - 12};
    ScreenToClient(sheet, &tab);
    SendMessageA(sheet, WM_LBUTTONDOWN, 0x0001 /* the left button */, MAKELPARAM(tab.x, tab.y));
    SendMessageA(sheet, WM_LBUTTONUP, 0, MAKELPARAM(tab.x, tab.y));
    EXPECT_EQ(Text(PropSheet_GetCurrentPageHwnd(sheet)), "Advanced");
    Pump();
    // The same two probes with their results swapped: the edge now runs under the first tab and is
    // open under the second. The page rectangle is still the one measured before the click.
    EXPECT_TRUE(any(page.left + 10, page.top - 1, 0, -1, 8, white));
    EXPECT_FALSE(any(page.left + 80, page.top - 1, 0, -1, 8, white));
    DestroyWindow(sheet);
}

TEST_F(Sheets, WizardDrawsItsSeparatorAboveTheButtons) {
    PROPSHEETPAGEA pages[2] = {};
    for (int i = 0; i < 2; ++i) {
        pages[i].dwSize = sizeof(PROPSHEETPAGEA);
        pages[i].pszTemplate = MAKEINTRESOURCE(i == 0 ? IDD_WIZ_NAME : IDD_WIZ_DONE);
        pages[i].pfnDlgProc = WizardPage;
        // WizardPage chooses the buttons by this number, so the last page has to be 3 although it
        // is second here.
        pages[i].lParam = i == 0 ? 1 : 3;
    }
    PROPSHEETHEADERA header{};
    header.dwSize = sizeof header;
    header.dwFlags = PSH_WIZARD | PSH_PROPSHEETPAGE | PSH_MODELESS;
    header.pszCaption = "New profile";
    header.nPages = 2;
    header.ppsp = pages;
    auto sheet = HWND(static_cast<uint32_t>(PropertySheetA(&header)));
    ASSERT_TRUE(sheet);
    Pump();
    KeepSurface(sheet, "wizard");
    RECT w, page, next;
    GetWindowRect(sheet, &w);
    GetWindowRect(PropSheet_GetCurrentPageHwnd(sheet), &page);
    GetWindowRect(GetDlgItem(sheet, ID_WIZNEXT), &next);
    uint32_t shadow = 0;
    bool found = false;
    // Walks down one column, 20 pixels from the window's left, through the gap between the page
    // and the Next button, and stops at the first pixel in the shadow colour.
    for (LONG y = page.bottom; y < next.top && !found; ++y) {
        user::ReadSurfacePixel(sheet, 20, y - w.top, &shadow);
        found = shadow == Pixel(GetSysColor(COLOR_3DSHADOW));
    }
    EXPECT_TRUE(found);
    DestroyWindow(sheet);
}

// The keys a person turns a sheet's tabs with, posted to the focus one after another as the
// keyboard sends them: which page is shown after each.
TEST_F(Sheets, CtrlTabAndCtrlPageKeysTurnTheTabsBothWaysAndWrap) {
    PROPSHEETPAGEA third{};
    third.dwSize = sizeof third;
    // Third shares General's template, so without a title of its own the test could not tell the
    // two apart.
    third.dwFlags = PSP_USETITLE;
    third.pszTemplate = MAKEINTRESOURCE(IDD_GENERAL);
    third.pszTitle = "Third";
    third.pfnDlgProc = PropertyPage;
    HPROPSHEETPAGE handles[3] = {GeneralPage(false), ForeignPage(),
                                 CreatePropertySheetPageA(&third)};
    PROPSHEETHEADERA header{};
    header.dwSize = sizeof header;
    header.dwFlags = PSH_MODELESS;
    header.pszCaption = "Alarms";
    header.nPages = 3;
    header.phpage = handles;
    auto sheet = HWND(static_cast<uint32_t>(PropertySheetA(&header)));
    ASSERT_TRUE(IsWindow(sheet));
    // Peeks instead of waiting, so it returns once the queue is empty. Keys must go through
    // PropSheet_IsDialogMessage, which is where the sheet sees them.
    auto pump = [&] {
        MSG msg;
        while (PeekMessageA(&msg, HWND(), 0, 0, PM_REMOVE)) {
            if (!PropSheet_IsDialogMessage(sheet, &msg)) {
                TranslateMessage(&msg);
                DispatchMessageA(&msg);
            }
        }
    };
    auto key = [&](UINT message, WPARAM vk) {
        HWND to = GetFocus();
        // Posted to the focus like typed input, or to the current page when no window has the
        // focus.
        PostMessageA(to ? to : PropSheet_GetCurrentPageHwnd(sheet), message, vk, 0);
        pump();
    };
    struct Step {
        UINT message;
        WPARAM vk;
        std::string shown;
    };
    // Ctrl stays down until its WM_KEYUP. Tab then goes General, Advanced, Third and wraps to
    // General; with Shift down it wraps back to Third. After Shift is released, VK_NEXT wraps
    // forward and VK_PRIOR back twice, to Advanced. Once Ctrl is up, Tab and VK_NEXT leave the
    // page alone.
    const Step keys[] = {
        {WM_KEYDOWN, VK_CONTROL, "General"}, {WM_KEYDOWN, VK_TAB, "Advanced"},
        {WM_KEYDOWN, VK_TAB, "Third"},       {WM_KEYDOWN, VK_TAB, "General"},
        {WM_KEYDOWN, VK_SHIFT, "General"},   {WM_KEYDOWN, VK_TAB, "Third"},
        {WM_KEYUP, VK_SHIFT, "Third"},       {WM_KEYDOWN, VK_NEXT, "General"},
        {WM_KEYDOWN, VK_PRIOR, "Third"},     {WM_KEYDOWN, VK_PRIOR, "Advanced"},
        {WM_KEYUP, VK_CONTROL, "Advanced"},  {WM_KEYDOWN, VK_TAB, "Advanced"},
        {WM_KEYDOWN, VK_NEXT, "Advanced"},
    };
    int n = 0;
    for (const Step& s : keys) {
        SCOPED_TRACE("key " + std::to_string(n++));
        key(s.message, s.vk);
        HWND page = PropSheet_GetCurrentPageHwnd(sheet);
        EXPECT_TRUE(IsWindowVisible(page));
        EXPECT_EQ(Text(page), s.shown);
    }
    EXPECT_TRUE(DestroyWindow(sheet));
}

}  // namespace
}  // namespace qw::test
