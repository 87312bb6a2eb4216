// The connection itself: greeting, status, shutdown, the window list.
#include <unistd.h>

#include <string>

#include "desktop/server/Desktop.h"
#include "desktop/server/Handlers.h"

namespace qw::desktop::server {
namespace {

bool ThreadOfProcess(uint32_t pid, uint32_t tid) {
    std::string task = "/proc/" + std::to_string(pid) + "/task/" + std::to_string(tid);
    return access(task.c_str(), F_OK) == 0;
}

}  // namespace

Verdict Handle(Client& sender, const proto::HelloRequest& request, proto::HelloReply& reply) {
    if (sender.greeted) return Misbehaved("a second Hello");
    if (request.version != proto::kVersion)
        return Misbehaved("protocol version " + std::to_string(request.version) + ", not " +
                          std::to_string(proto::kVersion));
    // The process is what the socket says it is; the thread must be one of its threads.
    // Thread 0 asks for a control connection: no queue, only the requests open to it.
    if (request.pid != sender.peerPid)
        return Misbehaved("pid " + std::to_string(request.pid) + " is not the socket's " +
                          std::to_string(sender.peerPid));
    if (request.tid != 0 && !ThreadOfProcess(request.pid, request.tid))
        return Misbehaved("thread " + std::to_string(request.tid) + " is not one of pid " +
                          std::to_string(request.pid) + "'s");
    sender.pid = request.pid;
    sender.tid = request.tid;
    sender.control = request.tid == 0;
    if (!sender.control && !sender.desktop.threads.Register(sender))
        return Misbehaved("thread " + std::to_string(request.tid) + " has a queue already");
    sender.greeted = true;
    // The reply brings the shared window table, read-only (the server's own
    // descriptor: a greeting needs none of its own, even when they run short).
    sender.ShareFd(sender.desktop.shared.ReadOnlyFd());
    reply.version = proto::kVersion;
    reply.serverPid = static_cast<uint32_t>(getpid());
    return Verdict::Ok;
}

Verdict Handle(Client& sender, const proto::StatusRequest&, proto::StatusReply& reply) {
    Desktop& d = sender.desktop;
    reply.serverPid = static_cast<uint32_t>(getpid());
    reply.windows = static_cast<uint32_t>(d.windows.Count());
    reply.threads = static_cast<uint32_t>(d.threads.Count());
    reply.processes = static_cast<uint32_t>(d.threads.ProcessCount());
    reply.atoms = static_cast<uint32_t>(d.atoms.Count());
    return Verdict::Ok;
}

Verdict Handle(Client& sender, const proto::ShutdownRequest&, proto::ShutdownReply&) {
    sender.desktop.log.Write("shutdown asked by " + sender.Name());
    sender.desktop.RequestStop();
    return Verdict::Ok;
}

Verdict Handle(Client& sender, const proto::ListWindowsRequest&, proto::ListWindowsReply& reply) {
    Desktop& d = sender.desktop;
    for (uint32_t hwnd : d.windows.AllNewestFirst()) {
        const ServerWindow* w = d.windows.Find(hwnd);
        proto::WindowInfo info;
        info.hwnd = HWND(w->hwnd);
#define QW_LIST(type, name, listedAs, shared, listed, local) \
    QW_WHEN_##listed(info.name = listedAs(w->name);)
        QW_WINDOW_FIELDS(QW_LIST)
#undef QW_LIST
        info.visible = d.windows.Visible(*w);
        reply.windows.push_back(std::move(info));
    }
    return Verdict::Ok;
}

}  // namespace qw::desktop::server
