/*
 * Tracks what each window still has to paint as one rectangle plus an erase flag, both stored in
 * its LocalWindow and touched under LocalWindows::Lock(). InvalidateRect and ValidateRect go
 * through Update, which changes a window of the calling thread directly and otherwise packs the
 * rectangle into an internal send that RunUpdate decodes. Invalidation grows the rectangle,
 * validation trims it, and NextToPaint picks from the windows where it is not empty. Erasing is
 * passed to a registered callback.
 */
#include "desktop/client/UpdateRegions.h"

#include <errhandlingapi.h>
#include <winerror.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <vector>

#include "desktop/client/Hierarchy.h"
#include "desktop/client/InternalSends.h"
#include "desktop/client/LocalWindows.h"
#include "desktop/client/ThreadQueue.h"

namespace qw::desktop {
namespace {

// Inverted rectangles count as empty too; clipping a rectangle that lies outside the client area
// produces one.
bool Empty(const RECT& r) {
    return r.right <= r.left || r.bottom <= r.top;
}

// Moves the client area to origin 0,0: a clientRect of {8,30,208,130} gives {0,0,200,100}.
RECT ClientArea(const WindowFacts& f) {
    return RECT{0, 0, f.clientRect.right - f.clientRect.left,
                f.clientRect.bottom - f.clientRect.top};
}

// A child shows only if each window up its parent chain has WS_VISIBLE. The depth limit ends the
// walk even if the parent links form a loop.
bool Visible(ThreadQueue& q, HWND hwnd) {
    WindowFacts f;
    HWND cur = hwnd;
    for (uint32_t depth = 0; depth < kWindowSlots; ++depth) {
        if (!q.Facts(cur, &f) || !(f.style & WS_VISIBLE)) return false;
        if (!(f.style & WS_CHILD) || f.parent == 0) return true;
        cur = HWND(f.parent);
    }
    return false;
}

// What is left of `region` once `cut` is taken off, as one rectangle.
RECT Subtract(RECT region, const RECT& cut) {
    // The result must stay one rectangle, so only a cut across the full width or height can trim a
    // side. From {0,0,100,50}, cutting {0,0,100,20} leaves {0,20,100,50}, while cutting
    // {10,10,20,20} changes nothing.
    bool spansX = cut.left <= region.left && cut.right >= region.right;
    bool spansY = cut.top <= region.top && cut.bottom >= region.bottom;
    if (spansX && spansY) return RECT{};
    if (spansX && cut.top <= region.top && cut.bottom > region.top)
        region.top = cut.bottom;
    else if (spansX && cut.bottom >= region.bottom && cut.top < region.bottom)
        region.bottom = cut.top;
    else if (spansY && cut.left <= region.left && cut.right > region.left)
        region.left = cut.right;
    else if (spansY && cut.right >= region.right && cut.left < region.right)
        region.right = cut.left;
    return Empty(region) ? RECT{} : region;
}

// Puts four signed 16-bit coordinates into one WPARAM, left in the lowest bits. Values outside the
// range are clamped, not wrapped: 40000 travels as 32767.
WPARAM PackRect(const RECT& r) {
    auto part = [](LONG v, int i) {
        return static_cast<WPARAM>(static_cast<uint16_t>(std::clamp<LONG>(v, -32768, 32767)))
               << (16 * i);
    };
    return part(r.left, 0) | part(r.top, 1) | part(r.right, 2) | part(r.bottom, 3);
}

// The int16_t cast restores the sign, so 0xFFFF comes back as -1.
RECT UnpackRect(WPARAM p) {
    auto part = [p](int i) { return LONG(static_cast<int16_t>(p >> (16 * i))); };
    return RECT{part(0), part(1), part(2), part(3)};
}

// Update sets these bits and RunUpdate reads them, so the two must agree. kHasRect tells a null
// rectangle from one that packs to 0.
constexpr LPARAM kHasRect = 1, kErase = 2;

// InvalidateRect and ValidateRect: done here for this thread's windows, else by the
// owning thread.
BOOL Update(HWND hWnd, const RECT* lpRect, bool invalidate, bool erase) {
    ThreadQueue& q = ThreadQueue::Current();
    WindowFacts f;
    if (!q.Facts(hWnd, &f)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    if (f.pid == q.Pid() && f.tid == q.Tid()) {
        if (invalidate)
            InvalidateOwn(hWnd, lpRect, erase);
        else
            ValidateOwn(hWnd, lpRect);
        return TRUE;
    }
    LRESULT result = 0;
    LPARAM flags = (lpRect ? kHasRect : 0) | (erase ? kErase : 0);
    // The rectangle travels by value, since a pointer from this process would mean nothing in
    // another one.
    if (!q.Sends().SendInternal(hWnd, invalidate ? kOpInvalidate : kOpValidate,
                                lpRect ? PackRect(*lpRect) : 0, flags, &result))
        return FALSE;
    return TRUE;
}

}  // namespace

void InvalidateOwn(HWND hwnd, const RECT* rect, bool erase) {
    ThreadQueue& q = ThreadQueue::Current();
    WindowFacts f;
    if (!q.Facts(hwnd, &f) || !Visible(q, hwnd)) return;
    RECT area = ClientArea(f);
    RECT add = area;
    if (rect) {
        add = RECT{std::max(rect->left, area.left), std::max(rect->top, area.top),
                   std::min(rect->right, area.right), std::min(rect->bottom, area.bottom)};
    }
    if (Empty(add)) return;
    auto w = LocalWindows::Find(hwnd);
    if (!w) return;
    std::lock_guard lock(LocalWindows::Lock());
    // An empty rectangle is replaced, not merged; a union with {0,0,0,0} would stretch the area to
    // the origin. Otherwise {0,0,10,10} and {50,50,60,60} become {0,0,60,60}.
    RECT& u = w->update;
    if (Empty(u))
        u = add;
    else
        u = RECT{std::min(u.left, add.left), std::min(u.top, add.top), std::max(u.right, add.right),
                 std::max(u.bottom, add.bottom)};
    // Once asked for, erasing stays set through later calls without it, until ValidateOwn empties
    // the region.
    w->updateErase = w->updateErase || erase;
}

void ValidateOwn(HWND hwnd, const RECT* rect) {
    auto w = LocalWindows::Find(hwnd);
    if (!w) return;
    std::lock_guard lock(LocalWindows::Lock());
    w->update = rect ? Subtract(w->update, *rect) : RECT{};
    if (Empty(w->update)) w->updateErase = false;
}

void InvalidateShown(HWND hwnd) {
    ThreadQueue& q = ThreadQueue::Current();
    InvalidateOwn(hwnd, nullptr, true);
    // Hidden descendants need no check here, because InvalidateOwn skips them.
    for (HWND child : LocalWindows::OfThread(q.Tid()))
        if (IsDescendant(hwnd, child)) InvalidateOwn(child, nullptr, true);
}

bool UpdateRectOf(HWND hwnd, RECT* rect, bool* erase) {
    auto w = LocalWindows::Find(hwnd);
    if (!w) return false;
    // Both values are copied under one lock so that they belong together. When the window is not
    // found, the outputs stay untouched.
    std::lock_guard lock(LocalWindows::Lock());
    *rect = w->update;
    *erase = w->updateErase;
    return true;
}

HWND NextToPaint(uint32_t tid, const MessageFilter& filter) {
    ThreadQueue& q = ThreadQueue::Current();
    // Gathered first because the choice below compares each waiting window with the others.
    std::vector<HWND> waiting;
    for (HWND hwnd : LocalWindows::OfThread(tid)) {
        RECT r;
        bool erase;
        if (UpdateRectOf(hwnd, &r, &erase) && !Empty(r) && Visible(q, hwnd))
            waiting.push_back(hwnd);
    }
    for (HWND hwnd : waiting) {
        // A child is held back while any ancestor waits, even one the filter rejects; the second
        // pass then lets the child through.
        bool underAnother = std::any_of(waiting.begin(), waiting.end(), [hwnd](HWND other) {
            return other != hwnd && IsDescendant(other, hwnd);
        });
        if (!underAnother && filter.Matches(hwnd, WM_PAINT)) return hwnd;
    }
    // A filter may ask for a child while its parent waits too.
    for (HWND hwnd : waiting)
        if (filter.Matches(hwnd, WM_PAINT)) return hwnd;
    return HWND();
}

HBRUSH BackgroundOf(HWND hwnd) {
    auto w = LocalWindows::Find(hwnd);
    if (!w || !w->cls) return HBRUSH();
    return w->cls->background;
}

namespace {
// Constant-initialised, so it is ready before any static initialiser registers an eraser.
std::atomic<BackgroundEraser> eraser{nullptr};
}

void RegisterBackgroundEraser(BackgroundEraser e) {
    eraser = e;
}

LRESULT EraseBackground(HWND hwnd, HDC dc) {
    // Loaded once, so the pointer tested is the one called.
    BackgroundEraser e = eraser.load();
    HBRUSH brush = BackgroundOf(hwnd);
    if (e == nullptr || !brush || !dc) return 0;
    return e(hwnd, dc, brush);
}

LRESULT RunUpdate(bool invalidate, HWND hwnd, WPARAM packedRect, LPARAM flags) {
    RECT r = UnpackRect(packedRect);
    const RECT* rect = (flags & kHasRect) ? &r : nullptr;
    if (invalidate)
        InvalidateOwn(hwnd, rect, (flags & kErase) != 0);
    else
        ValidateOwn(hwnd, rect);
    return TRUE;
}

}  // namespace qw::desktop

using namespace qw::desktop;

BOOL WINAPI InvalidateRect(HWND hWnd, const RECT* lpRect, BOOL bErase) {
    return Update(hWnd, lpRect, true, bErase != FALSE);
}

BOOL WINAPI ValidateRect(HWND hWnd, const RECT* lpRect) {
    return Update(hWnd, lpRect, false, false);
}

BOOL WINAPI GetUpdateRect(HWND hWnd, LPRECT lpRect, BOOL bErase) {
    ThreadQueue& q = ThreadQueue::Current();
    WindowFacts f;
    if (!q.Facts(hWnd, &f)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // Stays empty when UpdateRectOf finds no local window, and the call then returns FALSE.
    // Reading does not validate anything.
    RECT r{};
    bool erase = false;
    UpdateRectOf(hWnd, &r, &erase);
    // bErase would send WM_ERASEBKGND with a device context, which windows do not have yet.
    (void)bErase;
    if (lpRect) *lpRect = Empty(r) ? RECT{} : r;
    return Empty(r) ? FALSE : TRUE;
}
