// The "Static" class: text (left, centred, right; grey when disabled), icons and
// bitmaps (STM_SETICON, STM_SETIMAGE), simple frames and rectangles.
#include <wingdi.h>
#include <winuser.h>

#include "user/controls/ControlLook.h"
#include "user/controls/ControlState.h"
#include "user/controls/Controls.h"
#include "user/dialog/UiState.h"

namespace qw::user::controls {
namespace {

// The system's large icon size (SM_CXICON, SM_CYICON).
constexpr int kIconSize = 32;

// One record per control, read through StateOf and dropped at WM_NCDESTROY. Both handles stay the
// property of whoever sent them: this class replaces and draws them but deletes neither.
struct StaticState {
    HFONT font;
    // Holds only IMAGE_ICON or IMAGE_BITMAP, as STM_SETIMAGE stores a cursor as an icon. Paint and
    // the STM_GET* answers rely on these two values.
    UINT imageType = IMAGE_ICON;
    HANDLE image;
};

// WM_ERASEBKGND paints nothing, so each branch here must fill the whole client area itself or, for
// owner draw, leave that to the parent.
void Paint(HWND hwnd, HDC dc) {
    StaticState* s = StateOf<StaticState>(hwnd);
    DWORD style = StyleOf(hwnd), type = style & SS_TYPEMASK;
    bool enabled = IsWindowEnabled(hwnd);
    RECT r;
    GetClientRect(hwnd, &r);
    // The parent draws everything, so this returns before a font is selected or colours are asked
    // for. SendMessageA waits for the parent, which keeps `dis` on the stack valid while it is
    // read.
    if (type == SS_OWNERDRAW) {
        DRAWITEMSTRUCT dis{};
        dis.CtlType = ODT_STATIC;
        dis.CtlID = static_cast<UINT>(GetWindowLongPtrA(hwnd, GWLP_ID));
        dis.itemAction = ODA_DRAWENTIRE;
        dis.itemState = enabled ? 0 : ODS_DISABLED;
        dis.hwndItem = hwnd;
        dis.hDC = dc;
        dis.rcItem = r;
        SendMessageA(GetParent(hwnd), WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
        return;
    }
    // Put back after the switch; the cases therefore leave with break, since a return would keep
    // the control's font selected in the DC.
    HGDIOBJ oldFont = SelectObject(dc, FontOr(s->font));
    HBRUSH back = AskColours(hwnd, dc, WM_CTLCOLORSTATIC, COLOR_BTNFACE);
    switch (type) {
        case SS_BLACKRECT:
        case SS_GRAYRECT:
        case SS_WHITERECT:
            FillRect(dc, &r,
                     GetSysColorBrush(type == SS_BLACKRECT  ? COLOR_3DDKSHADOW
                                      : type == SS_GRAYRECT ? COLOR_3DSHADOW
                                                            : COLOR_3DHIGHLIGHT));
            break;
        case SS_BLACKFRAME:
        case SS_GRAYFRAME:
        case SS_WHITEFRAME:
            FillRect(dc, &r, back);
            FrameRect(dc, &r,
                      GetSysColorBrush(type == SS_BLACKFRAME  ? COLOR_3DDKSHADOW
                                       : type == SS_GRAYFRAME ? COLOR_3DSHADOW
                                                              : COLOR_3DHIGHLIGHT));
            break;
        case SS_ETCHEDHORZ:
        case SS_ETCHEDVERT:
        case SS_ETCHEDFRAME:
            FillRect(dc, &r, back);
            DrawEdge(dc, &r, EDGE_ETCHED,
                     type == SS_ETCHEDHORZ   ? BF_TOP
                     : type == SS_ETCHEDVERT ? BF_LEFT
                                             : BF_RECT);
            break;
        case SS_ICON:
        case SS_BITMAP:
            FillRect(dc, &r, back);
            // The stored image type decides, not the style: an SS_ICON control that was given a
            // bitmap through STM_SETIMAGE draws it as a bitmap.
            if (s->image && s->imageType == IMAGE_BITMAP) {
                // Zeroed, so that if GetObjectA fails the width and height stay 0 and nothing is
                // copied.
                BITMAP bm{};
                GetObjectA(HGDIOBJ(s->image), sizeof bm, &bm);
                HDC mem = CreateCompatibleDC(dc);
                HGDIOBJ old = SelectObject(mem, HBITMAP(s->image));
                BitBlt(dc, 0, 0, bm.bmWidth, bm.bmHeight, mem, 0, 0, SRCCOPY);
                // The bitmap must leave the memory DC before that is deleted, because a bitmap can
                // be selected into only one DC at a time and its owner may want to use it
                // elsewhere.
                SelectObject(mem, old);
                DeleteDC(mem);
            } else if (s->image) {
                int cx = kIconSize, cy = kIconSize;
                int x = 0, y = 0;
                // A client area of 100 by 40 puts the icon at 34, 4. One only 20 wide gives x =
                // -6, which cuts both sides equally.
                if (style & SS_CENTERIMAGE) {
                    x = (r.right - cx) / 2;
                    y = (r.bottom - cy) / 2;
                }
                DrawIconEx(dc, x, y, HICON(s->image), cx, cy, 0, HBRUSH(), DI_NORMAL);
            }
            break;
        default: {
            FillRect(dc, &r, back);
            // Only the left, centred and right types wrap; what else lands here, such as SS_SIMPLE
            // or SS_LEFTNOWORDWRAP, stays on one line.
            UINT format = type == SS_CENTER  ? DT_CENTER | DT_WORDBREAK
                          : type == SS_RIGHT ? DT_RIGHT | DT_WORDBREAK
                          : type == SS_LEFT  ? DT_LEFT | DT_WORDBREAK
                                             : DT_LEFT | DT_SINGLELINE;
            if (style & SS_NOPREFIX) format |= DT_NOPREFIX;
            // Hides just the underline and still consumes the "&", whereas DT_NOPREFIX above draws
            // the "&" as text.
            if (dialog::UiStateOf(hwnd) & UISF_HIDEACCEL) format |= DT_HIDEPREFIX;
            // DT_VCENTER works only with DT_SINGLELINE, so wrapping has to go: DT_CENTER |
            // DT_WORDBREAK becomes DT_CENTER | DT_SINGLELINE | DT_VCENTER.
            if (style & SS_CENTERIMAGE)
                format = (format & ~DT_WORDBREAK) | DT_SINGLELINE | DT_VCENTER;
            Label(dc, TextOf(hwnd), r, format, enabled);
        }
    }
    SelectObject(dc, oldFont);
}

// There is one slot for both kinds of image. The answer is the earlier handle if it was of the
// same kind, else 0: setting an icon over a bitmap answers 0. A null image clears the slot.
LRESULT SetImage(HWND hwnd, UINT type, HANDLE image) {
    StaticState* s = StateOf<StaticState>(hwnd);
    HANDLE old = s->imageType == type ? s->image : HANDLE();
    s->imageType = type;
    s->image = image;
    // As Windows does, an icon static takes the icon's size.
    if (image && type == IMAGE_ICON && !(StyleOf(hwnd) & SS_CENTERIMAGE))
        SetWindowPos(hwnd, HWND(), 0, 0, kIconSize, kIconSize,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // Needed even after the resize above, which changes nothing when the control already has the
    // icon's size.
    InvalidateRect(hwnd, nullptr, TRUE);
    return old.value;
}

LRESULT CALLBACK StaticProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (LRESULT answer = 0; dialog::UiStateMessage(hwnd, msg, wParam, &answer)) return answer;
    switch (msg) {
        case WM_NCDESTROY:
            DropState<StaticState>(hwnd);
            break;
        case WM_GETDLGCODE:
            return DLGC_STATIC;
        case WM_SETFONT:
            StateOf<StaticState>(hwnd)->font = HFONT(static_cast<uint32_t>(wParam));
            // The sender decides about the repaint, so it can set a font and other things first
            // and have it all drawn once.
            if (LOWORD(lParam)) InvalidateRect(hwnd, nullptr, TRUE);
            return 0;
        case WM_GETFONT:
            return StateOf<StaticState>(hwnd)->font.value;
        case WM_SETTEXT: {
            // The default procedure stores the new text first; the repaint then picks it up
            // through TextOf.
            LRESULT r = DefWindowProcA(hwnd, msg, wParam, lParam);
            InvalidateRect(hwnd, nullptr, TRUE);
            return r;
        }
        case WM_ENABLE:
            InvalidateRect(hwnd, nullptr, TRUE);
            return 0;
        // Claims the erasing as done, since Paint fills the background; erasing here as well would
        // make the control flicker.
        case WM_ERASEBKGND:
            return 1;
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(hwnd, &ps);
            Paint(hwnd, dc);
            EndPaint(hwnd, &ps);
            return 0;
        }
        case WM_LBUTTONUP:
            if (StyleOf(hwnd) & SS_NOTIFY) Notify(hwnd, STN_CLICKED);
            return 0;
        case STM_SETICON:
            return SetImage(hwnd, IMAGE_ICON, HANDLE(static_cast<uint32_t>(wParam)));
        case STM_GETICON:
            return StateOf<StaticState>(hwnd)->imageType == IMAGE_ICON
                       ? StateOf<StaticState>(hwnd)->image.value
                       : 0;
        case STM_SETIMAGE:
            // Other kinds, such as IMAGE_ENHMETAFILE, answer 0 and leave the present image alone.
            // A cursor passes as an icon because DrawIconEx draws both.
            if (wParam != IMAGE_ICON && wParam != IMAGE_BITMAP && wParam != IMAGE_CURSOR) return 0;
            return SetImage(hwnd, wParam == IMAGE_BITMAP ? IMAGE_BITMAP : IMAGE_ICON,
                            HANDLE(static_cast<uint32_t>(lParam)));
        case STM_GETIMAGE: {
            StaticState* s = StateOf<StaticState>(hwnd);
            UINT type = wParam == IMAGE_BITMAP ? IMAGE_BITMAP : IMAGE_ICON;
            return s->imageType == type ? s->image.value : 0;
        }
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

}  // namespace

void RegisterStaticClass() {
    RegisterControlClass("Static", StaticProc, CS_PARENTDC);
}

}  // namespace qw::user::controls
