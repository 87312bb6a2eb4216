// Property sheets and wizards (the propsheet layer, comctl32's sheets): the page and sheet
// records, the sheet's messages and the pages' notifications.
#pragma once
#include <stddef.h>

#include "windef.h"
#include "wintypes.h"
#include "winuser.h"

// A notification's header (WM_NOTIFY's lParam), shared with the common controls.
#ifndef QW_NMHDR_DECLARED
#define QW_NMHDR_DECLARED
typedef struct tagNMHDR {
    HWND hwndFrom;
    UINT_PTR idFrom;
    UINT code;
} NMHDR, *LPNMHDR;
#endif

struct _PSP;
typedef struct _PSP* HPROPSHEETPAGE;

struct _PROPSHEETPAGEA;
typedef UINT(CALLBACK* LPFNPSPCALLBACKA)(HWND hwnd, UINT uMsg, struct _PROPSHEETPAGEA* ppsp);
typedef int(CALLBACK* PFNPROPSHEETCALLBACK)(HWND hwnd, UINT uMsg, LPARAM lParam);

// A page: where its template is (a name or number in hInstance's resources, or the template's
// bytes with PSP_DLGINDIRECT), its title, its dialog procedure and what it is given.
typedef struct _PROPSHEETPAGEA {
    DWORD dwSize;
    DWORD dwFlags;
    HINSTANCE hInstance;
    union {
        LPCSTR pszTemplate;
        LPCDLGTEMPLATEA pResource;
    };
    union {
        HICON hIcon;
        LPCSTR pszIcon;
    };
    LPCSTR pszTitle;
    DLGPROC pfnDlgProc;
    LPARAM lParam;
    LPFNPSPCALLBACKA pfnCallback;
    UINT* pcRefParent;
    LPCSTR pszHeaderTitle;
    LPCSTR pszHeaderSubTitle;
} PROPSHEETPAGEA, *LPPROPSHEETPAGEA;
typedef const PROPSHEETPAGEA* LPCPROPSHEETPAGEA;
// The record's older sizes, which a caller may give in dwSize.
#define PROPSHEETPAGEA_V1_SIZE (offsetof(PROPSHEETPAGEA, pcRefParent) + sizeof(UINT*))
#define PROPSHEETPAGEA_V2_SIZE (offsetof(PROPSHEETPAGEA, pszHeaderSubTitle) + sizeof(LPCSTR))

// The sheet: its owner, caption, pages (records with PSH_PROPSHEETPAGE, else handles) and the
// page it starts on.
typedef struct _PROPSHEETHEADERA {
    DWORD dwSize;
    DWORD dwFlags;
    HWND hwndParent;
    HINSTANCE hInstance;
    union {
        HICON hIcon;
        LPCSTR pszIcon;
    };
    LPCSTR pszCaption;
    UINT nPages;
    union {
        UINT nStartPage;
        LPCSTR pStartPage;
    };
    union {
        LPCPROPSHEETPAGEA ppsp;
        HPROPSHEETPAGE* phpage;
    };
    PFNPROPSHEETCALLBACK pfnCallback;
    union {
        HBITMAP hbmWatermark;
        LPCSTR pszbmWatermark;
    };
    HANDLE hplWatermark;  // a palette
    union {
        HBITMAP hbmHeader;
        LPCSTR pszbmHeader;
    };
} PROPSHEETHEADERA, *LPPROPSHEETHEADERA;
typedef const PROPSHEETHEADERA* LPCPROPSHEETHEADERA;
#define PROPSHEETHEADERA_V1_SIZE (offsetof(PROPSHEETHEADERA, pfnCallback) + sizeof(void*))

