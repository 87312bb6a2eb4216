// Window classes: registered per process, as on Windows.
#include <errhandlingapi.h>
#include <winerror.h>
#include <winuser.h>

#include <algorithm>
#include <cstring>

#include "desktop/client/Atoms.h"
#include "desktop/client/LocalWindows.h"
#include "desktop/client/ThreadQueue.h"
#include "kernel/CodePage.h"

using namespace qw::desktop;

ATOM WINAPI RegisterClassExA(const WNDCLASSEXA* wc) {
    if (wc == nullptr || wc->cbSize != sizeof(WNDCLASSEXA) || wc->cbClsExtra < 0 ||
        wc->cbWndExtra < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::string name;
    if (!atoms::ClassName(wc->lpszClassName, &name)) return 0;
    if (name.empty() || name.size() > 255) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // A class's atom is the name's atom in the desktop's table, as RegisterClass
    // and RegisterWindowMessage share one table on Windows.
    UINT atom = atoms::Add(name);
    if (atom == 0) return 0;
    auto cls = std::make_shared<WindowClass>();
    cls->name = name;
    cls->key = qw::codepage::FoldAnsi(name);
    cls->atom = static_cast<ATOM>(atom);
    cls->style = wc->style;
    cls->proc = wc->lpfnWndProc;
    cls->wndExtra = wc->cbWndExtra;
    cls->background = wc->hbrBackground;
    cls->instance = wc->hInstance;
    cls->classExtra.assign(static_cast<size_t>(wc->cbClsExtra), 0);
    if (!LocalWindows::AddClass(cls)) {
        SetLastError(ERROR_CLASS_ALREADY_EXISTS);
        return 0;
    }
    return cls->atom;
}

ATOM WINAPI RegisterClassA(const WNDCLASSA* wc) {
    if (wc == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    WNDCLASSEXA ex{};
    ex.cbSize = sizeof ex;
    ex.style = wc->style;
    ex.lpfnWndProc = wc->lpfnWndProc;
    ex.cbClsExtra = wc->cbClsExtra;
    ex.cbWndExtra = wc->cbWndExtra;
    ex.hInstance = wc->hInstance;
    ex.hIcon = wc->hIcon;
    ex.hCursor = wc->hCursor;
    ex.hbrBackground = wc->hbrBackground;
    ex.lpszMenuName = wc->lpszMenuName;
    ex.lpszClassName = wc->lpszClassName;
    return RegisterClassExA(&ex);
}

BOOL WINAPI UnregisterClassA(LPCSTR lpClassName, HINSTANCE hInstance) {
    std::string name;
    if (!atoms::ClassName(lpClassName, &name)) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    DWORD error = 0;
    if (!LocalWindows::RemoveClass(qw::codepage::FoldAnsi(name), hInstance, &error)) {
        SetLastError(error);
        return FALSE;
    }
    return TRUE;
}

int WINAPI GetClassNameA(HWND hWnd, LPSTR lpClassName, int nMaxCount) {
    ThreadQueue& q = ThreadQueue::Current();
    WindowFacts facts;
    if (!q.Facts(hWnd, &facts)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    if (lpClassName == nullptr || nMaxCount <= 0) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::string name;
    if (auto local = LocalWindows::Find(hWnd)) {
        name = local->cls->name;
    } else {
        proto::ClassOfReply reply;
        if (!q.CallChecked(proto::ClassOfRequest{hWnd}, &reply)) return 0;
        name = reply.name;
    }
    size_t n = std::min(name.size(), static_cast<size_t>(nMaxCount - 1));
    std::memcpy(lpClassName, name.data(), n);
    lpClassName[n] = '\0';
    return static_cast<int>(n);
}
