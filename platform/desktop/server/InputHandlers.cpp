// Input entered at the desktop: where the mouse and the keys go, and the windows
// that take input (focus, active window, capture).
#include <shellapi.h>
#include <time.h>
#include <winerror.h>
#include <winuser.h>

#include <algorithm>

#include "desktop/protocol/InputKinds.h"
#include "desktop/protocol/NonClient.h"
#include "desktop/protocol/TaskbarLayout.h"
#include "desktop/server/Desktop.h"
#include "desktop/server/Handlers.h"
#include "desktop/server/InputTargets.h"
#include "desktop/server/Taskbar.h"
#include "kernel/EventsLog.h"

namespace qw::desktop::server {
namespace {

using proto::InputKind;

uint32_t NowMs() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<uint32_t>(ts.tv_sec * 1000 + ts.tv_nsec / 1000000);
}

// The machine's double-click time and rectangle ([mouse] in machine.ini).
struct DoubleClick {
    uint32_t ms = 500;
    int32_t width = 4, height = 4;
};

DoubleClick DoubleClickOf(Desktop& d) {
    DoubleClick dc;
    try {
        const MachineConfig& c = d.machine.Config();
        dc.ms = static_cast<uint32_t>(c.Integer("mouse", "double_click_ms", dc.ms));
        dc.width = static_cast<int32_t>(c.Integer("mouse", "double_click_width", dc.width));
        dc.height = static_cast<int32_t>(c.Integer("mouse", "double_click_height", dc.height));
    } catch (const std::exception&) {
        // A desktop without a readable machine keeps Windows' defaults.
    }
    return dc;
}

uint32_t Live(Desktop& d, uint32_t hwnd) {
    return hwnd != 0 && d.windows.Find(hwnd) != nullptr ? hwnd : 0;
}

void Deliver(Desktop& d, uint32_t hwnd, uint32_t msg, uint64_t wParam, int64_t lParam,
             uint32_t time, bool captured, const std::vector<HWND>& skip) {
    ServerWindow* w = d.windows.Find(hwnd);
    if (w == nullptr || w->client == nullptr || w->client->Pending() > kMaxQueuedBytes) return;
    InputState& s = d.input;
    w->client->Send(proto::InputArrivedEvent{HWND(hwnd), msg, wParam, lParam, s.x, s.y, time,
                                             captured, s.KeyBytes(), skip});
}

// The mouse is over `hwnd` now: the window it left hears it.
void MouseOver(Desktop& d, uint32_t hwnd) {
    InputState& s = d.input;
    if (s.under == hwnd) return;
    if (ServerWindow* old = d.windows.Find(s.under); old != nullptr && old->client != nullptr)
        old->client->Send(proto::MouseLeftEvent{HWND(s.under)});
    s.under = hwnd;
}

bool IsPress(uint32_t msg, int32_t button) {
    return button >= 0 && msg != WM_MOUSEMOVE && (msg - WM_LBUTTONDOWN) % 3 == 0;
}

// A press right after another of the same button on the same window (or icon), near
// it, is the second of a double click: ..BUTTONDOWN becomes ..BUTTONDBLCLK (a window's
// class decides whether it hears one).
uint32_t PressOrDouble(Desktop& d, uint32_t msg, int32_t button, uint32_t on, uint32_t time) {
    if (!IsPress(msg, button)) return msg;
    DoubleClick dc = DoubleClickOf(d);
    return d.input.SecondClick(static_cast<uint32_t>(button), on, time, dc.ms, dc.width, dc.height)
               ? msg + 2
               : msg;
}

// The mouse on the taskbar: the notification area's icon under it hears it as its
// callback message.
uint32_t OnTaskbar(Desktop& d, uint32_t msg, int32_t button, uint32_t time) {
    std::vector<proto::TrayIcon*> shown;
    for (proto::TrayIcon* icon : d.tray.List())
        if (!(icon->state & NIS_HIDDEN)) shown.push_back(icon);
    int index = taskbar::TrayIconAt(d.input.x, d.input.y, static_cast<int>(shown.size()));
    MouseOver(d, 0);
    // A window's button pressed brings it back and to the front, or minimizes it when
    // it is in front already, through its own WM_SYSCOMMAND.
    if (msg == WM_LBUTTONDOWN)
        for (const TaskButton& b : TaskButtons(d))
            if (taskbar::Contains(b.rect, d.input.x, d.input.y)) {
                ServerWindow* w = d.windows.Find(b.hwnd);
                bool front = d.windows.Foreground() == b.hwnd && !(w->style & WS_MINIMIZE);
                d.PostTo(b.hwnd, WM_SYSCOMMAND, front ? SC_MINIMIZE : SC_RESTORE,
                         MAKELPARAM(d.input.x, d.input.y));
                return b.hwnd;
            }
    // The taskbar is no window: its presses count apart from every window's.
    msg = PressOrDouble(d, msg, button, 0xFFFFFF00u | static_cast<uint32_t>(index & 0xFF), time);
    if (index < 0) {
        d.input.OverTrayIcon(0, 0, time);
        return 0;
    }
    proto::TrayIcon* icon = shown[static_cast<size_t>(index)];
    d.input.OverTrayIcon(icon->hwnd.value, icon->id, time);
    if (icon->callback != 0) d.PostTo(icon->hwnd.value, icon->callback, icon->id, msg);
    return icon->hwnd.value;
}

uint32_t Mouse(Desktop& d, uint32_t msg, int32_t button, uint32_t time) {
    InputState& s = d.input;
    uint32_t capture = Live(d, s.capture);
    uint32_t target = capture;
    if (target == 0) {
        if (taskbar::Contains(taskbar::TaskbarRect(), s.x, s.y))
            return OnTaskbar(d, msg, button, time);
        target = MouseTargetAt(d.windows, s.x, s.y, {}, s.inRegion);
    }
    s.OverTrayIcon(0, 0, time);  // off the taskbar (or held by a capture): no tooltip
    if (target != 0) msg = PressOrDouble(d, msg, button, target, time);
    MouseOver(d, target);
    if (target == 0) return 0;
    Deliver(d, target, msg, s.MouseKeys(), MAKELPARAM(s.x, s.y), time, capture != 0, {});
    return target;
}

// The modifiers held now, as RegisterHotKey names them.
uint32_t HeldModifiers(const InputState& s) {
    uint32_t held = 0;
    if (s.Down(VK_MENU)) held |= MOD_ALT;
    if (s.Down(VK_CONTROL)) held |= MOD_CONTROL;
    if (s.Down(VK_SHIFT)) held |= MOD_SHIFT;
    if (s.Down(VK_LWIN) || s.Down(VK_RWIN)) held |= MOD_WIN;
    return held;
}

// A registered chord pressed: its owner hears WM_HOTKEY and nobody the key down
// (a held chord repeats it unless registered with MOD_NOREPEAT).
uint32_t HotKey(Desktop& d, uint32_t vk, bool wasDown) {
    const HotKeys::Entry* e = d.hotKeys.Match(HeldModifiers(d.input), vk);
    if (e == nullptr) return 0;
    uint32_t modifiers = e->modifiers & ~static_cast<uint32_t>(MOD_NOREPEAT);
    if (wasDown && (e->modifiers & MOD_NOREPEAT)) return e->hwnd != 0 ? e->hwnd : 0xFFFFFFFFu;
    uint32_t time = NowMs();
    if (e->hwnd != 0) {
        d.PostTo(e->hwnd, WM_HOTKEY, static_cast<uint32_t>(e->id), MAKELPARAM(modifiers, vk));
        return e->hwnd;
    }
    if (e->client->Pending() <= kMaxQueuedBytes)
        e->client->Send(proto::PostedEvent{HWND(), WM_HOTKEY, static_cast<uint32_t>(e->id),
                                           MAKELPARAM(modifiers, vk), time});
    return 0xFFFFFFFFu;
}

// Keys go to the focus window, else to the active window (as system keys).
uint32_t Key(Desktop& d, uint32_t vk, bool down, int32_t data, uint32_t time) {
    InputState& s = d.input;
    bool alt = s.Down(VK_MENU);
    bool wasDown = vk == VK_PACKET ? false : s.Press(vk, down);
    if (down && vk != VK_PACKET)
        if (uint32_t owner = HotKey(d, vk, wasDown); owner != 0)
            return owner == 0xFFFFFFFFu ? 0 : owner;
    if (vk != VK_PACKET && down) alt = s.Down(VK_MENU);
    uint32_t focus = Live(d, s.focus);
    uint32_t target = focus != 0 ? focus : Live(d, s.active);
    if (target == 0) target = Live(d, d.windows.Foreground());
    if (target == 0) return 0;
    bool sys = focus == 0 || (alt && !s.Down(VK_CONTROL)) || vk == VK_F10;
    uint32_t msg = down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
    uint32_t scan = vk == VK_PACKET ? static_cast<uint32_t>(data) & 0xFF : 0;
    uint32_t l = 1 | (scan << 16);
    if (alt) l |= KF_ALTDOWN << 16;
    if (down ? wasDown : true) l |= KF_REPEAT << 16;
    if (!down) l |= KF_UP << 16;
    Deliver(d, target, msg, vk, static_cast<int32_t>(l), time, false, {});
    return target;
}

}  // namespace

