#include "desktop/server/Desktop.h"

#include <time.h>
#include <winuser.h>

#include <cstdio>

#include "desktop/protocol/NonClient.h"
#include "desktop/protocol/PointerMessages.h"
#include "desktop/server/Placement.h"

namespace qw::desktop::server {

ServerWindow* Desktop::MakeWindow(Client& owner, const std::string& className, uint32_t style,
                                  uint32_t exStyle, uint32_t parent, int32_t x, int32_t y,
                                  int32_t cx, int32_t cy, uint32_t* error) {
    const ServerWindow* p = (style & WS_CHILD) ? windows.Find(parent) : nullptr;
    bool byDefault = x == CW_USEDEFAULT && !(style & (WS_CHILD | WS_POPUP));
    RECT rect =
        InitialWindowRect(style, x, y, cx, cy, p != nullptr ? &p->clientRect : nullptr, cascade_);
    ServerWindow* w = windows.Make(owner, className, style, exStyle, parent, rect, error);
    if (w == nullptr) return nullptr;
    if (byDefault) ++cascade_;
    hooks.Fire(EVENT_OBJECT_CREATE, *w);
    return w;
}

void Desktop::Place(ServerWindow& w, const RECT& window) {
    RECT client = ClientOf(window, w.style, w.exStyle);
    LONG dx = client.left - w.clientRect.left, dy = client.top - w.clientRect.top;
    w.windowRect = window;
    w.clientRect = client;
    windows.Changed(w);
    if (dx == 0 && dy == 0) return;
    for (uint32_t child : windows.Children(w.hwnd)) {
        ServerWindow* c = windows.Find(child);
        RECT r = c->windowRect;
        Place(*c, RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy});
    }
}

void Desktop::RemoveWindow(uint32_t hwnd, Client* by, std::vector<HWND>* destroyed) {
    if (windows.Find(hwnd) == nullptr) return;
    for (uint32_t child : windows.Children(hwnd)) RemoveWindow(child, by, destroyed);
    for (uint32_t owned : windows.Owned(hwnd)) RemoveWindow(owned, by, destroyed);
    ServerWindow* w = windows.Find(hwnd);
    if (w == nullptr) return;
    Client* owner = w->client;
    hooks.Fire(EVENT_OBJECT_DESTROY, *w);
    // The notification area forgets the icons of a window that is gone.
    tray.ForgetWindow(hwnd);
    hotKeys.ForgetWindow(hwnd);
    screen.Forget(hwnd);
    // Windows gives the foreground to another window; here nobody has it then.
    if (windows.Foreground() == hwnd) SetForeground(0);
    input.Forget(hwnd);
    windows.Erase(hwnd);
    if (destroyed != nullptr) destroyed->push_back(HWND(hwnd));
    if (owner != by && owner != nullptr) owner->Send(proto::WindowGoneEvent{HWND(hwnd)});
}

void Desktop::SetStyle(ServerWindow& w, uint32_t style) {
    bool wasVisible = (w.style & WS_VISIBLE) != 0;
    w.style = style;
    windows.Changed(w);
    bool visible = (style & WS_VISIBLE) != 0;
    if (visible != wasVisible) hooks.Fire(visible ? EVENT_OBJECT_SHOW : EVENT_OBJECT_HIDE, w);
}

void Desktop::SetExStyle(ServerWindow& w, uint32_t exStyle) {
    w.exStyle = exStyle;
    windows.Changed(w);
}

void Desktop::SetOwner(ServerWindow& w, uint32_t owner) {
    w.owner = owner;
    windows.Changed(w);
}

void Desktop::SetForeground(uint32_t hwnd) {
    if (windows.Foreground() == hwnd) return;
    windows.SetForeground(hwnd);
    if (ServerWindow* w = windows.Find(hwnd)) hooks.Fire(EVENT_SYSTEM_FOREGROUND, *w);
}

void Desktop::Forget(Client& client) {
    for (uint32_t hwnd : windows.AllNewestFirst()) {
        ServerWindow* w = windows.Find(hwnd);
        if (w != nullptr && w->client == &client) RemoveWindow(hwnd, &client, nullptr);
    }
    threads.EndSendsOf(client);
    hooks.Forget(client);
    boxes.Forget(client);
    remoteHooks.Forget(client);
    hotKeys.ForgetClient(client);
    screen.ForgetClient(client.id);
    // Whoever waited for this thread to end hears it now that its windows are gone.
    threads.Forget(client);
}

void Desktop::PostTo(uint32_t hwnd, uint32_t msg, uint64_t wParam, int64_t lParam) {
    ServerWindow* w = windows.Find(hwnd);
    if (w == nullptr || w->client->Pending() > kMaxQueuedBytes) return;
    // A program may name any message as its tray icon's callback; one whose
    // parameters are pointers would reach the window with a number for a pointer.
    if (proto::KindOf(msg) != proto::Kind::None) {
        log.Write("not posted to " + Hex(hwnd) + ": message " + Hex(msg) + " takes pointers");
        return;
    }
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    w->client->Send(
        proto::PostedEvent{HWND(hwnd), msg, wParam, lParam,
                           static_cast<uint32_t>(ts.tv_sec * 1000 + ts.tv_nsec / 1000000)});
}

}  // namespace qw::desktop::server
