// What a property sheet keeps: its pages (each behind an HPROPSHEETPAGE), the frame's
// layout in dialog units and pixels, the current page, which pages changed, and how it ended.
#pragma once

#include <prsht.h>
#include <windef.h>
#include <winuser.h>

#include <string>
#include <vector>

// A page made by CreatePropertySheetPageA: a copy of the caller's record with whatever the
// caller put after it (dwSize bytes), which is what the page's WM_INITDIALOG gets.
struct _PSP {
    std::vector<unsigned char> bytes;
    PROPSHEETPAGEA* record() { return reinterpret_cast<PROPSHEETPAGEA*>(bytes.data()); }
};

namespace qw::propsheet {

// A page template, found in the module the page came from (or given by its bytes).
struct PageTemplate {
    const unsigned char* data = nullptr;
    size_t size = 0;  // 0: given by the caller, length unknown
    bool extended = false;
    DWORD style = 0;
    short cx = 0, cy = 0;
    std::string caption;  // in the ANSI code page
};
// False with the last error when the page's template cannot be found or read.
bool ReadPageTemplate(PROPSHEETPAGEA* page, PageTemplate* out);

// The page's tab title: its own title (PSP_USETITLE, a string or a string resource) or its
// template's caption.
std::string PageTitle(PROPSHEETPAGEA* page, const PageTemplate& tmpl);

// Makes the page's window inside `frame` (PSPCB_CREATE first); null when refused or failed.
HWND CreatePageWindow(HPROPSHEETPAGE page, HWND frame);
// Frees a page (PSPCB_RELEASE, the parent's count).
void ReleasePage(HPROPSHEETPAGE page);

struct SheetPage {
    HPROPSHEETPAGE page;
    HWND hwnd;  // null until the page is first shown
    std::string title;
    RECT tab{};  // the tab in the frame's client pixels
};

struct Sheet {
    DWORD flags = 0;
    bool wizard = false;
    HWND frame;
    std::vector<SheetPage> pages;
    int current = -1;
    std::vector<HWND> changed;  // pages that said PSM_CHANGED
    DWORD wizButtons = PSWIZB_BACK | PSWIZB_NEXT;
    bool applied = false;  // a PSN_APPLY round went through
    bool ended = false;
    INT_PTR result = 0;
    PFNPROPSHEETCALLBACK callback = nullptr;
    // Layout in dialog units: the page's place, the tab row, the button row.
    SIZE pageUnits{0, 0};
    RECT pageRect{};     // pixels, in the frame's client area
    RECT panelRect{};    // pixels: the raised panel under the tabs (property sheets)
    int separatorY = 0;  // pixels: the etched line above a wizard's buttons
};

// The sheet of a frame window; null for any other window.
Sheet* SheetOf(HWND frame);

// The frame's template: caption, font, buttons, and room for the largest page.
std::vector<unsigned char> BuildFrameTemplate(const Sheet& sheet, const std::string& caption);

// Places the tabs (measured with the frame's font) and computes the pixel rectangles.
void LayOut(Sheet& sheet);
// Paints the tab row and panel (a property sheet) or the separator (a wizard).
void PaintFrame(Sheet& sheet, HDC dc);
// The tab under a point of the frame's client area, or -1.
int TabAt(const Sheet& sheet, POINT pt);

// The frame's dialog procedure.
INT_PTR CALLBACK FrameProc(HWND frame, UINT msg, WPARAM wParam, LPARAM lParam);

}  // namespace qw::propsheet