Verdict Handle(Client& sender, const proto::InjectRequest& request, proto::InjectReply& reply) {
    if (request.kind >= static_cast<uint32_t>(InputKind::Count))
        return Misbehaved("kind " + std::to_string(request.kind));
    Desktop& d = sender.desktop;
    InputState& s = d.input;
    uint32_t time = NowMs();
    // The user's input restarts the emulated OS's idle count and wakes the monitor.
    if (d.clock.NoteInput()) events::Record(events::Line("monitor on").Add("by", "input"));
    auto kind = static_cast<InputKind>(request.kind);
    uint32_t target = 0;
    switch (kind) {
        case InputKind::Move:
            s.x = std::clamp<int32_t>(request.x, 0, kScreenWidth - 1);
            s.y = std::clamp<int32_t>(request.y, 0, kScreenHeight - 1);
            target = Mouse(d, WM_MOUSEMOVE, -1, time);
            break;
        case InputKind::ButtonDown:
        case InputKind::ButtonUp: {
            if (request.key > 2) return Misbehaved("button " + std::to_string(request.key));
            static constexpr uint32_t kVk[] = {VK_LBUTTON, VK_RBUTTON, VK_MBUTTON};
            bool down = kind == InputKind::ButtonDown;
            s.Press(kVk[request.key], down);
            uint32_t msg = (down ? WM_LBUTTONDOWN : WM_LBUTTONUP) + 3 * request.key;
            target = Mouse(d, msg, static_cast<int32_t>(request.key), time);
            break;
        }
        case InputKind::Wheel: {
            uint32_t to = Live(d, s.focus);
            if (to == 0) to = Live(d, s.active);
            if (to != 0)
                Deliver(
                    d, to, WM_MOUSEWHEEL,
                    MAKEWPARAM(s.MouseKeys(), static_cast<WORD>(static_cast<SHORT>(request.data))),
                    MAKELPARAM(s.x, s.y), time, false, {});
            target = to;
            break;
        }
        case InputKind::KeyDown:
        case InputKind::KeyUp:
            if (request.key == 0 || request.key > 0xFE)
                return Misbehaved("virtual key " + std::to_string(request.key));
            target = Key(d, request.key, kind == InputKind::KeyDown, request.data, time);
            break;
        case InputKind::Count:
            break;
    }
    reply.target = HWND(target);
    return Verdict::Ok;
}

