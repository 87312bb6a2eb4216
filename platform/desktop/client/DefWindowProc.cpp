// What a window does with a message its procedure leaves to the system.
#include <errhandlingapi.h>
#include <winerror.h>
#include <winuser.h>

#include <algorithm>
#include <cstring>

#include "desktop/client/ControlColors.h"
#include "desktop/client/Geometry.h"
#include "desktop/client/InputDefaults.h"
#include "desktop/client/LocalWindows.h"
#include "desktop/client/NonClientPainter.h"
#include "desktop/client/ThreadQueue.h"
#include "desktop/client/UpdateRegions.h"

using namespace qw::desktop;

namespace {

// The text of a window of this process lives both here (for WM_GETTEXT) and in
// the desktop's table (for other processes and FindWindow).
bool SetOwnText(HWND hwnd, const char* text) {
    auto w = LocalWindows::Find(hwnd);
    if (!w) {
        SetLastError(ERROR_ACCESS_DENIED);
        return false;
    }
    std::string value = text != nullptr ? text : "";
    proto::SetTextReply reply;
    if (!ThreadQueue::Current().CallChecked(proto::SetTextRequest{hwnd, value}, &reply))
        return false;
    std::lock_guard guard(LocalWindows::Lock());
    w->title = std::move(value);
    return true;
}

std::string OwnText(HWND hwnd) {
    auto w = LocalWindows::Find(hwnd);
    if (!w) return {};
    std::lock_guard guard(LocalWindows::Lock());
    return w->title;
}

}  // namespace

LRESULT WINAPI DefWindowProcA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
    switch (Msg) {
        case WM_PAINT:
            // Painting nothing, as BeginPaint and EndPaint with no drawing between them.
            ValidateOwn(hWnd, nullptr);
            return 0;
        case WM_ERASEBKGND:
            return EraseBackground(hWnd, HDC(static_cast<uint32_t>(wParam)));
        case WM_CTLCOLORMSGBOX:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORLISTBOX:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLORDLG:
        case WM_CTLCOLORSCROLLBAR:
        case WM_CTLCOLORSTATIC:
            return DefControlColor(Msg, HDC(static_cast<uint32_t>(wParam)));
        case WM_NCCREATE: {
            // The window's text is set here: a procedure that does not pass
            // WM_NCCREATE on gets a window without its title, as on Windows.
            const auto* cs = reinterpret_cast<const CREATESTRUCTA*>(lParam);
            if (cs != nullptr && cs->lpszName != nullptr && !IS_INTRESOURCE(cs->lpszName))
                SetOwnText(hWnd, cs->lpszName);
            return TRUE;
        }
        case WM_SETTEXT: {
            if (!SetOwnText(hWnd, reinterpret_cast<const char*>(lParam))) return FALSE;
            // The caption shows the new title at once.
            if (NonClientPainting().paint) NonClientPainting().paint(hWnd);
            return TRUE;
        }
        case WM_NCPAINT:
            if (NonClientPainting().paint) NonClientPainting().paint(hWnd);
            return 0;
        case WM_NCACTIVATE:
            if (NonClientPainting().activate) NonClientPainting().activate(hWnd, wParam != 0);
            return TRUE;
        case WM_NCCALCSIZE:
            // The client area the styles leave inside the proposed window rectangle.
            if (lParam != 0) DefCalcSize(hWnd, reinterpret_cast<RECT*>(lParam));
            return 0;
        case WM_GETTEXT: {
            char* buffer = reinterpret_cast<char*>(lParam);
            if (buffer == nullptr || wParam == 0) return 0;
            std::string text = OwnText(hWnd);
            size_t n = std::min<size_t>(text.size(), wParam - 1);
            std::memcpy(buffer, text.data(), n);
            buffer[n] = '\0';
            return static_cast<LRESULT>(n);
        }
        case WM_GETTEXTLENGTH:
            return static_cast<LRESULT>(OwnText(hWnd).size());
        case WM_WINDOWPOSCHANGING:
            DefPositionChanging(hWnd, reinterpret_cast<WINDOWPOS*>(lParam));
            return 0;
        case WM_WINDOWPOSCHANGED:
            DefPositionChanged(hWnd, reinterpret_cast<const WINDOWPOS*>(lParam));
            return 0;
        case WM_CLOSE:
            DestroyWindow(hWnd);
            return 0;
        case WM_QUERYENDSESSION:
        case WM_QUERYOPEN:
            return TRUE;
        default:
            if (IsInputDefault(Msg)) return DefInputMessage(hWnd, Msg, wParam, lParam);
            return 0;
    }
}
