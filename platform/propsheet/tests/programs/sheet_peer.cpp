// A program for the on-screen tests of property sheets: on "wizard" it runs a wizard of three
// pages (the first asks a name and may skip the second, the second refuses Next until its box
// is checked), on "sheet" a property sheet "Alarms" of two pages; it says
//   page TITLE     as a page becomes the current one
//   shown          once the sheet is on the screen
//   focus name     as the first wizard page's name field takes the focus
//   name TEXT      as it changes
//   checked ID N   as a page's check box is clicked, with its state
//   refused        when the second wizard page keeps the wizard
//   finish NAME    at Finish, with the name typed on the first page
//   apply TITLE    as a sheet's page hears PSN_APPLY
//   result N       when PropertySheetA returns
// and waits for "quit".
#include <commctrl.h>
#include <prsht.h>
#include <qwsubsystem.h>
#include <unistd.h>
#include <winuser.h>

#include <iostream>
#include <string>

#include "../SheetTests.h"
#include "testsupport/CommandLoop.h"

QW_SUBSYSTEM_WINDOWS;

namespace {

constexpr UINT kCommand = WM_APP + 100;

void Say(const std::string& line) {
    std::cout << line << std::endl;
}

std::string Text(HWND hwnd) {
    char text[128] = {};
    GetWindowTextA(hwnd, text, sizeof text);
    return text;
}

std::string typedName;
HWND herald;  // says what the sheet's loop takes after the sheet's own work is done

INT_PTR CALLBACK WizardPage(HWND page, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_COMMAND && HIWORD(wParam) == EN_CHANGE) {
        char name[64] = {};
        GetDlgItemTextA(page, IDC_NAME, name, sizeof name);
        Say(std::string("name ") + name);
        return TRUE;
    }
    if (msg == WM_COMMAND && HIWORD(wParam) == EN_SETFOCUS) {
        Say("focus name");
        return TRUE;
    }
    if (msg == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
        Say("checked " + std::to_string(LOWORD(wParam)) + " " +
            std::to_string(IsDlgButtonChecked(page, LOWORD(wParam))));
        return TRUE;
    }
    if (msg == WM_INITDIALOG) {
        SetWindowLongPtrA(page, DWLP_USER, reinterpret_cast<PROPSHEETPAGEA*>(lParam)->lParam);
        return TRUE;
    }
    if (msg != WM_NOTIFY) return FALSE;
    auto* n = reinterpret_cast<NMHDR*>(lParam);
    auto which = GetWindowLongPtrA(page, DWLP_USER);
    LONG_PTR answer = 0;
    switch (n->code) {
        case PSN_SETACTIVE:
            PropSheet_SetWizButtons(GetParent(page), which == 1   ? PSWIZB_NEXT
                                                     : which == 2 ? PSWIZB_BACK | PSWIZB_NEXT
                                                                  : PSWIZB_BACK | PSWIZB_FINISH);
            // Said once the page change is over, its buttons as they are for it.
            PostMessageA(herald, WM_APP + 2, static_cast<WPARAM>(page.value), 0);
            break;
        case PSN_WIZNEXT:
            if (which == 1) {
                char name[64] = {};
                GetDlgItemTextA(page, IDC_NAME, name, sizeof name);
                typedName = name;
                if (IsDlgButtonChecked(page, IDC_SKIP)) answer = IDD_WIZ_DONE;
            }
            if (which == 2 && !IsDlgButtonChecked(page, IDC_READY)) {
                Say("refused");
                answer = -1;
            }
            break;
        case PSN_WIZFINISH:
            Say("finish " + typedName);
            break;
    }
    SetWindowLongPtrA(page, DWLP_MSGRESULT, answer);
    return TRUE;
}

INT_PTR CALLBACK SheetPage(HWND page, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_INITDIALOG) return TRUE;
    if (msg == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
        Say("checked " + std::to_string(LOWORD(wParam)) + " " +
            std::to_string(IsDlgButtonChecked(page, LOWORD(wParam))));
        return TRUE;
    }
    if (msg != WM_NOTIFY) return FALSE;
    auto* n = reinterpret_cast<NMHDR*>(lParam);
    if (n->code == PSN_SETACTIVE) Say("page " + Text(page));
    if (n->code == PSN_APPLY) Say("apply " + Text(page));
    SetWindowLongPtrA(page, DWLP_MSGRESULT, 0);
    return TRUE;
}

// Told at PSCB_INITIALIZED; what it posts is taken by the sheet's loop once the sheet shows.
LRESULT CALLBACK HeraldProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_APP + 1) {
        Say("shown");
        return 0;
    }
    if (msg == WM_APP + 2) {
        Say("page " + Text(HWND(static_cast<uint32_t>(wParam))));
        return 0;
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}
int CALLBACK SheetCallback(HWND, UINT reason, LPARAM) {
    if (reason == PSCB_INITIALIZED) PostMessageA(herald, WM_APP + 1, 0, 0);
    return 0;
}

INT_PTR Run(const char* caption, DWORD flags, const int* templates, int count, DLGPROC proc) {
    PROPSHEETPAGEA pages[3]{};
    for (int i = 0; i < count; ++i) {
        pages[i].dwSize = sizeof pages[i];
        pages[i].pszTemplate = MAKEINTRESOURCE(templates[i]);
        pages[i].pfnDlgProc = proc;
        pages[i].lParam = i + 1;
    }
    PROPSHEETHEADERA header{};
    header.dwSize = sizeof header;
    header.dwFlags = flags | PSH_PROPSHEETPAGE | PSH_USECALLBACK;
    header.pfnCallback = SheetCallback;
    header.pszCaption = caption;
    header.nPages = static_cast<UINT>(count);
    header.ppsp = pages;
    return PropertySheetA(&header);
}

void Command(const std::string& line) {
    if (line == "wizard") {
        const int steps[] = {IDD_WIZ_NAME, IDD_WIZ_READY, IDD_WIZ_DONE};
        Say("result " + std::to_string(Run("New profile", PSH_WIZARD, steps, 3, WizardPage)));
    }
    if (line == "sheet") {
        const int pages[] = {IDD_GENERAL, IDD_SHARED};
        Say("result " + std::to_string(Run("Alarms", 0, pages, 2, SheetPage)));
    }
    if (line == "quit") PostQuitMessage(0);
}

}  // namespace

int main() {
    WNDCLASSA wc{};
    wc.lpfnWndProc = HeraldProc;
    wc.lpszClassName = "SheetPeerHerald";
    RegisterClassA(&wc);
    herald = CreateWindowExA(0, "SheetPeerHerald", "", 0, 0, 0, 0, 0, HWND(), HMENU(), HINSTANCE(),
                             nullptr);
    DWORD mainThread = qw::test::StartCommandReader(kCommand, true);
    Say("ready " + std::to_string(getpid()) + " " + std::to_string(mainThread));
    return qw::test::RunCommandLoop(kCommand, Command);
}
