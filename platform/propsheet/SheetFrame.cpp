// The frame's procedure: changing pages (PSN_KILLACTIVE, PSN_SETACTIVE), its buttons (OK,
// Cancel, Apply; Back, Next, Finish), the PSM_* messages, the tabs under the mouse and the
// keys that turn them.
#include <algorithm>

#include "Sheet.h"
#include "TabKeys.h"

namespace qw::propsheet {
namespace {

// Sends a WM_NOTIFY and returns the page's answer. A null page counts as answering 0, which the
// callers read as consent or "no special wish".
LRESULT Notify(Sheet& sheet, HWND page, UINT code, LPARAM lParam = 0) {
    if (!page) return 0;
    PSHNOTIFY n{};
    n.hdr.hwndFrom = sheet.frame;
    n.hdr.idFrom = 0;
    n.hdr.code = code;
    n.lParam = lParam;
    // Cleared first, so that an answer left by an earlier notification cannot be taken for this
    // one.
    SetWindowLongPtrA(page, DWLP_MSGRESULT, 0);
    return SendMessageA(page, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&n));
}

// Null before the first activation, when `current` is -1; callers use that to skip notifying a
// page that is not there.
HWND CurrentPage(const Sheet& sheet) {
    if (sheet.current < 0 || sheet.current >= static_cast<int>(sheet.pages.size())) return HWND();
    return sheet.pages[static_cast<size_t>(sheet.current)].hwnd;
}

int IndexOfHandle(const Sheet& sheet, HPROPSHEETPAGE page) {
    for (size_t i = 0; i < sheet.pages.size(); ++i)
        if (sheet.pages[i].page == page) return static_cast<int>(i);
    return -1;
}

// The page whose template has resource number `id`.
int IndexOfTemplate(const Sheet& sheet, LRESULT id) {
    // Pages built from template bytes or from a named template have no number to compare, so they
    // cannot be reached this way.
    for (size_t i = 0; i < sheet.pages.size(); ++i) {
        PROPSHEETPAGEA* rec = sheet.pages[i].page->record();
        if (!(rec->dwFlags & PSP_DLGINDIRECT) && IS_INTRESOURCE(rec->pszTemplate) &&
            reinterpret_cast<ULONG_PTR>(rec->pszTemplate) == static_cast<ULONG_PTR>(id))
            return static_cast<int>(i);
    }
    return -1;
}

// A button absent from this kind of sheet is passed over, so callers need not know which buttons
// the template holds.
void ShowButton(HWND frame, int id, bool shown) {
    if (HWND b = GetDlgItem(frame, id)) ShowWindow(b, shown ? SW_SHOWNA : SW_HIDE);
}
void EnableButton(HWND frame, int id, bool enabled) {
    if (HWND b = GetDlgItem(frame, id)) EnableWindow(b, enabled ? TRUE : FALSE);
}

// With PSH_WIZARDHASFINISH, Next and Finish stand side by side and are only enabled or disabled.
// Otherwise they share one place and exactly one is shown. For PSWIZB_BACK | PSWIZB_DISABLEDFINISH
// without that style, Back is enabled, Next is hidden, and Finish is shown but greyed.
void SetWizardButtons(Sheet& sheet, DWORD flags) {
    sheet.wizButtons = flags;
    HWND f = sheet.frame;
    EnableButton(f, ID_WIZBACK, flags & PSWIZB_BACK);
    bool finish = flags & (PSWIZB_FINISH | PSWIZB_DISABLEDFINISH);
    if (sheet.flags & PSH_WIZARDHASFINISH) {
        EnableButton(f, ID_WIZNEXT, flags & PSWIZB_NEXT);
        EnableButton(f, ID_WIZFINISH, !(flags & PSWIZB_DISABLEDFINISH));
    } else {
        ShowButton(f, ID_WIZNEXT, !finish);
        ShowButton(f, ID_WIZFINISH, finish);
        EnableButton(f, ID_WIZNEXT, flags & PSWIZB_NEXT);
        EnableButton(f, ID_WIZFINISH, flags & PSWIZB_FINISH);
    }
    // Enter must press the button that is visible, so the default moves to Finish when Finish has
    // taken Next's place.
    SendMessageA(f, DM_SETDEFID,
                 finish && !(sheet.flags & PSH_WIZARDHASFINISH) ? ID_WIZFINISH : ID_WIZNEXT, 0);
}

void UpdateApply(Sheet& sheet) {
    EnableButton(sheet.frame, ID_APPLY_NOW, !sheet.changed.empty());
}

// Makes a page's window, hidden, in its place: first in the keyboard's order, before the
// frame's buttons.
bool MakePage(Sheet& sheet, SheetPage& p) {
    // On failure hwnd stays null, so a later activation tries to make the page again.
    p.hwnd = CreatePageWindow(p.page, sheet.frame);
    if (!p.hwnd) return false;
    SetWindowTextA(p.hwnd, p.title.c_str());
    RECT r = sheet.pageRect;
    SetWindowPos(p.hwnd, HWND_TOP, r.left, r.top, r.right - r.left, r.bottom - r.top,
                 SWP_NOACTIVATE);
    ShowWindow(p.hwnd, SW_HIDE);
    return true;
}

// Shows page `index`; `step` (+1 or -1) is where a wizard goes on when the page refuses to be
// shown. False when the page cannot be made.
bool Activate(Sheet& sheet, int index, int step) {
    // Pages can send the wizard on to one another in a circle, so the tries are bounded: a sheet
    // of 3 pages gets at most 4 before this gives up with `current` unchanged.
    for (int guard = 0; guard <= static_cast<int>(sheet.pages.size()); ++guard) {
        if (index < 0 || index >= static_cast<int>(sheet.pages.size())) return false;
        SheetPage& p = sheet.pages[static_cast<size_t>(index)];
        if (!p.hwnd && !MakePage(sheet, p)) return false;
        // A newly chosen page hears PSN_SETACTIVE before it is shown, so it can fill its controls
        // or refuse without appearing. Outside a wizard the answer is ignored.
        LRESULT answer = Notify(sheet, p.hwnd, PSN_SETACTIVE);
        if (sheet.wizard && answer == -1) {
            index += step;
            continue;
        }
        // Any other nonzero answer is the template number of the page to show instead. An unknown
        // number, or the page's own, falls through and shows this page.
        if (sheet.wizard && answer != 0) {
            int to = IndexOfTemplate(sheet, answer);
            if (to >= 0 && to != index) {
                index = to;
                continue;
            }
        }
        // Read before `current` changes, since CurrentPage looks it up by that index. When the
        // same page is activated again, the comparison below keeps it from being hidden.
        HWND old = CurrentPage(sheet);
        sheet.current = index;
        if (old && old != p.hwnd) ShowWindow(old, SW_HIDE);
        ShowWindow(p.hwnd, SW_SHOWNA);
        HWND first = GetNextDlgTabItem(p.hwnd, HWND(), FALSE);
        SetFocus(first ? first : p.hwnd);
        if (!sheet.wizard) {
            // The strip to repaint reaches 2 pixels into the panel, because PaintFrame opens the
            // panel's top edge there under the selected tab.
            RECT tabs{0, 0, 0, sheet.panelRect.top + 2};
            GetClientRect(sheet.frame, &tabs);
            tabs.bottom = sheet.panelRect.top + 2;
            InvalidateRect(sheet.frame, &tabs, TRUE);
        }
        return true;
    }
    return false;
}

// Leaves the current page for `index` when the page allows it (PSN_KILLACTIVE).
bool ChangePage(Sheet& sheet, int index, int step) {
    // Choosing the current page again succeeds without any notification, so clicking the selected
    // tab does not make the page validate itself.
    if (index == sheet.current) return true;
    HWND cur = CurrentPage(sheet);
    if (cur && Notify(sheet, cur, PSN_KILLACTIVE) != 0) return false;
    return Activate(sheet, index, step);
}

// Marks the sheet finished and hides it but does not destroy it. RunModal sees `ended` and
// destroys the frame itself; a modeless owner learns of it when PSM_GETCURRENTPAGEHWND returns 0.
void End(Sheet& sheet, INT_PTR result) {
    sheet.ended = true;
    sheet.result = result;
    HWND owner = GetWindow(sheet.frame, GW_OWNER);
    // The owner is enabled before the frame is hidden, because Windows will not activate a
    // disabled window and would turn to some other one.
    if (owner) EnableWindow(owner, TRUE);
    ShowWindow(sheet.frame, SW_HIDE);
}

// Apply and OK: the current page may refuse to be left, then every page made so far hears
// PSN_APPLY, first page first, until one refuses.
bool Apply(Sheet& sheet, bool closing) {
    HWND cur = CurrentPage(sheet);
    if (cur && Notify(sheet, cur, PSN_KILLACTIVE) != 0) return false;
    for (size_t i = 0; i < sheet.pages.size(); ++i) {
        HWND page = sheet.pages[i].hwnd;
        // A page that was never made has nothing the user could have edited, so it is left out.
        if (!page) continue;
        LRESULT answer = Notify(sheet, page, PSN_APPLY, closing ? TRUE : FALSE);
        // Both refusals stop the round, but this one leaves the current page in front, while
        // PSNRET_INVALID brings the refusing page forward. Pages earlier in the list have already
        // applied by then.
        if (answer == PSNRET_INVALID_NOCHANGEPAGE) return false;
        if (answer == PSNRET_INVALID) {
            Activate(sheet, static_cast<int>(i), 1);
            return false;
        }
    }
    // Remembered for Cancel, which from now on ends with 1 instead of 0 because some settings have
    // been saved.
    sheet.applied = true;
    sheet.changed.clear();
    UpdateApply(sheet);
    return true;
}

// The current page alone may veto the cancel; after that, each page made so far is told to drop
// its edits.
void Cancel(Sheet& sheet) {
    HWND cur = CurrentPage(sheet);
    if (cur && Notify(sheet, cur, PSN_QUERYCANCEL) != 0) return;
    for (SheetPage& p : sheet.pages)
        if (p.hwnd) Notify(sheet, p.hwnd, PSN_RESET);
    End(sheet, sheet.applied ? 1 : 0);
}

// An answer of -1 stays here, 0 takes the neighbouring page, and anything else is a template
// number. From page 1, an answer of 0 leads to page 2; a number no page has gives -1 and nothing
// happens.
void Next(Sheet& sheet) {
    HWND cur = CurrentPage(sheet);
    LRESULT answer = Notify(sheet, cur, PSN_WIZNEXT);
    if (answer == -1) return;
    int to = answer != 0 ? IndexOfTemplate(sheet, answer) : sheet.current + 1;
    if (to < 0) return;
    ChangePage(sheet, to, to >= sheet.current ? 1 : -1);
}

void Back(Sheet& sheet) {
    HWND cur = CurrentPage(sheet);
    LRESULT answer = Notify(sheet, cur, PSN_WIZBACK);
    if (answer == -1) return;
    int to = answer != 0 ? IndexOfTemplate(sheet, answer) : sheet.current - 1;
    if (to < 0) return;
    // The step follows the direction of travel, so a page that refuses PSN_SETACTIVE is skipped
    // backwards. Going from 3 to a refusing 2 tries 1 next.
    ChangePage(sheet, to, to > sheet.current ? 1 : -1);
}

// The current page is the one asked; the other pages get no notification, so a wizard saves its
// work in its last page's handler.
void Finish(Sheet& sheet) {
    HWND cur = CurrentPage(sheet);
    if (Notify(sheet, cur, PSN_WIZFINISH) != 0) return;
    End(sheet, 1);
}

// Clicks, WM_CLOSE and PSM_PRESSBUTTON all come through here. The latter two can name a greyed
// button, hence the enabled test: pressing Apply with nothing changed does nothing.
void Press(Sheet& sheet, int id) {
    if (sheet.ended) return;
    HWND button = GetDlgItem(sheet.frame, id);
    if (button && !IsWindowEnabled(button)) return;
    switch (id) {
        case IDOK:
            if (!sheet.wizard && Apply(sheet, true)) End(sheet, 1);
            break;
        case IDCANCEL:
            Cancel(sheet);
            break;
        case ID_APPLY_NOW:
            Apply(sheet, false);
            break;
        case IDHELP:
            Notify(sheet, CurrentPage(sheet), PSN_HELP);
            break;
        case ID_WIZBACK:
            if (sheet.wizard) Back(sheet);
            break;
        case ID_WIZNEXT:
            if (sheet.wizard) Next(sheet);
            break;
        case ID_WIZFINISH:
            if (sheet.wizard) Finish(sheet);
            break;
    }
}

// A wizard has no OK button, so PSBTN_OK presses Finish there. An unknown value gives 0, which
// matches no case in Press.
int ButtonOf(WPARAM psbtn, bool wizard) {
    switch (psbtn) {
        case PSBTN_BACK:
            return ID_WIZBACK;
        case PSBTN_NEXT:
            return ID_WIZNEXT;
        case PSBTN_FINISH:
            return ID_WIZFINISH;
        case PSBTN_OK:
            return wizard ? ID_WIZFINISH : IDOK;
        case PSBTN_APPLYNOW:
            return ID_APPLY_NOW;
        case PSBTN_CANCEL:
            return IDCANCEL;
        case PSBTN_HELP:
            return IDHELP;
    }
    return 0;
}

BOOL SheetDialogMessage(Sheet& sheet, MSG* msg) {
    if (!msg) return FALSE;
    // Called for each message, even in a wizard, because TabStepOf also keeps track of Ctrl and
    // Shift as it goes.
    int step = TabStepOf(*msg);
    if (step != 0 && !sheet.wizard &&
        (msg->hwnd == sheet.frame || IsChild(sheet.frame, msg->hwnd))) {
        int count = static_cast<int>(sheet.pages.size());
        // Adding `count` keeps the remainder from going negative: with 3 pages, stepping back from
        // page 0 gives (0 - 1 + 3) % 3 = 2. The key counts as used even when the page refuses to
        // be left.
        ChangePage(sheet, (sheet.current + step + count) % count, step);
        return TRUE;
    }
    return IsDialogMessageA(sheet.frame, msg);
}

LRESULT SheetMessage(Sheet& sheet, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case PSM_SETCURSEL: {
            // A page handle in lParam takes precedence over the index in wParam.
            int index = lParam ? IndexOfHandle(sheet, reinterpret_cast<HPROPSHEETPAGE>(lParam))
                               : static_cast<int>(wParam);
            return ChangePage(sheet, index, index >= sheet.current ? 1 : -1);
        }
        case PSM_SETCURSELID:
            return ChangePage(sheet, IndexOfTemplate(sheet, lParam), 1);
        case PSM_CHANGED: {
            auto page = HWND(static_cast<uint32_t>(wParam));
            // A page is listed once however often it reports a change, and Apply stays enabled
            // while the list has any entry.
            if (std::find(sheet.changed.begin(), sheet.changed.end(), page) == sheet.changed.end())
                sheet.changed.push_back(page);
            UpdateApply(sheet);
            return TRUE;
        }
        case PSM_UNCHANGED: {
            auto page = HWND(static_cast<uint32_t>(wParam));
            std::erase(sheet.changed, page);
            UpdateApply(sheet);
            return TRUE;
        }
        case PSM_APPLY:
            return Apply(sheet, false);
        case PSM_SETWIZBUTTONS:
            SetWizardButtons(sheet, static_cast<DWORD>(lParam));
            return TRUE;
        case PSM_PRESSBUTTON:
            Press(sheet, ButtonOf(wParam, sheet.wizard));
            return TRUE;
        case PSM_ISDIALOGMESSAGE:
            return SheetDialogMessage(sheet, reinterpret_cast<MSG*>(lParam));
        case PSM_GETCURRENTPAGEHWND:
            // Zero after the end is the signal for a modeless sheet's owner to leave its message
            // loop and destroy the frame.
            return sheet.ended ? 0
                               : static_cast<LRESULT>(static_cast<uint32_t>(CurrentPage(sheet)));
        case PSM_SETTITLEA: {
            auto* title = reinterpret_cast<LPCSTR>(lParam);
            if (!title) return FALSE;
            std::string caption = IS_INTRESOURCE(title) ? std::string() : std::string(title);
            if (wParam & PSH_PROPTITLE) caption = "Properties for " + caption;
            SetWindowTextA(sheet.frame, caption.c_str());
            return TRUE;
        }
        case PSM_SETFINISHTEXTA: {
            auto* text = reinterpret_cast<LPCSTR>(lParam);
            if (!text || IS_INTRESOURCE(text)) return FALSE;
            SetDlgItemTextA(sheet.frame, ID_WIZFINISH, text);
            ShowButton(sheet.frame, ID_WIZNEXT, false);
            ShowButton(sheet.frame, ID_WIZBACK, false);
            ShowButton(sheet.frame, ID_WIZFINISH, true);
            EnableButton(sheet.frame, ID_WIZFINISH, true);
            SendMessageA(sheet.frame, DM_SETDEFID, ID_WIZFINISH, 0);
            return TRUE;
        }
        case PSM_CANCELTOCLOSE:
            SetDlgItemTextA(sheet.frame, IDOK, "Close");
            EnableButton(sheet.frame, IDCANCEL, false);
            return TRUE;
        case PSM_QUERYSIBLINGS:
            // Pages not yet made are skipped, and the first nonzero reply ends the search, so page
            // order decides who answers.
            for (SheetPage& p : sheet.pages)
                if (p.hwnd)
                    if (LRESULT r = SendMessageA(p.hwnd, PSM_QUERYSIBLINGS, wParam, lParam))
                        return r;
            return 0;
        case PSM_ADDPAGE: {
            auto page = reinterpret_cast<HPROPSHEETPAGE>(lParam);
            if (!page) return FALSE;
            PageTemplate tmpl;
            // On FALSE the page has not been taken over, and the caller still owns it.
            if (!ReadPageTemplate(page->record(), &tmpl)) return FALSE;
            sheet.pages.push_back({page, HWND(), PageTitle(page->record(), tmpl), {}});
            // Gives the new page its tab rectangle, which TabAt and PaintFrame both read.
            LayOut(sheet);
            if (page->record()->dwFlags & PSP_PREMATURE) MakePage(sheet, sheet.pages.back());
            InvalidateRect(sheet.frame, nullptr, TRUE);
            return TRUE;
        }
        case PSM_REMOVEPAGE: {
            int index = lParam ? IndexOfHandle(sheet, reinterpret_cast<HPROPSHEETPAGE>(lParam))
                               : static_cast<int>(wParam);
            if (index < 0 || index >= static_cast<int>(sheet.pages.size()) ||
                sheet.pages.size() == 1)
                return FALSE;
            // A current page must be left first: page 0 hands over to page 1, any other to the one
            // before it. If it is still current afterwards, the removal is refused.
            if (index == sheet.current) ChangePage(sheet, index == 0 ? 1 : index - 1, -1);
            if (index == sheet.current) return FALSE;
            SheetPage gone = sheet.pages[static_cast<size_t>(index)];
            sheet.pages.erase(sheet.pages.begin() + index);
            // Indices above the removed page shift down: with page 3 current, removing page 1
            // makes it page 2. This comes before DestroyWindow, whose messages may lead back here.
            if (sheet.current > index) --sheet.current;
            // The window goes before the page is released, so the page's record still exists while
            // its dialog handles its last messages.
            if (gone.hwnd) DestroyWindow(gone.hwnd);
            std::erase(sheet.changed, gone.hwnd);
            ReleasePage(gone.page);
            LayOut(sheet);
            InvalidateRect(sheet.frame, nullptr, TRUE);
            return TRUE;
        }
    }
    return 0;
}

