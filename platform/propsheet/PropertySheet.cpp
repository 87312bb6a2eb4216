// PropertySheetA: the sheet from its header, modal (the loop runs here, the owner disabled)
// or modeless (the frame is returned and its owner's loop passes the keyboard through
// PSM_ISDIALOGMESSAGE).
#include <errhandlingapi.h>
#include <winerror.h>

#include <algorithm>
#include <memory>

#include "Sheet.h"

namespace qw::propsheet {
namespace {

// pszCaption may be text or a string resource number packed into the pointer, so it is tested
// before being read as text. Resource text is cut at 255 characters, and a null caption starts as
// an empty string.
std::string Caption(LPCPROPSHEETHEADERA header) {
    std::string caption;
    if (header->pszCaption) {
        if (IS_INTRESOURCE(header->pszCaption)) {
            char text[256] = {};
            LoadStringA(header->hInstance,
                        static_cast<UINT>(reinterpret_cast<ULONG_PTR>(header->pszCaption)), text,
                        sizeof text);
            caption = text;
        } else {
            caption = header->pszCaption;
        }
    }
    if ((header->dwFlags & PSH_PROPTITLE) && !(header->dwFlags & PSH_WIZARD))
        caption = "Properties for " + caption;
    return caption;
}

// The sheet's pages: made from the records, or the handles given.
bool CollectPages(LPCPROPSHEETHEADERA header, Sheet* sheet) {
    for (UINT i = 0; i < header->nPages; ++i) {
        HPROPSHEETPAGE page;
        if (header->dwFlags & PSH_PROPSHEETPAGE) {
            const auto* base = reinterpret_cast<const unsigned char*>(header->ppsp);
            // The records lie end to end and each may carry extra bytes, so a fixed stride could
            // land inside one. With dwSize 60 and 72 for the first two, record 2 starts at offset
            // 132.
            size_t offset = 0;
            for (UINT k = 0; k < i; ++k)
                offset += reinterpret_cast<LPCPROPSHEETPAGEA>(base + offset)->dwSize;
            page = CreatePropertySheetPageA(reinterpret_cast<LPCPROPSHEETPAGEA>(base + offset));
        } else {
            page = header->phpage[i];
        }
        if (!page) return false;
        PageTemplate tmpl;
        bool read = ReadPageTemplate(page->record(), &tmpl);
        // Listed before `read` is checked, so that the failure path in PropertySheetA also
        // releases this page.
        sheet->pages.push_back({page, HWND(), read ? PageTitle(page->record(), tmpl) : "", {}});
        if (!read) return false;
        sheet->pageUnits.cx = std::max<LONG>(sheet->pageUnits.cx, tmpl.cx);
        sheet->pageUnits.cy = std::max<LONG>(sheet->pageUnits.cy, tmpl.cy);
    }
    return true;
}

// Titles are compared exactly and the first match wins. An unmatched title, a null or
// resource-number pStartPage, or an index past the end falls back to page 0.
int StartPage(LPCPROPSHEETHEADERA header, const Sheet& sheet) {
    if (header->dwFlags & PSH_USEPSTARTPAGE) {
        if (!header->pStartPage || IS_INTRESOURCE(header->pStartPage)) return 0;
        for (size_t i = 0; i < sheet.pages.size(); ++i)
            if (sheet.pages[i].title == header->pStartPage) return static_cast<int>(i);
        return 0;
    }
    return header->nStartPage < sheet.pages.size() ? static_cast<int>(header->nStartPage) : 0;
}

INT_PTR RunModal(Sheet* sheet, HWND frame) {
    HWND owner = GetWindow(frame, GW_OWNER);
    if (owner && IsWindowEnabled(owner))
        EnableWindow(owner, FALSE);
    else
        owner = HWND();
    ShowWindow(frame, SW_SHOWNORMAL);
    bool quit = false;
    int quitCode = 0;
    MSG msg;
    // SheetOf must be asked first: once the frame has gone through WM_NCDESTROY the sheet is
    // deleted, and `ended` must not be read.
    while (SheetOf(frame) == sheet && !sheet->ended) {
        BOOL got = GetMessageA(&msg, HWND(), 0, 0);
        if (got == -1) break;
        if (got == 0) {
            quit = true;
            quitCode = static_cast<int>(msg.wParam);
            break;
        }
        // A nonzero answer means the frame used the message for keyboard handling, so dispatching
        // it as well would handle the key twice.
        if (!SendMessageA(frame, PSM_ISDIALOGMESSAGE, 0, reinterpret_cast<LPARAM>(&msg))) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
    // The result is copied before DestroyWindow, which deletes the sheet. The owner is enabled
    // before that call too, so that Windows can activate it when the frame goes.
    INT_PTR result = SheetOf(frame) == sheet ? sheet->result : 0;
    if (owner) EnableWindow(owner, TRUE);
    if (IsWindow(frame)) DestroyWindow(frame);
    // The loop above took WM_QUIT off the queue, so it is posted again for the caller's own loop
    // to see.
    if (quit) PostQuitMessage(quitCode);
    return result;
}

}  // namespace
}  // namespace qw::propsheet

using namespace qw::propsheet;

INT_PTR WINAPI PropertySheetA(LPCPROPSHEETHEADERA header) {
    if (!header || header->dwSize < PROPSHEETHEADERA_V1_SIZE || header->nPages == 0 ||
        header->nPages > MAXPROPPAGES || (!header->ppsp && !header->phpage)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    auto sheet = std::make_unique<Sheet>();
    sheet->flags = header->dwFlags;
    sheet->wizard = header->dwFlags & (PSH_WIZARD | PSH_WIZARD97);
    if (header->dwFlags & PSH_USECALLBACK) sheet->callback = header->pfnCallback;
    // The unique_ptr frees the sheet but not its pages, so the pages collected before the failure
    // are released by hand.
    if (!CollectPages(header, sheet.get())) {
        for (SheetPage& p : sheet->pages) ReleasePage(p.page);
        return -1;
    }
    std::vector<unsigned char> tmpl = BuildFrameTemplate(*sheet, Caption(header));
    if (sheet->callback)
        sheet->callback(HWND(), PSCB_PRECREATE, reinterpret_cast<LPARAM>(tmpl.data()));
    int start = StartPage(header, *sheet);
    // Ownership moves to the frame window: FrameProc stores the pointer at WM_INITDIALOG and
    // deletes the sheet at WM_NCDESTROY.
    Sheet* raw = sheet.release();
    HWND frame = CreateDialogIndirectParamA(
        header->hInstance, reinterpret_cast<LPCDLGTEMPLATEA>(tmpl.data()), header->hwndParent,
        FrameProc, reinterpret_cast<LPARAM>(raw));
    if (!frame) {
        for (SheetPage& p : raw->pages) ReleasePage(p.page);
        delete raw;
        return -1;
    }
    if (raw->callback) raw->callback(frame, PSCB_INITIALIZED, 0);
    // No page is current yet (-1), so no PSN_KILLACTIVE goes out, and a wizard whose start page
    // refuses moves forward from it.
    if (!SendMessageA(frame, PSM_SETCURSEL, static_cast<WPARAM>(start), 0) && raw->current < 0) {
        DestroyWindow(frame);
        return -1;
    }
    if (header->dwFlags & PSH_MODELESS) {
        ShowWindow(frame, SW_SHOWNORMAL);
        return static_cast<INT_PTR>(static_cast<uint32_t>(frame));
    }
    return RunModal(raw, frame);
}
