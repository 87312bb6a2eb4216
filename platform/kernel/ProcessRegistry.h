// The processes of a machine. Every process that uses the platform library and belongs to
// the machine has an entry <machine>/processes/<pid>-<start time>, whose text names its
// program file ("program=/path/AQWMain.exe"). The start time (clock ticks since boot, from
// /proc/<pid>/stat) tells a process from a later one that got the same pid.
//
// A process enters itself when the library is loaded if QW_MACHINE names a machine (every
// child that CreateProcessA starts has it), else on the first call that needs it
// (CreateProcessA, OpenProcess, a snapshot, DuplicateHandle); a parent enters the child it
// starts at once. The entry goes at normal exit; an entry whose process has ended (killed,
// or a zombie) is removed by whoever lists the processes next.
#pragma once

#include <sys/types.h>
#include <wintypes.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace qw::processes {

// What /proc/<pid>/stat says of a process.
struct ProcStat {
    char state = 0;  // 'R', 'S', ... 'Z' for a zombie
    DWORD parent = 0;
    DWORD threads = 0;
    uint64_t startTime = 0;
    bool Alive() const { return state != 0 && state != 'Z' && state != 'X'; }
};
bool ReadProcStat(pid_t pid, ProcStat* stat);
uint64_t SelfStartTime();

struct Registered {
    DWORD pid = 0;
    uint64_t startTime = 0;
    DWORD parent = 0;
    DWORD threads = 0;
    std::filesystem::path program;  // host path of the program file
};

// Enters this process in its machine, once.
void RegisterSelf();
// Enters a child that this process has just started.
void RegisterChild(DWORD pid, uint64_t startTime, const std::filesystem::path& program);
void Unregister(DWORD pid, uint64_t startTime);

// The live processes of this machine in the order they started; stale entries are removed.
std::vector<Registered> List();
// The live process of this machine with that pid.
std::optional<Registered> Find(DWORD pid);

// The FIFO through which a process tells that it is ready for input (WaitForInputIdle).
std::filesystem::path IdlePath(DWORD pid, uint64_t startTime);

}  // namespace qw::processes