Verdict Handle(Client& sender, const proto::PassInputRequest& notice,
               proto::PassInputReply& reply) {
    Desktop& d = sender.desktop;
    if (notice.skip.empty()) return Misbehaved("nothing to skip");
    ServerWindow* last = d.windows.Find(notice.skip.back().value);
    // Only the thread whose window answered may pass its input on; one gone meanwhile
    // takes the input with it.
    if (last == nullptr) return Verdict::Ok;
    if (last->client != &sender) return Misbehaved("passes another thread's input");
    if (notice.skip.size() > 64) return Verdict::Ok;  // a chain that long ends here
    std::vector<uint32_t> skip;
    for (HWND h : notice.skip) skip.push_back(h.value);
    uint32_t target = MouseTargetAt(d.windows, notice.x, notice.y, skip, d.input.inRegion);
    MouseOver(d, target);
    if (target == 0) return Verdict::Ok;
    ServerWindow* w = d.windows.Find(target);
    if (w == nullptr || w->client == nullptr) return Verdict::Ok;
    if (w->client == &sender) {
        reply.here = HWND(target);
        return Verdict::Ok;
    }
    std::string keys = notice.keys;
    keys.resize(proto::kKeyStateBytes);
    w->client->Send(proto::InputArrivedEvent{HWND(target), notice.msg, notice.wParam,
                                             MAKELPARAM(notice.x, notice.y), notice.x, notice.y,
                                             notice.time, false, keys, notice.skip});
    return Verdict::Ok;
}

