// What machine.ini may say, and the default notebook it starts as.
#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <unordered_map>
#include <unordered_set>

#include "kernel/Machine.h"

namespace qw {

using K = MachineSetting::Kind;

const std::vector<MachineSetting>& MachineSchema() {
    static const std::vector<MachineSetting> schema = {
        {"os", "platform", K::Choice, 0, 0, "nt|windows", "nt, or windows for the 98 family"},
        {"os", "major", K::Integer, 3, 10, nullptr, "major version"},
        {"os", "minor", K::Integer, 0, 99, nullptr, "minor version"},
        {"os", "build", K::Integer, 0, 65535, nullptr, "build number"},
        {"os", "service_pack", K::Text, 0, 127, nullptr, "service pack text"},
        {"os", "service_pack_major", K::Integer, 0, 9, nullptr, "service pack number"},
        {"os", "product_type", K::Choice, 0, 0, "workstation|server", "edition"},
        {"os", "codepage", K::Integer, 874, 1258, nullptr, "ANSI code page"},
        {"os", "language", K::Choice, 0, 0, "ru|en|ja", "user interface language"},
        {"os", "computer_name", K::Text, 1, 15, nullptr, "computer name"},
        {"os", "tablet", K::Flag, 0, 1, nullptr, "a Tablet PC edition"},
        {"os", "media_center", K::Flag, 0, 1, nullptr, "a Media Center edition"},

        {"user", "name", K::Text, 1, 20, nullptr, "logon name"},
        {"user", "group", K::Choice, 0, 0, "administrators|power users|users",
         "the user's most privileged group"},
        {"user", "keyboard", K::Choice, 0, 0, "ru|en|ja|ja-ime",
         "keyboard layout (ja-ime: the Japanese input-method editor); by language when absent"},

        {"logon", "sessions", K::Integer, 1, 8, nullptr, "logon sessions on the machine"},
        {"logon", "console", K::Choice, 0, 0, "connected|disconnected", "console session"},
        {"logon", "session_service", K::Flag, 0, 1, nullptr,
         "the session service is up (0: early in boot, before it starts)"},

        {"power", "ac", K::Choice, 0, 0, "mains|battery|unknown", "power source"},
        {"power", "s3", K::Flag, 0, 1, nullptr, "standby supported"},
        {"power", "s4", K::Flag, 0, 1, nullptr, "hibernation supported"},
        {"power", "hibernation", K::Flag, 0, 1, nullptr, "hibernation file reserved"},
        {"power", "sleep_button", K::Flag, 0, 1, nullptr, "a sleep button"},
        {"power", "lid", K::Choice, 0, 0, "open|closed", "the lid"},
        {"power", "standby_drain", K::Integer, 0, 65535, nullptr,
         "mA drawn in standby: the hardware library's hold-time divisor, 0 unknown"},
        {"power", "hibernate_drain", K::Integer, 0, 65535, nullptr,
         "mA drawn in hibernation: the hardware library's hold-time divisor, 0 unknown"},

        {"processor", "kind", K::Integer, 0, 255, nullptr, "hardware library's processor kind"},
        {"processor", "speed_step", K::Flag, 0, 1, nullptr, "speed-step mode on"},
        {"processor", "levels", K::Integer, 0, 16, nullptr, "number of processor levels"},
        {"processor", "level", K::Integer, 0, 16, nullptr, "current processor level"},
        {"processor", "load_script", K::IntegerList, 0, 100, nullptr,
         "processor load in percent that the performance counters replay, in turn"},

        {"ehss", "enable", K::Integer, 0, 65535, nullptr, "processor-load monitor on"},
        {"ehss", "high", K::Integer, 0, 65535, nullptr, "high load threshold"},
        {"ehss", "low", K::Integer, 0, 65535, nullptr, "low load threshold"},
        {"ehss", "high_count", K::Integer, 0, 65535, nullptr, "high count limit"},
        {"ehss", "low_count", K::Integer, 0, 65535, nullptr, "low count limit"},
        {"ehss", "interval", K::Integer, 0, 65535, nullptr, "sampling interval in ms"},
        {"ehss", "window", K::Integer, 0, 65535, nullptr, "samples in the moving average"},

        {"cooling", "types", K::Integer, 2, 3, nullptr, "cooling methods offered"},
        {"cooling", "method", K::Integer, 0, 2, nullptr, "current cooling method"},
        {"cooling", "energy_star", K::Integer, 0, 65535, nullptr, "energy-star answer"},

        {"display", "brightness", K::Integer, 1, 8, nullptr, "hardware library's level"},
        {"display", "lcd", K::Flag, 0, 1, nullptr, "the LCD brightness device"},
        {"display", "lcd_levels", K::IntegerList, 0, 100, nullptr, "supported LCD values"},
        {"display", "lcd_ac", K::Integer, 0, 100, nullptr, "LCD brightness on mains"},
        {"display", "lcd_dc", K::Integer, 0, 100, nullptr, "LCD brightness on battery"},
        {"display", "lcd_policy", K::Integer, 0, 3, nullptr,
         "policy byte the LCD reports: 0 the power source (1 mains, 2 batteries), else this"},
        {"display", "visual_style", K::Choice, 0, 0, "themed|classic",
         "the look of Windows XP's controls: its visual style, or the classic look"},
        {"display", "wallpaper", K::Choice, 0, 0, "colour|picture",
         "behind the windows: the desktop colour (when absent) or the desktop's own picture"},

        {"mouse", "double_click_ms", K::Integer, 100, 5000, nullptr,
         "double-click time (GetDoubleClickTime); 500 when absent"},
        {"mouse", "double_click_width", K::Integer, 1, 64, nullptr,
         "double-click rectangle, pixels; 4 when absent"},
        {"mouse", "double_click_height", K::Integer, 1, 64, nullptr,
         "double-click rectangle, pixels; 4 when absent"},
        {"mouse", "hover_ms", K::Integer, 0, 600000, nullptr,
         "how long the mouse rests over a tray icon before its tooltip shows; 400 when absent"},

        {"hotkey", "profile_key", K::Text, 1, 40, nullptr,
         "the chord the hot-key utility takes as the profile key (code 60); Ctrl+Alt+F2 when "
         "absent"},
        {"hotkey", "apply_key", K::Text, 1, 40, nullptr,
         "the chord the hot-key utility takes as the key that applies the chosen profile (code "
         "28); Ctrl+Alt+Enter when absent"},

        {"battery#", "design_capacity", K::Integer, 1, 1000000, nullptr, "mWh"},
        {"battery#", "full_capacity", K::Integer, 1, 1000000, nullptr, "mWh"},
        {"battery#", "remaining", K::Integer, 0, 1000000, nullptr, "mWh"},
        {"battery#", "voltage", K::Integer, 0, 100000, nullptr, "mV"},
        {"battery#", "rate", K::Integer, -1000000, 1000000, nullptr, "mW, negative discharging"},
        {"battery#", "tag", K::Integer, 1, 0x7fffffff, nullptr, "battery tag"},

        {"drain", "base_mw", K::Integer, 0, 100000, nullptr,
         "mW of the board while awake; 4500 when absent"},
        {"drain", "panel_mw", K::Integer, 0, 100000, nullptr,
         "mW of the LCD panel while on; 700 when absent"},
        {"drain", "backlight_mw", K::Integer, 0, 100000, nullptr,
         "mW of the backlight at level 8; 4800 when absent"},
        {"drain", "cpu_idle_mw", K::Integer, 0, 100000, nullptr,
         "mW of the idle processor; 1000 when absent"},
        {"drain", "cpu_full_mw", K::Integer, 0, 100000, nullptr,
         "mW of the processor busy at its top level; 21000 when absent"},
        {"drain", "fan_step_mw", K::Integer, 0, 100000, nullptr,
         "mW per cooling-method step above battery-optimised; 400 when absent"},
        {"drain", "disk_spinning_mw", K::Integer, 0, 100000, nullptr,
         "mW of the spinning disk; 900 when absent"},
        {"drain", "disk_active_mw", K::Integer, 0, 100000, nullptr,
         "mW of the disk reading and writing; 1400 when absent"},
        {"drain", "disk_off_mw", K::Integer, 0, 100000, nullptr,
         "mW of the spun-down disk; 150 when absent"},
        {"drain", "charge_mw", K::Integer, 0, 1000000, nullptr,
         "mW charged into the batteries on mains; 30000 when absent"},
        {"drain", "load_idle", K::Integer, 0, 100, nullptr,
         "processor % of the idle load; 2 when absent"},
        {"drain", "load_office", K::Integer, 0, 100, nullptr,
         "processor % of the office load; 12 when absent"},
        {"drain", "load_video", K::Integer, 0, 100, nullptr,
         "processor % of the video load; 45 when absent"},
        {"drain", "load", K::Choice, 0, 0, "idle|office|video",
         "the named load the running machine does where no load script is set; idle when "
         "absent"},

        {"memory", "total_mb", K::Integer, 16, 65536, nullptr, "physical memory"},
        {"disk", "total_mb", K::Integer, 1, 16777216, nullptr, "size of C:"},
        {"disk", "free_mb", K::Integer, 0, 16777216, nullptr, "free space on C:"},

        {"modules", "missing", K::NameList, 0, 0, nullptr,
         "modules (system or product) that fail to load"},
        {"faults", "battery_open", K::Flag, 0, 1, nullptr, "battery devices cannot be opened"},
        {"faults", "short_status", K::Flag, 0, 1, nullptr, "battery status returns short data"},
        {"faults", "missing_entries", K::NameList, 0, 0, nullptr,
         "hardware-library entry points that are missing"},
        {"faults", "failing_entries", K::NameList, 0, 0, nullptr,
         "hardware-library entry points that fail"},
        {"faults", "tray_timeouts", K::Integer, 0, 100, nullptr,
         "notification-area calls that time out (error 1460) though they take effect, as a "
         "busy shell's do; counts down"},
    };
    return schema;
}

const std::string& Machine::DefaultIni() {
    static const std::string text =
        "; An emulated notebook. `quellwatt machine set SECTION.KEY VALUE` changes a setting.\n"
        "[os]\n"
        "platform = nt\n"
        "major = 5\n"
        "minor = 1\n"
        "build = 2600\n"
        "service_pack = Service Pack 2\n"
        "service_pack_major = 2\n"
        "product_type = workstation\n"
        "codepage = 1251\n"
        "language = ru\n"
        "computer_name = NOTEBOOK\n"
        "tablet = 0\n"
        "media_center = 0\n"
        "\n"
        "[user]\n"
        "name = User\n"
        "group = administrators\n"
        "\n"
        "[logon]\n"
        "sessions = 1\n"
        "console = connected\n"
        "\n"
        "[power]\n"
        "ac = mains\n"
        "s3 = 1\n"
        "s4 = 1\n"
        "hibernation = 1\n"
        "sleep_button = 1\n"
        "lid = open\n"
        "standby_drain = 500\n"
        "hibernate_drain = 50\n"
        "\n"
        "[processor]\n"
        "kind = 1\n"
        "speed_step = 1\n"
        "levels = 8\n"
        "level = 8\n"
        "load_script =\n"
        "\n"
        "[ehss]\n"
        "enable = 1\n"
        "high = 80\n"
        "low = 20\n"
        "high_count = 3\n"
        "low_count = 3\n"
        "interval = 1000\n"
        "window = 4\n"
        "\n"
        "[cooling]\n"
        "types = 3\n"
        "method = 0\n"
        "energy_star = 1\n"
        "\n"
        "[display]\n"
        "brightness = 8\n"
        "lcd = 0\n"
        "lcd_levels = 20 40 60 80 100\n"
        "lcd_ac = 100\n"
        "lcd_dc = 60\n"
        "lcd_policy = 0\n"
        "visual_style = themed\n"
        "\n"
        "[battery1]\n"
        "design_capacity = 50000\n"
        "full_capacity = 48000\n"
        "remaining = 37440  ; 78 %\n"
        "voltage = 11100\n"
        "rate = 0\n"
        "tag = 1\n"
        "\n"
        "[memory]\n"
        "total_mb = 512\n"
        "\n"
        "[disk]\n"
        "total_mb = 40960\n"
        "free_mb = 20480\n"
        "\n"
        "[modules]\n"
        "missing =\n"
        "\n"
        "[faults]\n"
        "battery_open = 0\n"
        "short_status = 0\n"
        "missing_entries =\n"
        "failing_entries =\n";
    return text;
}

namespace {

bool ParseInteger(const std::string& text, long long* out) {
    if (text.empty()) return false;
    char* end = nullptr;
    errno = 0;
    long long v = std::strtoll(text.c_str(), &end, 0);
    if (errno != 0 || *end != '\0') return false;
    *out = v;
    return true;
}

std::string SectionPattern(const std::string& section) {
    // battery1 .. battery9 share one schema.
    if (section.size() == 8 && section.compare(0, 7, "battery") == 0 && section[7] >= '1' &&
        section[7] <= '9')
        return "battery#";
    return section;
}

}  // namespace

namespace {

// The schema by "section.key" (sections as their pattern), made once: every parse of
// machine.ini looks each of its lines up.
const std::unordered_map<std::string, const MachineSetting*>& SettingsByName() {
    static const auto* byName = [] {
        auto* map = new std::unordered_map<std::string, const MachineSetting*>;
        for (const MachineSetting& s : MachineSchema())
            map->emplace(std::string(s.section) + "." + s.key, &s);
        return map;
    }();
    return *byName;
}

}  // namespace

const MachineSetting* FindMachineSetting(const std::string& section, const std::string& key) {
    const auto& byName = SettingsByName();
    auto it = byName.find(SectionPattern(ToLowerAscii(section)) + "." + ToLowerAscii(key));
    return it != byName.end() ? it->second : nullptr;
}

bool IsMachineSection(const std::string& section) {
    static const auto* sections = [] {
        auto* set = new std::unordered_set<std::string>;
        for (const MachineSetting& s : MachineSchema()) set->insert(s.section);
        return set;
    }();
    return sections->count(SectionPattern(ToLowerAscii(section))) != 0;
}

std::string CheckMachineValue(const MachineSetting& s, const std::string& value) {
    if (value.find_first_of("\r\n") != std::string::npos) return "the value holds a line break";
    auto range = [&] {
        return "a number between " + std::to_string(s.min) + " and " + std::to_string(s.max);
    };
    switch (s.kind) {
        case K::Integer:
        case K::Flag: {
            long long v = 0;
            if (!ParseInteger(value, &v) || v < s.min || v > s.max)
                return "'" + value + "' is not " + range();
            return {};
        }
        case K::Text:
            if (static_cast<long long>(value.size()) < s.min ||
                static_cast<long long>(value.size()) > s.max)
                return "'" + value + "' is not a text of " + std::to_string(s.min) + " to " +
                       std::to_string(s.max) + " characters";
            return {};
        case K::Choice: {
            std::string choices = s.choices;
            std::string lower = ToLowerAscii(value);
            size_t start = 0;
            while (start <= choices.size()) {
                size_t bar = choices.find('|', start);
                if (bar == std::string::npos) bar = choices.size();
                if (choices.compare(start, bar - start, lower) == 0) return {};
                start = bar + 1;
            }
            std::string shown = choices;
            for (char& c : shown)
                if (c == '|') c = ',';
            return "'" + value + "' is not one of " + shown;
        }
        case K::IntegerList: {
            std::istringstream in(value);
            std::string item;
            while (in >> item) {
                long long v = 0;
                if (!ParseInteger(item, &v) || v < s.min || v > s.max)
                    return "'" + item + "' is not " + range();
            }
            return {};
        }
        case K::NameList:
            return {};
    }
    return "unknown kind";
}

namespace {

int BatterySlot(const std::string& section) {
    return SectionPattern(section) == "battery#" ? section[7] - '0' : 0;
}

// The relations, each checked over the settings it relates; the first of them that
// ranks highest is the one the reason names.
class Relations {
public:
    Relations(const MachineConfig& c, const MachineSettingRank& rank) : c_(c), rank_(rank) {}

