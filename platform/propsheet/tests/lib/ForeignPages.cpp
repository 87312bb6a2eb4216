// A library that makes a page from its own resources (ForeignPages.rc), as an extension
// hands its pages to another module's sheet.
#include <libloaderapi.h>
#include <prsht.h>

#include "../SheetTests.h"

namespace {
HINSTANCE self;
}

DECLSPEC_EXPORT BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) self = instance;
    return TRUE;
}

DECLSPEC_EXPORT HPROPSHEETPAGE MakeForeignPage(DLGPROC proc, LPARAM lParam) {
    PROPSHEETPAGEA page{};
    page.dwSize = sizeof page;
    page.hInstance = self;
    page.pszTemplate = MAKEINTRESOURCE(IDD_SHARED);
    page.pfnDlgProc = proc;
    page.lParam = lParam;
    return CreatePropertySheetPageA(&page);
}
