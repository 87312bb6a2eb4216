// How this process reaches its desktop, decided once, at the first call that
// needs one: when desktop.sock of the process's machine answers then, every
// thread of the process talks to that desktopd for the rest of its life;
// otherwise (no machine, no socket, nobody listening) the process starts the
// same desktop server on a thread of its own and its threads talk to that one
// through socket pairs, so a single program or a unit test has a private desktop.
#pragma once

#include <atomic>
#include <filesystem>
#include <mutex>

#include "desktop/protocol/SharedWindowTable.h"

namespace qw::desktop {

namespace server {
class Server;
}

class Session {
public:
    static Session& Get();

    // A connected socket for a new thread's queue; -1 when the desktop cannot be reached.
    int OpenChannel();
    // Maps the shared window table from the greeting's descriptor (once; later ones are closed).
    void AttachTable(int fd);
    const SharedWindowTable* Table() const { return table_.load(std::memory_order_acquire); }

    bool InProcess();
    // For the command line and tools that must see the machine's desktop: from now
    // on only a running desktopd will do. False when none runs; control::NoAnswer
    // when one runs but does not answer.
    bool RequireServer();

private:
    enum class Mode { Undecided, Server, InProcess };
    void DecideLocked();

    std::mutex lock_;
    Mode mode_ = Mode::Undecided;
    bool serverOnly_ = false;
    int spareFd_ = -1;
    std::filesystem::path socketPath_;
    server::Server* local_ = nullptr;
    std::atomic<const SharedWindowTable*> table_{nullptr};
    unsigned long tableInode_ = 0;
};

}  // namespace qw::desktop
