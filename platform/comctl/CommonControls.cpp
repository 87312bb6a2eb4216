// "comctl32.dll": InitCommonControls(Ex), the classes registered for CreateWindowExA on
// first need, and the module as LoadLibraryA finds it. It behaves as version 6 always.
#include <errhandlingapi.h>
#include <winerror.h>

#include "comctl/Classes.h"
#include "desktop/client/SystemClasses.h"
#include "kernel/ModuleTable.h"

namespace qw::comctl {
namespace {

void RegisterAll() {
    DWORD error = GetLastError();
    RegisterTrackbarClass();
    RegisterStatusBarClass();
    RegisterListViewClass();
    SetLastError(error);
}

struct Registration {
    Registration() { desktop::RegisterSystemClasses(&RegisterAll); }
} registration;

}  // namespace

LRESULT NotifyParent(HWND control, UINT code, NMHDR* header) {
    header->hwndFrom = control;
    header->idFrom = static_cast<UINT_PTR>(GetWindowLongPtrA(control, GWLP_ID));
    header->code = code;
    HWND parent = GetParent(control);
    if (!parent) return 0;
    return SendMessageA(parent, WM_NOTIFY, header->idFrom, reinterpret_cast<LPARAM>(header));
}

}  // namespace qw::comctl

void WINAPI InitCommonControls(void) {
    qw::comctl::RegisterAll();
}

BOOL WINAPI InitCommonControlsEx(const INITCOMMONCONTROLSEX* picce) {
    if (picce == nullptr || picce->dwSize != sizeof(INITCOMMONCONTROLSEX)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    qw::comctl::RegisterAll();
    return TRUE;
}
