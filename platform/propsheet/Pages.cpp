// Pages: CreatePropertySheetPageA, DestroyPropertySheetPage, a page's template from its own
// module's resources, and its window inside a sheet.
#include <errhandlingapi.h>
#include <libloaderapi.h>
#include <stringapiset.h>
#include <winbase.h>
#include <winerror.h>

#include <cstring>

#include "Sheet.h"

namespace qw::propsheet {
namespace {

// Copies the bytes instead of casting the pointer, so p need not be aligned; Dword and PutDword do
// the same.
uint16_t Word(const unsigned char* p) {
    uint16_t w;
    std::memcpy(&w, p, 2);
    return w;
}
uint32_t Dword(const unsigned char* p) {
    uint32_t d;
    std::memcpy(&d, p, 4);
    return d;
}
void PutDword(unsigned char* p, uint32_t d) {
    std::memcpy(p, &d, 4);
}

// Skips a name-or-ordinal field (0, 0xFFFF and a number, or a NUL-ended UTF-16 string).
const unsigned char* SkipNameOrOrdinal(const unsigned char* p) {
    // A field of 0xFFFF and a number takes 4 bytes; the string "OK" takes 6, two units and the
    // terminator.
    uint16_t first = Word(p);
    if (first == 0) return p + 2;
    if (first == 0xFFFF) return p + 4;
    while (Word(p) != 0) p += 2;
    return p + 2;
}

std::string Ansi(const unsigned char* p) {
    std::u16string wide;
    for (; Word(p) != 0; p += 2) wide.push_back(static_cast<char16_t>(Word(p)));
    // WideCharToMultiByte treats a length of zero as an error, so an empty caption ends here.
    if (wide.empty()) return {};
    // The first call only measures. The length is given explicitly, so n counts no terminator and
    // the string is exactly as long as the text.
    int n = WideCharToMultiByte(CP_ACP, 0, reinterpret_cast<LPCWSTR>(wide.c_str()),
                                static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(n > 0 ? n : 0), '\0');
    if (n > 0)
        WideCharToMultiByte(CP_ACP, 0, reinterpret_cast<LPCWSTR>(wide.c_str()),
                            static_cast<int>(wide.size()), out.data(), n, nullptr, nullptr);
    return out;
}

// The style bits a page's window has whatever its template says: a control parent inside
// the frame, shown only when it is the current page.
constexpr DWORD kFrameStyles = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | DS_MODALFRAME |
                               WS_VISIBLE | WS_DISABLED | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;

}  // namespace

bool ReadPageTemplate(PROPSHEETPAGEA* page, PageTemplate* out) {
    *out = PageTemplate{};
    // An indirect page supplies just a pointer, so size is not filled in; CreatePageWindow tells
    // the two kinds of template apart by that.
    if (page->dwFlags & PSP_DLGINDIRECT) {
        out->data = reinterpret_cast<const unsigned char*>(page->pResource);
    } else {
        HRSRC found = FindResourceA(page->hInstance, page->pszTemplate, RT_DIALOG);
        if (!found) return false;
        HGLOBAL loaded = LoadResource(page->hInstance, found);
        out->data = static_cast<const unsigned char*>(LockResource(loaded));
        out->size = SizeofResource(page->hInstance, found);
        // Guards the fixed-offset reads below against a resource too short for even the plain
        // header.
        if (!out->data || out->size < sizeof(DLGTEMPLATE)) {
            SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
            return false;
        }
    }
    if (!out->data) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    const unsigned char* p = out->data;
    // Version 1 followed by 0xFFFF marks an extended template. Its header is 26 bytes with the
    // style at 12; the plain one is 18 bytes with the style at 0.
    out->extended = Word(p) == 1 && Word(p + 2) == 0xFFFF;
    if (out->extended) {
        out->style = Dword(p + 12);
        out->cx = static_cast<short>(Word(p + 22));
        out->cy = static_cast<short>(Word(p + 24));
        p += 26;
    } else {
        out->style = Dword(p);
        out->cx = static_cast<short>(Word(p + 14));
        out->cy = static_cast<short>(Word(p + 16));
        p += 18;
    }
    // Menu and class vary in length, so both must be skipped in this order to reach the caption.
    p = SkipNameOrOrdinal(p);  // menu
    p = SkipNameOrOrdinal(p);  // class
    out->caption = Ansi(p);
    return true;
}

std::string PageTitle(PROPSHEETPAGEA* page, const PageTemplate& tmpl) {
    if (!(page->dwFlags & PSP_USETITLE) || !page->pszTitle) return tmpl.caption;
    if (!IS_INTRESOURCE(page->pszTitle)) return page->pszTitle;
    // Zeroed, so a string that cannot be loaded gives an empty title; a long one is cut to 255
    // characters.
    char text[256] = {};
    LoadStringA(page->hInstance, static_cast<UINT>(reinterpret_cast<ULONG_PTR>(page->pszTitle)),
                text, sizeof text);
    return text;
}

HWND CreatePageWindow(HPROPSHEETPAGE handle, HWND frame) {
    PROPSHEETPAGEA* page = handle->record();
    // The page's callback can refuse by returning 0, and then no window is made. The null result
    // looks the same as a failed creation.
    if ((page->dwFlags & PSP_USECALLBACK) && page->pfnCallback &&
        page->pfnCallback(HWND(), PSPCB_CREATE, page) == 0)
        return HWND();
    PageTemplate tmpl;
    if (!ReadPageTemplate(page, &tmpl)) return HWND();
    // For example, 0x80C800C0 (popup, caption, system menu, modal frame, font) loses all but the
    // font bit 0x40 and becomes 0x40000440 with WS_CHILD and DS_CONTROL.
    DWORD style = (tmpl.style & ~kFrameStyles) | WS_CHILD | DS_CONTROL;
    HWND hwnd;
    if (tmpl.size > 0) {
        // A copy with the page's styles, so that the window is made as a child.
        std::vector<unsigned char> copy(tmpl.data, tmpl.data + tmpl.size);
        // The two header forms keep style and extended style in opposite order: 12 and 8 when
        // extended, 0 and 4 when plain.
        size_t styleAt = tmpl.extended ? 12 : 0;
        size_t exStyleAt = tmpl.extended ? 8 : 4;
        PutDword(copy.data() + styleAt, style);
        PutDword(copy.data() + exStyleAt, Dword(copy.data() + exStyleAt) | WS_EX_CONTROLPARENT);
        hwnd = CreateDialogIndirectParamA(page->hInstance,
                                          reinterpret_cast<LPCDLGTEMPLATEA>(copy.data()), frame,
                                          page->pfnDlgProc, reinterpret_cast<LPARAM>(page));
    } else {
        // With no known size the template cannot be copied, so the window is made from it as it
        // stands and gets its styles afterwards.
        hwnd = CreateDialogIndirectParamA(page->hInstance, page->pResource, frame, page->pfnDlgProc,
                                          reinterpret_cast<LPARAM>(page));
        if (hwnd) {
            SetWindowLongA(hwnd, GWL_STYLE, static_cast<LONG>(style));
            SetWindowLongA(hwnd, GWL_EXSTYLE,
                           GetWindowLongA(hwnd, GWL_EXSTYLE) | WS_EX_CONTROLPARENT);
        }
    }
    return hwnd;
}

void ReleasePage(HPROPSHEETPAGE handle) {
    if (!handle) return;
    PROPSHEETPAGEA* page = handle->record();
    // The callback runs before the delete, while the record it receives still exists.
    if ((page->dwFlags & PSP_USECALLBACK) && page->pfnCallback)
        page->pfnCallback(HWND(), PSPCB_RELEASE, page);
    // Undoes the increment made in CreatePropertySheetPageA; the test for > 0 keeps the unsigned
    // count from wrapping.
    if ((page->dwFlags & PSP_USEREFPARENT) && page->pcRefParent && *page->pcRefParent > 0)
        --*page->pcRefParent;
    delete handle;
}

}  // namespace qw::propsheet

