// "comctl32.dll" as LoadLibraryA and GetProcAddress find it.
#include <commctrl.h>

#include "kernel/ModuleTable.h"

namespace {

// Describes the module in one namespace-scope constant, its name beside a table of its exports, so
// no function here has to be called; a further export takes a row of its own.
const qw::modules::SystemModuleRegistration kComctl32{
    "comctl32.dll",
    {
        QW_SYSTEM_EXPORT(InitCommonControls, 17),
        QW_SYSTEM_EXPORT(InitCommonControlsEx, 0),
        QW_SYSTEM_EXPORT(ImageList_Create, 0),
        QW_SYSTEM_EXPORT(ImageList_Destroy, 0),
        QW_SYSTEM_EXPORT(ImageList_GetImageCount, 0),
        QW_SYSTEM_EXPORT(ImageList_ReplaceIcon, 0),
        QW_SYSTEM_EXPORT(ImageList_Draw, 0),
        QW_SYSTEM_EXPORT(ImageList_GetIconSize, 0),
    }};

}  // namespace
