// The machine's desktopd as the command line sees it: running or not, its
// window table, asking it to stop. Each call opens a control connection of its
// own (no message queue), so it never mixes with the calling thread's queue.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "desktop/protocol/Protocol.h"

namespace qw::desktop::control {

// Beside desktop.sock in the machine directory: the lock desktopd holds while
// it serves the machine, and its log.
inline std::filesystem::path LockFile(const std::filesystem::path& machineDir) {
    return machineDir / "desktop.lock";
}
inline std::filesystem::path LogFile(const std::filesystem::path& machineDir) {
    return machineDir / "desktopd.log";
}

// How long the command line waits for desktopd to take a connection or answer a call.
constexpr int kAnswerMs = 5000;

// Thrown by the calls below (and by Session::RequireServer) when desktopd listens
// but does not answer within kAnswerMs: it is stopped or hung.
class NoAnswer : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct ServerStatus {
    uint32_t pid = 0;
    uint32_t windows = 0;
    uint32_t threads = 0;
    uint32_t processes = 0;
    uint32_t atoms = 0;
};

// False when no desktopd runs at `socket`; NoAnswer when one runs but does not answer.
bool Query(const std::filesystem::path& socket, ServerStatus* status);
bool ListWindows(const std::filesystem::path& socket, std::vector<proto::WindowInfo>* windows);
// Asks desktopd to stop and returns once it has let go of the machine (`lock`).
// False when none runs.
bool Shutdown(const std::filesystem::path& socket, const std::filesystem::path& lock);

// Through the calling thread's own connection to the desktop (which, for the
// command line, must be the machine's: Session::RequireServer).
bool ListTray(std::vector<proto::TrayIcon>* icons);
// How: 0 left click, 1 right click, 2 double click, 3 a click on the balloon.
// The Windows error (ERROR_NOT_FOUND for no such visible icon), 0 on success.
uint32_t ClickTray(uint32_t hwnd, uint32_t id, uint32_t how);
bool RestartShell();
// The message boxes waiting for an answer; answering one: its Windows error, 0 on success.
bool ListBoxes(std::vector<proto::BoxInfo>* boxes);
uint32_t AnswerBox(uint32_t id, uint32_t answer);

}  // namespace qw::desktop::control
