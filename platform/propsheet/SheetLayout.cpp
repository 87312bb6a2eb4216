// The frame's shape: its template (caption, font, buttons, room for the largest page), the
// tab row and panel of a property sheet or the separator of a wizard, and their painting.
#include <stringapiset.h>
#include <wingdi.h>

#include <algorithm>
#include <cstring>

#include "Sheet.h"
#include "user/dialog/DialogTemplateWriter.h"

namespace qw::propsheet {
namespace {

// Dialog units.
constexpr short kMargin = 4;    // around the panel
constexpr short kTabRow = 12;   // the tabs' height
constexpr short kPanelPad = 3;  // between the panel's edge and the page
constexpr short kButtonW = 50;  // a push button
constexpr short kButtonH = 14;
constexpr short kButtonGap = 4;  // between buttons
constexpr short kGroupGap = 7;   // before a wizard's Cancel

// One push button of the frame's template; x is its left edge, and all buttons share the same y
// and size. A hidden one is still created, so that it can be shown later.
struct ButtonPlace {
    int id;
    const char* text;
    DWORD style;
    short x;
    bool hidden = false;
};

// The frame's buttons in template order, with their places (dialog units).
std::vector<ButtonPlace> Buttons(const Sheet& sheet, short clientW) {
    std::vector<ButtonPlace> out;
    bool help = sheet.flags & PSH_HASHELP;
    // Places are handed out from the right edge leftwards. With a client width of 200 the first
    // button starts at 200 - 4 - 50 = 146 and the next at 92.
    short x = static_cast<short>(clientW - kMargin - kButtonW);
    auto add = [&](int id, const char* text, DWORD style) {
        out.push_back({id, text, style, x, false});
        x = static_cast<short>(x - kButtonW - kButtonGap);
    };
    if (sheet.wizard) {
        if (help) add(IDHELP, "Help", 0);
        add(IDCANCEL, "Cancel", 0);
        // Replaces the ordinary gap of 4 with the wider 7. At width 200 without Help, x goes from
        // 92 to 89, so Next spans 89 to 139 and Cancel starts at 146.
        x = static_cast<short>(x + kButtonGap - kGroupGap);
        bool separateFinish = sheet.flags & PSH_WIZARDHASFINISH;
        if (separateFinish) add(ID_WIZFINISH, "Finish", 0);
        // Remembered because add() moves x on, and a Finish that shares Next's place needs the
        // same x. It starts hidden; SetWizardButtons swaps the two.
        short next = x;
        add(ID_WIZNEXT, "&Next >", BS_DEFPUSHBUTTON);
        if (!separateFinish) out.push_back({ID_WIZFINISH, "Finish", 0, next, true});
        x = static_cast<short>(x + kButtonGap);  // Back touches Next
        add(ID_WIZBACK, "< &Back", 0);
    } else {
        if (help) add(IDHELP, "Help", 0);
        // Greyed from the start because no page has changed yet; UpdateApply enables it.
        if (!(sheet.flags & PSH_NOAPPLYNOW)) add(ID_APPLY_NOW, "&Apply", WS_DISABLED);
        add(IDCANCEL, "Cancel", 0);
        add(IDOK, "OK", BS_DEFPUSHBUTTON);
    }
    // Built right to left but wanted left to right, since template order is also the order in
    // which Tab visits the buttons.
    std::reverse(out.begin(), out.end());
    return out;
}

// The least client width that holds the visible buttons. OK, Cancel and Apply need 3 * 54 + 8 + 7
// = 177 units. A Finish sharing Next's place is not counted.
short ButtonRowWidth(const Sheet& sheet) {
    int n = sheet.wizard ? 3 : 2 + !(sheet.flags & PSH_NOAPPLYNOW);
    if (sheet.flags & PSH_HASHELP) ++n;
    if (sheet.wizard && (sheet.flags & PSH_WIZARDHASFINISH)) ++n;
    return static_cast<short>(n * (kButtonW + kButtonGap) + 2 * kMargin + kGroupGap);
}

// The client size in dialog units and the y of the button row.
void FrameUnits(const Sheet& sheet, short* w, short* h, short* buttonsY) {
    // For a 200 by 100 page with OK, Cancel and Apply, a property sheet gets width 200 + 6 + 8 =
    // 214, buttons at y 4 + 12 + 100 + 6 + 6 = 128 and height 148. A plain wizard gets 200, 110
    // and 130, having neither tabs nor panel.
    short pw = static_cast<short>(sheet.pageUnits.cx), ph = static_cast<short>(sheet.pageUnits.cy);
    if (sheet.wizard) {
        *w = std::max(pw, ButtonRowWidth(sheet));
        *buttonsY = static_cast<short>(ph + 10);
    } else {
        *w = std::max(static_cast<short>(pw + 2 * kPanelPad + 2 * kMargin), ButtonRowWidth(sheet));
        *buttonsY = static_cast<short>(kMargin + kTabRow + ph + 2 * kPanelPad + 6);
    }
    *h = static_cast<short>(*buttonsY + kButtonH + 6);
}

// The conversion depends on the font of the frame dialog, so the window must exist before this is
// called.
RECT Pixels(HWND frame, int l, int t, int r, int b) {
    RECT rc{l, t, r, b};
    MapDialogRect(frame, &rc);
    return rc;
}

// LineTo leaves out the end point, so joined strokes start where the last one ended. The pen is
// deselected before deletion because GDI does not delete a selected pen.
void Line(HDC dc, int colour, int x0, int y0, int x1, int y1) {
    HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(colour));
    HGDIOBJ old = SelectObject(dc, pen);
    MoveToEx(dc, x0, y0, nullptr);
    LineTo(dc, x1, y1);
    SelectObject(dc, old);
    DeleteObject(pen);
}

}  // namespace