Verdict Handle(Client& sender, const proto::InputStateRequest&, proto::InputStateReply& reply) {
    Desktop& d = sender.desktop;
    InputState& s = d.input;
    reply.focus = HWND(Live(d, s.focus));
    reply.active = HWND(Live(d, s.active));
    reply.capture = HWND(Live(d, s.capture));
    reply.x = s.x;
    reply.y = s.y;
    reply.keys = s.KeyBytes();
    return Verdict::Ok;
}

Verdict Handle(Client& sender, const proto::SetInputWindowRequest& request,
               proto::SetInputWindowReply& reply) {
    if (request.which > 2) return Misbehaved("which " + std::to_string(request.which));
    Desktop& d = sender.desktop;
    InputState& s = d.input;
    ServerWindow* w = request.hwnd ? d.windows.Find(request.hwnd.value) : nullptr;
    if (request.hwnd && (w == nullptr || w->messageOnly)) {
        reply.error = ERROR_INVALID_WINDOW_HANDLE;
        return Verdict::Ok;
    }
    switch (request.which) {
        case 0:
        case 2: {
            uint32_t& slot = request.which == 0 ? s.focus : s.capture;
            reply.previous = HWND(Live(d, slot));
            if (w != nullptr && w->client != &sender) {
                reply.error = ERROR_ACCESS_DENIED;
                return Verdict::Ok;
            }
            // Only the thread that has the capture lets it go.
            if (w == nullptr && request.which == 2 && reply.previous) {
                ServerWindow* holder = d.windows.Find(reply.previous.value);
                if (holder->client != &sender) {
                    reply.previous = HWND();
                    return Verdict::Ok;
                }
            }
            slot = request.hwnd.value;
            break;
        }
        case 1: {
            reply.previous = HWND(Live(d, s.active));
            uint32_t root = w != nullptr ? d.windows.Root(w->hwnd) : 0;
            s.active = root;
            if (root != 0) d.SetForeground(root);
            break;
        }
    }
    return Verdict::Ok;
}

Verdict Handle(Client& sender, const proto::WindowAtRequest& request, proto::WindowAtReply& reply) {
    reply.hwnd = HWND(MouseTargetAt(sender.desktop.windows, request.x, request.y, {},
                                    sender.desktop.input.inRegion));
    return Verdict::Ok;
}

}  // namespace qw::desktop::server
