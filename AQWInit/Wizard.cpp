#include "Wizard.h"

#include <commctrl.h>
#include <commdlg.h>
#include <libloaderapi.h>
#include <prsht.h>
#include <winbase.h>
#include <winnls.h>
#include <winuser.h>

#include <array>
#include <cstring>
#include <string>

#include "Arguments.h"
#include "LinkedProgram.h"
#include "Registry.h"
#include "Texts.h"
#include "resource.h"

namespace {

struct WizardState {
    std::vector<AQW_PROFILE>* pList = nullptr;
    std::string link;
    ResultCode failure = RESULT_SUCCESS;
};

void Answer(HWND hPage, LONG_PTR result) {
    SetWindowLongPtrA(hPage, DWLP_MSGRESULT, result);
}

WizardState* StateOf(HWND hPage) {
    return reinterpret_cast<WizardState*>(GetWindowLongPtrA(hPage, DWLP_USER));
}

// WM_INITDIALOG: the state from the page's record.
void Keep(HWND hPage, LPARAM lParam) {
    auto* page = reinterpret_cast<const PROPSHEETPAGEA*>(lParam);
    SetWindowLongPtrA(hPage, DWLP_USER, page->lParam);
}

// A page shown: its buttons, and the frame's caption from the page's own (its template's,
// in the machine's language).
void Activate(HWND hPage, DWORD dwButtons) {
    HWND hFrame = GetParent(hPage);
    char szTitle[256] = {};
    GetWindowTextA(hPage, szTitle, sizeof szTitle);
    PropSheet_SetTitle(hFrame, 0, szTitle);
    PropSheet_SetWizButtons(hFrame, dwButtons);
    Answer(hPage, 0);
}

INT_PTR CALLBACK IntroPage(HWND hPage, UINT uMsg, WPARAM, LPARAM lParam) {
    if (uMsg == WM_INITDIALOG) {
        Keep(hPage, lParam);
        return TRUE;
    }
    if (uMsg == WM_NOTIFY && reinterpret_cast<NMHDR*>(lParam)->code == PSN_SETACTIVE) {
        Activate(hPage, PSWIZB_NEXT);
        return TRUE;
    }
    return FALSE;
}

std::string EditText(HWND hPage) {
    char szText[MAX_PATH * 2] = {};
    GetDlgItemTextA(hPage, IDC_LINK_EDIT, szText, sizeof szText);
    return szText;
}

// Browse: the open dialog over programs (or all files), starting at the edit's file when
// it exists.
void Browse(HWND hPage) {
    std::string programs = LoadText(IDS_FILTER_PROGRAMS);
    std::string all = LoadText(IDS_FILTER_ALL);
    std::string filter =
        programs + '\0' + "*.bat;*.com;*.exe;*.lnk" + '\0' + all + '\0' + "*.*" + '\0' + '\0';
    std::array<char, MAX_PATH> file{};
    std::string current = EditText(hPage);
    if (!current.empty() && current.size() < file.size() &&
        GetFileAttributesA(current.c_str()) != INVALID_FILE_ATTRIBUTES)
        current.copy(file.data(), file.size() - 1);

    OPENFILENAMEA ofn = {};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = GetParent(hPage);
    ofn.lpstrFilter = filter.c_str();
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = file.data();
    ofn.nMaxFile = static_cast<DWORD>(file.size());
    ofn.Flags = OFN_FILEMUSTEXIST | OFN_HIDEREADONLY | OFN_LONGNAMES;
    if (GetOpenFileNameA(&ofn)) SetDlgItemTextA(hPage, IDC_LINK_EDIT, file.data());
}

INT_PTR CALLBACK LinkPage(HWND hPage, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    switch (uMsg) {
        case WM_INITDIALOG: {
            Keep(hPage, lParam);
            SetDlgItemTextA(hPage, IDC_LINK_EDIT, StateOf(hPage)->link.c_str());
            return TRUE;
        }
        case WM_COMMAND:
            if (LOWORD(wParam) == IDC_LINK_BROWSE && HIWORD(wParam) == BN_CLICKED) {
                Browse(hPage);
                return TRUE;
            }
            return FALSE;
        case WM_NOTIFY:
            switch (reinterpret_cast<NMHDR*>(lParam)->code) {
                case PSN_SETACTIVE:
                    Activate(hPage, PSWIZB_BACK | PSWIZB_NEXT);
                    return TRUE;
                case PSN_WIZNEXT: {
                    std::string text = EditText(hPage);
                    if (!text.empty()) text = LongForm(text);
                    if (!text.empty() && !IsValidProgramPath(text)) {
                        ShowText(IDS_INVALID_FILE, MB_OK);
                        Answer(hPage, -1);  // stays on the page
                        return TRUE;
                    }
                    SetDlgItemTextA(hPage, IDC_LINK_EDIT, text.c_str());
                    StateOf(hPage)->link = text;
                    Answer(hPage, 0);
                    return TRUE;
                }
                default:
                    return FALSE;
            }
        default:
            return FALSE;
    }
}

void EnableStandby(HWND hPage, bool bEnable) {
    for (int id : {IDC_STANDBY_NEVER, IDC_STANDBY_15, IDC_STANDBY_30})
        EnableWindow(GetDlgItem(hPage, id), bEnable ? TRUE : FALSE);
}

// The custom choice's standby in seconds: the first of the three checked.
USHORT StandbySeconds(HWND hPage) {
    if (IsDlgButtonChecked(hPage, IDC_STANDBY_NEVER) == BST_CHECKED) return 0;
    if (IsDlgButtonChecked(hPage, IDC_STANDBY_15) == BST_CHECKED) return 900;
    if (IsDlgButtonChecked(hPage, IDC_STANDBY_30) == BST_CHECKED) return 1800;
    return 0;
}

INT_PTR CALLBACK EnergyStarPage(HWND hPage, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    switch (uMsg) {
        case WM_INITDIALOG:
            Keep(hPage, lParam);
            CheckDlgButton(hPage, IDC_ENERGY_BIOS, BST_CHECKED);
            CheckDlgButton(hPage, IDC_STANDBY_NEVER, BST_CHECKED);
            EnableStandby(hPage, false);
            return TRUE;
        case WM_COMMAND:
            if (HIWORD(wParam) == BN_CLICKED &&
                (LOWORD(wParam) == IDC_ENERGY_BIOS || LOWORD(wParam) == IDC_ENERGY_CUSTOM)) {
                EnableStandby(hPage, LOWORD(wParam) == IDC_ENERGY_CUSTOM);
                return TRUE;
            }
            return FALSE;
        case WM_NOTIFY:
            switch (reinterpret_cast<NMHDR*>(lParam)->code) {
                case PSN_SETACTIVE:
                    Activate(hPage, PSWIZB_BACK | PSWIZB_FINISH);
                    return TRUE;
                case PSN_WIZFINISH:
                    if (IsDlgButtonChecked(hPage, IDC_ENERGY_BIOS) != BST_CHECKED) {
                        if (ResultCode r = WriteEnergyStar(StandbySeconds(hPage))) {
                            ShowResult(r);
                            StateOf(hPage)->failure = r;
                        }
                    }
                    Answer(hPage, 0);
                    return TRUE;
                default:
                    return FALSE;
            }
        default:
            return FALSE;
    }
}

// A page's template in the machine's interface language, else the English one.
LPCDLGTEMPLATEA Template(UINT uID) {
    HMODULE hModule = GetModuleHandleA(nullptr);
    for (WORD wLanguage :
         {GetUserDefaultUILanguage(), WORD(MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US))}) {
        HRSRC hInfo = FindResourceExA(hModule, RT_DIALOG, MAKEINTRESOURCEA(uID), wLanguage);
        if (!hInfo) continue;
        if (const void* p = LockResource(LoadResource(hModule, hInfo)))
            return static_cast<LPCDLGTEMPLATEA>(p);
    }
    return nullptr;
}

}  // namespace

