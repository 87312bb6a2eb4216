// Messages: registered numbers, posting, sending, the message loop.
#include <errhandlingapi.h>
#include <winerror.h>
#include <winuser.h>

#include <algorithm>
#include <cstring>

#include "desktop/client/Atoms.h"
#include "desktop/client/Clock.h"
#include "desktop/client/KeyState.h"
#include "desktop/client/Marshal.h"
#include "desktop/client/ThreadQueue.h"
#include "desktop/client/WindowProcedures.h"
#include "kernel/CodePage.h"
#include "kernel/HandleTable.h"
#include "kernel/Machine.h"
#include "kernel/Waitable.h"

using namespace qw::desktop;

namespace {

bool Mine(ThreadQueue& q, const WindowFacts& f) {
    return f.pid == q.Pid() && f.tid == q.Tid();
}

// SendMessage to one window: a window of this thread is called directly, any
// other through its own thread's queue. False with the last error set.
bool SendTo(ThreadQueue& q, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT flags,
            DWORD timeoutMs, LRESULT* result) {
    WindowFacts f;
    if (!q.Facts(hwnd, &f)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return false;
    }
    if (Mine(q, f)) {
        *result = SendToOwnProcedure(hwnd, msg, wParam, lParam);
        return true;
    }
    return q.Sends().Send(hwnd, f, msg, wParam, lParam, flags, timeoutMs, result);
}

std::vector<HWND> TopWindows(ThreadQueue& q) {
    proto::TopWindowsReply reply;
    if (!q.Call(proto::TopWindowsRequest{}, &reply)) return {};
    return reply.windows;
}

// The character a key makes on the US layout, with the thread's Shift, Control and
// Caps Lock as of the key's message; VK_PACKET carries its ANSI character in the
// scan-code byte.
char CharOfKey(WPARAM vk, LPARAM lParam) {
    if (vk == VK_PACKET) return static_cast<char>((lParam >> 16) & 0xFF);
    bool shift = (keystate::Of(VK_SHIFT) & 0x80) != 0;
    bool control = (keystate::Of(VK_CONTROL) & 0x80) != 0;
    bool caps = (keystate::Of(VK_CAPITAL) & 0x01) != 0;
    if (vk >= 'A' && vk <= 'Z') {
        if (control) return static_cast<char>(vk - 'A' + 1);
        return static_cast<char>(shift != caps ? vk : vk - 'A' + 'a');
    }
    if (control) return 0;
    if (vk >= '0' && vk <= '9') return shift ? ")!@#$%^&*("[vk - '0'] : static_cast<char>(vk);
    if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) return static_cast<char>('0' + vk - VK_NUMPAD0);
    struct Pair {
        WPARAM vk;
        char plain, shifted;
    };
    static constexpr Pair kKeys[] = {
        {VK_SPACE, ' ', ' '},      {VK_RETURN, '\r', '\r'},     {VK_BACK, '\b', '\b'},
        {VK_TAB, '\t', '\t'},      {VK_ESCAPE, '\x1b', '\x1b'}, {VK_OEM_1, ';', ':'},
        {VK_OEM_PLUS, '=', '+'},   {VK_OEM_COMMA, ',', '<'},    {VK_OEM_MINUS, '-', '_'},
        {VK_OEM_PERIOD, '.', '>'}, {VK_OEM_2, '/', '?'},        {VK_OEM_3, '`', '~'},
        {VK_OEM_4, '[', '{'},      {VK_OEM_5, '\\', '|'},       {VK_OEM_6, ']', '}'},
        {VK_OEM_7, '\'', '"'},     {VK_MULTIPLY, '*', '*'},     {VK_ADD, '+', '+'},
        {VK_SUBTRACT, '-', '-'},   {VK_DECIMAL, '.', '.'},      {VK_DIVIDE, '/', '/'},
    };
    for (const Pair& p : kKeys)
        if (p.vk == vk) return shift ? p.shifted : p.plain;
    return 0;
}

}  // namespace

