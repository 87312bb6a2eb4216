#include "kernel/PrivateProfileFile.h"

#include "kernel/CodePage.h"

namespace qw {
namespace {

std::string Trim(std::string_view s) {
    size_t b = s.find_first_not_of(" \t");
    if (b == std::string_view::npos) return {};
    size_t e = s.find_last_not_of(" \t");
    return std::string(s.substr(b, e - b + 1));
}

bool Same(std::string_view a, std::string_view b) {
    return codepage::EqualNoCaseAnsi(a, b);
}

}  // namespace

PrivateProfileFile::Line PrivateProfileFile::ParseLine(std::string_view text) {
    Line line;
    std::string t = Trim(text);
    if (t.empty() || t[0] == ';') return line;
    if (t[0] == '[') {
        size_t close = t.find(']');
        line.kind = Kind::Section;
        line.name = Trim(std::string_view(t).substr(
            1, close == std::string::npos ? std::string::npos : close - 1));
        return line;
    }
    line.kind = Kind::Entry;
    size_t eq = t.find('=');
    if (eq == std::string::npos) {
        line.name = t;
        return line;
    }
    line.name = Trim(std::string_view(t).substr(0, eq));
    line.value = Trim(std::string_view(t).substr(eq + 1));
    return line;
}

PrivateProfileFile PrivateProfileFile::Parse(std::string_view text) {
    PrivateProfileFile file;
    size_t i = 0;
    while (i < text.size()) {
        size_t end = text.find('\n', i);
        if (end == std::string_view::npos) end = text.size();
        std::string_view raw = text.substr(i, end - i);
        if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
        file.lines_.push_back(ParseLine(raw));
        i = end + 1;
    }
    return file;
}

std::vector<std::string> PrivateProfileFile::SectionNames() const {
    std::vector<std::string> out;
    for (const Line& l : lines_) {
        if (l.kind != Kind::Section) continue;
        bool seen = false;
        for (const std::string& s : out) seen = seen || Same(s, l.name);
        if (!seen) out.push_back(l.name);
    }
    return out;
}

bool PrivateProfileFile::FindSection(std::string_view section, size_t* begin, size_t* end) const {
    for (size_t i = 0; i < lines_.size(); ++i) {
        if (lines_[i].kind != Kind::Section || !Same(lines_[i].name, section)) continue;
        size_t j = i + 1;
        while (j < lines_.size() && lines_[j].kind != Kind::Section) ++j;
        *begin = i;
        *end = j;
        return true;
    }
    return false;
}

std::optional<std::string> PrivateProfileFile::Value(std::string_view section,
                                                     std::string_view key) const {
    size_t b, e;
    if (!FindSection(section, &b, &e)) return std::nullopt;
    for (size_t i = b + 1; i < e; ++i)
        if (lines_[i].kind == Kind::Entry && Same(lines_[i].name, key)) return lines_[i].value;
    return std::nullopt;
}

std::vector<std::string> PrivateProfileFile::Keys(std::string_view section) const {
    std::vector<std::string> out;
    size_t b, e;
    if (!FindSection(section, &b, &e)) return out;
    for (size_t i = b + 1; i < e; ++i)
        if (lines_[i].kind == Kind::Entry) out.push_back(lines_[i].name);
    return out;
}

}  // namespace qw
