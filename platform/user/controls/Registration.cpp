// What the user layer offers the desktop client when it is loaded: the system's
// window classes (registered in a process on first need) and the drawn message box.
#include <errhandlingapi.h>

#include "desktop/client/BoxPresenter.h"
#include "desktop/client/SystemClasses.h"
#include "user/controls/Controls.h"
#include "user/dialog/DialogState.h"
#include "user/dialog/MessageBoxDialog.h"

namespace qw::user::controls {
namespace {

void RegisterAll() {
    // Classes that exist already refuse quietly; the caller's last error stays.
    DWORD error = GetLastError();
    RegisterButtonClass();
    RegisterStaticClass();
    RegisterEditClass();
    RegisterListBoxClass();
    RegisterComboBoxClass();
    RegisterScrollBarClass();
    dialog::RegisterDialogClass();
    SetLastError(error);
}

struct Registration {
    Registration() {
        desktop::RegisterSystemClasses(&RegisterAll);
        desktop::RegisterBoxPresenter(&dialog::PresentBox);
    }
} registration;

}  // namespace
}  // namespace qw::user::controls
