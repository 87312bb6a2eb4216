#include "user/WindowRegion.h"

#include <errhandlingapi.h>
#include <processthreadsapi.h>
#include <winerror.h>
#include <wingdi.h>
#include <winuser.h>

#include <mutex>
#include <unordered_map>
#include <vector>

#include "desktop/client/ThreadQueue.h"
#include "desktop/server/Screen.h"
#include "gdi/Surface.h"

namespace qw::user {
namespace {

std::mutex lock;
std::unordered_map<uint32_t, HRGN> regions;  // window -> its region, owned here

// Regions of windows that are gone are deleted whenever a region is set.
void DropGone() {
    for (auto it = regions.begin(); it != regions.end();) {
        if (IsWindow(HWND(it->first))) {
            ++it;
        } else {
            DeleteObject(it->second);
            it = regions.erase(it);
        }
    }
}

}  // namespace

HRGN CopyWindowRegion(HWND hwnd) {
    std::lock_guard guard(lock);
    auto it = regions.find(hwnd.value);
    if (it == regions.end()) return HRGN();
    HRGN copy = CreateRectRgn(0, 0, 0, 0);
    if (copy) CombineRgn(copy, it->second, HRGN(), RGN_COPY);
    return copy;
}

}  // namespace qw::user

using namespace qw::user;

int WINAPI SetWindowRgn(HWND hWnd, HRGN hRgn, BOOL bRedraw) {
    DWORD pid = 0;
    if (!IsWindow(hWnd) || (GetWindowThreadProcessId(hWnd, &pid), pid != GetCurrentProcessId())) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    std::vector<RECT> rects;
    if (hRgn && !qw::gdi::RegionRects(hRgn, &rects)) return 0;
    // More than the desktop keeps for a window (it would take the connection for garbage).
    if (rects.size() > qw::desktop::server::kMaxRegionRects) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
    qw::desktop::proto::SetWindowRegionRequest request;
    request.hwnd = hWnd;
    request.whole = !hRgn;
    for (const RECT& r : rects)
        request.rects.push_back(qw::desktop::proto::RegionRect{r.left, r.top, r.right, r.bottom});
    if (!(GetWindowLongPtrA(hWnd, GWL_STYLE) & WS_CHILD)) {
        qw::desktop::proto::SetWindowRegionReply reply;
        if (!qw::desktop::ThreadQueue::Current().CallChecked(request, &reply)) return 0;
    }
    {
        std::lock_guard guard(lock);
        DropGone();
        auto it = regions.find(hWnd.value);
        if (it != regions.end()) {
            DeleteObject(it->second);
            regions.erase(it);
        }
        // The system owns the region from now on, as on Windows.
        if (hRgn) regions[hWnd.value] = hRgn;
    }
    if (bRedraw) RedrawWindow(hWnd, nullptr, HRGN(), RDW_INVALIDATE | RDW_ERASE | RDW_FRAME);
    return 1;
}

int WINAPI GetWindowRgn(HWND hWnd, HRGN hRgn) {
    HRGN own = CopyWindowRegion(hWnd);
    if (!own) return ERROR;
    int kind = CombineRgn(hRgn, own, HRGN(), RGN_COPY);
    DeleteObject(own);
    return kind;
}
