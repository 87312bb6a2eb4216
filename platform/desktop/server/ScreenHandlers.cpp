// The screen: surfaces handed over by their owners, window regions, screenshots.
#include <time.h>
#include <unistd.h>
#include <winerror.h>
#include <winuser.h>

#include <cstring>
#include <exception>

#include "desktop/server/Compositor.h"
#include "desktop/server/Desktop.h"
#include "desktop/server/Handlers.h"

namespace qw::desktop::server {
namespace {

uint32_t NowMs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<uint32_t>(ts.tv_sec * 1000 + ts.tv_nsec / 1000000);
}

// How long the mouse rests over a tray icon before its tooltip shows (mouse.hover_ms in
// machine.ini; Windows' 400 ms by default).
uint32_t HoverMs(Desktop& d) {
    try {
        return static_cast<uint32_t>(d.machine.Config().Integer("mouse", "hover_ms", 400));
    } catch (const std::exception&) {
        return 400;
    }
}

}  // namespace

namespace {

// A window of the sender's process that is top-level, or null with the error set.
ServerWindow* OwnTopLevel(Client& sender, HWND hwnd, uint32_t* error) {
    ServerWindow* w = sender.desktop.windows.Find(hwnd.value);
    if (w == nullptr || w->messageOnly) {
        *error = ERROR_INVALID_WINDOW_HANDLE;
        return nullptr;
    }
    if (w->pid != sender.pid) {
        *error = ERROR_ACCESS_DENIED;
        return nullptr;
    }
    return w;
}

}  // namespace

Verdict Handle(Client& sender, const proto::ShareSurfaceRequest& request,
               proto::ShareSurfaceReply& reply) {
    sender.desktop.damage.AddWhole();  // what shows of it may change
    int fd = sender.TakeIncomingFd();
    if (fd < 0) return Misbehaved("ShareSurface without its descriptor");
    ServerWindow* w = OwnTopLevel(sender, request.hwnd, &reply.error);
    if (w == nullptr || w->parent != 0) {
        if (w != nullptr) reply.error = ERROR_INVALID_PARAMETER;
        close(fd);
        return Verdict::Ok;
    }
    std::string fault;
    if (!sender.desktop.screen.Share(w->hwnd, fd, request.width, request.height, &fault))
        return Misbehaved(fault);
    return Verdict::Ok;
}

Verdict Handle(Client& sender, const proto::SetWindowRegionRequest& request,
               proto::SetWindowRegionReply& reply) {
    sender.desktop.damage.AddWhole();  // what shows of it may change
    if (request.rects.size() > kMaxRegionRects)
        return Misbehaved("a region of " + std::to_string(request.rects.size()) + " rectangles");
    ServerWindow* w = OwnTopLevel(sender, request.hwnd, &reply.error);
    if (w == nullptr) return Verdict::Ok;
    if (request.whole) {
        sender.desktop.screen.ClearRegion(w->hwnd);
        return Verdict::Ok;
    }
    std::vector<RECT> rects;
    rects.reserve(request.rects.size());
    for (const proto::RegionRect& r : request.rects) {
        if (r.right < r.left || r.bottom < r.top) return Misbehaved("an inverted region rectangle");
        rects.push_back(RECT{r.left, r.top, r.right, r.bottom});
    }
    sender.desktop.screen.SetRegion(w->hwnd, std::move(rects));
    return Verdict::Ok;
}

Verdict Handle(Client& sender, const proto::ScreenshotRequest& request,
               proto::ScreenshotReply& reply) {
    Desktop& d = sender.desktop;
    std::vector<uint32_t> window;
    int width = kScreenWidth, height = kScreenHeight;
    if (request.hwnd.value != 0 &&
        !ComposeWindow(d, request.hwnd.value, &window, &width, &height)) {
        reply.error = ERROR_INVALID_WINDOW_HANDLE;
        return Verdict::Ok;
    }
    size_t count = size_t(width) * height;
    uint32_t* pixels = nullptr;
    int fd = d.screen.PictureBuffer(sender.id, count * 4, &pixels);
    if (fd < 0) {
        reply.error = ERROR_NOT_ENOUGH_MEMORY;
        return Verdict::Ok;
    }
    // The screen is composed straight into the reply's memfd.
    if (request.hwnd.value == 0) {
        // The tooltip asked for, else that of the icon the mouse rests over.
        TrayTip tip{request.tipHwnd.value, request.tipId};
        bool withTip = tip.hwnd != 0 || d.input.TipDue(NowMs(), HoverMs(d), &tip.hwnd, &tip.id);
        ComposeScreen(d, Canvas{pixels, width, height}, withTip ? &tip : nullptr);
    } else {
        std::memcpy(pixels, window.data(), count * 4);
    }
    reply.width = uint32_t(width);
    reply.height = uint32_t(height);
    // A copy goes, so that a buffer made anew meanwhile never sends another descriptor.
    int copy = dup(fd);
    if (copy < 0) {
        reply.error = ERROR_NOT_ENOUGH_MEMORY;
        return Verdict::Ok;
    }
    sender.AttachFd(copy);
    return Verdict::Ok;
}

}  // namespace qw::desktop::server
