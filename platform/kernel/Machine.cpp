#include "kernel/Machine.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <sstream>

namespace qw {
namespace fs = std::filesystem;

namespace {

const IniDocument& DefaultDocument() {
    static const IniDocument doc = IniDocument::Parse(Machine::DefaultIni(), "default machine.ini");
    return doc;
}

bool IsBatterySection(const std::string& section) {
    return section.size() == 8 && section.compare(0, 7, "battery") == 0;
}

std::vector<MachineInitialiser>& Initialisers() {
    static auto* list = new std::vector<MachineInitialiser>;  // filled by static initialisers
    return *list;
}

// Checks one "section.key" setting and puts it into the document; notes it in `changed`.
void ApplySetting(IniDocument& doc, const std::string& dottedKey, const std::string& value,
                  std::set<std::string>* changed) {
    size_t dot = dottedKey.find('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == dottedKey.size())
        throw MachineError(dottedKey + ": expected SECTION.KEY, such as os.build");
    std::string section = ToLowerAscii(dottedKey.substr(0, dot));
    std::string key = ToLowerAscii(dottedKey.substr(dot + 1));
    const MachineSetting* s = FindMachineSetting(section, key);
    if (s == nullptr) throw MachineError(dottedKey + ": no such setting");
    std::string why = CheckMachineValue(*s, value);
    if (!why.empty()) throw MachineError(dottedKey + ": " + why);
    doc.Set(section, key, value);
    changed->insert(section + "." + key);
}

// The line that tells where a broken relation is: its setting's, else the first of
// its section's (a battery without one of its settings); 0 when neither is written.
int LineOf(const IniDocument& doc, const BrokenRelation& broken) {
    int first = 0;
    for (const auto& e : doc.Entries()) {
        if (e.section != broken.section) continue;
        if (e.key == broken.key) return e.line;
        if (first == 0) first = e.line;
    }
    return first;
}

}  // namespace

// ---- MachineConfig ----

MachineConfig MachineConfig::Parse(const std::string& text, const std::string& name,
                                   const std::set<std::string>& changed) {
    MachineConfig config;
    try {
        config.doc_ = IniDocument::Parse(text, name);
    } catch (const IniError& e) {
        throw MachineError(e.what());
    }
    for (const std::string& section : config.doc_.Sections()) {
        if (!IsMachineSection(section)) {
            for (const auto& e : config.doc_.Entries())
                if (e.section == section)
                    throw MachineError(name + ":" + std::to_string(e.line) + ": unknown section [" +
                                       section + "]");
            throw MachineError(name + ": unknown section [" + section + "]");
        }
    }
    for (const auto& e : config.doc_.Entries()) {
        const MachineSetting* s = FindMachineSetting(e.section, e.key);
        std::string where = name + ":" + std::to_string(e.line) + ": ";
        if (s == nullptr)
            throw MachineError(where + "unknown setting '" + e.key + "' in [" + e.section + "]");
        std::string why = CheckMachineValue(*s, e.value);
        if (!why.empty()) throw MachineError(where + e.section + "." + e.key + ": " + why);
    }
    // A relation is told by a setting just changed, else by one written in the file.
    enum { kDefault, kWritten, kChanged };
    auto rank = [&](const std::string& section, const std::string& key) {
        if (changed.count(section + "." + key)) return int(kChanged);
        return config.doc_.Get(section, key) ? int(kWritten) : int(kDefault);
    };
    if (std::optional<BrokenRelation> broken = FindBrokenRelation(config, rank)) {
        if (broken->rank == kChanged) throw MachineError(broken->reason);
        int line = LineOf(config.doc_, *broken);
        throw MachineError(name + (line > 0 ? ":" + std::to_string(line) : std::string()) + ": " +
                           broken->reason);
    }
    return config;
}

bool MachineConfig::Has(const std::string& section, const std::string& key) const {
    return doc_.Get(section, key).has_value();
}

std::string MachineConfig::Text(const std::string& section, const std::string& key,
                                const std::string& fallback) const {
    if (auto v = doc_.Get(section, key)) return *v;
    // A base setting left out of machine.ini is the default notebook's.
    if (!IsBatterySection(ToLowerAscii(section)))
        if (auto v = DefaultDocument().Get(section, key)) return *v;
    return fallback;
}

long long MachineConfig::Integer(const std::string& section, const std::string& key,
                                 long long fallback) const {
    std::string text = Text(section, key);
    if (text.empty()) return fallback;
    return std::strtoll(text.c_str(), nullptr, 0);
}

bool MachineConfig::Flag(const std::string& section, const std::string& key, bool fallback) const {
    return Integer(section, key, fallback ? 1 : 0) != 0;
}

std::vector<long long> MachineConfig::IntegerList(const std::string& section,
                                                  const std::string& key) const {
    std::vector<long long> out;
    std::istringstream in(Text(section, key));
    std::string item;
    while (in >> item) out.push_back(std::strtoll(item.c_str(), nullptr, 0));
    return out;
}

std::vector<std::string> MachineConfig::NameList(const std::string& section,
                                                 const std::string& key) const {
    std::vector<std::string> out;
    std::string text = Text(section, key);
    for (char& c : text)
        if (c == ',') c = ' ';
    std::istringstream in(text);
    std::string item;
    while (in >> item) out.push_back(item);
    return out;
}

std::vector<std::string> MachineConfig::Sections() const {
    return doc_.Sections();
}

// ---- Machine ----

fs::path Machine::DefaultDirectory() {
    const char* state = std::getenv("XDG_STATE_HOME");
    fs::path base;
    if (state != nullptr && *state != '\0') {
        base = state;
    } else {
        const char* home = std::getenv("HOME");
        base = fs::path(home != nullptr && *home != '\0' ? home : "/tmp") / ".local" / "state";
    }
    return base / "quellwatt" / "default";
}

fs::path Machine::Locate() {
    const char* env = std::getenv("QW_MACHINE");
    if (env != nullptr && *env != '\0') return fs::absolute(env).lexically_normal();
    return DefaultDirectory();
}

bool Machine::IsMachine(const fs::path& dir) {
    std::error_code ec;
    return fs::is_regular_file(dir / "machine.ini", ec);
}

MachineInitialiserRegistration::MachineInitialiserRegistration(MachineInitialiser initialiser) {
    Initialisers().push_back(initialiser);
}

void Machine::Create(const fs::path& dir,
                     const std::vector<std::pair<std::string, std::string>>& settings) {
    IniDocument ini = IniDocument::Parse(DefaultIni(), "machine.ini");
    std::set<std::string> changed;
    for (const auto& [key, value] : settings) ApplySetting(ini, key, value, &changed);
    const MachineConfig config = MachineConfig::Parse(ini.Text(), "machine.ini", changed);

    std::error_code ec;
    if (fs::exists(dir, ec)) {
        if (!fs::is_directory(dir, ec))
            throw MachineError(dir.string() + ": exists and is not a directory");
        if (!fs::is_empty(dir, ec)) throw MachineError(dir.string() + ": directory is not empty");
    }
    fs::create_directories(dir, ec);
    if (ec) throw MachineError(dir.string() + ": cannot create: " + ec.message());

    const fs::path c = dir / "drive_c";
    const char* folders[] = {
        "WINDOWS/system32",
        "WINDOWS/Tasks",
        "WINDOWS/Help",
        "WINDOWS/Temp",
        "Program Files",
        "Documents and Settings/User/Application Data",
        "Documents and Settings/User/Local Settings/Temp",
        "Documents and Settings/All Users",
    };
    for (const char* f : folders) {
        fs::create_directories(c / f, ec);
        if (ec) throw MachineError((c / f).string() + ": cannot create: " + ec.message());
    }
    for (MachineInitialiser initialise : Initialisers()) initialise(dir, config);
    // machine.ini is written last: a directory holding it is a complete machine.
    ini.Save((dir / "machine.ini").string());
}

Machine::Machine(fs::path dir) : dir_(std::move(dir)) {
    Reload();
}

void Machine::Reload() {
    IniDocument doc;
    std::string path = IniPath().string();
    try {
        doc = IniDocument::Load(path);
    } catch (const IniError& e) {
        throw MachineError(e.what());
    }
    config_ = MachineConfig::Parse(doc.Text(), path);
}

void Machine::Set(const std::string& dottedKey, const std::string& value) {
    const std::string path = IniPath().string();
    try {
        IniDocument doc = IniDocument::Load(path);
        std::set<std::string> changed;
        ApplySetting(doc, dottedKey, value, &changed);
        MachineConfig next = MachineConfig::Parse(doc.Text(), path, changed);
        doc.Save(path);
        config_ = std::move(next);
    } catch (const IniError& e) {
        throw MachineError(e.what());
    }
}

Machine& Machine::Current() {
    static std::once_flag once;
    static Machine* current = nullptr;
    static std::string failure;
    std::call_once(once, [] {
        try {
            fs::path dir = Locate();
            if (!IsMachine(dir)) {
                if (dir != DefaultDirectory())
                    throw MachineError(dir.string() + ": not a machine (no machine.ini)");
                Create(dir);
            }
            current = new Machine(dir);
        } catch (const std::exception& e) {
            failure = e.what();
        }
    });
    if (current == nullptr) throw MachineError(failure);
    return *current;
}

Machine* Machine::TryCurrent(std::string* error) {
    try {
        return &Current();
    } catch (const std::exception& e) {
        if (error != nullptr) *error = e.what();
        return nullptr;
    }
}

unsigned Machine::AnsiCodePage() const {
    return static_cast<unsigned>(config_.Integer("os", "codepage", 1251));
}

std::string Machine::UserName() const {
    return config_.Text("user", "name", "User");
}

std::string Machine::ComputerName() const {
    return config_.Text("os", "computer_name", "NOTEBOOK");
}

}  // namespace qw