std::vector<unsigned char> BuildFrameTemplate(const Sheet& sheet, const std::string& caption) {
    short w, h, buttonsY;
    // The width comes first, since Buttons measures its places from the right edge.
    FrameUnits(sheet, &w, &h, &buttonsY);
    std::vector<ButtonPlace> buttons = Buttons(sheet, w);
    // WS_EX_CONTROLPARENT lets Tab move into the controls of the page, which is a child dialog,
    // and out again to the frame's buttons.
    user::dialog::DialogTemplateWriter out(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME |
                                               DS_3DLOOK | DS_CENTER | WS_CLIPCHILDREN,
                                           WS_EX_CONTROLPARENT | WS_EX_DLGMODALFRAME, w, h,
                                           caption);
    for (const ButtonPlace& b : buttons) {
        DWORD style = WS_CHILD | WS_TABSTOP | b.style | (b.hidden ? 0 : WS_VISIBLE);
        // The leftmost button opens a new group, which keeps arrow keys among the buttons from
        // wandering into the controls before them.
        if (b.id == buttons.front().id) style |= WS_GROUP;
        out.Item(style, 0, b.x, buttonsY, kButtonW, kButtonH, static_cast<WORD>(b.id), 0x0080,
                 nullptr, b.text);  // "Button"
    }
    return out.Take();
}

// Runs at WM_INITDIALOG and again whenever a page is added or removed, because tab positions
// depend on all the titles before them. A wizard gets no tab rectangles.
void LayOut(Sheet& sheet) {
    HWND frame = sheet.frame;
    int pw = sheet.pageUnits.cx, ph = sheet.pageUnits.cy;
    if (sheet.wizard) {
        sheet.pageRect = Pixels(frame, 0, 0, pw, ph);
        RECT sep = Pixels(frame, 0, ph + 4, 0, ph + 4);
        sheet.separatorY = sep.top;
        return;
    }
    sheet.panelRect = Pixels(frame, kMargin, kMargin + kTabRow, kMargin + pw + 2 * kPanelPad,
                             kMargin + kTabRow + ph + 2 * kPanelPad);
    sheet.pageRect = Pixels(frame, kMargin + kPanelPad, kMargin + kTabRow + kPanelPad,
                            kMargin + kPanelPad + pw, kMargin + kTabRow + kPanelPad + ph);
    RECT row = Pixels(frame, kMargin, kMargin, kMargin, kMargin + kTabRow);
    HDC dc = GetDC(frame);
    // Measuring must use the same font as PaintFrame draws with, or titles would not fit their
    // tabs. Without a dialog font both stay with the DC's default.
    auto font = HFONT(static_cast<uint32_t>(SendMessageA(frame, WM_GETFONT, 0, 0)));
    HGDIOBJ old = font ? SelectObject(dc, font) : HGDIOBJ();
    // Leaves room for the selected tab, which is drawn 2 pixels wider on each side.
    int x = sheet.panelRect.left + 2;
    for (SheetPage& p : sheet.pages) {
        SIZE text{0, 0};
        GetTextExtentPoint32A(dc, p.title.c_str(), static_cast<int>(p.title.size()), &text);
        // Six pixels on either side of the title, and at least 24 in all: a 40 pixel title gives
        // 52, an 8 pixel one gives 24.
        int width = std::max<int>(text.cx + 12, 24);
        p.tab = RECT{x, row.top, x + width, row.bottom};
        x += width;
    }
    if (old) SelectObject(dc, old);
    ReleaseDC(frame, dc);
}

