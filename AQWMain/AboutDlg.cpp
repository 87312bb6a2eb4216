#include "AboutDlg.h"

#include <libloaderapi.h>
#include <winerror.h>
#include <winreg.h>
#include <winuser.h>

#include "AQWInstall.h"
#include "AQWTrace.h"
#include "resource.h"

namespace {

// The version text of the installation; empty when the value is missing.
void ReadVersion(char* text, DWORD size) {
    text[0] = '\0';
    HKEY key{};
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, AQW_PRODUCT_KEY, 0, KEY_READ, &key) != ERROR_SUCCESS) {
        AQW_TRACE(AQW_TRACE_LEVEL_OS);
        return;
    }
    DWORD type = 0, bytes = size;
    LONG rc = RegQueryValueExA(key, "CurrentVersion", nullptr, &type, reinterpret_cast<BYTE*>(text),
                               &bytes);
    if (rc != ERROR_SUCCESS || type != REG_SZ || bytes == 0)
        text[0] = '\0';
    else
        text[bytes < size ? bytes : size - 1] = '\0';
    RegCloseKey(key);
}

INT_PTR CALLBACK AboutProc(HWND hDlg, UINT msg, WPARAM wParam, LPARAM) {
    switch (msg) {
        case WM_INITDIALOG: {
            char version[257];
            ReadVersion(version, 256);
            if (!SetDlgItemTextA(hDlg, IDC_ABOUT_VERSION, version)) AQW_TRACE(AQW_TRACE_LEVEL_OS);
            return TRUE;
        }
        case WM_COMMAND:
            if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
                EndDialog(hDlg, LOWORD(wParam));
                return TRUE;
            }
            break;
        default:
            break;
    }
    return FALSE;
}

}  // namespace

void ShowAboutBox(HWND hOwner) {
    if (DialogBoxParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_ABOUT), hOwner, AboutProc,
                        0) == -1)
        AQW_TRACE(AQW_TRACE_LEVEL_OS);
}
