#include "desktop/server/MachineState.h"

#include <sys/stat.h>
#include <winerror.h>

#include <algorithm>
#include <set>

#include "desktop/protocol/PowerTransitions.h"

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

}  // namespace

// The process's machine is looked for at the first request, not when a desktop is
// made: a desktop that is never asked about the hardware needs no machine.
MachineState::MachineState() : lookup_(true) {
    lastTag_ = static_cast<uint32_t>(time(nullptr) & 0x3fffffff);
}

MachineState::MachineState(std::filesystem::path iniPath) : path_(std::move(iniPath)) {
    lastTag_ = static_cast<uint32_t>(time(nullptr) & 0x3fffffff);
}

void MachineState::Adopt(MachineConfig config) {
    config_ = std::move(config);
    facts_ = FactsOf(config_);
    loaded_ = true;
}

void MachineState::Refresh() {
    if (lookup_) {
        lookup_ = false;
        if (Machine* m = Machine::TryCurrent()) path_ = m->IniPath();
    }
    auto defaults = [] {
        return MachineConfig::Parse(Machine::DefaultIni(), "default machine.ini");
    };
    if (path_.empty()) {
        if (!loaded_) Adopt(defaults());
        return;
    }
    struct stat st {};
    if (::stat(path_.c_str(), &st) != 0) {
        // Gone or unreadable for now: the last facts stand.
        if (!loaded_) Adopt(defaults());
        return;
    }
    if (loaded_ && st.st_ino == inode_ && st.st_size == size_ &&
        st.st_mtim.tv_sec == mtime_.tv_sec && st.st_mtim.tv_nsec == mtime_.tv_nsec)
        return;
    try {
        Adopt(MachineConfig::Parse(IniDocument::Load(path_.string()).Text(), path_.string()));
    } catch (const std::exception&) {
        // A hand edit that does not parse: the last good facts stand.
        if (!loaded_) Adopt(defaults());
    }
    inode_ = st.st_ino;
    size_ = st.st_size;
    mtime_ = st.st_mtim;
}

const MachineConfig& MachineState::Config() {
    Refresh();
    return config_;
}

proto::HardwareFacts MachineState::Facts() {
    Refresh();
    proto::HardwareFacts facts = facts_;
    facts.asleep = asleep_;
    if (runLevel_ != 0 && runLevel_ <= facts.processorLevels) facts.processorLevel = runLevel_;
    return facts;
}

bool MachineState::SetProcessorLevel(uint32_t level) {
    Refresh();
    if (level < 1 || level > facts_.processorLevels) return false;
    runLevel_ = level;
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
    *powerChanged = false;
    const MachineConfig& before = Config();
    IniDocument doc = before.Document();
    if (!path_.empty()) {
        // The file itself, so that its comments and layout stay as they are.
        try {
            doc = IniDocument::Load(path_.string());
        } catch (const std::exception&) {
        }
    }
    Touched touched;
    for (const proto::SettingChange& change : changes) {
        std::string why = Apply(doc, change, &touched);
        if (!why.empty()) {
            *reason = why;
            return false;
        }
    }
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
    proto::HardwareFacts old = FactsOf(before), now = FactsOf(next);
    *powerChanged = old.acLine != now.acLine || !SameBatteries(old, now);
    if (!path_.empty()) {
        try {
            doc.Save(path_.string());
        } catch (const std::exception& e) {
            *reason = e.what();
            *powerChanged = false;
            return false;
        }
        struct stat st {};
        if (::stat(path_.c_str(), &st) == 0) {
            inode_ = st.st_ino;
            size_ = st.st_size;
            mtime_ = st.st_mtim;
        }
    }
    Adopt(std::move(next));
    if (touched.count("processor.level") || touched.count("processor.levels")) runLevel_ = 0;
    return true;
}

uint32_t MachineState::NewBatteryTag() {
    uint32_t highest = lastTag_;
    for (const proto::BatteryFacts& b : Facts().batteries) highest = std::max(highest, b.tag);
    lastTag_ = highest + 1;
    return lastTag_;
}

void MachineState::NotePowerChange() {
    if (asleep_) pending_ = true;
}

uint32_t MachineState::Transition(uint32_t op, std::string* reason, bool* pending) {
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
    record.seq = nextSeq_++;
    calls_.push_back(std::move(record));
    while (calls_.size() > kMaxCalls) calls_.pop_front();
}

std::vector<proto::HardwareCallRecord> MachineState::CallsAfter(uint64_t seq) const {
    std::vector<proto::HardwareCallRecord> out;
    for (const auto& r : calls_)
        if (r.seq > seq) out.push_back(r);
    return out;
}

bool MachineState::NextLoad(int32_t* load) {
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
