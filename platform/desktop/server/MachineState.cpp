#include "desktop/server/MachineState.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <winerror.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <set>

#include "desktop/protocol/PowerTransitions.h"
#include "desktop/server/SharedMachineFacts.h"

namespace qw::desktop::server {
namespace {

int BatterySlot(const std::string& section) {
    if (section.size() == 8 && section.compare(0, 7, "battery") == 0 && section[7] >= '1' &&
        section[7] <= '9')
        return section[7] - '0';
    return 0;
}

uint32_t AcLineOf(const std::string& text) {
    std::string ac = ToLowerAscii(text);
    if (ac == "mains") return 1;
    if (ac == "battery") return 0;
    return 255;
}

bool SameBatteries(const proto::HardwareFacts& a, const proto::HardwareFacts& b) {
    if (a.batteries.size() != b.batteries.size()) return false;
    for (size_t i = 0; i < a.batteries.size(); ++i) {
        const proto::BatteryFacts &x = a.batteries[i], &y = b.batteries[i];
        if (x.slot != y.slot || x.designCapacity != y.designCapacity ||
            x.fullCapacity != y.fullCapacity || x.remaining != y.remaining ||
            x.voltage != y.voltage || x.rate != y.rate || x.tag != y.tag)
            return false;
    }
    return true;
}

// The settings a change touched, as "section.key".
using Touched = std::set<std::string>;

// Applies one change to the document; the reason when it is refused.
std::string Apply(IniDocument& doc, const proto::SettingChange& change, Touched* touched) {
    if (change.remove) {
        std::string section = ToLowerAscii(change.key);
        if (BatterySlot(section) == 0)
            return change.key + ": only a battery ([batteryN]) can be removed";
        bool present = false;
        for (const std::string& s : doc.Sections()) present = present || s == section;
        if (!present) return change.key + ": no such battery";
        doc.RemoveSection(section);
        touched->insert(section + ".*");
        return {};
    }
    size_t dot = change.key.find('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == change.key.size())
        return change.key + ": expected SECTION.KEY, such as power.ac";
    std::string section = ToLowerAscii(change.key.substr(0, dot));
    std::string key = ToLowerAscii(change.key.substr(dot + 1));
    const MachineSetting* setting = FindMachineSetting(section, key);
    if (setting == nullptr) return change.key + ": no such setting";
    std::string why = CheckMachineValue(*setting, change.value);
    if (!why.empty()) return change.key + ": " + why;
    doc.Set(section, key, change.value);
    touched->insert(section + "." + key);
    return {};
}

// The settings of the hardware itself, whose changes may be written behind: a crash
// of the desktop loses at most the last burst of them, as real hardware would not
// keep them either. Every other setting is read by other programs from the file.
bool HardwareOnly(const Touched& touched) {
    for (const std::string& t : touched) {
        if (BatterySlot(t.substr(0, t.find('.'))) != 0) continue;
        if (t == "power.ac" || t == "power.lid" || t == "display.brightness" ||
            t == "cooling.method" || t == "processor.level")
            continue;
        return false;
    }
    return true;
}

// Writes `text` to `tmp` and syncs it; the reason when it cannot.
std::string WriteSynced(const std::string& tmp, const std::string& text) {
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return tmp + ": cannot write: " + std::strerror(errno);
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            std::string why = tmp + ": cannot write: " + std::strerror(errno);
            ::close(fd);
            ::unlink(tmp.c_str());
            return why;
        }
        done += static_cast<size_t>(n);
    }
    if (::fsync(fd) != 0) {
        std::string why = tmp + ": cannot sync: " + std::strerror(errno);
        ::close(fd);
        ::unlink(tmp.c_str());
        return why;
    }
    ::close(fd);
    return {};
}

void SyncDirectory(const std::filesystem::path& dir) {
    int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// A burst of hardware changes is written once it has been quiet this long, and
// never later than kLongest after its first change.
constexpr std::chrono::milliseconds kQuiet{3};
constexpr std::chrono::milliseconds kLongest{50};

}  // namespace

// The process's machine is looked for at the first request, not when a desktop is
// made: a desktop that is never asked about the hardware needs no machine.
MachineState::MachineState() : lookup_(true) {
    lastTag_ = static_cast<uint32_t>(time(nullptr) & 0x3fffffff);
}

MachineState::MachineState(std::filesystem::path iniPath) : path_(std::move(iniPath)) {
    lastTag_ = static_cast<uint32_t>(time(nullptr) & 0x3fffffff);
}

MachineState::~MachineState() {
    Flush();
}

void MachineState::ServeMachine() {
    std::lock_guard lock(mutex_);
    if (!page_) page_ = std::make_unique<SharedMachineFactsPage>();
    behind_ = true;
    Refresh();
    // A write behind that a killed desktop left half done is of no use to anybody.
    if (!path_.empty()) {
        std::error_code ec;
        const std::string stray = path_.filename().string() + ".behind";
        for (const auto& entry : std::filesystem::directory_iterator(path_.parent_path(), ec))
            if (entry.path().filename().string().rfind(stray, 0) == 0)
                std::filesystem::remove(entry.path(), ec);
    }
    Publish();
}

int MachineState::SharedFactsFd() const {
    std::lock_guard lock(mutex_);
    return page_ ? page_->ReadOnlyFd() : -1;
}

void MachineState::Adopt(MachineConfig config, IniDocument doc) {
    proto::HardwareFacts facts = FactsOf(config);
    Adopt(std::move(config), std::move(doc), std::move(facts));
}

void MachineState::Adopt(MachineConfig config, IniDocument doc, proto::HardwareFacts facts) {
    config_ = std::move(config);
    doc_ = std::move(doc);
    facts_ = std::move(facts);
    loaded_ = true;
    ++gen_;
}

void MachineState::RecordStamp() {
    struct stat st {};
    if (::stat(path_.c_str(), &st) == 0) {
        inode_ = st.st_ino;
        size_ = st.st_size;
        mtime_ = st.st_mtim;
    }
}

void MachineState::Publish() {
    if (!page_) return;
    IniStamp stamp;
    if (!path_.empty() && inode_ != 0) {
        struct stat st {};
        st.st_ino = inode_;
        st.st_size = size_;
        st.st_mtim = mtime_;
        stamp = IniStamp::Of(st);
    }
    page_->Publish(Facts(), stamp);
}

void MachineState::Save(const std::string& text, uint64_t gen) {
    std::lock_guard save(saveMutex_);
    {
        std::lock_guard lock(mutex_);
        if (gen <= savedGen_ || path_.empty()) return;
    }
    const std::string tmp = path_.string() + ".behind" + std::to_string(getpid());
    if (!WriteSynced(tmp, text).empty()) return;  // the next change or Flush tries again
    {
        std::lock_guard lock(mutex_);
        // Another writer replaced the file meanwhile: what it wrote is read and the
        // pending changes go on top of it, for the next write; this one is stale.
        struct stat st {};
        const bool outside =
            ::stat(path_.c_str(), &st) == 0 &&
            (st.st_ino != inode_ || st.st_size != size_ || st.st_mtim.tv_sec != mtime_.tv_sec ||
             st.st_mtim.tv_nsec != mtime_.tv_nsec);
        if (outside) Refresh();
        if (gen <= savedGen_ || outside) {
            ::unlink(tmp.c_str());
            return;
        }
        if (::rename(tmp.c_str(), path_.c_str()) != 0) {
            ::unlink(tmp.c_str());
            return;
        }
        RecordStamp();
        savedGen_ = gen;
        if (gen == gen_) unsaved_.clear();
        Publish();
    }
    SyncDirectory(path_.parent_path());
}

void MachineState::WriterLoop() {
    std::unique_lock lock(mutex_);
    while (true) {
        wake_.wait(lock, [&] { return stopping_ || gen_ > savedGen_; });
        if (stopping_) return;
        while (!stopping_) {
            auto due = std::min(lastChange_ + kQuiet, firstUnsaved_ + kLongest);
            if (std::chrono::steady_clock::now() >= due) break;
            wake_.wait_until(lock, due);
        }
        if (stopping_) return;
        std::string text = doc_.Text();
        uint64_t gen = gen_;
        lock.unlock();
        Save(text, gen);
        lock.lock();
    }
}

void MachineState::Flush() {
    std::unique_lock lock(mutex_);
    if (writer_.joinable()) {
        stopping_ = true;
        wake_.notify_all();
        lock.unlock();
        writer_.join();
        lock.lock();
        stopping_ = false;
    }
    // A write that met another writer's file is made again on top of it.
    for (int attempt = 0; attempt < 3 && loaded_ && gen_ > savedGen_; ++attempt) {
        std::string text = doc_.Text();
        uint64_t gen = gen_;
        lock.unlock();
        Save(text, gen);
        lock.lock();
    }
}

void MachineState::Refresh() {
    std::lock_guard lock(mutex_);
    if (lookup_) {
        lookup_ = false;
        if (Machine* m = Machine::TryCurrent()) path_ = m->IniPath();
    }
    auto adoptDefaults = [&] {
        MachineConfig config = MachineConfig::Parse(Machine::DefaultIni(), "default machine.ini");
        IniDocument doc = config.Document();
        Adopt(std::move(config), std::move(doc));
        savedGen_ = gen_;
    };
    if (path_.empty()) {
        if (!loaded_) adoptDefaults();
        return;
    }
    struct stat st {};
    if (::stat(path_.c_str(), &st) != 0) {
        // Gone or unreadable for now: the last facts stand.
        if (!loaded_) adoptDefaults();
        return;
    }
    if (loaded_ && st.st_ino == inode_ && st.st_size == size_ &&
        st.st_mtim.tv_sec == mtime_.tv_sec && st.st_mtim.tv_nsec == mtime_.tv_nsec)
        return;
    const bool wasLoaded = loaded_;
    try {
        IniDocument doc = IniDocument::Load(path_.string());
        // Changes not yet written go on top of what the other writer left.
        Touched touched;
        for (const proto::SettingChange& change : unsaved_) Apply(doc, change, &touched);
        MachineConfig config;
        try {
            config = MachineConfig::Parse(doc.Text(), path_.string());
        } catch (const MachineError&) {
            if (unsaved_.empty()) throw;
            unsaved_.clear();
            doc = IniDocument::Load(path_.string());
            config = MachineConfig::Parse(doc.Text(), path_.string());
        }
        const bool merged = !unsaved_.empty();
        Adopt(std::move(config), std::move(doc));
        if (!merged) savedGen_ = gen_;
        wake_.notify_all();
    } catch (const std::exception&) {
        // A hand edit that does not parse: the last good facts stand.
        if (!loaded_) adoptDefaults();
    }
    inode_ = st.st_ino;
    size_ = st.st_size;
    mtime_ = st.st_mtim;
    if (wasLoaded) Publish();
}

const MachineConfig& MachineState::Config() {
    std::lock_guard lock(mutex_);
    Refresh();
    return config_;
}

proto::HardwareFacts MachineState::Facts() {
    std::lock_guard lock(mutex_);
    Refresh();
    proto::HardwareFacts facts = facts_;
    facts.asleep = asleep_;
    if (runLevel_ != 0 && runLevel_ <= facts.processorLevels) facts.processorLevel = runLevel_;
    return facts;
}

bool MachineState::SetProcessorLevel(uint32_t level) {
    std::lock_guard lock(mutex_);
    Refresh();
    if (level < 1 || level > facts_.processorLevels) return false;
    runLevel_ = level;
    Publish();
    return true;
}

proto::HardwareFacts MachineState::FactsOf(const MachineConfig& c) {
    auto u32 = [&](const char* s, const char* k) { return static_cast<uint32_t>(c.Integer(s, k)); };
    proto::HardwareFacts f;
    f.acLine = AcLineOf(c.Text("power", "ac"));
    for (const std::string& section : c.Sections()) {
        int slot = BatterySlot(section);
        if (slot == 0) continue;
        proto::BatteryFacts b;
        b.slot = static_cast<uint32_t>(slot);
        b.designCapacity = static_cast<uint32_t>(c.Integer(section, "design_capacity"));
        b.fullCapacity = static_cast<uint32_t>(c.Integer(section, "full_capacity"));
        b.remaining = static_cast<uint32_t>(c.Integer(section, "remaining"));
        b.voltage = static_cast<uint32_t>(c.Integer(section, "voltage"));
        b.rate = static_cast<int32_t>(c.Integer(section, "rate"));
        // A battery written without a tag still needs one that is not BATTERY_TAG_INVALID.
        b.tag = static_cast<uint32_t>(c.Integer(section, "tag", slot));
        f.batteries.push_back(b);
    }
    std::sort(f.batteries.begin(), f.batteries.end(),
              [](const auto& a, const auto& b) { return a.slot < b.slot; });
    f.lidClosed = ToLowerAscii(c.Text("power", "lid")) == "closed";
    f.s3 = c.Flag("power", "s3");
    f.s4 = c.Flag("power", "s4");
    f.hibernationFile = c.Flag("power", "hibernation");
    f.sleepButton = c.Flag("power", "sleep_button");
    f.processorKind = u32("processor", "kind");
    f.speedStep = c.Flag("processor", "speed_step");
    f.processorLevels = u32("processor", "levels");
    f.processorLevel = u32("processor", "level");
    f.coolingTypes = u32("cooling", "types");
    f.coolingMethod = u32("cooling", "method");
    f.energyStar = u32("cooling", "energy_star");
    f.brightness = u32("display", "brightness");
    f.lcd = c.Flag("display", "lcd");
    for (long long v : c.IntegerList("display", "lcd_levels"))
        f.lcdLevels.push_back(static_cast<uint32_t>(v));
    f.lcdAc = u32("display", "lcd_ac");
    f.lcdDc = u32("display", "lcd_dc");
    f.lcdPolicy = u32("display", "lcd_policy");
    f.standbyDrain = u32("power", "standby_drain");
    f.hibernateDrain = u32("power", "hibernate_drain");
    for (const char* k : {"enable", "high", "low", "high_count", "low_count", "interval", "window"})
        f.ehss.push_back(u32("ehss", k));
    for (long long v : c.IntegerList("processor", "load_script"))
        f.load.push_back(static_cast<int32_t>(v));
    f.memoryMb = u32("memory", "total_mb");
    f.diskTotalMb = u32("disk", "total_mb");
    f.diskFreeMb = u32("disk", "free_mb");
    f.batteryOpenFault = c.Flag("faults", "battery_open");
    f.shortStatusFault = c.Flag("faults", "short_status");
    for (std::string& name : c.NameList("faults", "missing_entries"))
        f.missingEntries.push_back(std::move(name));
    for (std::string& name : c.NameList("faults", "failing_entries"))
        f.failingEntries.push_back(std::move(name));
    return f;
}

bool MachineState::Change(const std::vector<proto::SettingChange>& changes, std::string* reason,
                          bool* powerChanged) {
    std::lock_guard lock(mutex_);
    *powerChanged = false;
    const MachineConfig& before = Config();
    // The file as read, so that its comments and layout stay as they are.
    IniDocument doc = doc_;
    Touched touched;
    for (const proto::SettingChange& change : changes) {
        std::string why = Apply(doc, change, &touched);
        if (!why.empty()) {
            *reason = why;
            return false;
        }
    }
    // Settings told the values they have already: nothing changes, nothing to write.
    bool same = true;
    for (const proto::SettingChange& change : changes) {
        const size_t dot = change.key.find('.');
        same = same && !change.remove && dot != std::string::npos &&
               doc_.Get(ToLowerAscii(change.key.substr(0, dot)),
                        ToLowerAscii(change.key.substr(dot + 1))) == change.value;
    }
    // (Setting the processor's level from machine.ini also resets the level it runs at.)
    if (same && !touched.count("processor.level") && !touched.count("processor.levels"))
        return true;
    // A battery put in gets a tag of its own, as its miniport would give it.
    std::set<std::string> present;
    for (const std::string& section : before.Sections()) present.insert(section);
    for (const std::string& section : doc.Sections())
        if (BatterySlot(section) != 0 && !present.count(section) && !doc.Get(section, "tag"))
            doc.Set(section, "tag", std::to_string(NewBatteryTag()));
    MachineConfig next;
    try {
        // The relations between settings are machine.ini's own, checked as when it is loaded.
        next = MachineConfig::Parse(doc.Text(), path_.empty() ? "machine.ini" : path_.string(),
                                    touched);
    } catch (const MachineError& e) {
        *reason = e.what();
        return false;
    }
    const proto::HardwareFacts& old = facts_;  // of `before`
    proto::HardwareFacts now = FactsOf(next);
    *powerChanged = old.acLine != now.acLine || !SameBatteries(old, now);
    const bool later = behind_ && HardwareOnly(touched);
    if (!path_.empty() && !later) {
        // Written now, with whatever is pending behind; a write behind that is
        // under way finds a later generation in the file and is dropped.
        try {
            doc.Save(path_.string());
        } catch (const std::exception& e) {
            *reason = e.what();
            *powerChanged = false;
            return false;
        }
        RecordStamp();
    }
    Adopt(std::move(next), std::move(doc), std::move(now));
    if (touched.count("processor.level") || touched.count("processor.levels")) runLevel_ = 0;
    if (path_.empty() || !later) {
        savedGen_ = gen_;
        unsaved_.clear();
    } else {
        unsaved_.insert(unsaved_.end(), changes.begin(), changes.end());
        auto now = std::chrono::steady_clock::now();
        const bool first = savedGen_ + 1 == gen_;
        if (first) firstUnsaved_ = now;
        lastChange_ = now;
        if (!writer_.joinable()) writer_ = std::thread([this] { WriterLoop(); });
        // Only the first change of a burst wakes the writer; later ones only move the
        // time it waits for, which it reads when that time comes.
        if (first) wake_.notify_all();
    }
    Publish();
    return true;
}

uint32_t MachineState::NewBatteryTag() {
    std::lock_guard lock(mutex_);
    uint32_t highest = lastTag_;
    for (const proto::BatteryFacts& b : Facts().batteries) highest = std::max(highest, b.tag);
    lastTag_ = highest + 1;
    return lastTag_;
}

void MachineState::NotePowerChange() {
    std::lock_guard lock(mutex_);
    if (asleep_) pending_ = true;
}

uint32_t MachineState::Transition(uint32_t op, std::string* reason, bool* pending) {
    std::lock_guard lock(mutex_);
    uint32_t result = TransitionLocked(op, reason, pending);
    Publish();
    return result;
}

uint32_t MachineState::TransitionLocked(uint32_t op, std::string* reason, bool* pending) {
    *pending = false;
    switch (op) {
        case proto::kPowerQuerySuspend:
        case proto::kPowerSuspend:
            if (asleep_) {
                *reason = "the machine is already suspended";
                return ERROR_INVALID_FUNCTION;
            }
            if (!Config().Flag("power", "s3")) {
                *reason = "the machine cannot stand by (power.s3 is 0)";
                return ERROR_NOT_SUPPORTED;
            }
            if (op == proto::kPowerSuspend) asleep_ = true;
            return 0;
        case proto::kPowerQueryHibernate:
        case proto::kPowerHibernate:
            if (asleep_) {
                *reason = "the machine is already suspended";
                return ERROR_INVALID_FUNCTION;
            }
            // Windows hibernates only with S4 and a hibernation file.
            if (!Config().Flag("power", "s4") || !Config().Flag("power", "hibernation")) {
                *reason = "the machine cannot hibernate (power.s4 or power.hibernation is 0)";
                return ERROR_NOT_SUPPORTED;
            }
            if (op == proto::kPowerHibernate) asleep_ = true;
            return 0;
        case proto::kPowerResume:
            if (!asleep_) {
                *reason = "the machine is not suspended";
                return ERROR_INVALID_FUNCTION;
            }
            [[fallthrough]];
        case proto::kPowerResumeCritical:
            // A critical suspend happens without asking anybody, so waking from one
            // needs no suspend that the programs saw.
            asleep_ = false;
            *pending = pending_;
            pending_ = false;
            return 0;
        default:
            *reason = "unknown transition";
            return ERROR_INVALID_PARAMETER;
    }
}

void MachineState::Record(proto::HardwareCallRecord record) {
    std::lock_guard lock(mutex_);
    record.seq = nextSeq_++;
    calls_.push_back(std::move(record));
    while (calls_.size() > kMaxCalls) calls_.pop_front();
}

std::vector<proto::HardwareCallRecord> MachineState::CallsAfter(uint64_t seq) const {
    std::lock_guard lock(mutex_);
    std::vector<proto::HardwareCallRecord> out;
    for (const auto& r : calls_)
        if (r.seq > seq) out.push_back(r);
    return out;
}

bool MachineState::NextLoad(int32_t* load) {
    std::lock_guard lock(mutex_);
    Refresh();
    const std::vector<int32_t>& script = facts_.load;
    if (script.empty()) return false;
    if (script != script_) {
        script_ = script;
        scriptPos_ = 0;
    }
    *load = script_[scriptPos_ % script_.size()];
    scriptPos_ = (scriptPos_ + 1) % script_.size();
    return true;
}

}  // namespace qw::desktop::server
