// The open and save dialogs of "comdlg32.dll" (the comdlg layer): the record, its flags and
// the errors CommDlgExtendedError reports.
#pragma once
#include <stddef.h>

#include "windef.h"
#include "wintypes.h"

typedef UINT_PTR(CALLBACK* LPOFNHOOKPROC)(HWND, UINT, WPARAM, LPARAM);

typedef struct tagOFNA {
    DWORD lStructSize;
    HWND hwndOwner;
    HINSTANCE hInstance;
    LPCSTR lpstrFilter;  // pairs of NUL-ended texts (description, patterns), then a NUL
    LPSTR lpstrCustomFilter;
    DWORD nMaxCustFilter;
    DWORD nFilterIndex;  // 1-based
    LPSTR lpstrFile;     // in: the initial name; out: the chosen path
    DWORD nMaxFile;
    LPSTR lpstrFileTitle;  // out: the name without its folder
    DWORD nMaxFileTitle;
    LPCSTR lpstrInitialDir;
    LPCSTR lpstrTitle;
    DWORD Flags;
    WORD nFileOffset;
    WORD nFileExtension;
    LPCSTR lpstrDefExt;
    LPARAM lCustData;
    LPOFNHOOKPROC lpfnHook;
    LPCSTR lpTemplateName;
    void* pvReserved;
    DWORD dwReserved;
    DWORD FlagsEx;
} OPENFILENAMEA, *LPOPENFILENAMEA;
// The record without the fields Windows 2000 added, which a caller may give in lStructSize.
#define OPENFILENAME_SIZE_VERSION_400A offsetof(OPENFILENAMEA, pvReserved)

// The fields sit in the published order, each at its natural alignment.
static_assert(offsetof(OPENFILENAMEA, hwndOwner) == 4);
static_assert(offsetof(OPENFILENAMEA, lpstrFilter) == 16);
static_assert(offsetof(OPENFILENAMEA, nFilterIndex) == 36);
static_assert(offsetof(OPENFILENAMEA, lpstrFile) == 40);
static_assert(offsetof(OPENFILENAMEA, Flags) == 88);
static_assert(offsetof(OPENFILENAMEA, nFileOffset) == 92);
static_assert(offsetof(OPENFILENAMEA, lpstrDefExt) == 96);
static_assert(OPENFILENAME_SIZE_VERSION_400A == 128);
static_assert(sizeof(OPENFILENAMEA) == 144);

#define OFN_READONLY 0x00000001
#define OFN_OVERWRITEPROMPT 0x00000002
#define OFN_HIDEREADONLY 0x00000004
#define OFN_NOCHANGEDIR 0x00000008
#define OFN_SHOWHELP 0x00000010
#define OFN_ENABLEHOOK 0x00000020
#define OFN_ENABLETEMPLATE 0x00000040
#define OFN_ENABLETEMPLATEHANDLE 0x00000080
#define OFN_NOVALIDATE 0x00000100
#define OFN_ALLOWMULTISELECT 0x00000200
#define OFN_EXTENSIONDIFFERENT 0x00000400
#define OFN_PATHMUSTEXIST 0x00000800
#define OFN_FILEMUSTEXIST 0x00001000
#define OFN_CREATEPROMPT 0x00002000
#define OFN_SHAREAWARE 0x00004000
#define OFN_NOREADONLYRETURN 0x00008000
#define OFN_NOTESTFILECREATE 0x00010000
#define OFN_NONETWORKBUTTON 0x00020000
#define OFN_NOLONGNAMES 0x00040000
#define OFN_EXPLORER 0x00080000
#define OFN_NODEREFERENCELINKS 0x00100000
#define OFN_LONGNAMES 0x00200000
#define OFN_ENABLEINCLUDENOTIFY 0x00400000
#define OFN_ENABLESIZING 0x00800000
#define OFN_DONTADDTORECENT 0x02000000
#define OFN_FORCESHOWHIDDEN 0x10000000

// CommDlgExtendedError's answers (0: none, or the person cancelled).
#define CDERR_DIALOGFAILURE 0xFFFF
#define CDERR_GENERALCODES 0x0000
#define CDERR_STRUCTSIZE 0x0001
#define CDERR_INITIALIZATION 0x0002
#define CDERR_NOTEMPLATE 0x0003
#define CDERR_NOHINSTANCE 0x0004
#define CDERR_LOADSTRFAILURE 0x0005
#define CDERR_FINDRESFAILURE 0x0006
#define CDERR_LOADRESFAILURE 0x0007
#define CDERR_LOCKRESFAILURE 0x0008
#define CDERR_MEMALLOCFAILURE 0x0009
#define CDERR_MEMLOCKFAILURE 0x000A
#define CDERR_NOHOOK 0x000B
#define CDERR_REGISTERMSGFAIL 0x000C
#define FNERR_FILENAMECODES 0x3000
#define FNERR_SUBCLASSFAILURE 0x3001
#define FNERR_INVALIDFILENAME 0x3002
#define FNERR_BUFFERTOOSMALL 0x3003

// The dialog's controls, by the numbers Windows gives them.
#define chx1 0x0410        // open as read-only
#define stc2 0x0441        // "Files of type:"
#define stc3 0x0442        // "File name:"
#define stc4 0x0443        // "Look in:"
#define lst1 0x0460        // the folder's entries
#define cmb1 0x0470        // the file types
#define edt1 0x0480        // the file name
#define psh_up 0x04A0      // one folder up (the stand-in's own number)
#define stc_folder 0x04A1  // the folder shown (the stand-in's own number)

WINBASEAPI BOOL WINAPI GetOpenFileNameA(LPOPENFILENAMEA);
WINBASEAPI BOOL WINAPI GetSaveFileNameA(LPOPENFILENAMEA);
WINBASEAPI DWORD WINAPI CommDlgExtendedError(void);

#define OPENFILENAME OPENFILENAMEA
#define LPOPENFILENAME LPOPENFILENAMEA
#define GetOpenFileName GetOpenFileNameA
#define GetSaveFileName GetSaveFileNameA