    std::optional<BrokenRelation> First() const {
        std::vector<std::string> batteries;
        for (const std::string& section : c_.Sections())
            if (BatterySlot(section) != 0) batteries.push_back(section);
        for (size_t i = 0; i < batteries.size(); ++i) {
            const std::string& b = batteries[i];
            if (auto broken = WholeBattery(b)) return broken;
            if (auto broken = AtMost({b, "remaining"}, {b, "full_capacity"})) return broken;
            for (size_t j = 0; j < i; ++j)
                if (auto broken = OwnTag(b, batteries[j])) return broken;
        }
        if (auto broken = AtMost({"processor", "level"}, {"processor", "levels"})) return broken;
        if (auto broken = Below({"cooling", "method"}, {"cooling", "types"})) return broken;
        return std::nullopt;
    }

private:
    struct Name {
        std::string section;
        std::string key;
        std::string Dotted() const { return section + "." + key; }
    };

    BrokenRelation Broken(const Name& named, int rank, const std::string& why) const {
        return {named.section, named.key, named.Dotted() + ": " + why, rank};
    }

    // A battery is whole or absent: its status needs every one of these.
    std::optional<BrokenRelation> WholeBattery(const std::string& b) const {
        static const char* const keys[] = {"design_capacity", "full_capacity", "remaining",
                                           "voltage"};
        int rank = 0;
        for (const char* key : keys) rank = std::max(rank, rank_(b, key));
        for (const char* key : keys)
            if (!c_.Has(b, key))
                return Broken({b, key}, rank,
                              "a battery needs design_capacity, full_capacity, remaining and "
                              "voltage (quellwatt battery add makes a whole one)");
        return std::nullopt;
    }

