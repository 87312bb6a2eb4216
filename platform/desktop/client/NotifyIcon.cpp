// Shell_NotifyIcon: the desktop server keeps the notification area.
#include <errhandlingapi.h>
#include <shellapi.h>
#include <winerror.h>
#include <winuser.h>

#include <cstring>

#include "desktop/client/ThreadQueue.h"
#include "kernel/IconImage.h"
#include "kernel/Icons.h"

using namespace qw::desktop;

namespace {

// A text of a fixed array: up to its terminating zero, or all but the last byte.
std::string Text(const char* field, size_t size) {
    return std::string(field, strnlen(field, size - 1));
}

}  // namespace

BOOL WINAPI Shell_NotifyIconA(DWORD dwMessage, PNOTIFYICONDATAA lpData) {
    if (lpData == nullptr || lpData->cbSize < NOTIFYICONDATAA_V1_SIZE ||
        dwMessage > NIM_SETVERSION) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    ThreadQueue& q = ThreadQueue::Current();
    WindowFacts facts;
    if (!q.Facts(lpData->hWnd, &facts)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // The old, short record ends after a 64-character tip.
    bool full = lpData->cbSize >= NOTIFYICONDATAA_V2_SIZE;
    proto::NotifyIconRequest request;
    request.op = dwMessage;
    request.flags = full ? lpData->uFlags : lpData->uFlags & (NIF_MESSAGE | NIF_ICON | NIF_TIP);
    proto::TrayIcon& icon = request.icon;
    icon.hwnd = lpData->hWnd;
    icon.id = lpData->uID;
    icon.callback = lpData->uCallbackMessage;
    icon.icon = lpData->hIcon.value;
    // The desktop sees only the number; what the icon is travels with it.
    qw::icons::Identity identity;
    if ((request.flags & NIF_ICON) && qw::icons::Describe(lpData->hIcon, &identity)) {
        icon.iconSource = identity.source;
        icon.iconName = identity.name;
    }
    // And what the taskbar shows of it, at its small size.
    qw::images::Image image;
    if ((request.flags & NIF_ICON) && qw::icons::IconPixels(lpData->hIcon, &image) &&
        image.width > 0 && image.height > 0) {
        constexpr int side = static_cast<int>(proto::kTrayIconSize);
        if (image.width != side || image.height != side)
            image = qw::images::Scaled(image, side, side);
        icon.iconPixels.assign(reinterpret_cast<const char*>(image.pixels.data()),
                               image.pixels.size() * 4);
    }
    icon.tip = Text(lpData->szTip, full ? sizeof lpData->szTip : 64);
    if (full) {
        icon.state = lpData->dwState;
        request.stateMask = lpData->dwStateMask;
        icon.info = Text(lpData->szInfo, sizeof lpData->szInfo);
        icon.infoTitle = Text(lpData->szInfoTitle, sizeof lpData->szInfoTitle);
        icon.infoFlags = lpData->dwInfoFlags;
        icon.version = lpData->uVersion;
    }
    proto::NotifyIconReply reply;
    if (!q.Call(request, &reply)) return FALSE;
    if (!reply.ok && reply.error != 0) SetLastError(reply.error);
    return reply.ok ? TRUE : FALSE;
}
