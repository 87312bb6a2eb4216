// RegisterHotKey and UnregisterHotKey: the chords a thread takes from the keyboard.
#include <winerror.h>
#include <winuser.h>

#include "desktop/server/Desktop.h"
#include "desktop/server/Handlers.h"

namespace qw::desktop::server {
namespace {

// 0 when the caller may name the window (its own, or none), else the error.
uint32_t CheckWindow(Client& sender, HWND hwnd) {
    if (!hwnd) return 0;
    ServerWindow* w = sender.desktop.windows.Find(hwnd.value);
    if (w == nullptr) return ERROR_INVALID_WINDOW_HANDLE;
    return w->client == &sender ? 0 : ERROR_WINDOW_OF_OTHER_THREAD;
}

}  // namespace

Verdict Handle(Client& sender, const proto::RegisterHotKeyRequest& request,
               proto::RegisterHotKeyReply& reply) {
    reply.error = CheckWindow(sender, request.hwnd);
    if (reply.error != 0) return Verdict::Ok;
    if ((request.modifiers & ~(MOD_ALT | MOD_CONTROL | MOD_SHIFT | MOD_WIN | MOD_NOREPEAT)) ||
        request.vk == 0 || request.vk > 0xFE) {
        reply.error = ERROR_INVALID_PARAMETER;
        return Verdict::Ok;
    }
    reply.error = sender.desktop.hotKeys.Add(
        HotKeys::Entry{&sender, request.hwnd.value, request.id, request.modifiers, request.vk});
    return Verdict::Ok;
}

Verdict Handle(Client& sender, const proto::UnregisterHotKeyRequest& request,
               proto::UnregisterHotKeyReply& reply) {
    reply.error = CheckWindow(sender, request.hwnd);
    if (reply.error == 0)
        reply.error = sender.desktop.hotKeys.Remove(sender, request.hwnd.value, request.id);
    return Verdict::Ok;
}

}  // namespace qw::desktop::server
