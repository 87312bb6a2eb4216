// The notification area: icons added by programs, clicked by a person.
#include <shellapi.h>
#include <winerror.h>
#include <winuser.h>

#include "desktop/server/Desktop.h"
#include "desktop/server/Handlers.h"
#include "kernel/Icons.h"

namespace qw::desktop::server {
namespace {

// The longest texts the record can hold, without their terminating zero.
constexpr size_t kMaxTip = 127, kMaxInfo = 255, kMaxInfoTitle = 63;

void Apply(proto::TrayIcon& icon, uint32_t flags, uint32_t stateMask,
           const proto::TrayIcon& given) {
    if (flags & NIF_MESSAGE) icon.callback = given.callback;
    if (flags & NIF_ICON) {
        icon.icon = given.icon;
        icon.iconSource = given.iconSource;
        icon.iconName = given.iconName;
        icon.iconPixels = given.iconPixels;
    }
    if (flags & NIF_TIP) icon.tip = given.tip;
    if (flags & NIF_STATE) icon.state = (icon.state & ~stateMask) | (given.state & stateMask);
    if (flags & NIF_INFO) {
        icon.info = given.info;
        icon.infoTitle = given.infoTitle;
        icon.infoFlags = given.infoFlags;
    }
}

Verdict TooLong(const char* field, size_t most) {
    return Misbehaved(std::string(field) + " longer than " + std::to_string(most) + " bytes");
}

// A busy shell (faults.tray_timeouts): the call takes effect, but its caller hears of a
// time-out. Each such answer counts the setting down.
void Answer(Desktop& d, proto::NotifyIconReply& reply) {
    reply.ok = true;
    long long left = d.machine.Config().Integer("faults", "tray_timeouts");
    if (left <= 0) return;
    std::string reason;
    bool powerChanged = false;
    if (!d.machine.Change({{"faults.tray_timeouts", std::to_string(left - 1), false}}, &reason,
                          &powerChanged))
        return;
    reply.ok = false;
    reply.error = ERROR_TIMEOUT;
}

}  // namespace

Verdict Handle(Client& sender, const proto::NotifyIconRequest& request,
               proto::NotifyIconReply& reply) {
    sender.desktop.damage.AddWhole();  // what shows of it may change
    const proto::TrayIcon& given = request.icon;
    if (request.op > NIM_SETVERSION)
        return Misbehaved("op " + std::to_string(request.op) + " > NIM_SETVERSION");
    if (given.tip.size() > kMaxTip) return TooLong("tip", kMaxTip);
    if (given.info.size() > kMaxInfo) return TooLong("info", kMaxInfo);
    if (given.infoTitle.size() > kMaxInfoTitle) return TooLong("infoTitle", kMaxInfoTitle);
    if (given.iconSource.size() > icons::kMaxSource)
        return TooLong("iconSource", icons::kMaxSource);
    if (given.iconName.size() > icons::kMaxName) return TooLong("iconName", icons::kMaxName);
    if (!given.iconPixels.empty() && given.iconPixels.size() != proto::kTrayIconBytes)
        return Misbehaved("iconPixels of " + std::to_string(given.iconPixels.size()) +
                          " bytes, not " + std::to_string(proto::kTrayIconBytes));
    Desktop& d = sender.desktop;
    ServerWindow* w = d.windows.Find(given.hwnd.value);
    if (w == nullptr) return Verdict::Ok;  // reply.ok stays false
    proto::TrayIcon* icon = d.tray.Find(w->hwnd, given.id);
    switch (request.op) {
        case NIM_ADD:
            if (icon != nullptr) return Verdict::Ok;
            icon = &d.tray.Add(w->hwnd, given.id);
            icon->pid = w->pid;
            Apply(*icon, request.flags, request.stateMask, given);
            break;
        case NIM_MODIFY:
            if (icon == nullptr) return Verdict::Ok;
            Apply(*icon, request.flags, request.stateMask, given);
            break;
        case NIM_DELETE:
            if (icon == nullptr) return Verdict::Ok;
            d.tray.Remove(w->hwnd, given.id);
            Answer(d, reply);
            return Verdict::Ok;
        case NIM_SETFOCUS:
            if (icon == nullptr) return Verdict::Ok;
            break;
        case NIM_SETVERSION:
            // This shell is Windows XP's: version 3 at most.
            if (icon == nullptr || given.version > NOTIFYICON_VERSION) return Verdict::Ok;
            icon->version = given.version;
            break;
    }
    // A balloon with text shows; an icon of version 3 hears that it did.
    if ((request.flags & NIF_INFO) && !icon->info.empty() && icon->version >= 3 &&
        (request.flags & NIF_MESSAGE || icon->callback != 0))
        d.PostTo(w->hwnd, icon->callback, icon->id, NIN_BALLOONSHOW);
    Answer(d, reply);
    return Verdict::Ok;
}

Verdict Handle(Client& sender, const proto::ListTrayRequest&, proto::ListTrayReply& reply) {
    for (proto::TrayIcon* icon : sender.desktop.tray.List()) reply.icons.push_back(*icon);
    return Verdict::Ok;
}

Verdict Handle(Client& sender, const proto::ClickTrayRequest& request,
               proto::ClickTrayReply& reply) {
    if (request.how > 3) return Misbehaved("how " + std::to_string(request.how) + " > 3");
    Desktop& d = sender.desktop;
    proto::TrayIcon* icon = d.tray.Find(request.hwnd.value, request.id);
    // A hidden icon is not there for a person to click.
    if (icon == nullptr || (icon->state & NIS_HIDDEN)) {
        reply.error = ERROR_NOT_FOUND;
        return Verdict::Ok;
    }
    if (icon->callback == 0) return Verdict::Ok;  // nobody asked to hear of clicks
    std::vector<uint32_t> mouse;
    switch (request.how) {
        case 0:
            mouse = {WM_LBUTTONDOWN, WM_LBUTTONUP};
            break;
        case 1:
            mouse = {WM_RBUTTONDOWN, WM_RBUTTONUP};
            break;
        case 2:
            mouse = {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP};
            break;
        case 3:
            mouse = {NIN_BALLOONUSERCLICK};
            break;
    }
    for (uint32_t m : mouse) d.PostTo(request.hwnd.value, icon->callback, icon->id, m);
    return Verdict::Ok;
}

Verdict Handle(Client& sender, const proto::RestartShellRequest&, proto::RestartShellReply&) {
    sender.desktop.damage.AddWhole();  // what shows of it may change
    Desktop& d = sender.desktop;
    d.tray.Clear();
    uint32_t error = 0;
    uint32_t taskbarCreated = d.atoms.Add("TaskbarCreated", &error);
    for (uint32_t hwnd : d.windows.TopLevel()) d.PostTo(hwnd, taskbarCreated, 0, 0);
    return Verdict::Ok;
}

}  // namespace qw::desktop::server
