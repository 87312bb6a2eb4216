// Windows: creation and destruction, names, the hierarchy, visibility, window longs.
#include <errhandlingapi.h>
#include <winerror.h>
#include <winuser.h>

#include <algorithm>
#include <cstring>

#include "desktop/client/Atoms.h"
#include "desktop/client/Focus.h"
#include "desktop/client/Geometry.h"
#include "desktop/client/Hierarchy.h"
#include "desktop/client/Hooks.h"
#include "desktop/client/InternalSends.h"
#include "desktop/client/LocalWindows.h"
#include "desktop/client/MinMax.h"
#include "desktop/client/SystemClasses.h"
#include "desktop/client/ThreadQueue.h"
#include "desktop/client/UpdateRegions.h"
#include "desktop/client/WindowProcedures.h"
#include "kernel/CodePage.h"

namespace qw::desktop {
namespace {

// The desktop keeps a control's id for other processes (GetWindowLongPtr, the scripted user).
void PublishId(ThreadQueue& q, HWND hwnd, LONG_PTR id) {
    proto::SetStyleReply reply;
    q.Call(proto::SetStyleRequest{hwnd, 2, static_cast<uint32_t>(id)}, &reply);
}

// The facts of a live window, or false with ERROR_INVALID_WINDOW_HANDLE set.
bool Lookup(ThreadQueue& q, HWND hwnd, WindowFacts* facts) {
    if (q.Facts(hwnd, facts)) return true;
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return false;
}

bool SetStyleOf(ThreadQueue& q, HWND hwnd, uint32_t which, uint32_t value, uint32_t* previous) {
    proto::SetStyleReply reply;
    if (!q.CallChecked(proto::SetStyleRequest{hwnd, which, value}, &reply)) return false;
    *previous = reply.previous;
    return true;
}

// ShowWindow for a window of this thread: previous visibility.
BOOL ShowOwn(HWND hwnd, int cmd) {
    ThreadQueue& q = ThreadQueue::Current();
    WindowFacts f;
    if (!Lookup(q, hwnd, &f)) return FALSE;
    bool was = (f.style & WS_VISIBLE) != 0;
    bool show = cmd != SW_HIDE;
    if (show != was) {
        // WM_SHOWWINDOW comes before the window changes, which SetWindowPos does
        // with its messages.
        SendToOwnProcedure(hwnd, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
        if (!q.Facts(hwnd, &f)) return was ? TRUE : FALSE;
        PlaceOwn(hwnd, HWND(), 0, 0, 0, 0,
                 SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER |
                     (focus::ActivatesWhenShown(cmd) ? 0 : SWP_NOACTIVATE) |
                     (show ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
    }
    if (show && q.Facts(hwnd, &f) && ChangesMinMax(f.style, cmd)) MinMaxOwn(hwnd, cmd);
    return was ? TRUE : FALSE;
}

// Sends WM_NCDESTROY, then drops the window everywhere (creation that failed).
void Discard(ThreadQueue& q, HWND hwnd) {
    SendToOwnProcedure(hwnd, WM_NCDESTROY, 0, 0);
    proto::DestroyReply reply;
    q.Call(proto::DestroyRequest{hwnd}, &reply);
    LocalWindows::Remove(hwnd);
    q.ForgetWindow(hwnd);
}

LONG_PTR ReadExtra(const LocalWindow& w, int index, bool* ok) {
    *ok = index >= 0 && static_cast<size_t>(index) + sizeof(LONG_PTR) <= w.extra.size();
    if (!*ok) return 0;
    LONG_PTR v;
    std::memcpy(&v, w.extra.data() + index, sizeof v);
    return v;
}

}  // namespace

LRESULT CallProcedure(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto w = LocalWindows::Find(hwnd);
    if (!w) return 0;
    WNDPROC proc;
    {
        std::lock_guard guard(LocalWindows::Lock());
        proc = w->proc;
    }
    return proc != nullptr ? proc(hwnd, msg, wParam, lParam) : 0;
}

LRESULT SendToProcedure(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, bool byThisThread,
                        bool byThisProcess) {
    if (hooks::Any(WH_CALLWNDPROC)) {
        CWPSTRUCT cwp{lParam, wParam, msg, hwnd};
        hooks::Call(WH_CALLWNDPROC, HC_ACTION, byThisThread ? 1 : 0,
                    reinterpret_cast<LPARAM>(&cwp));
    }
    LRESULT result = CallProcedure(hwnd, msg, wParam, lParam);
    if (hooks::Any(WH_CALLWNDPROCRET)) {
        CWPRETSTRUCT ret{result, lParam, wParam, msg, hwnd};
        hooks::Call(WH_CALLWNDPROCRET, HC_ACTION, byThisProcess ? 1 : 0,
                    reinterpret_cast<LPARAM>(&ret));
    }
    return result;
}

LRESULT RunInternal(UINT op, HWND hwnd, WPARAM wParam, LPARAM lParam) {
    switch (op) {
        case kOpShowWindow:
            return ShowOwn(hwnd, static_cast<int>(wParam));
        case kOpSetWindowPos:
            return RunPlacement(hwnd, wParam, lParam);
        case kOpEnableWindow:
            return EnableOwn(hwnd, wParam != 0 ? TRUE : FALSE);
        case kOpInvalidate:
        case kOpValidate:
            return RunUpdate(op == kOpInvalidate, hwnd, wParam, lParam);
        default:
            return 0;
    }
}

bool IsDescendant(HWND ancestor, HWND hwnd) {
    ThreadQueue& q = ThreadQueue::Current();
    WindowFacts f;
    HWND cur = hwnd;
    for (uint32_t depth = 0; depth < kWindowSlots; ++depth) {
        if (!q.Facts(cur, &f) || !(f.style & WS_CHILD) || f.parent == 0) return false;
        if (f.parent == ancestor.value) return true;
        cur = HWND(f.parent);
    }
    return false;
}

}  // namespace qw::desktop

using namespace qw::desktop;

HWND WINAPI CreateWindowExA(DWORD dwExStyle, LPCSTR lpClassName, LPCSTR lpWindowName, DWORD dwStyle,
                            int X, int Y, int nWidth, int nHeight, HWND hWndParent, HMENU hMenu,
                            HINSTANCE hInstance, LPVOID lpParam) {
    ThreadQueue& q = ThreadQueue::Current();
    if (!q.Connected()) {
        SetLastError(ERROR_PIPE_NOT_CONNECTED);
        return HWND();
    }
    std::string name;
    if (lpClassName == nullptr || !atoms::ClassName(lpClassName, &name)) {
        SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
        return HWND();
    }
    auto cls = LocalWindows::FindClass(qw::codepage::FoldAnsi(name), hInstance);
    if (!cls && RegisterMissingSystemClasses())
        cls = LocalWindows::FindClass(qw::codepage::FoldAnsi(name), hInstance);
    if (!cls) {
        SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
        return HWND();
    }
    proto::CreateReply created;
    if (!q.CallChecked(
            proto::CreateRequest{cls->name, dwStyle, dwExStyle, hWndParent, X, Y, nWidth, nHeight},
            &created))
        return HWND();
    HWND hwnd = created.hwnd;
    auto w = std::make_shared<LocalWindow>();
    w->hwnd = hwnd;
    w->tid = q.Tid();
    w->cls = cls;
    w->proc = cls->proc;
    w->instance = hInstance;
    w->extra.assign(static_cast<size_t>(cls->wndExtra), 0);
    if (dwStyle & WS_CHILD) w->id = static_cast<LONG_PTR>(hMenu.value);
    LocalWindows::Add(w);
    // Other processes find a control by its id (the scripted user, a guard).
    if (w->id != 0) PublishId(q, hwnd, w->id);

    CREATESTRUCTA cs{lpParam,
                     hInstance,
                     hMenu,
                     hWndParent,
                     nHeight,
                     nWidth,
                     Y,
                     X,
                     static_cast<LONG>(dwStyle),
                     lpWindowName,
                     lpClassName,
                     dwExStyle};
    PlaceAtCreation(hwnd, &cs);
    if (!SendToOwnProcedure(hwnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
        // A window that fails WM_NCCREATE still hears WM_NCDESTROY, as on Windows.
        Discard(q, hwnd);
        return HWND();
    }
    if (SendToOwnProcedure(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        DestroyWindow(hwnd);
        return HWND();
    }
    if (!IsWindow(hwnd)) return HWND();  // the window procedure destroyed it meanwhile
    TellSizeAndPosition(hwnd);
    if (!IsWindow(hwnd)) return HWND();
    // Made minimized or maximized, it is placed so (from its normal rectangle) before
    // it shows.
    if (DWORD minMax = dwStyle & (WS_MINIMIZE | WS_MAXIMIZE)) {
        WindowFacts f;
        uint32_t previous;
        if (q.Facts(hwnd, &f) &&
            SetStyleOf(q, hwnd, 0, f.style & ~static_cast<uint32_t>(WS_MINIMIZE | WS_MAXIMIZE),
                       &previous))
            MinMaxOwn(hwnd, (minMax & WS_MINIMIZE) ? SW_MINIMIZE : SW_MAXIMIZE);
        if (!IsWindow(hwnd)) return HWND();
    }
    if (dwStyle & WS_VISIBLE) ShowOwn(hwnd, SW_SHOW);
    return hwnd;
}

BOOL WINAPI DestroyWindow(HWND hWnd) {
    ThreadQueue& q = ThreadQueue::Current();
    WindowFacts f;
    if (!Lookup(q, hWnd, &f)) return FALSE;
    // Windows lets only the thread that made a window destroy it.
    if (f.pid != q.Pid() || f.tid != q.Tid()) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    auto self = LocalWindows::Find(hWnd);
    if (!self) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    {
        std::lock_guard guard(LocalWindows::Lock());
        if (self->destroying) return TRUE;  // asked again from its own WM_DESTROY
        self->destroying = true;
    }
    proto::FamilyReply family;
    if (!q.Call(proto::FamilyRequest{hWnd}, &family)) return FALSE;
    // Owned windows go first, each with its own destruction.
    for (HWND owned : family.owned)
        if (q.Owns(owned)) DestroyWindow(owned);
    // A visible window is hidden first, with SetWindowPos's messages.
    if (f.style & WS_VISIBLE)
        PlaceOwn(hWnd, HWND(), 0, 0, 0, 0,
                 SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_HIDEWINDOW);
    std::vector<HWND> ours;
    for (HWND child : family.children) {
        if (!q.Owns(child)) continue;
        if (auto c = LocalWindows::Find(child)) {
            std::lock_guard guard(LocalWindows::Lock());
            c->destroying = true;
            ours.push_back(child);
        }
    }
    // WM_DESTROY goes to the window, then to its children; WM_NCDESTROY to the
    // children (innermost first), then to the window.
    SendToOwnProcedure(hWnd, WM_DESTROY, 0, 0);
    for (HWND child : ours)
        if (IsWindow(child)) SendToOwnProcedure(child, WM_DESTROY, 0, 0);
    for (auto it = ours.rbegin(); it != ours.rend(); ++it)
        if (IsWindow(*it)) SendToOwnProcedure(*it, WM_NCDESTROY, 0, 0);
    SendToOwnProcedure(hWnd, WM_NCDESTROY, 0, 0);
    proto::DestroyReply reply;
    q.Call(proto::DestroyRequest{hWnd}, &reply);
    for (HWND gone : reply.destroyed) {
        LocalWindows::Remove(gone);
        q.ForgetWindow(gone);
    }
    LocalWindows::Remove(hWnd);
    q.ForgetWindow(hWnd);
    return TRUE;
}

HWND WINAPI FindWindowExA(HWND hWndParent, HWND hWndChildAfter, LPCSTR lpszClass,
                          LPCSTR lpszWindow) {
    ThreadQueue& q = ThreadQueue::Current();
    proto::FindRequest request;
    request.parent = hWndParent;
    request.after = hWndChildAfter;
    request.byClass = lpszClass != nullptr;
    if (lpszClass != nullptr) {
        if (IS_INTRESOURCE(lpszClass))
            request.classAtom = LOWORD(lpszClass);
        else
            request.className = lpszClass;
    }
    request.byTitle = lpszWindow != nullptr;
    if (lpszWindow != nullptr) request.title = lpszWindow;
    proto::FindReply reply;
    // Windows leaves the last error alone when nothing matches.
    if (!q.Call(request, &reply)) return HWND();
    return reply.hwnd;
}

HWND WINAPI FindWindowA(LPCSTR lpClassName, LPCSTR lpWindowName) {
    return FindWindowExA(HWND(), HWND(), lpClassName, lpWindowName);
}

HWND WINAPI FindWindowW(LPCWSTR lpClassName, LPCWSTR lpWindowName) {
    std::string cls, title;
    LPCSTR c = nullptr, t = nullptr;
    if (lpClassName != nullptr) {
        if (IS_INTRESOURCE(lpClassName)) {
            c = reinterpret_cast<LPCSTR>(lpClassName);
        } else {
            cls = qw::codepage::WideToAnsi(lpClassName);
            c = cls.c_str();
        }
    }
    if (lpWindowName != nullptr) {
        title = qw::codepage::WideToAnsi(lpWindowName);
        t = title.c_str();
    }
    return FindWindowA(c, t);
}

BOOL WINAPI IsWindow(HWND hWnd) {
    if (hWnd.value == kDesktopWindow) return TRUE;
    WindowFacts f;
    return ThreadQueue::Current().Facts(hWnd, &f) ? TRUE : FALSE;
}

BOOL WINAPI IsChild(HWND hWndParent, HWND hWnd) {
    return IsDescendant(hWndParent, hWnd) ? TRUE : FALSE;
}

DWORD WINAPI GetWindowThreadProcessId(HWND hWnd, LPDWORD lpdwProcessId) {
    WindowFacts f;
    if (!Lookup(ThreadQueue::Current(), hWnd, &f)) return 0;
    if (lpdwProcessId != nullptr) *lpdwProcessId = f.pid;
    return f.tid;
}

int WINAPI GetWindowTextA(HWND hWnd, LPSTR lpString, int nMaxCount) {
    ThreadQueue& q = ThreadQueue::Current();
    WindowFacts f;
    if (!Lookup(q, hWnd, &f)) {
        if (lpString != nullptr && nMaxCount > 0) lpString[0] = '\0';
        return 0;
    }
    if (lpString == nullptr || nMaxCount <= 0) return 0;
    // A window of this process is asked with WM_GETTEXT; another process's
    // window text is read directly, without sending, as Windows does.
    if (f.pid == q.Pid())
        return static_cast<int>(SendMessageA(hWnd, WM_GETTEXT, static_cast<WPARAM>(nMaxCount),
                                             reinterpret_cast<LPARAM>(lpString)));
    proto::GetTextReply reply;
    lpString[0] = '\0';
    if (!q.CallChecked(proto::GetTextRequest{hWnd}, &reply)) return 0;
    size_t n = std::min(reply.text.size(), static_cast<size_t>(nMaxCount - 1));
    std::memcpy(lpString, reply.text.data(), n);
    lpString[n] = '\0';
    return static_cast<int>(n);
}

int WINAPI GetWindowTextLengthA(HWND hWnd) {
    ThreadQueue& q = ThreadQueue::Current();
    WindowFacts f;
    if (!Lookup(q, hWnd, &f)) return 0;
    if (f.pid == q.Pid()) return static_cast<int>(SendMessageA(hWnd, WM_GETTEXTLENGTH, 0, 0));
    proto::GetTextReply reply;
    if (!q.CallChecked(proto::GetTextRequest{hWnd}, &reply)) return 0;
    return static_cast<int>(reply.text.size());
}

BOOL WINAPI SetWindowTextA(HWND hWnd, LPCSTR lpString) {
    WindowFacts f;
    if (!Lookup(ThreadQueue::Current(), hWnd, &f)) return FALSE;
    DWORD_PTR result = 0;
    if (!SendMessageTimeoutA(hWnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(lpString), SMTO_NORMAL,
                             INFINITE, &result))
        return FALSE;
    return result != 0 ? TRUE : FALSE;
}

HWND WINAPI GetParent(HWND hWnd) {
    WindowFacts f;
    if (!Lookup(ThreadQueue::Current(), hWnd, &f)) return HWND();
    if (f.style & WS_CHILD) return HWND(f.parent);
    if (f.style & WS_POPUP) return HWND(f.owner);
    return HWND();
}

BOOL WINAPI ShowWindow(HWND hWnd, int nCmdShow) {
    ThreadQueue& q = ThreadQueue::Current();
    WindowFacts f;
    if (!Lookup(q, hWnd, &f)) return FALSE;
    if (nCmdShow < 0 || nCmdShow > SW_MAX) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (f.pid == q.Pid() && f.tid == q.Tid()) return ShowOwn(hWnd, nCmdShow);
    // Another thread's window: its own thread does it, as Windows sends it there.
    LRESULT result = 0;
    if (!q.Sends().SendInternal(hWnd, kOpShowWindow, static_cast<WPARAM>(nCmdShow), 0, &result))
        return FALSE;
    return result != 0 ? TRUE : FALSE;
}

BOOL WINAPI UpdateWindow(HWND hWnd) {
    ThreadQueue& q = ThreadQueue::Current();
    WindowFacts f;
    if (!Lookup(q, hWnd, &f)) return FALSE;
    // WM_PAINT goes straight to the procedure, without the queue, when something waits.
    RECT r;
    bool erase;
    if (UpdateRectOf(hWnd, &r, &erase) && r.right > r.left && r.bottom > r.top)
        SendMessageA(hWnd, WM_PAINT, 0, 0);
    return TRUE;
}

BOOL WINAPI IsWindowVisible(HWND hWnd) {
    ThreadQueue& q = ThreadQueue::Current();
    WindowFacts f;
    HWND cur = hWnd;
    for (uint32_t depth = 0; depth < kWindowSlots; ++depth) {
        if (!q.Facts(cur, &f) || !(f.style & WS_VISIBLE)) return FALSE;
        if (!(f.style & WS_CHILD) || f.parent == 0) return TRUE;
        cur = HWND(f.parent);
    }
    return FALSE;
}

LONG_PTR WINAPI GetWindowLongPtrA(HWND hWnd, int nIndex) {
    ThreadQueue& q = ThreadQueue::Current();
    WindowFacts f;
    if (!Lookup(q, hWnd, &f)) return 0;
    switch (nIndex) {
        case GWL_STYLE:
            return static_cast<LONG>(f.style);
        case GWL_EXSTYLE:
            return static_cast<LONG>(f.exStyle);
        case GWLP_HWNDPARENT:
            return (f.style & WS_CHILD) ? f.parent : f.owner;
        case GWLP_ID:
            if (!LocalWindows::Find(hWnd)) return static_cast<LONG_PTR>(f.id);
            break;
        default:
            break;
    }
    // The rest lives in the owning process.
    auto w = LocalWindows::Find(hWnd);
    if (!w) {
        SetLastError(ERROR_ACCESS_DENIED);
        return 0;
    }
    std::lock_guard guard(LocalWindows::Lock());
    switch (nIndex) {
        case GWLP_WNDPROC:
            return reinterpret_cast<LONG_PTR>(w->proc);
        case GWLP_USERDATA:
            return w->userData;
        case GWLP_ID:
            return w->id;
        case GWLP_HINSTANCE:
            return static_cast<LONG_PTR>(w->instance.value);
        default: {
            bool ok = false;
            LONG_PTR v = ReadExtra(*w, nIndex, &ok);
            if (!ok) SetLastError(ERROR_INVALID_INDEX);
            return v;
        }
    }
}

LONG_PTR WINAPI SetWindowLongPtrA(HWND hWnd, int nIndex, LONG_PTR dwNewLong) {
    ThreadQueue& q = ThreadQueue::Current();
    WindowFacts f;
    if (!Lookup(q, hWnd, &f)) return 0;
    // Windows refuses to change another process's windows this way.
    if (f.pid != q.Pid()) {
        SetLastError(ERROR_ACCESS_DENIED);
        return 0;
    }
    if (nIndex == GWL_STYLE || nIndex == GWL_EXSTYLE) {
        uint32_t which = nIndex == GWL_STYLE ? 0 : 1;
        uint32_t old = which == 0 ? f.style : f.exStyle;
        STYLESTRUCT ss{old, static_cast<DWORD>(dwNewLong)};
        bool own = f.tid == q.Tid();
        if (own)
            SendToOwnProcedure(hWnd, WM_STYLECHANGING, static_cast<WPARAM>(nIndex),
                               reinterpret_cast<LPARAM>(&ss));
        uint32_t previous = 0;
        if (!SetStyleOf(q, hWnd, which, ss.styleNew, &previous)) return 0;
        if (own)
            SendToOwnProcedure(hWnd, WM_STYLECHANGED, static_cast<WPARAM>(nIndex),
                               reinterpret_cast<LPARAM>(&ss));
        return static_cast<LONG>(previous);
    }
    if (nIndex == GWLP_HWNDPARENT) {
        if (f.style & WS_CHILD) {
            SetLastError(ERROR_INVALID_PARAMETER);  // a child's parent changes with SetParent
            return 0;
        }
        proto::SetOwnerReply reply;
        if (!q.CallChecked(proto::SetOwnerRequest{hWnd, HWND(static_cast<uint32_t>(dwNewLong))},
                           &reply))
            return 0;
        return reply.previous.value;
    }
    auto w = LocalWindows::Find(hWnd);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    if (nIndex == GWLP_ID) {
        LONG_PTR previous;
        {
            std::lock_guard guard(LocalWindows::Lock());
            previous = w->id;
            w->id = dwNewLong;
        }
        PublishId(q, hWnd, dwNewLong);
        return previous;
    }
    std::lock_guard guard(LocalWindows::Lock());
    LONG_PTR old = 0;
    switch (nIndex) {
        case GWLP_WNDPROC:
            old = reinterpret_cast<LONG_PTR>(w->proc);
            w->proc = reinterpret_cast<WNDPROC>(dwNewLong);
            return old;
        case GWLP_USERDATA:
            old = w->userData;
            w->userData = dwNewLong;
            return old;
        case GWLP_ID:
            old = w->id;
            w->id = dwNewLong;
            return old;
        case GWLP_HINSTANCE:
            old = static_cast<LONG_PTR>(w->instance.value);
            w->instance = HINSTANCE(static_cast<uint32_t>(dwNewLong));
            return old;
        default: {
            bool ok = false;
            old = ReadExtra(*w, nIndex, &ok);
            if (!ok) {
                SetLastError(ERROR_INVALID_INDEX);
                return 0;
            }
            std::memcpy(w->extra.data() + nIndex, &dwNewLong, sizeof dwNewLong);
            return old;
        }
    }
}

// The 32-bit forms: a window procedure does not fit a LONG, so GWLP_WNDPROC is
// refused here as 64-bit Windows refuses it.
LONG WINAPI GetWindowLongA(HWND hWnd, int nIndex) {
    if (nIndex == GWLP_WNDPROC) {
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
    if (nIndex >= 0) {
        auto w = LocalWindows::Find(hWnd);
        if (w) {
            std::lock_guard guard(LocalWindows::Lock());
            if (static_cast<size_t>(nIndex) + sizeof(LONG) > w->extra.size()) {
                SetLastError(ERROR_INVALID_INDEX);
                return 0;
            }
            LONG v;
            std::memcpy(&v, w->extra.data() + nIndex, sizeof v);
            return v;
        }
    }
    return static_cast<LONG>(GetWindowLongPtrA(hWnd, nIndex));
}

LONG WINAPI SetWindowLongA(HWND hWnd, int nIndex, LONG dwNewLong) {
    if (nIndex == GWLP_WNDPROC) {
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
    if (nIndex >= 0) {
        ThreadQueue& q = ThreadQueue::Current();
        WindowFacts f;
        if (!Lookup(q, hWnd, &f)) return 0;
        auto w = LocalWindows::Find(hWnd);
        if (!w) {
            SetLastError(ERROR_ACCESS_DENIED);
            return 0;
        }
        std::lock_guard guard(LocalWindows::Lock());
        if (static_cast<size_t>(nIndex) + sizeof(LONG) > w->extra.size()) {
            SetLastError(ERROR_INVALID_INDEX);
            return 0;
        }
        LONG old;
        std::memcpy(&old, w->extra.data() + nIndex, sizeof old);
        std::memcpy(w->extra.data() + nIndex, &dwNewLong, sizeof dwNewLong);
        return old;
    }
    return static_cast<LONG>(SetWindowLongPtrA(hWnd, nIndex, dwNewLong));
}

LRESULT WINAPI CallWindowProcA(WNDPROC lpPrevWndFunc, HWND hWnd, UINT Msg, WPARAM wParam,
                               LPARAM lParam) {
    if (lpPrevWndFunc == nullptr) return 0;
    return lpPrevWndFunc(hWnd, Msg, wParam, lParam);
}