// The fields sit in the published order, each at its natural alignment.
static_assert(offsetof(PROPSHEETPAGEA, dwFlags) == 4);
static_assert(offsetof(PROPSHEETPAGEA, hInstance) == 8);
static_assert(offsetof(PROPSHEETPAGEA, pszTemplate) == 16);
static_assert(offsetof(PROPSHEETPAGEA, pfnDlgProc) == 40);
static_assert(offsetof(PROPSHEETPAGEA, lParam) == 48);
static_assert(PROPSHEETPAGEA_V1_SIZE == 72);
static_assert(sizeof(PROPSHEETPAGEA) == 88);
static_assert(offsetof(PROPSHEETHEADERA, hwndParent) == 8);
static_assert(offsetof(PROPSHEETHEADERA, pszCaption) == 24);
static_assert(offsetof(PROPSHEETHEADERA, nPages) == 32);
static_assert(offsetof(PROPSHEETHEADERA, ppsp) == 48);
static_assert(PROPSHEETHEADERA_V1_SIZE == 64);

// Page flags.
#define PSP_DEFAULT 0x00000000
#define PSP_DLGINDIRECT 0x00000001
#define PSP_USEHICON 0x00000002
#define PSP_USEICONID 0x00000004
#define PSP_USETITLE 0x00000008
#define PSP_RTLREADING 0x00000010
#define PSP_HASHELP 0x00000020
#define PSP_USEREFPARENT 0x00000040
#define PSP_USECALLBACK 0x00000080
#define PSP_PREMATURE 0x00000400
#define PSP_HIDEHEADER 0x00000800
#define PSP_USEHEADERTITLE 0x00001000
#define PSP_USEHEADERSUBTITLE 0x00002000

// A page's callback: its reasons.
#define PSPCB_ADDREF 0
#define PSPCB_RELEASE 1
#define PSPCB_CREATE 2

// Sheet flags.
#define PSH_DEFAULT 0x00000000
#define PSH_PROPTITLE 0x00000001
#define PSH_USEHICON 0x00000002
#define PSH_USEICONID 0x00000004
#define PSH_PROPSHEETPAGE 0x00000008
#define PSH_WIZARDHASFINISH 0x00000010
#define PSH_WIZARD 0x00000020
#define PSH_USEPSTARTPAGE 0x00000040
#define PSH_NOAPPLYNOW 0x00000080
#define PSH_USECALLBACK 0x00000100
#define PSH_HASHELP 0x00000200
#define PSH_MODELESS 0x00000400
#define PSH_RTLREADING 0x00000800
#define PSH_WIZARDCONTEXTHELP 0x00001000
#define PSH_WIZARD97 0x01000000
#define PSH_NOCONTEXTHELP 0x02000000

// The sheet's callback: its reasons.
#define PSCB_INITIALIZED 1
#define PSCB_PRECREATE 2

// Notifications a page hears (WM_NOTIFY with a PSHNOTIFY).
#define PSN_FIRST (0U - 200U)
#define PSN_LAST (0U - 299U)
#define PSN_SETACTIVE (PSN_FIRST - 0)
#define PSN_KILLACTIVE (PSN_FIRST - 1)
#define PSN_APPLY (PSN_FIRST - 2)
#define PSN_RESET (PSN_FIRST - 3)
#define PSN_HELP (PSN_FIRST - 5)
#define PSN_WIZBACK (PSN_FIRST - 6)
#define PSN_WIZNEXT (PSN_FIRST - 7)
#define PSN_WIZFINISH (PSN_FIRST - 8)
#define PSN_QUERYCANCEL (PSN_FIRST - 9)
typedef struct _PSHNOTIFY {
    NMHDR hdr;
    LPARAM lParam;
} PSHNOTIFY, *LPPSHNOTIFY;

// A page's answers (DWLP_MSGRESULT).
#define PSNRET_NOERROR 0
#define PSNRET_INVALID 1
#define PSNRET_INVALID_NOCHANGEPAGE 2

