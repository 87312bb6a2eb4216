// The emulated notebook this process belongs to: a directory holding machine.ini,
// registry.db, drive_c/ and the logs. Found through QW_MACHINE, or the default
// machine under $XDG_STATE_HOME/quellwatt/default, which is created on first use.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "kernel/IniDocument.h"

namespace qw {

class MachineError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One setting of machine.ini as the schema knows it.
struct MachineSetting {
    enum class Kind { Integer, Flag, Text, Choice, IntegerList, NameList };
    const char* section;  // "battery#" stands for battery1, battery2, ...
    const char* key;
    Kind kind;
    long long min;
    long long max;
    const char* choices;  // Choice: "a|b|c"
    const char* help;
};

// The schema of machine.ini: every setting a machine may hold.
const std::vector<MachineSetting>& MachineSchema();

// Checks one value against its setting; returns an empty string when it is good,
// else the reason ("is not a number between 1 and 8").
std::string CheckMachineValue(const MachineSetting& setting, const std::string& value);
const MachineSetting* FindMachineSetting(const std::string& section, const std::string& key);
// Whether the schema has a section of this name ("battery2" included).
bool IsMachineSection(const std::string& section);

class MachineConfig;

// A relation between settings that the schema's ranges cannot express, broken: the
// setting named (of those related, the first that ranks highest) and the reason, which
// starts with that setting ("battery1.remaining: 99840 is more than
// battery1.full_capacity (48000)"). `rank` is the highest rank among those related.
struct BrokenRelation {
    std::string section;
    std::string key;
    std::string reason;
    int rank = 0;
};
using MachineSettingRank = std::function<int(const std::string& section, const std::string& key)>;
// The first relation that `config` breaks: a battery is whole (design_capacity,
// full_capacity, remaining, voltage) and holds at most its full capacity, batteries have
// tags of their own, processor.level is at most processor.levels, cooling.method is below
// cooling.types.
std::optional<BrokenRelation> FindBrokenRelation(const MachineConfig& config,
                                                 const MachineSettingRank& rank);

// The parsed and checked machine.ini.
class MachineConfig {
public:
    // Parses and checks the text: each value against the schema, then the relations
    // between them (FindBrokenRelation). Errors name `name` and the line. `changed`
    // ("battery1.remaining", lower case) are the settings that were just given, as by
    // `machine set`: a relation they break is named by the changed setting, without a line.
    static MachineConfig Parse(const std::string& text, const std::string& name,
                               const std::set<std::string>& changed = {});

    bool Has(const std::string& section, const std::string& key) const;
    std::string Text(const std::string& section, const std::string& key,
                     const std::string& fallback = {}) const;
    long long Integer(const std::string& section, const std::string& key,
                      long long fallback = 0) const;
    bool Flag(const std::string& section, const std::string& key, bool fallback = false) const;
    std::vector<long long> IntegerList(const std::string& section, const std::string& key) const;
    // Names, compared by callers without regard to case (module names, for example).
    std::vector<std::string> NameList(const std::string& section, const std::string& key) const;
    // Sections present, such as "battery1", "battery2".
    std::vector<std::string> Sections() const;

    const IniDocument& Document() const { return doc_; }

private:
    IniDocument doc_;
};

class Machine {
public:
    // Where this process's machine is: QW_MACHINE, else the default directory.
    static std::filesystem::path Locate();
    static std::filesystem::path DefaultDirectory();
    // Makes `dir` (new or empty) a machine with the default notebook, changed by
    // `settings` ({"os.language", "en"} ...) before anything of the machine is made.
    static void Create(const std::filesystem::path& dir,
                       const std::vector<std::pair<std::string, std::string>>& settings = {});
    static bool IsMachine(const std::filesystem::path& dir);
    // The default notebook's machine.ini.
    static const std::string& DefaultIni();

    // This process's machine, loaded once; the default machine is created on first use.
    // Throws MachineError when the machine is missing or its machine.ini is malformed.
    static Machine& Current();
    // As Current(), but reports the problem instead of throwing: null and the message.
    static Machine* TryCurrent(std::string* error = nullptr);

    explicit Machine(std::filesystem::path dir);

    const std::filesystem::path& Dir() const { return dir_; }
    std::filesystem::path DriveC() const { return dir_ / "drive_c"; }
    std::filesystem::path IniPath() const { return dir_ / "machine.ini"; }
    std::filesystem::path RegistryPath() const { return dir_ / "registry.db"; }
    std::filesystem::path TracePath() const { return dir_ / "trace.log"; }
    std::filesystem::path EventsPath() const { return dir_ / "events.log"; }
    std::filesystem::path SocketPath() const { return dir_ / "desktop.sock"; }

    const MachineConfig& Config() const { return config_; }
    // Re-reads machine.ini (after `machine set` from another process).
    void Reload();
    // Checks and stores one setting ("os.build", "battery1.remaining") in machine.ini.
    // Throws MachineError naming the setting when the key or the value is refused, or
    // when the value breaks a relation with another setting; the file is then unchanged.
    void Set(const std::string& dottedKey, const std::string& value);

    // Frequently used facts.
    unsigned AnsiCodePage() const;
    std::string UserName() const;
    std::string ComputerName() const;

private:
    std::filesystem::path dir_;
    MachineConfig config_;
};

// A subsystem's part in making a machine, such as the power schemes a new Windows
// installation has. Machine::Create runs every registered initialiser after the folders
// and before machine.ini, so a machine whose initialiser failed (MachineError) is never
// taken for a complete one. The process's own machine is another one: an initialiser
// works on `dir` alone.
using MachineInitialiser = void (*)(const std::filesystem::path& dir, const MachineConfig& config);

// For a static initialiser: static const qw::MachineInitialiserRegistration r{&SeedSomething};
struct MachineInitialiserRegistration {
    explicit MachineInitialiserRegistration(MachineInitialiser initialiser);
};

}  // namespace qw