UINT WINAPI RegisterWindowMessageA(LPCSTR lpString) {
    if (lpString == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return atoms::Add(lpString);
}

BOOL WINAPI PostMessageA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
    if (!marshal::PostAllowed(Msg)) {
        SetLastError(ERROR_MESSAGE_SYNC_ONLY);
        return FALSE;
    }
    ThreadQueue& q = ThreadQueue::Current();
    if (!hWnd) {
        // Windows treats a null window as a thread message to the calling thread.
        q.PostLocal(HWND(), Msg, wParam, lParam);
        return TRUE;
    }
    if (hWnd == HWND_BROADCAST) {
        proto::PostBroadcastReply reply;
        q.Sends().PostedThroughServer();
        if (!q.Call(proto::PostBroadcastRequest{Msg, wParam, lParam, MessageTime()}, &reply))
            return FALSE;
        return TRUE;
    }
    WindowFacts f;
    if (!q.Facts(hWnd, &f)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    if (Mine(q, f)) {
        q.PostLocal(hWnd, Msg, wParam, lParam);
        return TRUE;
    }
    q.Sends().PostedThroughServer();
    return q.Notify(proto::PostNotice{hWnd, Msg, wParam, lParam, MessageTime()}) ? TRUE : FALSE;
}

BOOL WINAPI PostThreadMessageA(DWORD idThread, UINT Msg, WPARAM wParam, LPARAM lParam) {
    if (!marshal::PostAllowed(Msg)) {
        SetLastError(ERROR_MESSAGE_SYNC_ONLY);
        return FALSE;
    }
    ThreadQueue& q = ThreadQueue::Current();
    if (idThread == q.Tid()) {
        q.PostLocal(HWND(), Msg, wParam, lParam);
        return TRUE;
    }
    proto::PostThreadReply reply;
    q.Sends().PostedThroughServer();
    return q.CallChecked(proto::PostThreadRequest{idThread, Msg, wParam, lParam, MessageTime()},
                         &reply)
               ? TRUE
               : FALSE;
}

LRESULT WINAPI SendMessageTimeoutA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam, UINT fuFlags,
                                   UINT uTimeout, PDWORD_PTR lpdwResult) {
    ThreadQueue& q = ThreadQueue::Current();
    if (hWnd == HWND_BROADCAST) {
        // Every top-level window in turn, each with the whole timeout.
        for (HWND target : TopWindows(q)) {
            LRESULT ignored = 0;
            SendTo(q, target, Msg, wParam, lParam, fuFlags, uTimeout, &ignored);
        }
        if (lpdwResult != nullptr) *lpdwResult = 0;
        return TRUE;
    }
    LRESULT result = 0;
    bool ok = SendTo(q, hWnd, Msg, wParam, lParam, fuFlags, uTimeout, &result);
    if (lpdwResult != nullptr) *lpdwResult = ok ? static_cast<DWORD_PTR>(result) : 0;
    return ok ? TRUE : FALSE;
}

LRESULT WINAPI SendMessageA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
    ThreadQueue& q = ThreadQueue::Current();
    if (hWnd == HWND_BROADCAST) {
        for (HWND target : TopWindows(q)) {
            LRESULT ignored = 0;
            SendTo(q, target, Msg, wParam, lParam, SMTO_NORMAL, INFINITE, &ignored);
        }
        return TRUE;
    }
    LRESULT result = 0;
    return SendTo(q, hWnd, Msg, wParam, lParam, SMTO_NORMAL, INFINITE, &result) ? result : 0;
}

LRESULT WINAPI SendMessageW(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
    // Window procedures are ANSI: the texts of the message are converted.
    switch (marshal::KindOf(Msg)) {
        case marshal::Kind::TextIn: {
            if (lParam == 0) return SendMessageA(hWnd, Msg, wParam, 0);
            std::string ansi = qw::codepage::WideToAnsi(reinterpret_cast<LPCWSTR>(lParam));
            return SendMessageA(hWnd, Msg, wParam, reinterpret_cast<LPARAM>(ansi.c_str()));
        }
        case marshal::Kind::TextOut: {
            auto* out = reinterpret_cast<WCHAR*>(lParam);
            if (out == nullptr || wParam == 0) return 0;
            // Two bytes a character at most in an ANSI code page; a window text
            // beyond a million characters is cut.
            std::string ansi(std::min<WPARAM>(wParam, 1u << 20) * 2 + 1, '\0');
            LRESULT n = SendMessageA(hWnd, Msg, ansi.size(), reinterpret_cast<LPARAM>(ansi.data()));
            ansi.resize(static_cast<size_t>(std::max<LRESULT>(n, 0)));
            std::u16string wide = qw::codepage::AnsiToWide(ansi);
            size_t count = std::min<size_t>(wide.size(), wParam - 1);
            std::memcpy(out, wide.data(), count * sizeof(WCHAR));
            out[count] = 0;
            return static_cast<LRESULT>(count);
        }
        default:
            return SendMessageA(hWnd, Msg, wParam, lParam);
    }
}

BOOL WINAPI SendNotifyMessageA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
    if (!marshal::PostAllowed(Msg)) {
        SetLastError(ERROR_MESSAGE_SYNC_ONLY);
        return FALSE;
    }
    ThreadQueue& q = ThreadQueue::Current();
    std::vector<HWND> targets;
    if (hWnd == HWND_BROADCAST)
        targets = TopWindows(q);
    else
        targets.push_back(hWnd);
    for (HWND target : targets) {
        WindowFacts f;
        if (!q.Facts(target, &f)) {
            if (hWnd == HWND_BROADCAST) continue;
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        if (Mine(q, f))
            SendToOwnProcedure(target, Msg, wParam, lParam);
        else if (!q.Sends().SendNotify(target, Msg, wParam, lParam))
            return FALSE;
    }
    return TRUE;
}

