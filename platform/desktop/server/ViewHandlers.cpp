// The live view: surfaces drawn, what changed on the screen since a viewer looked,
// and where the tray icons sit.
#include <ctime>

#include "desktop/server/Desktop.h"
#include "desktop/server/Handlers.h"
#include "desktop/server/Taskbar.h"

namespace qw::desktop::server {

Verdict Handle(Client& sender, const proto::SurfaceDrawnNotice& notice) {
    const proto::RegionRect& r = notice.rect;
    if (r.right < r.left || r.bottom < r.top) return Misbehaved("an inverted drawn rectangle");
    ServerWindow* w = sender.desktop.windows.Find(notice.hwnd.value);
    // A window gone meanwhile, or another process's: nothing of it shows from this drawing.
    if (w == nullptr || w->pid != sender.pid || w->parent != 0) return Verdict::Ok;
    const RECT& at = w->windowRect;
    sender.desktop.damage.Add(
        RECT{at.left + r.left, at.top + r.top, at.left + r.right, at.top + r.bottom});
    return Verdict::Ok;
}

Verdict Handle(Client& sender, const proto::ScreenChangesRequest& request,
               proto::ScreenChangesReply& reply) {
    Desktop& d = sender.desktop;
    d.damage.Observe(d.shared.Changes(), int64_t(std::time(nullptr) / 60));
    std::vector<RECT> rects;
    reply.sequence = d.damage.Since(request.since, &reply.whole, &rects);
    reply.rects.reserve(rects.size());
    for (const RECT& r : rects) reply.rects.push_back({r.left, r.top, r.right, r.bottom});
    return Verdict::Ok;
}

Verdict Handle(Client& sender, const proto::TrayPlacesRequest&, proto::TrayPlacesReply& reply) {
    for (const TrayPlace& p : TrayPlaces(sender.desktop))
        reply.places.push_back(
            {HWND(p.hwnd), p.id, {p.rect.left, p.rect.top, p.rect.right, p.rect.bottom}});
    return Verdict::Ok;
}

}  // namespace qw::desktop::server
