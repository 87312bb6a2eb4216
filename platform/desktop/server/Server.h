// desktopd's event loop: the listening socket, one connection per client
// thread, frames in and out. Runs the same way inside a process that has no
// desktopd to talk to (then it listens nowhere and adopts socket pairs).
#pragma once

#include <sys/socket.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "desktop/server/Desktop.h"
#include "desktop/server/ServerLog.h"
#include "desktop/server/SharedWindows.h"
#include "desktop/server/Ticker.h"

namespace qw::desktop::server {

class Server {
public:
    // logPath empty: log nowhere.
    explicit Server(const std::filesystem::path& logPath = {});
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // Takes the machine: holds `lockPath` locked for the server's life and listens
    // at `socketPath`. False with *error when another server holds the machine.
    bool Listen(const std::filesystem::path& socketPath, const std::filesystem::path& lockPath,
                std::string* error);
    // Serves a connected socket (one end of a socket pair). Any thread.
    void Adopt(int fd);
    // Stops serving when `fd` (a pidfd of the owning process) becomes readable.
    void StopWith(int fd);
    // Ends Run(). Any thread, and from a signal handler.
    void Stop();
    // Serves until a Shutdown request or Stop(); then closes every connection.
    void Run();
    // Lets the machine's clock tick by itself: `step` runs on a thread of its own
    // every `periodMs` of real time while the clock runs (Ticker.h). Before Run().
    void TickWith(Ticker::Step step, int periodMs);

    ServerLog& Log() { return log_; }

private:
    void AddClient(int fd);
    void Accept();
    // Out of descriptors (`error`): takes the waiting connection and closes it at
    // once; false when it could not, and the listening socket rests until a
    // client goes (ResumeAccept).
    bool Refuse(int error);
    void ResumeAccept();
    void Read(Client& client);
    void Consume(Client& client, const char* data, size_t size, size_t* used);
    // Files the descriptors that came with a read; false when the client was dropped.
    bool TakeIncomingFds(Client& client, msghdr& msg);
    void Flush(Client& client);
    void Drop(Client& client, const std::string& reason);
    void Settle();
    void Remove(uint64_t id);
    void WatchWrite(Client& client, bool on);

    ServerLog log_;
    SharedWindows shared_;
    Desktop desktop_;
    std::vector<Client*> dirty_;
    std::unordered_map<uint64_t, std::unique_ptr<Client>> clients_;
    std::vector<uint64_t> closing_;
    uint64_t nextId_ = 4;
    int epoll_ = -1;
    int wake_ = -1;
    int listen_ = -1;
    int lock_ = -1;
    int owner_ = -1;
    int spare_ = -1;             // held for refusing a connection when descriptors run out
    uint64_t refused_ = 0;       // connections refused since descriptors ran out
    bool acceptPaused_ = false;  // the listening socket is not watched
    std::filesystem::path socketPath_;
    std::vector<char> scratch_;
    std::mutex adoptLock_;
    std::vector<int> adopted_;
    std::atomic<bool> stop_{false};
    Ticker ticker_;
};

}  // namespace qw::desktop::server