BOOL WINAPI GetMessageA(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax) {
    ThreadQueue& q = ThreadQueue::Current();
    if (lpMsg == nullptr) {
        SetLastError(ERROR_NOACCESS);
        return -1;
    }
    if (hWnd && hWnd != HWND(-1) && !q.Owns(hWnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return -1;
    }
    q.Retrieve(lpMsg, MessageFilter{hWnd, wMsgFilterMin, wMsgFilterMax}, PM_REMOVE, true);
    return lpMsg->message == WM_QUIT ? FALSE : TRUE;
}

BOOL WINAPI PeekMessageA(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax,
                         UINT wRemoveMsg) {
    ThreadQueue& q = ThreadQueue::Current();
    if (lpMsg == nullptr) {
        SetLastError(ERROR_NOACCESS);
        return FALSE;
    }
    if (hWnd && hWnd != HWND(-1) && !q.Owns(hWnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    return q.Retrieve(lpMsg, MessageFilter{hWnd, wMsgFilterMin, wMsgFilterMax}, wRemoveMsg, false)
               ? TRUE
               : FALSE;
}

BOOL WINAPI TranslateMessage(const MSG* lpMsg) {
    if (lpMsg == nullptr) return FALSE;
    switch (lpMsg->message) {
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN: {
            char c = CharOfKey(lpMsg->wParam, lpMsg->lParam);
            if (c != 0)
                ThreadQueue::Current().PostLocal(
                    lpMsg->hwnd, lpMsg->message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR,
                    static_cast<unsigned char>(c), lpMsg->lParam);
            return TRUE;
        }
        case WM_KEYUP:
        case WM_SYSKEYUP:
            return TRUE;
        default:
            return FALSE;
    }
}

LRESULT WINAPI DispatchMessageA(const MSG* lpMsg) {
    if (lpMsg == nullptr) return 0;
    ThreadQueue& q = ThreadQueue::Current();
    if (lpMsg->message == WM_TIMER && lpMsg->lParam != 0) {
        // Only a procedure that this thread's timer names is called: a posted
        // WM_TIMER with a made-up address is not.
        auto proc = reinterpret_cast<TIMERPROC>(lpMsg->lParam);
        if (q.Timers().IsProc(lpMsg->hwnd, lpMsg->wParam, proc)) {
            proc(lpMsg->hwnd, WM_TIMER, lpMsg->wParam, MessageTime());
            return 0;
        }
    }
    if (!lpMsg->hwnd) return 0;
    WindowFacts f;
    if (!q.Facts(lpMsg->hwnd, &f) || !Mine(q, f)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    return CallProcedure(lpMsg->hwnd, lpMsg->message, lpMsg->wParam, lpMsg->lParam);
}

VOID WINAPI PostQuitMessage(int nExitCode) {
    ThreadQueue::Current().PostQuit(nExitCode);
}

BOOL WINAPI WaitMessage(void) {
    ThreadQueue::Current().WaitForInput(QS_ALLINPUT, INFINITE);
    return TRUE;
}

DWORD WINAPI MsgWaitForMultipleObjects(DWORD nCount, const HANDLE* pHandles, BOOL fWaitAll,
                                       DWORD dwMilliseconds, DWORD dwWakeMask) {
    if (nCount > MAXIMUM_WAIT_OBJECTS - 1 || (nCount > 0 && pHandles == nullptr)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return WAIT_FAILED;
    }
    std::vector<std::shared_ptr<qw::Waitable>> objects;
    for (DWORD i = 0; i < nCount; ++i) {
        DWORD error = 0;
        auto object = qw::wait::Resolve(pHandles[i], &error);
        if (!object) {
            SetLastError(error);
            return WAIT_FAILED;
        }
        objects.push_back(std::move(object));
    }
    return ThreadQueue::Current().WaitForInput(dwWakeMask, dwMilliseconds, objects,
                                               fWaitAll != FALSE);
}

BOOL WINAPI InSendMessage(void) {
    return ThreadQueue::Current().Incoming().InSend() ? TRUE : FALSE;
}

BOOL WINAPI ReplyMessage(LRESULT lResult) {
    return ThreadQueue::Current().Incoming().ReplyEarly(lResult) ? TRUE : FALSE;
}

UINT_PTR WINAPI SetTimer(HWND hWnd, UINT_PTR nIDEvent, UINT uElapse, TIMERPROC lpTimerFunc) {
    ThreadQueue& q = ThreadQueue::Current();
    // Timers are the thread's own: only its own windows may have them.
    if (hWnd && !q.Owns(hWnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    return q.Timers().Set(hWnd, nIDEvent, uElapse, lpTimerFunc);
}

BOOL WINAPI KillTimer(HWND hWnd, UINT_PTR uIDEvent) {
    ThreadQueue& q = ThreadQueue::Current();
    if (hWnd && !q.Owns(hWnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    return q.Timers().Kill(hWnd, uIDEvent) ? TRUE : FALSE;
}

UINT WINAPI GetDoubleClickTime(void) {
    // The machine's, which the desktop counts double clicks by ([mouse] in machine.ini).
    qw::Machine* machine = qw::Machine::TryCurrent();
    if (machine == nullptr) return 500;
    return static_cast<UINT>(machine->Config().Integer("mouse", "double_click_ms", 500));
}