// The current tab is widened by 2 pixels to match its painting, and the first match wins where
// tabs overlap. With tab 1 current at 60 to 110, x = 59 still hits tab 0, while x = 111 hits tab
// 1.
int TabAt(const Sheet& sheet, POINT pt) {
    if (sheet.wizard) return -1;
    for (size_t i = 0; i < sheet.pages.size(); ++i) {
        RECT r = sheet.pages[i].tab;
        if (static_cast<int>(i) == sheet.current) {
            r.left -= 2;
            r.right += 2;
        }
        if (pt.x >= r.left && pt.x < r.right && pt.y >= r.top && pt.y < r.bottom)
            return static_cast<int>(i);
    }
    return -1;
}

void PaintFrame(Sheet& sheet, HDC dc) {
    RECT client;
    GetClientRect(sheet.frame, &client);
    if (sheet.wizard) {
        // A dark line with a light one directly below it looks like a groove.
        Line(dc, COLOR_3DSHADOW, 0, sheet.separatorY, client.right, sheet.separatorY);
        Line(dc, COLOR_3DHILIGHT, 0, sheet.separatorY + 1, client.right, sheet.separatorY + 1);
        return;
    }
    RECT panel = sheet.panelRect;
    // Drawn before the tabs, because the selected tab has to paint over part of its top edge.
    DrawEdge(dc, &panel, EDGE_RAISED, BF_RECT);
    auto font = HFONT(static_cast<uint32_t>(SendMessageA(sheet.frame, WM_GETFONT, 0, 0)));
    HGDIOBJ oldFont = font ? SelectObject(dc, font) : HGDIOBJ();
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    for (size_t i = 0; i < sheet.pages.size(); ++i) {
        bool selected = static_cast<int>(i) == sheet.current;
        RECT t = sheet.pages[i].tab;
        if (selected) {
            t.left -= 2;
            t.right += 2;
            // The selected tab opens into the panel: no panel edge under it.
            RECT gap{t.left + 1, panel.top, t.right - 1, panel.top + 2};
            FillRect(dc, &gap, GetSysColorBrush(COLOR_3DFACE));
        } else {
            // Unselected tabs sit 2 pixels lower, which makes the selected one stand out.
            t.top += 2;
        }
        int bottom = selected ? panel.top + 1 : panel.top;
        // The outline runs up the left side, across the cut corner and the top, then down the
        // right side in two darker strokes that give it depth.
        Line(dc, COLOR_3DHILIGHT, t.left, bottom, t.left, t.top + 2);
        Line(dc, COLOR_3DHILIGHT, t.left, t.top + 2, t.left + 2, t.top);
        Line(dc, COLOR_3DHILIGHT, t.left + 2, t.top, t.right - 2, t.top);
        Line(dc, COLOR_3DDKSHADOW, t.right - 2, t.top, t.right, t.top + 2);
        Line(dc, COLOR_3DDKSHADOW, t.right - 1, t.top + 1, t.right - 1, bottom);
        Line(dc, COLOR_3DSHADOW, t.right - 2, t.top + 1, t.right - 2, bottom);
        RECT text = t;
        if (!selected) text.top += 1;
        DrawTextA(dc, sheet.pages[i].title.c_str(), -1, &text,
                  DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
    // The DC belongs to the caller, so its own font is put back.
    if (oldFont) SelectObject(dc, oldFont);
}

}  // namespace qw::propsheet