// The sheet's messages.
#define PSM_SETCURSEL (WM_USER + 101)
#define PSM_REMOVEPAGE (WM_USER + 102)
#define PSM_ADDPAGE (WM_USER + 103)
#define PSM_CHANGED (WM_USER + 104)
#define PSM_RESTARTWINDOWS (WM_USER + 105)
#define PSM_REBOOTSYSTEM (WM_USER + 106)
#define PSM_CANCELTOCLOSE (WM_USER + 107)
#define PSM_QUERYSIBLINGS (WM_USER + 108)
#define PSM_UNCHANGED (WM_USER + 109)
#define PSM_APPLY (WM_USER + 110)
#define PSM_SETTITLEA (WM_USER + 111)
#define PSM_SETWIZBUTTONS (WM_USER + 112)
#define PSM_PRESSBUTTON (WM_USER + 113)
#define PSM_SETCURSELID (WM_USER + 114)
#define PSM_SETFINISHTEXTA (WM_USER + 115)
#define PSM_GETTABCONTROL (WM_USER + 116)
#define PSM_ISDIALOGMESSAGE (WM_USER + 117)
#define PSM_GETCURRENTPAGEHWND (WM_USER + 118)
#define PSM_SETTITLE PSM_SETTITLEA
#define PSM_SETFINISHTEXT PSM_SETFINISHTEXTA

// PSM_SETWIZBUTTONS.
#define PSWIZB_BACK 0x00000001
#define PSWIZB_NEXT 0x00000002
#define PSWIZB_FINISH 0x00000004
#define PSWIZB_DISABLEDFINISH 0x00000008

// PSM_PRESSBUTTON.
#define PSBTN_BACK 0
#define PSBTN_NEXT 1
#define PSBTN_FINISH 2
#define PSBTN_OK 3
#define PSBTN_APPLYNOW 4
#define PSBTN_CANCEL 5
#define PSBTN_HELP 6
#define PSBTN_MAX 6

// The sheet's own buttons, by control id.
#ifndef IDHELP
#define IDHELP 9
#endif
#define ID_APPLY_NOW 0x3021
#define ID_WIZBACK 0x3023
#define ID_WIZNEXT 0x3024
#define ID_WIZFINISH 0x3025

// PropertySheetA's answers for a modal sheet besides 1 (changes applied) and 0.
#define ID_PSRESTARTWINDOWS 0x2
#define ID_PSREBOOTSYSTEM (ID_PSRESTARTWINDOWS | 0x1)

#define MAXPROPPAGES 100

WINBASEAPI HPROPSHEETPAGE WINAPI
CreatePropertySheetPageA(LPCPROPSHEETPAGEA constPropSheetPagePointer);
WINBASEAPI BOOL WINAPI DestroyPropertySheetPage(HPROPSHEETPAGE);
WINBASEAPI INT_PTR WINAPI PropertySheetA(LPCPROPSHEETHEADERA);

#define PROPSHEETPAGE PROPSHEETPAGEA
#define LPPROPSHEETPAGE LPPROPSHEETPAGEA
#define LPCPROPSHEETPAGE LPCPROPSHEETPAGEA
#define PROPSHEETHEADER PROPSHEETHEADERA
#define LPPROPSHEETHEADER LPPROPSHEETHEADERA
#define LPCPROPSHEETHEADER LPCPROPSHEETHEADERA
#define LPFNPSPCALLBACK LPFNPSPCALLBACKA
#define CreatePropertySheetPage CreatePropertySheetPageA
#define PropertySheet PropertySheetA

// Sending the sheet its messages.
#define PropSheet_SetCurSel(d, hpage, index) \
    SendMessageA(d, PSM_SETCURSEL, WPARAM(index), LPARAM(hpage))
#define PropSheet_Changed(d, page) SendMessageA(d, PSM_CHANGED, WPARAM(uint32_t(page)), 0)
#define PropSheet_UnChanged(d, page) SendMessageA(d, PSM_UNCHANGED, WPARAM(uint32_t(page)), 0)
#define PropSheet_SetWizButtons(d, flags) PostMessageA(d, PSM_SETWIZBUTTONS, 0, LPARAM(flags))
#define PropSheet_PressButton(d, button) PostMessageA(d, PSM_PRESSBUTTON, WPARAM(button), 0)
#define PropSheet_IsDialogMessage(d, msg) SendMessageA(d, PSM_ISDIALOGMESSAGE, 0, LPARAM(msg))
#define PropSheet_GetCurrentPageHwnd(d) \
    HWND(uint32_t(SendMessageA(d, PSM_GETCURRENTPAGEHWND, 0, 0)))
#define PropSheet_SetTitle(d, style, text) \
    SendMessageA(d, PSM_SETTITLEA, WPARAM(style), LPARAM(text))
