#include "SettingsFile.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <optional>
#include <set>

#include "StoreLayout.h"

namespace apwrreg {
namespace {

constexpr std::string_view kMainSection = "Quellwatt";
constexpr std::string_view kProfileSectionPrefix = "Profile";

constexpr const char* kProfileCount = "ProfileCount";

struct TextKey {
    const char* name;
    size_t offset;
    size_t size;
};
constexpr TextKey kTextKeys[] = {
    {layout::kNameValue, offsetof(AQW_PROFILE, Name), AQW_NAME_SIZE},
    {layout::kCommentValue, offsetof(AQW_PROFILE, Comment), AQW_COMMENT_SIZE},
    {layout::kIconValue, offsetof(AQW_PROFILE, Icon), AQW_ICON_SIZE},
    {layout::kInterlockValue, offsetof(AQW_PROFILE, Interlock), AQW_INTERLOCK_SIZE},
};

constexpr ProfileManagement::Word kReferences[] = {
    ProfileManagement::kActive, ProfileManagement::kAcStandard, ProfileManagement::kDcStandard,
    ProfileManagement::kFirstPeakShift, ProfileManagement::kSecondPeakShift};

char Upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// INI names compare without regard to (ASCII) case.
std::string Fold(std::string_view name) {
    std::string out(name);
    std::transform(out.begin(), out.end(), out.begin(), Upper);
    return out;
}

std::string_view Trim(std::string_view s) {
    size_t begin = s.find_first_not_of(" \t");
    if (begin == std::string_view::npos) return {};
    size_t end = s.find_last_not_of(" \t");
    return s.substr(begin, end - begin + 1);
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

struct Entry {
    std::string key;  // as spelt in the file
    std::string_view value;
    size_t line;
};

// A section of the file as read: its keys (by their folded names).
struct Section {
    std::string name;
    size_t line = 0;
    std::map<std::string, Entry> keys;
};

class Reader {
public:
    explicit Reader(std::string* error) : error_(error) {}

    bool Fail(size_t line, const std::string& why) {
        *error_ = line > 0 ? "line " + std::to_string(line) + ": " + why : why;
        return false;
    }

    // Splits the text into sections; every line is a section header, a key, a
    // comment or blank.
    bool Split(std::string_view text, std::vector<Section>* sections) {
        std::set<std::string> seen;
        size_t lineNumber = 0;
        while (!text.empty()) {
            ++lineNumber;
            size_t end = text.find('\n');
            std::string_view line = text.substr(0, end);
            text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
            if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
            line = Trim(line);
            if (line.empty() || line.front() == ';') continue;
            if (line.front() == '[') {
                if (line.back() != ']') return Fail(lineNumber, "unclosed section name");
                std::string_view name = Trim(line.substr(1, line.size() - 2));
                if (name.empty()) return Fail(lineNumber, "empty section name");
                if (!seen.insert(Fold(name)).second)
                    return Fail(lineNumber, "section [" + std::string(name) + "] given twice");
                sections->push_back(Section{std::string(name), lineNumber, {}});
                continue;
            }
            size_t eq = line.find('=');
            if (eq == std::string_view::npos) return Fail(lineNumber, "no '=' in the line");
            if (sections->empty()) return Fail(lineNumber, "a key before the first section");
            std::string_view key = Trim(line.substr(0, eq));
            if (key.empty()) return Fail(lineNumber, "empty key name");
            auto [it, inserted] = sections->back().keys.emplace(
                Fold(key), Entry{std::string(key), Trim(line.substr(eq + 1)), lineNumber});
            if (!inserted) return Fail(lineNumber, "key " + std::string(key) + " given twice");
        }
        return true;
    }

    // The value of a key that must be there; nothing after Fail.
    std::optional<Entry> Take(Section& section, const char* key) {
        auto it = section.keys.find(Fold(key));
        if (it == section.keys.end()) {
            Fail(section.line, "[" + section.name + "] has no key " + key);
            return std::nullopt;
        }
        Entry entry = it->second;
        section.keys.erase(it);
        return entry;
    }

    // The line of a key, 0 when it is not there.
    static size_t LineOf(const Section& section, const char* key) {
        auto it = section.keys.find(Fold(key));
        return it == section.keys.end() ? 0 : it->second.line;
    }

    bool NoOtherKeys(const Section& section) {
        if (section.keys.empty()) return true;
        const Entry& entry = section.keys.begin()->second;
        return Fail(entry.line, "unknown key " + entry.key + " in [" + section.name + "]");
    }

    bool Binary(Section& section, const char* key, void* out, size_t size) {
        auto value = Take(section, key);
        if (!value) return false;
        std::vector<BYTE> bytes;
        if (!ParseBinaryText(value->value, &bytes))
            return Fail(value->line, std::string(key) + " is no binary text");
        if (bytes.size() != size)
            return Fail(value->line, std::string(key) + " holds " + std::to_string(bytes.size()) +
                                         " bytes instead of " + std::to_string(size));
        std::memcpy(out, bytes.data(), size);
        return true;
    }

    bool Number(Section& section, const char* key, DWORD max, DWORD* out) {
        auto value = Take(section, key);
        if (!value) return false;
        std::string_view text = value->value;
        if (text.empty() || text.size() > 3 ||
            !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return Fail(value->line, std::string(key) + " is no number");
        DWORD number = 0;
        for (char c : text) number = number * 10 + static_cast<DWORD>(c - '0');
        if (number > max)
            return Fail(value->line, std::string(key) + " is above " + std::to_string(max));
        *out = number;
        return true;
    }

    bool Text(Section& section, const TextKey& key, AQW_PROFILE* profile) {
        auto value = Take(section, key.name);
        if (!value) return false;
        std::vector<BYTE> bytes;
        if (!ParseBinaryText(value->value, &bytes))
            return Fail(value->line, std::string(key.name) + " is no binary text");
        if (bytes.size() >= key.size)
            return Fail(value->line, std::string(key.name) + " is longer than " +
                                         std::to_string(key.size - 1) + " characters");
        if (std::find(bytes.begin(), bytes.end(), BYTE{0}) != bytes.end())
            return Fail(value->line, std::string(key.name) + " holds a null character");
        char* field = reinterpret_cast<char*>(profile) + key.offset;
        if (!bytes.empty()) std::memcpy(field, bytes.data(), bytes.size());
        return true;
    }

private:
    std::string* error_;
};

// The number of a section "ProfileNNN"; 0 when the name is no profile section,
// -1 for the number 000.
int ProfileSectionNumber(std::string_view name) {
    if (name.size() != kProfileSectionPrefix.size() + 3) return 0;
    if (Fold(name.substr(0, kProfileSectionPrefix.size())) != Fold(kProfileSectionPrefix)) return 0;
    int number = 0;
    for (char c : name.substr(kProfileSectionPrefix.size())) {
        if (c < '0' || c > '9') return 0;
        number = number * 10 + (c - '0');
    }
    return number == 0 ? -1 : number;
}

bool ValidVersion(std::string_view version) {
    return !version.empty() && version.size() < layout::kVersionSize &&
           std::all_of(version.begin(), version.end(),
                       [](char c) { return (c >= '0' && c <= '9') || c == '.'; });
}

void Line(std::string* out, std::string_view key, std::string_view value) {
    out->append(key).append("=").append(value).append("\r\n");
}

}  // namespace

std::string BinaryText(const void* data, size_t size) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    const auto* bytes = static_cast<const BYTE*>(data);
    std::string out(size * 2, '0');
    for (size_t i = 0; i < size; ++i) {
        out[2 * i] = kDigits[bytes[i] >> 4];
        out[2 * i + 1] = kDigits[bytes[i] & 0xF];
    }
    return out;
}

bool ParseBinaryText(std::string_view text, std::vector<BYTE>* bytes) {
    if (text.size() % 2 != 0) return false;
    std::vector<BYTE> out(text.size() / 2);
    for (size_t i = 0; i < out.size(); ++i) {
        int high = HexDigit(text[2 * i]), low = HexDigit(text[2 * i + 1]);
        if (high < 0 || low < 0) return false;
        out[i] = static_cast<BYTE>(high << 4 | low);
    }
    *bytes = std::move(out);
    return true;
}

std::string FormatSettings(const Settings& settings) {
    std::string out = "; ARVENTO Quellwatt settings\r\n[Quellwatt]\r\n";
    Line(&out, layout::kCurrentVersion, settings.version);
    const auto& management = settings.management.Bytes();
    Line(&out, layout::kProfileManagement, BinaryText(management.data(), management.size()));
    Line(&out, layout::kAction, BinaryText(&settings.action, sizeof settings.action));
    for (const StoreOptionName& key : kStoreOptionNames)
        Line(&out, key.name, std::to_string(settings.options.*key.field));
    Line(&out, kProfileCount, std::to_string(settings.profiles.size()));
    for (const AQW_PROFILE& profile : settings.profiles) {
        char section[32];
        std::snprintf(section, sizeof section, "\r\n[Profile%03u]\r\n",
                      static_cast<unsigned>(profile.Profile.usProfileID));
        out += section;
        Line(&out, layout::kProfileValue, BinaryText(&profile.Profile, sizeof profile.Profile));
        for (const TextKey& key : kTextKeys) {
            const char* field = reinterpret_cast<const char*>(&profile) + key.offset;
            size_t length = strnlen(field, key.size - 1);
            Line(&out, key.name, BinaryText(field, length));
        }
    }
    return out;
}

bool ParseSettings(std::string_view text, Settings* settings, std::string* error) {
    Reader reader(error);
    if (text.size() > kMaxSettingsFileSize) return reader.Fail(0, "the file is too large");
    if (text.find('\0') != std::string_view::npos)
        return reader.Fail(0, "the file holds a null character");
    std::vector<Section> sections;
    if (!reader.Split(text, &sections)) return false;

    Settings read;
    Section* main = nullptr;
    std::vector<std::pair<int, Section*>> profileSections;
    for (Section& section : sections) {
        if (Fold(section.name) == Fold(kMainSection)) {
            main = &section;
            continue;
        }
        int number = ProfileSectionNumber(section.name);
        if (number == 0) return reader.Fail(section.line, "unknown section [" + section.name + "]");
        if (number < 0) return reader.Fail(section.line, "profile number 0");
        if (profileSections.size() == AQW_MAX_PROFILES)
            return reader.Fail(section.line, "more than 128 profiles");
        profileSections.emplace_back(number, &section);
    }
    if (main == nullptr) return reader.Fail(0, "no section [Quellwatt]");

    auto version = reader.Take(*main, layout::kCurrentVersion);
    if (!version) return false;
    if (!ValidVersion(version->value))
        return reader.Fail(version->line, "CurrentVersion is no version text");
    read.version = std::string(version->value);
    if (!reader.Binary(*main, layout::kProfileManagement, read.management.Bytes().data(),
                       ProfileManagement::kSize) ||
        !reader.Binary(*main, layout::kAction, &read.action, sizeof read.action))
        return false;
    for (const StoreOptionName& key : kStoreOptionNames)
        if (!reader.Number(*main, key.name, 1, &(read.options.*key.field))) return false;
    size_t countLine = Reader::LineOf(*main, kProfileCount);
    DWORD count = 0;
    if (!reader.Number(*main, kProfileCount, AQW_MAX_PROFILES, &count)) return false;
    if (!reader.NoOtherKeys(*main)) return false;
    if (count != profileSections.size())
        return reader.Fail(countLine, "ProfileCount is " + std::to_string(count) + " but " +
                                          std::to_string(profileSections.size()) +
                                          " profiles follow");

    std::sort(profileSections.begin(), profileSections.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    read.profiles.reserve(profileSections.size());
    for (auto& [number, section] : profileSections) {
        AQW_PROFILE profile{};
        if (!reader.Binary(*section, layout::kProfileValue, &profile.Profile,
                           sizeof profile.Profile))
            return false;
        if (profile.Profile.usProfileID != number)
            return reader.Fail(section->line, "[" + section->name + "] holds profile number " +
                                                  std::to_string(profile.Profile.usProfileID));
        for (const TextKey& key : kTextKeys)
            if (!reader.Text(*section, key, &profile)) return false;
        if (!reader.NoOtherKeys(*section)) return false;
        read.profiles.push_back(profile);
    }

    for (ProfileManagement::Word word : kReferences) {
        USHORT id = read.management.Get(word);
        bool known = std::any_of(read.profiles.begin(), read.profiles.end(),
                                 [&](const AQW_PROFILE& p) { return p.Profile.usProfileID == id; });
        if (!known)
            return reader.Fail(0, "ProfileManagement names profile " + std::to_string(id) +
                                      ", which the file does not hold");
    }
    *settings = std::move(read);
    return true;
}

}  // namespace apwrreg
