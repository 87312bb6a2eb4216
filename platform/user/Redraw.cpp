// InvalidateRgn, ValidateRgn, RedrawWindow: regions reach the window's update
// rectangle as their bounding box, as it holds one rectangle
// (desktop/client/UpdateRegions.h).
#include <errhandlingapi.h>
#include <winerror.h>
#include <wingdi.h>
#include <winuser.h>

#include <vector>

#include "kernel/Unsupported.h"
#include "user/NonClient.h"

namespace {

constexpr UINT kKnown = RDW_INVALIDATE | RDW_INTERNALPAINT | RDW_ERASE | RDW_VALIDATE |
                        RDW_NOINTERNALPAINT | RDW_NOERASE | RDW_NOCHILDREN | RDW_ALLCHILDREN |
                        RDW_UPDATENOW | RDW_ERASENOW | RDW_FRAME | RDW_NOFRAME;

// The region's box, or false (ERROR_INVALID_HANDLE) when it is none.
bool BoxOf(HRGN region, RECT* box) {
    if (GetRgnBox(region, box) == 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return false;
    }
    return true;
}

BOOL CALLBACK Collect(HWND hwnd, LPARAM list) {
    reinterpret_cast<std::vector<HWND>*>(list)->push_back(hwnd);
    return TRUE;
}

}  // namespace

BOOL WINAPI InvalidateRgn(HWND hWnd, HRGN hRgn, BOOL bErase) {
    RECT box;
    if (hRgn && !BoxOf(hRgn, &box)) return FALSE;
    return InvalidateRect(hWnd, hRgn ? &box : nullptr, bErase);
}

BOOL WINAPI ValidateRgn(HWND hWnd, HRGN hRgn) {
    RECT box;
    if (hRgn && !BoxOf(hRgn, &box)) return FALSE;
    return ValidateRect(hWnd, hRgn ? &box : nullptr);
}

BOOL WINAPI RedrawWindow(HWND hWnd, const RECT* lprcUpdate, HRGN hrgnUpdate, UINT flags) {
    if (!IsWindow(hWnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    if ((flags & ~kKnown) != 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // A WM_PAINT without an update region, and erasing without painting, are not kept.
    if ((flags & RDW_INTERNALPAINT) || ((flags & RDW_ERASENOW) && !(flags & RDW_UPDATENOW))) {
        qw::RefuseUnsupported((flags & RDW_INTERNALPAINT)
                                  ? "RedrawWindow: RDW_INTERNALPAINT"
                                  : "RedrawWindow: RDW_ERASENOW without RDW_UPDATENOW");
        return FALSE;
    }
    RECT box;
    const RECT* area = lprcUpdate;
    if (hrgnUpdate) {
        if (!BoxOf(hrgnUpdate, &box)) return FALSE;
        area = &box;
    }
    std::vector<HWND> windows{hWnd};
    if (flags & RDW_ALLCHILDREN)
        EnumChildWindows(hWnd, Collect, reinterpret_cast<LPARAM>(&windows));
    for (HWND w : windows) {
        // The area is in hWnd's client coordinates; each child takes its part.
        RECT own{};
        const RECT* part = nullptr;
        if (area) {
            own = *area;
            MapWindowPoints(hWnd, w, reinterpret_cast<POINT*>(&own), 2);
            part = &own;
        }
        if (flags & RDW_INVALIDATE) {
            // RDW_FRAME: the frame is drawn again with the next paint.
            if ((flags & RDW_FRAME) && !(flags & RDW_NOFRAME)) qw::user::MarkFramePending(w);
            if (!InvalidateRect(w, part, (flags & RDW_ERASE) ? TRUE : FALSE)) return FALSE;
        } else if (flags & RDW_VALIDATE) {
            if (!ValidateRect(w, part)) return FALSE;
        }
    }
    if (flags & RDW_UPDATENOW)
        for (HWND w : windows) UpdateWindow(w);
    return TRUE;
}
