#include "desktop/client/MouseTracking.h"

#include "desktop/client/ThreadQueue.h"

namespace qw::desktop::tracking {
namespace {
thread_local HWND tracked;

void Leave() {
    HWND hwnd = tracked;
    tracked = HWND();
    ThreadQueue::Current().PostLocal(hwnd, WM_MOUSELEAVE, 0, 0);
}
}  // namespace

void Track(HWND hwnd) {
    tracked = hwnd;
}

void Cancel(HWND hwnd) {
    if (tracked == hwnd) tracked = HWND();
}

HWND Tracked() {
    return tracked;
}

void Left(HWND hwnd) {
    if (tracked && tracked == hwnd) Leave();
}

void Seen(HWND hwnd, int hit) {
    if (tracked && (tracked != hwnd || hit != HTCLIENT)) Leave();
}

}  // namespace qw::desktop::tracking
