// The window table: making, destroying, naming and finding windows.
#include <winerror.h>
#include <winuser.h>

#include <algorithm>

#include "desktop/server/Desktop.h"
#include "desktop/server/Handlers.h"
#include "kernel/CodePage.h"

namespace qw::desktop::server {
namespace {

// The window behind `hwnd`, or null with the error that Windows gives.
ServerWindow* Lookup(Desktop& d, HWND hwnd, uint32_t* error) {
    ServerWindow* w = d.windows.Find(hwnd.value);
    if (w == nullptr) *error = ERROR_INVALID_WINDOW_HANDLE;
    return w;
}

// As Lookup, and the window must belong to the sender's process.
ServerWindow* LookupInProcess(Client& sender, HWND hwnd, uint32_t* error) {
    ServerWindow* w = Lookup(sender.desktop, hwnd, error);
    if (w != nullptr && w->pid != sender.pid) {
        *error = ERROR_ACCESS_DENIED;
        return nullptr;
    }
    return w;
}

void ChildrenDepthFirst(Desktop& d, uint32_t hwnd, std::vector<HWND>* out) {
    for (uint32_t child : d.windows.Children(hwnd)) {
        out->push_back(HWND(child));
        ChildrenDepthFirst(d, child, out);
    }
}

}  // namespace

Verdict Handle(Client& sender, const proto::CreateRequest& request, proto::CreateReply& reply) {
    ServerWindow* w = sender.desktop.MakeWindow(sender, request.className, request.style,
                                                request.exStyle, request.parent.value, request.x,
                                                request.y, request.cx, request.cy, &reply.error);
    if (w != nullptr) reply.hwnd = HWND(w->hwnd);
    return Verdict::Ok;
}

Verdict Handle(Client& sender, const proto::DestroyRequest& request, proto::DestroyReply& reply) {
    ServerWindow* w = Lookup(sender.desktop, request.hwnd, &reply.error);
    if (w == nullptr) return Verdict::Ok;
    // Only the thread that made a window may destroy it.
    if (w->client != &sender) {
        reply.error = ERROR_ACCESS_DENIED;
        return Verdict::Ok;
    }
    sender.desktop.RemoveWindow(w->hwnd, &sender, &reply.destroyed);
    return Verdict::Ok;
}

Verdict Handle(Client& sender, const proto::FamilyRequest& request, proto::FamilyReply& reply) {
    ServerWindow* w = Lookup(sender.desktop, request.hwnd, &reply.error);
    if (w == nullptr) return Verdict::Ok;
    ChildrenDepthFirst(sender.desktop, w->hwnd, &reply.children);
    for (uint32_t owned : sender.desktop.windows.Owned(w->hwnd)) reply.owned.push_back(HWND(owned));
    return Verdict::Ok;
}

Verdict Handle(Client& sender, const proto::SetTextRequest& request, proto::SetTextReply& reply) {
    ServerWindow* w = LookupInProcess(sender, request.hwnd, &reply.error);
    if (w == nullptr) return Verdict::Ok;
    w->title = request.text;
    sender.desktop.hooks.Fire(EVENT_OBJECT_NAMECHANGE, *w);
    return Verdict::Ok;
}

Verdict Handle(Client& sender, const proto::GetTextRequest& request, proto::GetTextReply& reply) {
    ServerWindow* w = Lookup(sender.desktop, request.hwnd, &reply.error);
    if (w != nullptr) reply.text = w->title;
    return Verdict::Ok;
}

Verdict Handle(Client& sender, const proto::ClassOfRequest& request, proto::ClassOfReply& reply) {
    ServerWindow* w = Lookup(sender.desktop, request.hwnd, &reply.error);
    if (w != nullptr) reply.name = w->className;
    return Verdict::Ok;
}

Verdict Handle(Client& sender, const proto::SetStyleRequest& request, proto::SetStyleReply& reply) {
    if (request.which > 2) return Misbehaved("which > 2");
    ServerWindow* w = LookupInProcess(sender, request.hwnd, &reply.error);
    if (w == nullptr) return Verdict::Ok;
    if (request.which == 2) {
        reply.previous = w->id;
        w->id = request.value;
        sender.desktop.windows.Changed(*w);
    } else if (request.which == 0) {
        reply.previous = w->style;
        sender.desktop.SetStyle(*w, request.value);
    } else {
        reply.previous = w->exStyle;
        sender.desktop.SetExStyle(*w, request.value);
    }
    return Verdict::Ok;
}

Verdict Handle(Client& sender, const proto::PlaceRequest& request, proto::PlaceReply& reply) {
    if (request.right < request.left || request.bottom < request.top)
        return Misbehaved("an inverted window rectangle");
    ServerWindow* w = LookupInProcess(sender, request.hwnd, &reply.error);
    if (w == nullptr) return Verdict::Ok;
    sender.desktop.Place(*w, RECT{request.left, request.top, request.right, request.bottom});
    return Verdict::Ok;
}

Verdict Handle(Client& sender, const proto::RestackRequest& request, proto::RestackReply& reply) {
    ServerWindow* w = LookupInProcess(sender, request.hwnd, &reply.error);
    if (w == nullptr) return Verdict::Ok;
    if (!sender.desktop.windows.Restack(*w, request.after.value))
        reply.error = ERROR_INVALID_PARAMETER;  // not one of its siblings
    return Verdict::Ok;
}

Verdict Handle(Client& sender, const proto::RelatedRequest& request, proto::RelatedReply& reply) {
    WindowTable& windows = sender.desktop.windows;
    if (request.relation > GW_CHILD || request.relation == GW_OWNER)
        return Misbehaved("an unknown relation");
    std::vector<uint32_t> list;
    const ServerWindow* w = nullptr;
    if (!request.hwnd) {
        if (request.relation != GW_CHILD) return Misbehaved("a relation of the desktop");
        list = windows.TopLevel();
    } else {
        w = Lookup(sender.desktop, request.hwnd, &reply.error);
        if (w == nullptr) return Verdict::Ok;
        list = request.relation == GW_CHILD ? windows.Children(w->hwnd) : windows.Siblings(*w);
    }
    if (list.empty()) return Verdict::Ok;
    auto self = w != nullptr ? std::find(list.begin(), list.end(), w->hwnd) : list.end();
    switch (request.relation) {
        case GW_CHILD:
        case GW_HWNDFIRST:
            reply.related = HWND(list.front());
            break;
        case GW_HWNDLAST:
            reply.related = HWND(list.back());
            break;
        case GW_HWNDNEXT:
            if (self != list.end() && self + 1 != list.end()) reply.related = HWND(*(self + 1));
            break;
        case GW_HWNDPREV:
            if (self != list.end() && self != list.begin()) reply.related = HWND(*(self - 1));
            break;
    }
    return Verdict::Ok;
}

Verdict Handle(Client& sender, const proto::SetOwnerRequest& request, proto::SetOwnerReply& reply) {
    Desktop& d = sender.desktop;
    ServerWindow* w = LookupInProcess(sender, request.hwnd, &reply.error);
    if (w == nullptr) return Verdict::Ok;
    uint32_t owner = 0;
    if (request.owner) {
        if (Lookup(d, request.owner, &reply.error) == nullptr) return Verdict::Ok;
        owner = d.windows.Root(request.owner.value);
        if (owner == w->hwnd) {
            reply.error = ERROR_INVALID_PARAMETER;
            return Verdict::Ok;
        }
    }
    reply.previous = HWND(w->owner);
    d.SetOwner(*w, owner);
    return Verdict::Ok;
}

Verdict Handle(Client& sender, const proto::FindRequest& request, proto::FindReply& reply) {
    Desktop& d = sender.desktop;
    std::vector<uint32_t> candidates;
    if (!request.parent) {
        candidates = d.windows.TopLevel();
    } else if (request.parent.value == kMessageParent) {
        candidates = d.windows.MessageOnly();
    } else if (d.windows.Find(request.parent.value) != nullptr) {
        candidates = d.windows.Children(request.parent.value);
    } else {
        return Verdict::Ok;
    }
    auto from = candidates.begin();
    if (request.after) {
        from = std::find(candidates.begin(), candidates.end(), request.after.value);
        if (from == candidates.end()) return Verdict::Ok;  // not a child of that parent
        ++from;
    }
    std::string classKey;
    if (request.byClass) {
        if (request.classAtom != 0) {
            const std::string* name = d.atoms.Name(request.classAtom);
            if (name == nullptr) return Verdict::Ok;
            classKey = codepage::FoldAnsi(*name);
        } else {
            classKey = codepage::FoldAnsi(request.className);
        }
    }
    std::string titleKey = request.byTitle ? codepage::FoldAnsi(request.title) : std::string();
    for (auto it = from; it != candidates.end(); ++it) {
        const ServerWindow* w = d.windows.Find(*it);
        if (request.byClass && w->classKey != classKey) continue;
        if (request.byTitle && codepage::FoldAnsi(w->title) != titleKey) continue;
        reply.hwnd = HWND(w->hwnd);
        return Verdict::Ok;
    }
    return Verdict::Ok;
}

Verdict Handle(Client& sender, const proto::TopWindowsRequest&, proto::TopWindowsReply& reply) {
    for (uint32_t hwnd : sender.desktop.windows.TopLevel()) reply.windows.push_back(HWND(hwnd));
    return Verdict::Ok;
}

}  // namespace qw::desktop::server