// A dialog procedure's return value just says "handled"; the sender of the message receives what
// is stored in DWLP_MSGRESULT.
void Answer(HWND frame, LRESULT value) {
    SetWindowLongPtrA(frame, DWLP_MSGRESULT, value);
}

}  // namespace

// For a frame this is null until WM_INITDIALOG has stored the pointer and again after
// WM_NCDESTROY, which is how RunModal notices that its sheet is gone.
Sheet* SheetOf(HWND frame) {
    if (!IsWindow(frame)) return nullptr;
    return reinterpret_cast<Sheet*>(GetWindowLongPtrA(frame, DWLP_USER));
}

INT_PTR CALLBACK FrameProc(HWND frame, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_INITDIALOG) {
        auto* sheet = reinterpret_cast<Sheet*>(lParam);
        // Stored before anything else, because the calls below send messages to the frame and
        // FrameProc needs the sheet to answer them. Pages are made after LayOut, as MakePage
        // places them by pageRect.
        SetWindowLongPtrA(frame, DWLP_USER, lParam);
        sheet->frame = frame;
        LayOut(*sheet);
        if (sheet->wizard) SetWizardButtons(*sheet, sheet->wizButtons);
        for (SheetPage& p : sheet->pages)
            if ((p.page->record()->dwFlags & PSP_PREMATURE) && !p.hwnd) MakePage(*sheet, p);
        return FALSE;  // the page's first control has the focus
    }
    Sheet* sheet = SheetOf(frame);
    if (!sheet) return FALSE;
    // DM_SETDEFID lies below this range, so it falls through to the dialog manager's own handling.
    if (msg >= PSM_SETCURSEL && msg <= PSM_GETCURRENTPAGEHWND) {
        Answer(frame, SheetMessage(*sheet, msg, wParam, lParam));
        return TRUE;
    }
    switch (msg) {
        case WM_COMMAND:
            // Button notifications other than a click are swallowed without effect.
            if (lParam == 0 || HIWORD(wParam) == BN_CLICKED) Press(*sheet, LOWORD(wParam));
            return TRUE;
        case WM_CLOSE:
            Press(*sheet, IDCANCEL);
            return TRUE;
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(frame, &ps);
            if (dc) PaintFrame(*sheet, dc);
            EndPaint(frame, &ps);
            return TRUE;
        }
        case WM_LBUTTONDOWN: {
            // The casts keep the sign of the coordinates: 0xFFFF becomes -1, not 65535.
            POINT pt{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
            int tab = TabAt(*sheet, pt);
            if (tab >= 0) ChangePage(*sheet, tab, tab >= sheet->current ? 1 : -1);
            return TRUE;
        }
        case WM_NCDESTROY: {
            // Cleared before the pages are released, so a message arriving during a page's release
            // callback finds no sheet instead of one half taken apart. The page windows, being
            // children, are already destroyed.
            SetWindowLongPtrA(frame, DWLP_USER, 0);
            for (SheetPage& p : sheet->pages) ReleasePage(p.page);
            sheet->pages.clear();
            delete sheet;
            return FALSE;
        }
    }
    return FALSE;
}

}  // namespace qw::propsheet