WizardEnd RunWizard(std::vector<AQW_PROFILE>* pList, ResultCode* pResult) {
    *pResult = RESULT_SUCCESS;
    InitCommonControls();
    WizardState state;
    state.pList = pList;
    state.link = LinkedProgram(*pList);

    struct PageOf {
        UINT uID;
        DLGPROC pfnProc;
    };
    const PageOf kPages[] = {{IDD_PAGE_INTRO, IntroPage},
                             {IDD_PAGE_LINK, LinkPage},
                             {IDD_PAGE_ENERGY_STAR, EnergyStarPage}};
    PROPSHEETPAGEA pages[3] = {};
    for (size_t i = 0; i < 3; ++i) {
        LPCDLGTEMPLATEA pTemplate = Template(kPages[i].uID);
        if (!pTemplate) {
            ShowResult(RESULT_UNEXPECTED);
            *pResult = RESULT_UNEXPECTED;
            return WIZARD_FAILED;
        }
        pages[i].dwSize = sizeof pages[i];
        pages[i].dwFlags = PSP_DLGINDIRECT;
        pages[i].hInstance = GetModuleHandleA(nullptr);
        pages[i].pResource = pTemplate;
        pages[i].pfnDlgProc = kPages[i].pfnProc;
        pages[i].lParam = reinterpret_cast<LPARAM>(&state);
    }
    PROPSHEETHEADERA header = {};
    header.dwSize = sizeof header;
    header.dwFlags = PSH_WIZARD | PSH_PROPSHEETPAGE;
    header.hInstance = GetModuleHandleA(nullptr);
    header.nPages = 3;
    header.ppsp = pages;
    INT_PTR nResult = PropertySheetA(&header);
    if (state.failure != RESULT_SUCCESS) {
        *pResult = state.failure;
        return WIZARD_FAILED;
    }
    if (nResult <= 0) {
        if (nResult < 0) {
            ShowResult(RESULT_UNEXPECTED);
            *pResult = RESULT_UNEXPECTED;
            return WIZARD_FAILED;
        }
        return WIZARD_CANCELLED;
    }
    SetLinkedProgram(pList, state.link);
    return WIZARD_FINISHED;
}