    std::optional<BrokenRelation> AtMost(const Name& a, const Name& b) const {
        long long x = c_.Integer(a.section, a.key), y = c_.Integer(b.section, b.key);
        if (x <= y) return std::nullopt;
        int ra = rank_(a.section, a.key), rb = rank_(b.section, b.key);
        if (ra >= rb)
            return Broken(
                a, ra,
                std::to_string(x) + " is more than " + b.Dotted() + " (" + std::to_string(y) + ")");
        return Broken(
            b, rb,
            std::to_string(y) + " is less than " + a.Dotted() + " (" + std::to_string(x) + ")");
    }

    std::optional<BrokenRelation> Below(const Name& a, const Name& b) const {
        long long x = c_.Integer(a.section, a.key), y = c_.Integer(b.section, b.key);
        if (x < y) return std::nullopt;
        int ra = rank_(a.section, a.key), rb = rank_(b.section, b.key);
        if (ra >= rb)
            return Broken(
                a, ra,
                std::to_string(x) + " is not below " + b.Dotted() + " (" + std::to_string(y) + ")");
        return Broken(b, rb,
                      std::to_string(y) + " leaves no room for " + a.Dotted() + " (" +
                          std::to_string(x) + ")");
    }

    // Batteries that have tags have different ones; `b` comes after `earlier`.
    std::optional<BrokenRelation> OwnTag(const std::string& b, const std::string& earlier) const {
        if (!c_.Has(b, "tag") || !c_.Has(earlier, "tag")) return std::nullopt;
        long long tag = c_.Integer(b, "tag");
        if (tag != c_.Integer(earlier, "tag")) return std::nullopt;
        int rb = rank_(b, "tag"), re = rank_(earlier, "tag");
        if (rb >= re)
            return Broken({b, "tag"}, rb, std::to_string(tag) + " is " + earlier + "'s tag");
        return Broken({earlier, "tag"}, re, std::to_string(tag) + " is " + b + "'s tag");
    }

    const MachineConfig& c_;
    const MachineSettingRank& rank_;
};

}  // namespace

std::optional<BrokenRelation> FindBrokenRelation(const MachineConfig& config,
                                                 const MachineSettingRank& rank) {
    return Relations(config, rank).First();
}

}  // namespace qw
