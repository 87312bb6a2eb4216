// BeginPaint, EndPaint, GetDC, GetWindowDC, ReleaseDC: device contexts over the
// top-level window's surface (WindowSurface.h) with the window's origin there and
// clipped to the window inside its parents (and, for BeginPaint, to what waited to
// be painted); and the class brush that DefWindowProc's WM_ERASEBKGND fills with.
#include <errhandlingapi.h>
#include <winerror.h>
#include <wingdi.h>
#include <winuser.h>

#include <algorithm>
#include <mutex>
#include <unordered_map>

#include "desktop/client/ThreadQueue.h"
#include "desktop/client/UpdateRegions.h"
#include "kernel/Unsupported.h"
#include "user/NonClient.h"
#include "user/WindowRegion.h"
#include "user/WindowSurface.h"

namespace qw::user {
namespace {

struct HandedOut {
    HWND hwnd;      // the window it was made for
    HWND top;       // whose surface it draws on
    RECT drawable;  // where it may draw, in `top`'s window coordinates (empty: nowhere)
};
std::mutex lock;
std::unordered_map<uint32_t, HandedOut> handedOut;  // DC -> what it was made for

HWND TopLevelOf(HWND hwnd) {
    HWND cur = hwnd;
    while (GetWindowLongPtrA(cur, GWL_STYLE) & WS_CHILD) {
        HWND parent = GetParent(cur);
        if (!parent) break;
        cur = parent;
    }
    return cur;
}

RECT Intersect(const RECT& a, const RECT& b) {
    RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
           std::min(a.bottom, b.bottom)};
    if (r.right <= r.left || r.bottom <= r.top) return RECT{};
    return r;
}

RECT ClientOnScreen(HWND hwnd) {
    RECT c{};
    GetClientRect(hwnd, &c);
    POINT p{0, 0};
    ClientToScreen(hwnd, &p);
    return RECT{p.x, p.y, p.x + c.right, p.y + c.bottom};
}

bool Shows(HWND hwnd) {
    return (GetWindowLongPtrA(hwnd, GWL_STYLE) & WS_VISIBLE) != 0;
}

void Subtract(HRGN region, const RECT& screen, const RECT& area) {
    HRGN cut = CreateRectRgn(screen.left - area.left, screen.top - area.top,
                             screen.right - area.left, screen.bottom - area.top);
    CombineRgn(region, region, cut, RGN_DIFF);
    DeleteObject(cut);
}

// Cuts `region` (DC coordinates, (0,0) at `area`'s corner on the screen) to what the
// window may draw on: inside its own and its parents' regions (SetWindowRgn), and,
// as the styles ask, off its children (WS_CLIPCHILDREN) and off the siblings above
// it (WS_CLIPSIBLINGS).
void ClipOut(HWND hwnd, const RECT& area, HRGN region) {
    for (HWND cur = hwnd; cur;) {
        if (HRGN own = CopyWindowRegion(cur)) {
            RECT at{};
            GetWindowRect(cur, &at);
            OffsetRgn(own, at.left - area.left, at.top - area.top);
            CombineRgn(region, region, own, RGN_AND);
            DeleteObject(own);
        }
        if (!(GetWindowLongPtrA(cur, GWL_STYLE) & WS_CHILD)) break;
        cur = GetParent(cur);
    }
    LONG_PTR style = GetWindowLongPtrA(hwnd, GWL_STYLE);
    RECT r;
    if (style & WS_CLIPCHILDREN)
        for (HWND child = GetWindow(hwnd, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
            if (Shows(child) && GetWindowRect(child, &r)) Subtract(region, r, area);
    if ((style & WS_CLIPSIBLINGS) && (style & WS_CHILD))
        for (HWND above = GetWindow(hwnd, GW_HWNDPREV); above;
             above = GetWindow(above, GW_HWNDPREV))
            if (Shows(above) && GetWindowRect(above, &r)) Subtract(region, r, area);
}

// A DC for `hwnd`'s client area (or whole window), limited to `limit` (DC coordinates)
// when given. Over a pixel that nothing sees when the window has no surface.
HDC MakeDC(HWND hwnd, bool whole, const RECT* limit) {
    if (!IsWindow(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return HDC();
    }
    RECT area = ClientOnScreen(hwnd);
    if (whole) GetWindowRect(hwnd, &area);
    RECT visible = area;
    for (HWND cur = hwnd; GetWindowLongPtrA(cur, GWL_STYLE) & WS_CHILD;) {
        cur = GetParent(cur);
        if (!cur) break;
        visible = Intersect(visible, ClientOnScreen(cur));
    }
    HWND top = TopLevelOf(hwnd);
    RECT topRect{};
    GetWindowRect(top, &topRect);
    POINT origin{area.left - topRect.left, area.top - topRect.top};
    RECT own{visible.left - area.left, visible.top - area.top, visible.right - area.left,
             visible.bottom - area.top};
    if (limit) own = Intersect(own, *limit);
    gdi::PixelBuffer pixels;
    static uint32_t nowhere = 0;
    if (!SurfaceFor(top, &pixels)) {
        pixels = gdi::PixelBuffer{reinterpret_cast<uint8_t*>(&nowhere), 1, 1, 4};
        own = RECT{};
    }
    HRGN region = CreateRectRgn(own.left, own.top, own.right, own.bottom);
    ClipOut(hwnd, area, region);
    HDC dc = gdi::CreateSurfaceDC(pixels, origin, region);
    DeleteObject(region);
    if (!dc) return HDC();
    RECT drawable{own.left + origin.x, own.top + origin.y, own.right + origin.x,
                  own.bottom + origin.y};
    std::lock_guard guard(lock);
    handedOut[dc.value] = HandedOut{hwnd, top, drawable};
    return dc;
}

// What was drawn shows now: the desktop hears which part of the surface may have
// changed (the live view sends only that).
void TellDrawn(const HandedOut& made) {
    const RECT& r = made.drawable;
    if (r.right <= r.left || r.bottom <= r.top) return;
    desktop::ThreadQueue& queue = desktop::ThreadQueue::Current();
    if (!queue.Connected()) return;
    queue.Notify(desktop::proto::SurfaceDrawnNotice{made.top, {r.left, r.top, r.right, r.bottom}});
}

bool Release(HWND hwnd, HDC dc) {
    HandedOut made;
    {
        std::lock_guard guard(lock);
        auto it = handedOut.find(dc.value);
        if (it == handedOut.end() || (hwnd && it->second.hwnd != hwnd)) return false;
        made = it->second;
        handedOut.erase(it);
    }
    DeleteDC(dc);
    TellDrawn(made);
    return true;
}

LRESULT Erase(HWND hwnd, HDC dc, HBRUSH brush) {
    RECT client;
    if (!GetClientRect(hwnd, &client)) return 0;
    return FillRect(dc, &client, brush) ? 1 : 0;
}

const bool registered = (desktop::RegisterBackgroundEraser(&Erase), true);

}  // namespace
}  // namespace qw::user

using namespace qw::user;

HDC WINAPI BeginPaint(HWND hWnd, LPPAINTSTRUCT lpPaint) {
    RECT update;
    bool erase;
    if (!IsWindow(hWnd) || !qw::desktop::UpdateRectOf(hWnd, &update, &erase)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return HDC();
    }
    if (lpPaint == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return HDC();
    }
    qw::desktop::ValidateOwn(hWnd, nullptr);
    // A frame never drawn, or drawn at another size, is drawn first, as Windows does
    // when the update region reaches into the non-client area.
    if (FramePending(hWnd)) SendMessageA(hWnd, WM_NCPAINT, 1, 0);
    HDC dc = MakeDC(hWnd, false, &update);
    if (!dc) return HDC();
    *lpPaint = PAINTSTRUCT{};
    lpPaint->hdc = dc;
    lpPaint->rcPaint = update;
    // fErase: the background is still to be erased, by the program.
    if (erase)
        lpPaint->fErase =
            SendMessageA(hWnd, WM_ERASEBKGND, static_cast<WPARAM>(dc.value), 0) == 0 ? TRUE : FALSE;
    return dc;
}

BOOL WINAPI EndPaint(HWND hWnd, const PAINTSTRUCT* lpPaint) {
    if (lpPaint != nullptr) Release(hWnd, lpPaint->hdc);
    return TRUE;
}

HDC WINAPI GetDC(HWND hWnd) {
    if (!hWnd) {
        // The screen's DC needs the desktop's surface, which is not there yet.
        qw::RefuseUnsupported("GetDC: the screen");
        return HDC();
    }
    return MakeDC(hWnd, false, nullptr);
}

HDC WINAPI GetWindowDC(HWND hWnd) {
    if (!hWnd) {
        qw::RefuseUnsupported("GetWindowDC: the screen");
        return HDC();
    }
    return MakeDC(hWnd, true, nullptr);
}

int WINAPI ReleaseDC(HWND hWnd, HDC hDC) {
    return Release(hWnd, hDC) ? 1 : 0;
}