HPROPSHEETPAGE WINAPI CreatePropertySheetPageA(LPCPROPSHEETPAGEA record) {
    // Bounds the size before it is used for the allocation and the copy: at least the first
    // version of the structure, at most 65536 bytes.
    if (!record || record->dwSize < PROPSHEETPAGEA_V1_SIZE || record->dwSize > (1u << 16)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto* handle = new _PSP;
    const auto* bytes = reinterpret_cast<const unsigned char*>(record);
    // The copy is at least the whole record, so every field reads as the caller's or zero.
    handle->bytes.assign(std::max<size_t>(record->dwSize, sizeof(PROPSHEETPAGEA)), 0);
    std::memcpy(handle->bytes.data(), bytes, record->dwSize);
    PROPSHEETPAGEA* page = handle->record();
    // From here on the copy is used, not the caller's record. The count and the PSPCB_ADDREF call
    // are each matched by a step in ReleasePage.
    if ((page->dwFlags & PSP_USEREFPARENT) && page->pcRefParent) ++*page->pcRefParent;
    if ((page->dwFlags & PSP_USECALLBACK) && page->pfnCallback)
        page->pfnCallback(HWND(), PSPCB_ADDREF, page);
    return handle;
}

BOOL WINAPI DestroyPropertySheetPage(HPROPSHEETPAGE handle) {
    // ReleasePage ignores a null handle silently, so the error for the caller has to be set here.
    if (!handle) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    qw::propsheet::ReleasePage(handle);
    return TRUE;
}
