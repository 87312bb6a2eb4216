// The machine's hardware as the desktop holds it. Its facts live in machine.ini,
// so that a machine boots as it was left: this keeps the file parsed in memory,
// reads it again only when it changes under it (another writer, such as the
// hibernation-file reserve), checks every change and writes it back. What lasts
// only while the machine runs is kept here alone: whether it sleeps, the record of
// the hardware library's calls, the place in the load script.
//
// By default a change is in machine.ini (written whole to a temporary file, synced
// and renamed over it) before Change returns. desktopd turns on ServeMachine():
// then a change of the hardware alone (the power source, the lid, the batteries,
// brightness, cooling method, processor level) is written behind the reply by a
// writer thread, once for a burst of changes, still whole and atomic; every other
// setting is written at once as before, with what is pending. Flush() (and the
// destructor) writes what is pending now. The facts are also published in shared
// memory (server/SharedMachineFacts.h) after every change.
//
// The command line uses the same class on machine.ini directly when no desktop runs.
#pragma once

#include <sys/types.h>
#include <time.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "desktop/protocol/Protocol.h"
#include "kernel/Machine.h"

namespace qw::desktop::server {

class MachineState {
public:
    // This process's machine; without one, the default notebook, kept in memory only.
    MachineState();
    explicit MachineState(std::filesystem::path iniPath);
    ~MachineState();
    MachineState(const MachineState&) = delete;
    MachineState& operator=(const MachineState&) = delete;

    // desktopd's machine: hardware changes written behind, facts published in shared
    // memory. Throws std::runtime_error when the shared memory cannot be made.
    void ServeMachine();
    // Writes what is pending now, and waits until it is in machine.ini.
    void Flush();
    // The read-only descriptor of the published facts, or -1.
    int SharedFactsFd() const;

    // The facts of a parsed machine.ini.
    static proto::HardwareFacts FactsOf(const MachineConfig& config);

    proto::HardwareFacts Facts();
    const MachineConfig& Config();

    // Applies the changes together, or none of them: false with *reason naming the
    // setting that was refused. *powerChanged: the power source or a battery changed.
    bool Change(const std::vector<proto::SettingChange>& changes, std::string* reason,
                bool* powerChanged);
    // A tag for a battery put in now: never one that a battery of this run had.
    uint32_t NewBatteryTag();

    // The level the processor runs at now, as the hardware library sets it. It lasts
    // while the machine runs: machine.ini's processor.level is the level it starts
    // at, and setting that (or processor.levels) sets the current one too. False
    // outside 1 to processor.levels.
    bool SetProcessorLevel(uint32_t level);

    // Standby. Transition returns 0 or the Win32 error with *reason; *pending (on
    // waking) tells that the power status changed while the machine slept.
    bool Asleep() const { return asleep_; }
    uint32_t Transition(uint32_t op, std::string* reason, bool* pending);
    void NotePowerChange();  // a change while asleep, told on waking

    // The hardware library's calls, oldest first, at most kMaxCalls.
    static constexpr size_t kMaxCalls = 4096;
    void Record(proto::HardwareCallRecord record);
    std::vector<proto::HardwareCallRecord> CallsAfter(uint64_t seq) const;

    // The next value of the load script; false when there is none.
    bool NextLoad(int32_t* load);

private:
    void Refresh();
    uint32_t TransitionLocked(uint32_t op, std::string* reason, bool* pending);
    void Adopt(MachineConfig config, IniDocument doc);
    void Adopt(MachineConfig config, IniDocument doc, proto::HardwareFacts facts);
    void Publish();
    void WriterLoop();
    // Writes `text` of generation `gen` unless a later one is in the file already.
    void Save(const std::string& text, uint64_t gen);
    void RecordStamp();

    // Guards everything below against the writer thread; recursive for the calls
    // that use each other.
    mutable std::recursive_mutex mutex_;
    std::mutex saveMutex_;  // one write of the file at a time

    bool lookup_ = false;         // the process's machine is still to be found
    std::filesystem::path path_;  // empty: in memory only
    MachineConfig config_;
    IniDocument doc_;             // config_'s text, comments and layout
    proto::HardwareFacts facts_;  // of config_
    bool loaded_ = false;
    ino_t inode_ = 0;
    off_t size_ = 0;
    timespec mtime_{};

    // Writing behind: the changes not yet in the file (applied again to a file that
    // changed from outside meanwhile) and the generations of the text.
    bool behind_ = false;
    std::vector<proto::SettingChange> unsaved_;
    uint64_t gen_ = 0;       // of doc_
    uint64_t savedGen_ = 0;  // in the file
    std::chrono::steady_clock::time_point firstUnsaved_, lastChange_;
    bool stopping_ = false;
    std::condition_variable_any wake_;
    std::thread writer_;
    std::unique_ptr<class SharedMachineFactsPage> page_;

    bool asleep_ = false;
    uint32_t runLevel_ = 0;  // 0: as machine.ini says
    bool pending_ = false;
    uint32_t lastTag_ = 0;
    std::deque<proto::HardwareCallRecord> calls_;
    uint64_t nextSeq_ = 1;
    std::vector<int32_t> script_;  // the load script the position belongs to
    size_t scriptPos_ = 0;
};

}  // namespace qw::desktop::server
