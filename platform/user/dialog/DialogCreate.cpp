// Making a dialog from its template: the font and its units, the window of the
// template's class (the dialog class "#32770" unless it names one), one child per item
// in the template's order (which is the tab order), then WM_INITDIALOG and the focus.
// CreateDialogParamA and CreateDialogIndirectParamA.
#include <errhandlingapi.h>
#include <libloaderapi.h>
#include <winbase.h>
#include <winerror.h>
#include <wingdi.h>
#include <winuser.h>

#include <cstring>
#include <string>

#include "desktop/protocol/NonClient.h"
#include "kernel/CodePage.h"
#include "kernel/DialogTemplate.h"
#include "kernel/Unsupported.h"
#include "user/dialog/DialogNavigation.h"
#include "user/dialog/DialogState.h"
#include "user/dialog/DialogUnits.h"
#include "user/dialog/UiState.h"

namespace qw::user::dialog {
namespace {

// A template's form is bounded by what it says; the indirect calls give no size.
constexpr size_t kIndirectBound = size_t(1) << 20;

// The predefined classes of the template's items, by their atoms.
std::string ItemClass(const resources::ResId& id) {
    if (!id.IsNumber()) return codepage::WideToAnsi(id.text);
    switch (id.number) {
        case 0x0080:
            return "Button";
        case 0x0081:
            return "Edit";
        case 0x0082:
            return "Static";
        case 0x0083:
            return "ListBox";
        case 0x0084:
            return "ScrollBar";
        case 0x0085:
            return "ComboBox";
    }
    return "#" + std::to_string(id.number);
}

HFONT MakeFont(const dialogs::DialogTemplate& t) {
    LOGFONTA lf{};
    // Points at 96 dots per inch, rounded as MulDiv does.
    lf.lfHeight = -static_cast<LONG>((t.pointSize * 96 + 36) / 72);
    lf.lfWeight = t.weight ? t.weight : FW_NORMAL;
    lf.lfItalic = t.italic ? 1 : 0;
    lf.lfCharSet = t.extended ? t.charset : DEFAULT_CHARSET;
    std::string face = codepage::WideToAnsi(t.typeface);
    std::strncpy(lf.lfFaceName, face.c_str(), LF_FACESIZE - 1);
    return CreateFontIndirectA(&lf);
}

// The window's rectangle for a client area of `cx` by `cy`.
SIZE WindowSize(LONG cx, LONG cy, DWORD style, DWORD exStyle) {
    LONG frame = desktop::FrameOf(style, exStyle);
    LONG caption = 0;
    if ((style & WS_CAPTION) == WS_CAPTION)
        caption = (exStyle & WS_EX_TOOLWINDOW) ? desktop::kToolCaption : desktop::kCaption;
    return SIZE{cx + 2 * frame, cy + 2 * frame + caption};
}

// The screen less the taskbar along its bottom.
constexpr RECT kWorkArea{0, 0, desktop::kScreenWidth, desktop::kScreenHeight - 30};

HWND Create(HINSTANCE instance, const dialogs::DialogTemplate& t, HWND parent, DLGPROC proc,
            LPARAM param) {
    // Windows have no menu bars here yet: a dialog that would have one is refused.
    if (!t.menu.IsNumber() || t.menu.number != 0) {
        RefuseUnsupported("CreateDialog: a template with a menu");
        return HWND();
    }
    HFONT font;
    SIZE units = kSystemUnits;
    if (t.hasFont) {
        font = MakeFont(t);
        if (font) units = BaseUnitsOf(font);
    }
    DWORD style = t.style, exStyle = t.exStyle;
    if (style & DS_MODALFRAME) exStyle |= WS_EX_DLGMODALFRAME;
    if (style & DS_CONTROL) {
        style &= ~(WS_CAPTION | WS_SYSMENU);
        exStyle |= WS_EX_CONTROLPARENT;
    }
    bool visible = (style & WS_VISIBLE) != 0;
    style &= ~WS_VISIBLE;
    RECT area = ToPixels(RECT{t.x, t.y, t.x + t.cx, t.y + t.cy}, units);
    SIZE size = WindowSize(area.right - area.left, area.bottom - area.top, style, exStyle);
    POINT at{area.left, area.top};
    HWND owner = parent;
    if (!(style & WS_CHILD)) {
        owner = TopLevelOf(parent);
        if (style & DS_CENTER) {
            at = POINT{(kWorkArea.right - size.cx) / 2, (kWorkArea.bottom - size.cy) / 2};
        } else if (!(style & DS_ABSALIGN) && parent) {
            POINT origin{0, 0};
            ClientToScreen(parent, &origin);
            at.x += origin.x;
            at.y += origin.y;
        }
    }
    std::string className = "#32770";
    if (!t.windowClass.IsNumber()) className = codepage::WideToAnsi(t.windowClass.text);
    LPCSTR classArg = className.c_str();
    if (t.windowClass.IsNumber() && t.windowClass.number != 0)
        classArg = MAKEINTRESOURCE(t.windowClass.number);
    std::string title = codepage::WideToAnsi(t.title);
    HWND dlg = CreateWindowExA(exStyle, classArg, title.c_str(), style, at.x, at.y, size.cx,
                               size.cy, owner, HMENU(), instance, nullptr);
    if (!dlg) {
        if (font) DeleteObject(font);
        return HWND();
    }
    DialogInfo& info = AddDialog(dlg);
    info.font = font;
    info.ownsFont = static_cast<bool>(font);
    info.units = units;
    SetWindowLongPtrA(dlg, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(proc));
    if (font) SendMessageA(dlg, WM_SETFONT, static_cast<WPARAM>(font.value), 0);

    HWND previous;
    for (const dialogs::DialogItem& item : t.items) {
        std::string cls = ItemClass(item.windowClass);
        std::string text = item.title.IsNumber() ? "" : codepage::WideToAnsi(item.title.text);
        RECT r = ToPixels(RECT{item.x, item.y, item.x + item.cx, item.y + item.cy}, units);
        DWORD itemStyle = (item.style & ~WS_POPUP) | WS_CHILD;
        const void* data = item.creationData.empty() ? nullptr : item.creationData.data();
        HWND c = CreateWindowExA(item.exStyle | WS_EX_NOPARENTNOTIFY, cls.c_str(), text.c_str(),
                                 itemStyle, r.left, r.top, r.right - r.left, r.bottom - r.top, dlg,
                                 HMENU(item.id), instance, const_cast<void*>(data));
        if (!c) {
            if (t.style & DS_NOFAILCREATE) continue;
            DWORD error = GetLastError();
            DestroyWindow(dlg);
            SetLastError(error);
            return HWND();
        }
        // The template's order is the tab order: each control below the one before.
        if (previous)
            SetWindowPos(c, previous, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        previous = c;
        if (DialogInfo* i = FindDialog(dlg)) {
            if (item.helpId) i->helpIds[c.value] = item.helpId;
        }
        if (font) SendMessageA(c, WM_SETFONT, static_cast<WPARAM>(font.value), FALSE);
        if (item.title.IsNumber() && item.title.number != 0) {
            // A number as the title names an icon of the module.
            HICON icon = LoadIconA(instance, MAKEINTRESOURCE(item.title.number));
            if (icon) SendMessageA(c, STM_SETICON, static_cast<WPARAM>(icon.value), 0);
        }
        if ((DialogCode(c) & DLGC_DEFPUSHBUTTON) && FindDialog(dlg))
            FindDialog(dlg)->defId = item.id;
    }

    HWND first = GetNextDlgTabItem(dlg, HWND(), FALSE);
    InitialiseUiState(dlg);
    LRESULT setFocus = SendMessageA(dlg, WM_INITDIALOG, static_cast<WPARAM>(first.value), param);
    if (!IsWindow(dlg)) return HWND();
    // A page (a child dialog) leaves the focus where it is.
    if (setFocus && first && !(style & WS_CHILD) && IsWindow(first)) FocusControl(dlg, first);
    if (visible && IsWindow(dlg)) ShowWindow(dlg, SW_SHOWNORMAL);
    if ((t.style & DS_SETFOREGROUND) && IsWindow(dlg)) SetForegroundWindow(dlg);
    return IsWindow(dlg) ? dlg : HWND();
}

// The template's bytes for a resource name; null with the last error when missing.
const void* FindTemplate(HINSTANCE instance, LPCSTR name, size_t* size) {
    HRSRC found = FindResourceA(instance, name, RT_DIALOG);
    if (!found) return nullptr;
    HGLOBAL loaded = LoadResource(instance, found);
    if (!loaded) return nullptr;
    *size = SizeofResource(instance, found);
    return LockResource(loaded);
}

}  // namespace

HWND TopLevelOf(HWND parent) {
    HWND cur = parent;
    while (cur && (GetWindowLongPtrA(cur, GWL_STYLE) & WS_CHILD)) {
        HWND up = GetParent(cur);
        if (!up) break;
        cur = up;
    }
    return cur;
}

HWND CreateFromResource(HINSTANCE instance, const void* data, size_t size, HWND owner, DLGPROC proc,
                        LPARAM param) {
    if (data == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return HWND();
    }
    if (owner && !IsWindow(owner)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return HWND();
    }
    dialogs::DialogTemplate t;
    if (!dialogs::ReadDialogTemplate(static_cast<const BYTE*>(data), size, &t)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return HWND();
    }
    return Create(instance, t, owner, proc, param);
}

const void* TemplateBytes(HINSTANCE instance, LPCSTR name, size_t* size) {
    return FindTemplate(instance, name, size);
}

}  // namespace qw::user::dialog

using namespace qw::user::dialog;

HWND WINAPI CreateDialogParamA(HINSTANCE hInstance, LPCSTR lpTemplateName, HWND hWndParent,
                               DLGPROC lpDialogFunc, LPARAM dwInitParam) {
    size_t size = 0;
    const void* data = TemplateBytes(hInstance, lpTemplateName, &size);
    if (!data) return HWND();
    return CreateFromResource(hInstance, data, size, hWndParent, lpDialogFunc, dwInitParam);
}

HWND WINAPI CreateDialogIndirectParamA(HINSTANCE hInstance, LPCDLGTEMPLATEA lpTemplate,
                                       HWND hWndParent, DLGPROC lpDialogFunc, LPARAM dwInitParam) {
    return CreateFromResource(hInstance, lpTemplate, kIndirectBound, hWndParent, lpDialogFunc,
                              dwInitParam);
}
