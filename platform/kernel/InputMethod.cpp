// The user's keyboard layout (machine.ini user.keyboard, else by the interface
// language) and input-method editors: a Japanese machine types through the editor.
#include "kernel/InputMethod.h"

#include <errhandlingapi.h>
#include <imm.h>
#include <processthreadsapi.h>
#include <unistd.h>
#include <winerror.h>
#include <winuser.h>

#include <filesystem>
#include <mutex>
#include <set>
#include <string>

#include "kernel/Machine.h"

namespace qw::ime {
namespace {

struct State {
    std::mutex lock;
    bool wholeProcess = false;
    std::set<DWORD> threads;
};

State& state() {
    static State s;
    return s;
}

bool IsThreadOfThisProcess(DWORD threadId) {
    return std::filesystem::exists("/proc/self/task/" + std::to_string(threadId));
}

uint32_t LayoutOf(const std::string& keyboard) {
    if (keyboard == "en") return 0x04090409;
    if (keyboard == "ja") return 0x04110411;
    if (keyboard == "ja-ime") return 0xE0010411;
    return 0x04190419;
}

}  // namespace

bool IsDisabled(DWORD threadId) {
    State& s = state();
    std::lock_guard guard(s.lock);
    return s.wholeProcess || s.threads.count(threadId) != 0;
}

}  // namespace qw::ime

extern "C" {

// Every thread of the machine types with the user's layout; 0 for a thread that
// does not exist, as Windows answers.
WINBASEAPI HKL WINAPI GetKeyboardLayout(DWORD idThread) {
    if (idThread != 0 && !std::filesystem::exists("/proc/" + std::to_string(idThread)))
        return HKL();
    std::string keyboard;
    if (qw::Machine* machine = qw::Machine::TryCurrent()) {
        const qw::MachineConfig& config = machine->Config();
        std::string language = config.Text("os", "language");
        keyboard = config.Text("user", "keyboard", language == "ja" ? "ja-ime" : language);
    }
    return HKL(qw::ime::LayoutOf(keyboard));
}

WINBASEAPI BOOL WINAPI ImmIsIME(HKL hKL) {
    return (static_cast<uint32_t>(hKL) & 0xF0000000u) == 0xE0000000u ? TRUE : FALSE;
}

WINBASEAPI BOOL WINAPI ImmDisableIME(DWORD idThread) {
    qw::ime::State& s = qw::ime::state();
    if (idThread == static_cast<DWORD>(-1)) {
        std::lock_guard guard(s.lock);
        s.wholeProcess = true;
        return TRUE;
    }
    DWORD thread = idThread == 0 ? GetCurrentThreadId() : idThread;
    if (!qw::ime::IsThreadOfThisProcess(thread)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::lock_guard guard(s.lock);
    s.threads.insert(thread);
    return TRUE;
}

}  // extern "C"
